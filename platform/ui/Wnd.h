#pragma once

#include "CString.h"
#include "CmdTarget.h"
#include "WinTypes.h"

#include <QPointer>
#include <QWidget>

// When a modal box or dialog has closed and no window is active, the window it belonged to
// becomes the active one again, as the framework's owner windows do: without that its keys
// would go nowhere on a platform that has no window manager to hand the activation back.
void ReturnActivationTo(QWidget* owner);

// A window or control as the framework's classes see it: a Qt widget and its number.
class CWnd : public CCmdTarget
{
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Binds this object to a widget that a dialog template created.
    virtual void Attach(QWidget* widget, UINT id);
    QWidget* GetSafeHwnd() const { return m_pWidget; }
    UINT GetDlgCtrlID() const { return m_nID; }

    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    // The outer rectangle in screen pixels.
    CRect GetWindowRect() const;
    // A message box over this window; without a caption it shows the program's name.
    int MessageBox(const CString& text, const char* caption = nullptr, UINT type = 0);

protected:
    QPointer<QWidget> m_pWidget;
    UINT m_nID = 0;
};

// The screen rectangle a widget covers.
CRect ScreenRect(const QWidget* widget);
