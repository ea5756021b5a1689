// Drag and drop: items dragged from the item list are transferred, exactly as Transfer To…
// does, to the character they are dropped on, or through the transfer dialog to a character
// of the account they are dropped on.

#include "MainDlg.h"

#include "EditRules.h"
#include "TransferDlg.h"

namespace
{

const QString kItemsType = QStringLiteral("application/x-hoardwell-items");

} // namespace

void CMainDlg::AcceptItemDrops()
{
    m_listItems.View()->OfferDrags(kItemsType);
    m_listChars.View()->AcceptDrops(
        kItemsType,
        [this](int row) {
            return m_pCurAcct && m_pCurChar && row < m_pCurAcct->GetCount() &&
                   m_pCurAcct->GetSingleChar(row) != m_pCurChar;
        },
        [this](int row) { OnItemsDroppedOnCharacter(row); });
    // An account takes a drop only where one of its characters can take the items: the
    // transfer dialog it opens then has somewhere to lead.
    m_listAccounts.View()->AcceptDrops(
        kItemsType,
        [this](int row) {
            if (!m_pCurChar || row >= Accounts().GetCount())
                return false;
            m_listItems.FetchSelection();
            const int selected = m_listItems.GetSelCount();
            const Acct& account = *Accounts()[row];
            for (int c = 0; c < account.GetCount(); ++c)
                if (account.GetSingleChar(c) != m_pCurChar &&
                    !edit::RefuseMove(Accounts(), selected, {row, c}, ""))
                    return true;
            return false;
        },
        [this](int row) { TransferWithDialog(row); });
}

void CMainDlg::OnItemsDroppedOnCharacter(int row)
{
    m_listItems.FetchSelection();
    const int selected = m_listItems.GetSelCount();
    if (selected < 1 || !m_pCurChar || !m_pCurAcct || row >= m_pCurAcct->GetCount()) {
        MessageBox("Please select at least one item.");
        return;
    }
    Char* destination = m_pCurAcct->GetSingleChar(row);
    if (destination == m_pCurChar)
        return;
    // The transfer dialog's rule: room for all of them, or none moves.
    if (const edit::Verdict full = edit::RefuseMove(
            Accounts(), selected, {CurrentAccountIndex(), row}, "were dropped on it")) {
        ShowRefusal(*full);
        return;
    }
    MoveSelectedItemsTo(destination);
}
