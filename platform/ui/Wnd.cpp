/*
 * Lets framework-style window calls act on a Qt widget. Attach stores the widget and its number,
 * and the other methods work through that pointer, which becomes null once the widget is
 * destroyed; they then report a disabled window or an empty rectangle instead of failing.
 */
#include "Wnd.h"

#include "MessageBoxes.h"

#include <QApplication>

void ReturnActivationTo(QWidget* owner)
{
    if (owner && owner->window()->isVisible() && !QApplication::activeWindow())
        owner->window()->activateWindow();
}

void CWnd::Attach(QWidget* widget, UINT id)
{
    m_pWidget = widget;
    m_nID = id;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    // Read before setEnabled, because the caller gets the earlier state.
    const BOOL wasDisabled = m_pWidget && !m_pWidget->isEnabled();
    if (m_pWidget)
        m_pWidget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_pWidget && m_pWidget->isEnabled();
}

CRect CWnd::GetWindowRect() const
{
    return ScreenRect(m_pWidget);
}

int CWnd::MessageBox(const CString& text, const char* caption, UINT type)
{
    return ShowMessageBox(m_pWidget, text, caption ? CString(caption) : AfxGetAppName(), type);
}

CRect ScreenRect(const QWidget* widget)
{
    if (!widget)
        return {};
    if (widget->isWindow()) {
        const QRect frame = widget->frameGeometry();
        // Right and bottom lie one past the last pixel: left 10 and width 100 give 110, where
        // QRect::right() would give 109.
        return {frame.left(), frame.top(), frame.left() + frame.width(),
                frame.top() + frame.height()};
    }
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    return {topLeft.x(), topLeft.y(), topLeft.x() + widget->width(),
            topLeft.y() + widget->height()};
}
