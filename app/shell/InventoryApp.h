#pragma once

#include "WinApp.h"

// Hoardwin: runs the main window to its end.
class CInventoryApp : public CWinApp
{
public:
    BOOL InitInstance() override;
};
