// Transfer To...: moves the selected items of the current character to another one.

#include "MainDlg.h"
#include "TextCodec.h"
#include "UndoCommands.h"

#include "TransferDlg.h"

void CMainDlg::OnTransfer()
{
    // -1 is no account's row, so the dialog opens with none chosen.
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
                        &Accounts(), selected, m_pCurChar);
    dialog.PreselectAccount(accountRow);
    if (dialog.DoModal() != IDOK)
        return;
    MoveSelectedItemsTo(dialog.GetDestination());
}

// Works on the selection its caller has already fetched, and does not fetch it again. The caller
// must also have checked that the destination has room.
void CMainDlg::MoveSelectedItemsTo(Char* destination)
{
    const int selected = m_listItems.GetSelCount();
    undo::PlacedItems moved;
    // Each item is copied with its position, which undo needs to put it back in its old place.
    for (int i = 0; i < selected; ++i)
        moved.emplace_back(m_listItems.GetSelected(i),
                           *m_pCurChar->GetSingleItem(m_listItems.GetSelected(i)));
    // The change stores places as indexes, so the destination is found by comparing addresses: the
    // second character of the first account becomes {0, 1}.
    doc::Where to{-1, -1};
    for (int a = 0; a < Accounts().GetCount(); ++a) {
        for (int c = 0; c < Accounts()[a]->GetCount(); ++c) {
            if (Accounts()[a]->GetSingleChar(c) == destination)
                to = {a, c};
        }
    }
    m_document.Perform(new undo::ItemsMoved(m_document, CurrentPlace(), std::move(moved), to));
}
