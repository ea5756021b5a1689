#include "InputHeld.h"

#include <QApplication>
#include <QKeyEvent>

InputHeld::InputHeld(std::function<void()> onEscape) : m_onEscape(std::move(onEscape))
{
    qApp->installEventFilter(this);
}

InputHeld::~InputHeld()
{
    qApp->removeEventFilter(this);
}

bool InputHeld::eventFilter(QObject* /*watched*/, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken as a key of its own, not as a window's shortcut, so that the key press
        // follows.
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            m_onEscape();
        return true;
    case QEvent::Close:
        event->ignore(); // swallowed, a close would otherwise go ahead as accepted
        return true;
    case QEvent::KeyRelease:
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
