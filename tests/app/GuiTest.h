#pragma once

#include "UserInput.h"
#include "WinTypes.h"

#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <string>

// Failure messages show texts as text and rectangles by their edges.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline std::ostream& operator<<(std::ostream& out, const QRect& rect)
{
    return out << rect.width() << 'x' << rect.height() << '+' << rect.x() << '+' << rect.y();
}
inline std::ostream& operator<<(std::ostream& out, const CRect& rect)
{
    return out << '(' << rect.left << ',' << rect.top << ")-(" << rect.right << ',' << rect.bottom
               << ')';
}

class CDialog;
class QMenu;

// Looks, from a timer, for the window it is waiting for; Answer says whether it found it.
// The derived helpers answer message boxes, dialogs and popup menus as a user would: only
// once the window is the active one, with the mouse and keys (UserInput.h).
class WindowWatcher
{
public:
    WindowWatcher();
    virtual ~WindowWatcher();
    WindowWatcher(const WindowWatcher&) = delete;
    WindowWatcher& operator=(const WindowWatcher&) = delete;

protected:
    // Called until it answers true.
    virtual bool Answer() = 0;

private:
    class QTimer* m_timer;
};

// What a message box showed, as the user saw it.
struct SeenMessageBox {
    bool seen = false;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons; // the buttons' texts, sorted (their order on screen is the desktop's)
    QString defaultButton;
    bool stayedAfterEscape = false; // only when the answer tried Escape first
    bool scrolls = false;           // the text sits in a scroll area
    // Its rectangle on the screen, frame left out: while a window manager puts its frame
    // around a window, Qt may briefly report odd frame sizes.
    QRect place;
};

// Waits, from a timer, for the next message box, records what it shows and clicks the
// button; the test then checks the record (so a box that never came shows as not seen).
// Keep the object alive until the box has been answered.
class MessageBoxAnswer : public WindowWatcher
{
public:
    // NoButton: presses Enter, as a user who takes whatever the default is.
    explicit MessageBoxAnswer(QMessageBox::StandardButton press);
    // Presses Escape first; if the box is still open then, presses the button.
    static constexpr bool kEscapeFirst = true;
    MessageBoxAnswer(QMessageBox::StandardButton press, bool escapeFirst);
    const SeenMessageBox& Seen() const { return m_seen; }

protected:
    bool Answer() override;

private:
    QMessageBox::StandardButton m_press;
    bool m_bEscapeFirst = false;
    SeenMessageBox m_seen;
};

// Answers the next message boxes in turn with these buttons, recording what each showed.
class MessageBoxesInTurn : public WindowWatcher
{
public:
    explicit MessageBoxesInTurn(QList<QMessageBox::StandardButton> presses);
    const QList<SeenMessageBox>& Seen() const { return m_seen; }

protected:
    bool Answer() override;

private:
    QList<QMessageBox::StandardButton> m_presses;
    QList<SeenMessageBox> m_seen;
};

// Runs body inside the dialog's modal loop and answers DoModal's result. The body ends
// the dialog itself, or the dialog is ended with IDCANCEL after it.
int RunInsideModal(CDialog& dialog, const std::function<void()>& body);

// Answers every message box that comes, for as long as it lives, with its default button,
// and records what each showed.
class EveryMessageBox : public WindowWatcher
{
public:
    const QList<SeenMessageBox>& Seen() const { return m_seen; }

protected:
    bool Answer() override;

private:
    QList<SeenMessageBox> m_seen;
};

// Waits for the next popup menu, records its name, entry texts and place, and clicks the
// entry with text choose (or presses Escape when choose is empty).
class PopupAnswer : public WindowWatcher
{
public:
    explicit PopupAnswer(QString choose = QString());
    bool Seen() const { return m_seen; }
    const QString& Name() const { return m_name; }
    const QStringList& Entries() const { return m_entries; }
    // The popup's top-left corner on the screen.
    QPoint Place() const { return m_place; }
    // Called as the popup is seen, while it shows.
    std::function<void()> whenSeen;

protected:
    bool Answer() override;

private:
    QString m_choose;
    bool m_seen = false;
    QString m_name;
    QStringList m_entries;
    QPoint m_place;
};

// Waits for the next modal dialog that is not a message box, records its caption and the
// texts of its labels, and clicks the button with the given text.
class DialogAnswer : public WindowWatcher
{
public:
    explicit DialogAnswer(QString button);
    bool Seen() const { return m_seen; }
    const QString& Caption() const { return m_caption; }
    const QStringList& Labels() const { return m_labels; }

protected:
    bool Answer() override;

private:
    QString m_button;
    bool m_seen = false;
    QString m_caption;
    QStringList m_labels;
};

// Waits for the next modal window, dialog or message box, records its caption and the text
// of its first line edit, and backs out: Cancel, else No, else OK.
class BackOutOfModal : public WindowWatcher
{
public:
    bool Seen() const { return m_seen; }
    const QString& Caption() const { return m_caption; }
    const QString& FirstField() const { return m_field; }

protected:
    bool Answer() override;

private:
    bool m_seen = false;
    QString m_caption;
    QString m_field;
};

// Waits for the next modal dialog with the given caption and runs script on it, the way a
// user would work it (typing, clicking); the script ends the dialog.
class DialogScript : public WindowWatcher
{
public:
    DialogScript(QString caption, std::function<void(QWidget* dialog)> script);
    bool Seen() const { return m_seen; }

protected:
    bool Answer() override;

private:
    QString m_caption;
    std::function<void(QWidget*)> m_script;
    bool m_seen = false;
};

// Waits for a condition about a window's place or size: on a desktop the window manager
// applies a new size a moment later (off screen it already holds). False after 5 seconds.
bool Eventually(const std::function<bool()>& condition);

// Each test runs in a fresh folder that is the working folder while it runs.
class WorkingFolder
{
public:
    WorkingFolder();
    ~WorkingFolder();
    std::string File(const std::string& name) const;

private:
    std::string m_previous;
    std::string m_path;
};
