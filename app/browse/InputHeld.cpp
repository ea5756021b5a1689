#include "InputHeld.h"

#include <QApplication>
#include <QKeyEvent>

// QtGui's entry for a key as the window system delivers it: the shortcut map is tried
// first, then the key goes to the window's focus widget. QtGui exports it for key events
// made by programs (its test library declares it the same way).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers, const QString& text,
                                    bool autoRepeat, ushort count);

InputHeld::InputHeld(std::function<void()> onEscape)
    : m_onEscape(std::move(onEscape)), m_modalBefore(QApplication::activeModalWidget())
{
    qApp->installEventFilter(this);
}

InputHeld::~InputHeld()
{
    qApp->removeEventFilter(this);
    if (!m_keys.empty())
        DeliverLater(std::move(m_keys));
}

void InputHeld::DeliverLater(std::vector<KeptKey> keys)
{
    QMetaObject::invokeMethod(
        qApp,
        [keys = std::move(keys)] {
            for (const KeptKey& kept : keys) {
                if (kept.window)
                    qt_handleKeyEvent(kept.window, kept.type, kept.key, kept.modifiers, kept.text,
                                      kept.autoRepeat, static_cast<ushort>(kept.count));
            }
        },
        Qt::QueuedConnection);
}

bool InputHeld::ForQuestionAskedMeanwhile(QObject* watched) const
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == m_modalBefore)
        return false;
    if (watched->isWindowType())
        return modal->windowHandle() == watched;
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && (widget == modal || modal->isAncestorOf(widget));
}

bool InputHeld::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsHeldInput(event->type()) || ForQuestionAskedMeanwhile(watched))
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken as a key of its own, not as a window's shortcut, so that the key press
        // follows and is kept; given again later, it finds its shortcut then.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_onEscape && key->key() == Qt::Key_Escape) {
            if (event->type() == QEvent::KeyPress)
                m_onEscape();
            return true;
        }
        // A key reaches its window first, then the window's focus widget: kept once, from
        // the window, which is where it is given again.
        if (watched->isWindowType())
            m_keys.push_back({qobject_cast<QWindow*>(watched), event->type(), key->key(),
                              key->modifiers(), key->text(), key->isAutoRepeat(), key->count()});
        return true;
    }
    case QEvent::Close:
        event->ignore(); // swallowed, a close would otherwise go ahead as accepted
        return true;
    default:
        return true; // the rest of the input goes nowhere
    }
}

bool InputHeld::IsHeldInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Close:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}
