// New Account and New Character, Rename Account and Rename Character: a name from the name
// dialog, which the inventory's rules take or refuse (edit::RefuseNewAccount and its
// kin: account names unique among accounts, character names across every account, by
// rules::SameName; a renamed record may keep its own name in another case).

#include "MainDlg.h"

#include "EditRules.h"
#include "NameDlg.h"
#include "UndoCommands.h"

#include <functional>

namespace
{

// The name dialog of a rename, asked again holding the typed name after each refusal, so
// that it can be corrected. Answers the name to take; an empty one when the user gave up
// or kept the current name. refusal answers why a name may not be taken, or nothing.
CString AskNewName(CWnd& owner, BOOL forAccount, const CString& current,
                   const std::function<edit::Verdict(const CString&)>& refusal)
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
        const edit::Verdict why = refusal(name);
        if (!why)
            return name;
        owner.MessageBox(CString(why->text), CString(why->caption), MB_ICONERROR);
        shown = name;
    }
}

} // namespace

// A refusal in its box: a limit says so plainly, a name taken as an error.
void CMainDlg::ShowRefusal(const edit::Refusal& refusal)
{
    if (refusal.caption.empty())
        MessageBox(CString(refusal.text));
    else
        MessageBox(CString(refusal.text), CString(refusal.caption), MB_ICONERROR);
}

void CMainDlg::OnNewAccount()
{
    if (const edit::Verdict full = edit::RefuseNewAccount(Accounts())) {
        ShowRefusal(*full);
        return;
    }
    CNameDlg dialog(TRUE);
    if (dialog.DoModal() != IDOK)
        return;
    const CString name = dialog.GetEnteredName();
    if (const edit::Verdict taken = edit::RefuseNewAccount(Accounts(), name.Bytes())) {
        ShowRefusal(*taken);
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
    const int account = CurrentAccountIndex();
    if (const edit::Verdict full = edit::RefuseNewCharacter(Accounts(), account)) {
        ShowRefusal(*full);
        return;
    }
    CNameDlg dialog(FALSE);
    if (dialog.DoModal() != IDOK)
        return;
    const CString name = dialog.GetEnteredName();
    if (const edit::Verdict taken = edit::RefuseNewCharacter(Accounts(), account, name.Bytes())) {
        ShowRefusal(*taken);
        return;
    }
    m_document.Perform(new undo::CharacterAdded(m_document, account, Char(name)));
}

void CMainDlg::OnRenameAccount()
{
    m_listAccounts.FetchSelection();
    if (!m_pCurAcct || m_listAccounts.GetSelCount() != 1) {
        MessageBox("Please specify one account.");
        return;
    }
    const int account = CurrentAccountIndex();
    const CString name =
        AskNewName(*this, TRUE, m_pCurAcct->GetName(), [this, account](const CString& typed) {
            return edit::RefuseAccountName(Accounts(), account, typed.Bytes());
        });
    if (name.IsEmpty())
        return;
    m_document.Perform(
        new undo::NameChanged(m_document, {account, -1}, m_pCurAcct->GetName(), name));
}

void CMainDlg::OnRenameCharacter()
{
    m_listChars.FetchSelection();
    if (!m_pCurChar || m_listChars.GetSelCount() != 1) {
        MessageBox("Please specify one character.");
        return;
    }
    const doc::Where where = CurrentPlace();
    const CString name =
        AskNewName(*this, FALSE, m_pCurChar->GetName(), [this, where](const CString& typed) {
            return edit::RefuseCharacterName(Accounts(), where, typed.Bytes());
        });
    if (name.IsEmpty())
        return;
    m_document.Perform(new undo::NameChanged(m_document, where, m_pCurChar->GetName(), name));
}
