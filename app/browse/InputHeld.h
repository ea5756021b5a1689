#pragma once

#include <QObject>

#include <functional>

// While it lives, the user's input reaches no window of the program (keys, the mouse, drops,
// a request to close a window): work that reads the inventory elsewhere meanwhile knows
// it does not change. Escape is the one key taken: it calls onEscape.
class InputHeld : public QObject
{
public:
    explicit InputHeld(std::function<void()> onEscape);
    ~InputHeld() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onEscape;
};
