#pragma once

#include "Dialog.h"

// "About Hoardwin": the program's icon, its name and version, OK, and where the inventory
// lives and what it holds (the details).
class CAboutDlg : public CDialog
{
public:
    explicit CAboutDlg(CWnd* parent = nullptr, CString details = CString());

protected:
    BOOL OnInitDialog() override;

private:
    CString m_details;
};
