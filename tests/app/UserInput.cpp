#include "UserInput.h"

#include "Dialog.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace
{

QString Describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    const QString name =
        widget->objectName().isEmpty() ? QStringLiteral("(unnamed)") : widget->objectName();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()),
                                       name);
}

// The point in the top-level window's coordinates, after checking that the widget is what
// the user would hit there.
QPoint PointInWindow(QWidget* widget, QPoint at)
{
    QWidget* top = widget->window();
    const QPoint point = widget->mapTo(top, at);
    const auto receiver = [top, point] {
        QWidget* hit = top->childAt(point);
        return hit ? hit : top;
    };
    // A decoration that lets the mouse through is reached by hitting what lies beneath it.
    const bool passesTheMouse = widget->testAttribute(Qt::WA_TransparentForMouseEvents);
    // The window's size as the window system has applied it, which is what events are
    // delivered by, not only as the program asked for it.
    const auto applied = [top] {
        const QWindow* handle = top->windowHandle();
        return handle ? QRect(QPoint(0, 0), handle->size()) : top->rect();
    };
    const auto hits = [&] {
        QWidget* got = receiver();
        return top->rect().contains(point) && applied().contains(point) &&
               (got == widget || widget->isAncestorOf(got) ||
                (passesTheMouse && got->isAncestorOf(widget)));
    };
    // As a user, wait for it to be in sight: on a desktop the window manager applies a new
    // window size a moment after the program asked for it.
    if (!QTest::qWaitFor(hits, 5000)) {
        ADD_FAILURE() << "at " << point.x() << "," << point.y() << " of its window ("
                      << top->width() << "x" << top->height() << ") the user hits "
                      << Describe(receiver()).toStdString() << ", not "
                      << Describe(widget).toStdString();
    }
    return point;
}

QWindow* HandleOf(QWidget* widget)
{
    QWindow* handle = widget->window()->windowHandle();
    EXPECT_TRUE(handle && widget->window()->isVisible())
        << Describe(widget).toStdString() << " is not in a window on the screen";
    return handle;
}

} // namespace

void ClickAt(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const QPoint point = PointInWindow(widget, at);
    QWindow* handle = HandleOf(widget);
    if (!handle)
        return;
    if (button != Qt::RightButton) {
        QTest::mouseClick(handle, button, modifiers, point);
        return;
    }
    // A context menu opens on the press and runs its own loop until an entry is chosen;
    // the user lets go of the button while it shows, as here, long before choosing.
    QTimer::singleShot(0, handle, [handle, modifiers, point] {
        QTest::mouseRelease(handle, Qt::RightButton, modifiers, point);
    });
    QTest::mousePress(handle, Qt::RightButton, modifiers, point);
}

void Click(QWidget* widget, Qt::KeyboardModifiers modifiers)
{
    ClickAt(widget, widget->rect().center(), Qt::LeftButton, modifiers);
}

void RightClick(QWidget* widget)
{
    ClickAt(widget, widget->rect().center(), Qt::RightButton);
}

void DoubleClickAt(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers)
{
    const QPoint point = PointInWindow(widget, at);
    if (QWindow* handle = HandleOf(widget))
        QTest::mouseDClick(handle, Qt::LeftButton, modifiers, point);
}

void DragAndDrop(QWidget* from, QPoint fromAt, QWidget* to, QPoint toAt)
{
    const QPoint start = PointInWindow(from, fromAt);
    const QPoint end = PointInWindow(to, toAt);
    QWindow* handle = HandleOf(from);
    if (!handle)
        return;
    // The platform's drag follows the pointer itself, so it is taken along, and put back.
    const QPoint pointerWas = QCursor::pos();
    QCursor::setPos(handle->mapToGlobal(start));
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    // The drag runs a loop of its own once it starts: the rest of the gesture comes from
    // inside it.
    QTimer::singleShot(20, handle, [handle, end] {
        QCursor::setPos(handle->mapToGlobal(end));
        QTest::mouseMove(handle, end + QPoint(0, 1));
        QTest::mouseMove(handle, end);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, end);
    });
    // The view takes the first move past the drag distance as the start of a drag and
    // starts it on the next one.
    for (const int step : {1, 2}) {
        const QPoint moved = start + QPoint(step * (QApplication::startDragDistance() + 2), 0);
        QCursor::setPos(handle->mapToGlobal(moved));
        QTest::mouseMove(handle, moved);
    }
    QApplication::processEvents();
    QCursor::setPos(pointerWas);
}

void Hover(QWidget* widget)
{
    const QPoint point = PointInWindow(widget, widget->rect().center());
    if (QWindow* handle = HandleOf(widget))
        QTest::mouseMove(handle, point);
}

void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (QWindow* handle = HandleOf(window))
        QTest::keyClick(handle, key, modifiers);
}

void TypeText(QWidget* window, const QString& text)
{
    QWindow* handle = HandleOf(window);
    if (!handle)
        return;
    for (const QChar ch : text) {
        // Printable ASCII keys carry their upper-case code; other characters come as text.
        const ushort code = ch.toUpper().unicode();
        const auto key = code >= 0x20 && code < 0x7f ? Qt::Key(code) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, handle, key, QString(ch), Qt::NoModifier);
    }
}

namespace
{

void GiveFocus(QWidget* field)
{
    if (field->window()->focusWidget() != field)
        Click(field);
    EXPECT_EQ(field->window()->focusWidget(), field) << "a click did not give it the keyboard";
}

} // namespace

void TypeInto(QWidget* field, const QString& text)
{
    GiveFocus(field);
    TypeText(field->window(), text);
}

void PressKeyIn(QWidget* field, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    GiveFocus(field);
    PressKey(field->window(), key, modifiers);
}

QWidget* ButtonNamed(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text().remove('&') == text)
            return button;
    }
    return nullptr;
}

void ClickButton(QWidget* dialog, const QString& text)
{
    QWidget* button = ButtonNamed(dialog, text);
    EXPECT_TRUE(button) << "no button \"" << text.toStdString() << "\"";
    if (button)
        Click(button);
}

void ClickControl(CDialog& dialog, UINT id)
{
    QWidget* control = dialog.GetDlgItem(id);
    EXPECT_TRUE(control) << "no control " << id;
    if (control)
        Click(control);
}

bool ChooseMenuEntry(QMenuBar* bar, const QString& popup, const QString& entry)
{
    // Entries are found by what they say: without their mnemonic's mark and key.
    const auto said = [](const QString& text) { return text.section('\t', 0, 0).remove('&'); };
    for (QAction* top : bar->actions()) {
        if (said(top->text()) != said(popup) || !top->menu())
            continue;
        EXPECT_TRUE(top->isEnabled() && top->isVisible()) << popup.toStdString();
        for (QAction* action : top->menu()->actions()) {
            if (action->isSeparator() || said(action->text()) != said(entry))
                continue;
            const bool reachable = top->isEnabled() && action->isEnabled() && action->isVisible();
            EXPECT_TRUE(reachable)
                << popup.toStdString() << " > " << entry.toStdString() << " is not enabled";
            if (!reachable)
                return false;
            action->trigger();
            return true;
        }
    }
    ADD_FAILURE() << "no menu entry " << popup.toStdString() << " > " << entry.toStdString();
    return false;
}
