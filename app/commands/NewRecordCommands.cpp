// New Account and New Character, Rename Account and Rename Character: a name from the name
// dialog, unique ignoring case (account names among accounts, character names across every
// account; a renamed record may keep its own name in another case). Names that show
// as the same text are the same name: a typed "Café" is taken where another program
// stored "Caf\xE9".

#include "MainDlg.h"

#include "InventoryRules.h"
#include "NameDlg.h"
#include "StringCompare.h"
#include "TextCodec.h"
#include "UndoCommands.h"

namespace
{

bool SameShownName(const CString& typed, const CString& stored)
{
    return CompareNoCase(typed, ShownAsUtf8(stored)) == 0;
}

// Another account of that name than `except`. Typed names are UTF-8; stored bytes equal to
// them are found by the table itself, and only a name beyond ASCII can equal a differently
// stored one.
Acct* FindAccount(VantryArray& accounts, const CString& name, const Acct* except = nullptr)
{
    if (!except) {
        if (Acct* same = accounts.Search(name); same || HasOnlyAscii(name))
            return same;
    }
    for (int i = 0; i < accounts.GetCount(); ++i) {
        if (accounts[i] != except && SameShownName(name, accounts[i]->GetName()))
            return accounts[i];
    }
    return nullptr;
}

// The account that holds another character of that name than `except`.
Acct* FindCharacterHolder(VantryArray& accounts, const CString& name, const Char* except = nullptr)
{
    if (!except) {
        if (Acct* holder = accounts.CharExists(name); holder || HasOnlyAscii(name))
            return holder;
    }
    for (int i = 0; i < accounts.GetCount(); ++i) {
        Acct* acct = accounts[i];
        for (int c = 0; c < acct->GetCount(); ++c) {
            const Char* other = acct->GetSingleChar(c);
            if (other != except && SameShownName(name, other->GetName()))
                return acct;
        }
    }
    return nullptr;
}

} // namespace

void CMainDlg::OnNewAccount()
{
    if (m_accounts.GetCount() >= rules::kMaxAccounts) {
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
    const int capacityBefore = m_accounts.GetCapacity();
    // A table that could not grow took nothing: the list stays parallel to it.
    if (!m_accounts.Add(&acct))
        return;
    m_listAccounts.AddString(m_accounts[m_accounts.GetCount() - 1]->GetName());
    RecordChange(new undo::AccountAdded(*this, std::move(acct), capacityBefore, ShownSelection()));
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
    RecordChange(
        new undo::CharacterAdded(*this, CurrentAccountIndex(), *m_pCurAcct->GetSingleChar(before)));
    SetModified(TRUE);
}

void CMainDlg::OnRenameAccount()
{
    m_listAccounts.FetchSelection();
    if (!m_pCurAcct || m_listAccounts.GetSelCount() != 1) {
        MessageBox("Please specify one account.");
        return;
    }
    CNameDlg dialog(TRUE);
    dialog.SetRenaming(m_pCurAcct->GetName());
    if (dialog.DoModal() != IDOK)
        return;
    const CString name = dialog.GetEnteredName();
    if (name == m_pCurAcct->GetName())
        return;
    if (FindAccount(m_accounts, name, m_pCurAcct)) {
        MessageBox("Account \"" + name + "\" already exists.", "Cannot create account",
                   MB_ICONERROR);
        return;
    }
    const CString before = m_pCurAcct->GetName();
    m_pCurAcct->Rename(name);
    RecordChange(new undo::NameChanged(*this, {CurrentAccountIndex(), -1}, before, name));
    // The row is written anew where it is, and stays the chosen one.
    const int row = m_listAccounts.GetSelected(0);
    m_listAccounts.DeleteString(row);
    m_listAccounts.InsertString(row, m_pCurAcct->GetName());
    m_listAccounts.SetSel(row);
    m_listAccounts.FetchSelection();
    SetModified(TRUE);
}

void CMainDlg::OnRenameCharacter()
{
    m_listChars.FetchSelection();
    if (!m_pCurChar || m_listChars.GetSelCount() != 1) {
        MessageBox("Please specify one character.");
        return;
    }
    CNameDlg dialog(FALSE);
    dialog.SetRenaming(m_pCurChar->GetName());
    if (dialog.DoModal() != IDOK)
        return;
    const CString name = dialog.GetEnteredName();
    if (name == m_pCurChar->GetName())
        return;
    if (const Acct* holder = FindCharacterHolder(m_accounts, name, m_pCurChar)) {
        MessageBox("Character \"" + name + "\" already exists in account \"" +
                       ShownAsUtf8(holder->GetName()) + "\"",
                   "Cannot create character", MB_ICONERROR);
        return;
    }
    const CString before = m_pCurChar->GetName();
    m_pCurChar->Rename(name);
    RecordChange(new undo::NameChanged(*this, {CurrentAccountIndex(), CurrentCharacterIndex()},
                                       before, name));
    const int row = m_listChars.GetSelected(0);
    m_listChars.DeleteString(row);
    m_listChars.InsertString(row, m_pCurChar->GetName());
    m_listChars.SetSel(row);
    m_listChars.FetchSelection();
    SetModified(TRUE);
}
