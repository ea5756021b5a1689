#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

// While it lives, the user's input reaches no window of the program (keys, the mouse, drops,
// a request to close a window): work that reads the inventory elsewhere meanwhile knows it
// does not change. Keys are kept, not lost: once it is gone they are given to their windows
// again in the order they were typed, as a busy program's typed-ahead keys are, shortcuts
// and all. Given onEscape, Escape is the one key taken instead: it calls onEscape (a sort the
// user started stops with it). A question asked meanwhile (a modal window opened after the
// hold began, such as "Save changes?" when the session ends) takes its input as usual, so
// that it can be answered.
class InputHeld : public QObject
{
public:
    explicit InputHeld(std::function<void()> onEscape = {});
    ~InputHeld() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct KeptKey {
        QPointer<QWindow> window;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool autoRepeat;
        int count;
    };
    // Gives the kept keys to their windows, once the work that held them has returned.
    static void DeliverLater(std::vector<KeptKey> keys);

    static bool IsHeldInput(QEvent::Type type);
    // Whether the input is for a modal window that opened while the hold lasts.
    bool ForQuestionAskedMeanwhile(QObject* watched) const;

    std::function<void()> m_onEscape;
    std::vector<KeptKey> m_keys;
    QPointer<QWidget> m_modalBefore; // the modal window up when the hold began, if any
};
