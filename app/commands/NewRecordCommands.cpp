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
    if (Accounts().GetCount() >= rules::kMaxAccounts) {
        MessageBox("Maximum account number reached.");
        return;
    }
    CNameDlg dialog(TRUE);
    if (dialog.DoModal() != IDOK)
        return;
    const CString name = dialog.GetEnteredName();
    if (FindAccount(Accounts(), name)) {
        MessageBox("Account \"" + name + "\" already exists.", "Cannot create account",
                   MB_ICONERROR);
        return;
    }
    m_document.Perform(new undo::AccountAdded(m_document, Acct(name), ShownSelection()));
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
    if (const Acct* holder = FindCharacterHolder(Accounts(), name)) {
        MessageBox("Character \"" + name + "\" already exists in account \"" +
                       ShownAsUtf8(holder->GetName()) + "\"",
                   "Cannot create character", MB_ICONERROR);
        return;
    }
    m_document.Perform(new undo::CharacterAdded(m_document, CurrentAccountIndex(), Char(name)));
}

void CMainDlg::OnRenameAccount()
{
    m_listAccounts.FetchSelection();
    if (!m_pCurAcct || m_listAccounts.GetSelCount() != 1) {
        MessageBox("Please specify one account.");
        return;
    }
    // A refused name comes back in the field, ready to be corrected.
    CString shown = m_pCurAcct->GetName();
    for (;;) {
        CNameDlg dialog(TRUE);
        dialog.SetRenaming(shown);
        if (dialog.DoModal() != IDOK)
            return;
        const CString name = dialog.GetEnteredName();
        if (name == m_pCurAcct->GetName())
            return;
        if (FindAccount(Accounts(), name, m_pCurAcct)) {
            MessageBox("Account \"" + name + "\" already exists.", "Cannot rename account",
                       MB_ICONERROR);
            shown = name;
            continue;
        }
        m_document.Perform(new undo::NameChanged(m_document, {CurrentAccountIndex(), -1},
                                                 m_pCurAcct->GetName(), name));
        return;
    }
}

void CMainDlg::OnRenameCharacter()
{
    m_listChars.FetchSelection();
    if (!m_pCurChar || m_listChars.GetSelCount() != 1) {
        MessageBox("Please specify one character.");
        return;
    }
    CString shown = m_pCurChar->GetName();
    for (;;) {
        CNameDlg dialog(FALSE);
        dialog.SetRenaming(shown);
        if (dialog.DoModal() != IDOK)
            return;
        const CString name = dialog.GetEnteredName();
        if (name == m_pCurChar->GetName())
            return;
        if (const Acct* holder = FindCharacterHolder(Accounts(), name, m_pCurChar)) {
            MessageBox("Character \"" + name + "\" already exists in account \"" +
                           ShownAsUtf8(holder->GetName()) + "\"",
                       "Cannot rename character", MB_ICONERROR);
            shown = name;
            continue;
        }
        m_document.Perform(
            new undo::NameChanged(m_document, CurrentPlace(), m_pCurChar->GetName(), name));
        return;
    }
}
