// New Account and New Character: a name from the name dialog, unique ignoring case
// (account names among accounts, character names across every account).

#include "MainDlg.h"

#include "NameDlg.h"

namespace
{

constexpr int kMaxAccounts = 255;

} // namespace

void CMainDlg::OnNewAccount()
{
    if (m_accounts.GetCount() >= kMaxAccounts) {
        MessageBox("Maximum account number reached.");
        return;
    }
    CNameDlg dialog(TRUE);
    if (dialog.DoModal() != IDOK)
        return;
    const CString name = dialog.GetEnteredName();
    if (m_accounts.Search(name)) {
        MessageBox("Account \"" + name + "\" already exists.", "Cannot create account",
                   MB_ICONERROR);
        return;
    }
    Acct acct(name);
    // A table that could not grow took nothing: the list stays parallel to it.
    if (!m_accounts.Add(&acct))
        return;
    m_listAccounts.AddString(m_accounts[m_accounts.GetCount() - 1]->GetName());
    SetModified(TRUE);
}

void CMainDlg::OnNewCharacter()
{
    if (!m_pCurAcct) {
        MessageBox("Please specify one account.");
        return;
    }
    if (m_pCurAcct->IsFull()) {
        MessageBox("Maximum character number reached.");
        return;
    }
    CNameDlg dialog(FALSE);
    if (dialog.DoModal() != IDOK)
        return;
    const CString name = dialog.GetEnteredName();
    if (const Acct* holder = m_accounts.CharExists(name)) {
        MessageBox("Character \"" + name + "\" already exists in account \"" + holder->GetName() +
                       "\"",
                   "Cannot create character", MB_ICONERROR);
        return;
    }
    const int before = m_pCurAcct->GetCount();
    m_pCurAcct->AddChar(Char(name));
    if (m_pCurAcct->GetCount() == before)
        return;
    RefindCurrentRecords();
    m_listChars.AddString(m_pCurAcct->GetSingleChar(before)->GetName());
    SetModified(TRUE);
}
