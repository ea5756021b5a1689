/*
 * Asks for one name and keeps it trimmed in a member for the caller to read after DoModal. The
 * same dialog serves accounts and characters, new or renamed, by choosing its caption and prompt
 * when it opens.
 */
#include "NameDlg.h"

#include "ResourceIds.h"

CNameDlg::CNameDlg(int forAccount, CWnd* parent) : CDialog(IDD_NAME, parent), m_bAccount(forAccount)
{
    MapNotify(IDC_NAME_EDIT, EN_CHANGE, &CNameDlg::OnChangeName);
}

void CNameDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_btnOK);
    DDX_Text(dx, IDC_NAME_PROMPT, m_strLabel);
    DDX_Text(dx, IDC_NAME_EDIT, m_strName);
}

// Must be called before DoModal, since OnInitDialog reads the flag and puts the name in the field.
void CNameDlg::SetRenaming(const CString& currentName)
{
    m_bRenaming = true;
    m_strName = currentName;
}

BOOL CNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_bRenaming)
        Window()->setWindowTitle(m_bAccount ? "Rename Account" : "Rename Character");
    else
        Window()->setWindowTitle(m_bAccount ? "Create New Account" : "Create New Character");
    m_strLabel = m_bAccount ? "Enter Account Name:" : "Enter Character Name:";
    UpdateData(FALSE);
    // A rename starts with OK enabled, a new record with it disabled.
    m_btnOK.EnableWindow(!m_strName.IsEmpty());
    return TRUE;
}

// The trimmed text stays in the member and is not written back to the field being typed in.
void CNameDlg::ReadTrimmedName()
{
    UpdateData(TRUE);
    m_strName.TrimLeft();
    m_strName.TrimRight();
}

void CNameDlg::OnChangeName()
{
    ReadTrimmedName();
    m_btnOK.EnableWindow(!m_strName.IsEmpty());
}

void CNameDlg::OnOK()
{
    ReadTrimmedName();
    EndDialog(IDOK);
}
