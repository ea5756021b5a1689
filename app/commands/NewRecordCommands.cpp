// New Account and New Character: a name from the name dialog, unique ignoring case
// (account names among accounts, character names across every account). Names that show
// as the same text are the same name: a typed "Café" is taken where another program
// stored "Caf\xE9".

#include "MainDlg.h"

#include "NameDlg.h"
#include "StringCompare.h"
#include "TextCodec.h"

namespace
{

constexpr int kMaxAccounts = 255;

bool SameShownName(const CString& typed, const CString& stored)
{
    return CompareNoCase(typed, ShownAsUtf8(stored)) == 0;
}

// Typed names are UTF-8; stored bytes equal to them are found by the table itself, and
// only a name beyond ASCII can equal a differently stored one.
Acct* FindAccount(VantryArray& accounts, const CString& name)
{
    if (Acct* same = accounts.Search(name); same || HasOnlyAscii(name))
        return same;
    for (int i = 0; i < accounts.GetCount(); ++i) {
        if (SameShownName(name, accounts[i]->GetName()))
            return accounts[i];
    }
    return nullptr;
}

// The account that holds a character of that name.
Acct* FindCharacterHolder(VantryArray& accounts, const CString& name)
{
    if (Acct* holder = accounts.CharExists(name); holder || HasOnlyAscii(name))
        return holder;
    for (int i = 0; i < accounts.GetCount(); ++i) {
        Acct* acct = accounts[i];
        for (int c = 0; c < acct->GetCount(); ++c) {
            if (SameShownName(name, acct->GetSingleChar(c)->GetName()))
                return acct;
        }
    }
    return nullptr;
}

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
    if (FindAccount(m_accounts, name)) {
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
    if (const Acct* holder = FindCharacterHolder(m_accounts, name)) {
        MessageBox("Character \"" + name + "\" already exists in account \"" +
                       ShownAsUtf8(holder->GetName()) + "\"",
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
