// The controls of a dialog, one kind at a time, as its template describes them.

#include "Dialog.h"

#include "ListBox.h"
#include "Resources.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <limits>

namespace
{

// Tells the dialog when an edit gains the keyboard focus.
class FocusNotifier : public QObject
{
public:
    FocusNotifier(QObject* parent, std::function<void()> notify)
        : QObject(parent), m_notify(std::move(notify))
    {
    }

protected:
    // The callback runs before the edit itself handles the focus event. The base filter then
    // answers false, so the event still reaches the edit and focus works as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_notify();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_notify;
};

QString TextOf(const ControlTemplate& control)
{
    return QString::fromStdString(control.text);
}

// An id of -1 wraps to the largest UINT value here.
UINT IdOf(const ControlTemplate& control)
{
    return static_cast<UINT>(control.id);
}

QWidget* MakeFrame(QWidget* window)
{
    auto* frame = new QFrame(window);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return frame;
}

QWidget* MakeText(const ControlTemplate& control, QWidget* window)
{
    auto* label = new QLabel(TextOf(control), window);
    // Without this, QLabel guesses the format, and a text that looks like markup would be shown as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    if (control.styles & kStyleSunken)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

QWidget* MakeIcon(const ControlTemplate& control, QWidget* window)
{
    auto* label = new QLabel(window);
    label->setPixmap(LoadIconPixmap(control.iconId, 32));
    return label;
}

} // namespace

// Each control becomes a child of Window(), which deletes it, so the caller must not. Only buttons
// need the size, to fit their icons.
QWidget* CDialog::MakeControl(const ControlTemplate& control, QSize size)
{
    switch (control.kind) {
    case ControlKind::ListBox:
        return MakeListBox(control);
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
        return MakeButton(control, size);
    case ControlKind::Frame:
        return MakeFrame(Window());
    case ControlKind::Text:
        return MakeText(control, Window());
    case ControlKind::Icon:
        return MakeIcon(control, Window());
    case ControlKind::Edit:
        return MakeEdit(control);
    case ControlKind::CheckBox:
        return MakeCheckBox(control);
    }
    // Every ControlKind has its case above, so this is reached only by a value outside the enum.
    return nullptr;
}

QWidget* CDialog::MakeListBox(const ControlTemplate& control)
{
    auto* list = new ListBoxView(Window(), !(control.styles & kStyleSingleSelection));
    // This must follow the constructor, which sets a selecting mode of its own and would otherwise
    // win.
    if (control.styles & kStyleNoSelection)
        list->setSelectionMode(QAbstractItemView::NoSelection);
    // The list reports under its template id. The callback holds this dialog by pointer, so the
    // dialog must live as long as the list can report.
    list->SetNotifier([this, id = IdOf(control)](UINT code) { OnNotifyMsg(id, code); });
    return list;
}

QWidget* CDialog::MakeButton(const ControlTemplate& control, QSize size)
{
    auto* button = new QPushButton(Window());
    if (control.styles & kStyleIconButton) {
        // The icon is 6 smaller than the button each way, leaving 3 at each edge: a 40 by 30
        // button gets a 34 by 24 icon.
        button->setIconSize(size - QSize(6, 6));
        button->setAccessibleName(TextOf(control));
    } else {
        button->setText(TextOf(control));
    }
    // In a QDialog a push button starts as auto-default and would take over Enter when focused.
    // With that off, Enter stays with the DefPushButton.
    button->setAutoDefault(false);
    button->setDefault(control.kind == ControlKind::DefPushButton);
    QObject::connect(button, &QPushButton::clicked, Window(),
                     [this, id = IdOf(control)] { OnCmdMsg(id); });
    return button;
}

QWidget* CDialog::MakeEdit(const ControlTemplate& control)
{
    const UINT id = IdOf(control);
    // Qt's textChanged also fires when the program sets the text. While the dialog is writing its
    // controls the flag is set, and no EN_CHANGE goes out.
    auto changed = [this, id] {
        if (!m_bWritingControls)
            OnNotifyMsg(id, EN_CHANGE);
    };
    auto* focus = new FocusNotifier(Window(), [this, id] { OnNotifyMsg(id, EN_SETFOCUS); });
    if (control.styles & kStyleMultiLine) {
        auto* edit = new QPlainTextEdit(Window());
        edit->installEventFilter(focus);
        edit->setReadOnly(control.styles & kStyleReadOnly);
        // Tab moves to the next control instead of putting a tab character into the text.
        edit->setTabChangesFocus(true);
        QObject::connect(edit, &QPlainTextEdit::textChanged, Window(), changed);
        return edit;
    }
    auto* edit = new QLineEdit(Window());
    // As long a text as the data file can store, not Qt's 32,767 characters.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setReadOnly(control.styles & kStyleReadOnly);
    edit->installEventFilter(focus);
    QObject::connect(edit, &QLineEdit::textChanged, Window(), changed);
    return edit;
}

QWidget* CDialog::MakeCheckBox(const ControlTemplate& control)
{
    auto* box = new QCheckBox(TextOf(control), Window());
    // The clicked signal comes from the user's action only, so a setChecked by the program sends
    // no command.
    QObject::connect(box, &QCheckBox::clicked, Window(),
                     [this, id = IdOf(control)] { OnCmdMsg(id); });
    return box;
}
