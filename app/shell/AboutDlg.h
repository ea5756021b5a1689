#pragma once

#include "Dialog.h"

// "About Hoardwin": the program's icon, its name and version, and OK.
class CAboutDlg : public CDialog
{
public:
    explicit CAboutDlg(CWnd* parent = nullptr);
};
