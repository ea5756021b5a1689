#pragma once

#include "AfxTypes.h"

#include <QPoint>
#include <QString>
#include <Qt>

class CDialog;
class QMenuBar;
class QWidget;

// Input as a user gives it. Mouse and keys go to the top-level window's handle, so Qt's own
// dispatch decides who gets them: the widget that lies on top at that point, the window's
// focus widget, or nobody while a modal window blocks this one. Menu commands go through
// the real actions. A test that calls a handler or click() proves only the handler.

// Presses and releases a mouse button at a point of widget (its centre by default). The
// test fails when another widget lies on top there; the click is delivered all the same,
// so its real consequence shows too.
void ClickAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Click(QWidget* widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void RightClick(QWidget* widget);
void DoubleClickAt(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Moves the mouse, with no button held, to the widget's centre.
void Hover(QWidget* widget);
// Drags with the left button from a point of one widget to a point of another in the same
// window: press, a move past the drag distance, moves over the target and the release.
void DragAndDrop(QWidget* from, QPoint fromAt, QWidget* to, QPoint toAt);

// A key press and release delivered to the window, which hands it to its focus widget.
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types text into the window's focus widget, key by key.
void TypeText(QWidget* window, const QString& text);
// The same into a field, which the user first clicks when it does not have the focus.
void TypeInto(QWidget* field, const QString& text);
void PressKeyIn(QWidget* field, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Clicks the dialog's push button with that text, or the control with that number.
void ClickButton(QWidget* dialog, const QString& text);
QWidget* ButtonNamed(QWidget* dialog, const QString& text);
void ClickControl(CDialog& dialog, UINT id);

// Opens the menu bar's popup and triggers its entry, after checking both are enabled;
// false (and a test failure) when the entry is missing or disabled.
bool ChooseMenuEntry(QMenuBar* bar, const QString& popup, const QString& entry);
