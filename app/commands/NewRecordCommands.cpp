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

#include <functional>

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

// The name dialog of a rename, asked again holding the typed name after each refusal, so
// that it can be corrected. Answers the name to take; an empty one when the user gave up
// or kept the current name. refusal answers why a name may not be taken, or nothing.
CString AskNewName(CWnd& owner, BOOL forAccount, const CString& current,
                   const std::function<CString(const CString&)>& refusal)
{
    CString shown = current;
    for (;;) {
        CNameDlg dialog(forAccount);
        dialog.SetRenaming(shown);
        if (dialog.DoModal() != IDOK)
            return CString();
        const CString name = dialog.GetEnteredName();
        if (name == current)
            return CString();
        const CString why = refusal(name);
        if (why.IsEmpty())
            return name;
        owner.MessageBox(why, forAccount ? "Cannot rename account" : "Cannot rename character",
                         MB_ICONERROR);
        shown = name;
    }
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
    const CString name =
        AskNewName(*this, TRUE, m_pCurAcct->GetName(), [this](const CString& typed) {
            return FindAccount(Accounts(), typed, m_pCurAcct)
                       ? "Account \"" + typed + "\" already exists."
                       : CString();
        });
    if (name.IsEmpty())
        return;
    m_document.Perform(new undo::NameChanged(m_document, {CurrentAccountIndex(), -1},
                                             m_pCurAcct->GetName(), name));
}

void CMainDlg::OnRenameCharacter()
{
    m_listChars.FetchSelection();
    if (!m_pCurChar || m_listChars.GetSelCount() != 1) {
        MessageBox("Please specify one character.");
        return;
    }
    const CString name =
        AskNewName(*this, FALSE, m_pCurChar->GetName(), [this](const CString& typed) {
            const Acct* holder = FindCharacterHolder(Accounts(), typed, m_pCurChar);
            return holder ? "Character \"" + typed + "\" already exists in account \"" +
                                ShownAsUtf8(holder->GetName()) + "\""
                          : CString();
        });
    if (name.IsEmpty())
        return;
    m_document.Perform(
        new undo::NameChanged(m_document, CurrentPlace(), m_pCurChar->GetName(), name));
}
