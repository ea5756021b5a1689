// Transfer To...: moves the selected items of the current character to another one.

#include "MainDlg.h"
#include "TextCodec.h"
#include "UndoCommands.h"

#include "TransferDlg.h"

void CMainDlg::OnTransfer()
{
    TransferWithDialog(-1);
}

void CMainDlg::TransferWithDialog(int accountRow)
{
    m_listItems.FetchSelection();
    const int selected = m_listItems.GetSelCount();
    if (selected < 1 || !m_pCurChar) {
        MessageBox("Please select at least one item.");
        return;
    }
    CTransferDlg dialog(ShownAsUtf8(m_pCurAcct->GetName()) + "\\" +
                            ShownAsUtf8(m_pCurChar->GetName()),
                        &m_accounts, selected, m_pCurChar);
    dialog.PreselectAccount(accountRow);
    if (dialog.DoModal() != IDOK)
        return;
    MoveSelectedItemsTo(dialog.GetDestination());
}

void CMainDlg::MoveSelectedItemsTo(Char* destination)
{
    const int selected = m_listItems.GetSelCount();
    undo::PlacedItems moved;
    for (int i = 0; i < selected; ++i)
        moved.emplace_back(m_listItems.GetSelected(i),
                           *m_pCurChar->GetSingleItem(m_listItems.GetSelected(i)));
    const undo::Where from{CurrentAccountIndex(), CurrentCharacterIndex()};
    undo::Where to{-1, -1};
    for (int a = 0; a < m_accounts.GetCount(); ++a) {
        for (int c = 0; c < m_accounts[a]->GetCount(); ++c) {
            if (m_accounts[a]->GetSingleChar(c) == destination)
                to = {a, c};
        }
    }
    // Highest row first: the rows still to move keep their indices while the source closes
    // its gaps, and the moved items arrive in reverse order of their rows.
    for (int i = selected - 1; i >= 0; --i) {
        const int k = m_listItems.GetSelected(i);
        destination->AddItem(Item(*m_pCurChar->GetSingleItem(k)));
        m_pCurChar->DeleteItem(k);
    }
    m_listItems.DeleteSelected();
    m_pCurItem = nullptr;
    RecordChange(new undo::ItemsMoved(*this, from, std::move(moved), to));
    SetModified(TRUE);
    UpdateControls();
}
