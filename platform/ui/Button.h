#pragma once

#include "Wnd.h"

#include <QIcon>

// A push button; clicking it delivers its number to the owner's command map.
class CButton : public CWnd
{
public:
    void SetIcon(const QIcon& icon);
};
