#include "InventoryApp.h"

#include "MainDlg.h"
#include "ResourceIds.h"

BOOL CInventoryApp::InitInstance()
{
    RegisterProgramResources();
    CMainDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
