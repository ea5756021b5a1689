// Add Item and View/Edit Item, both through "Item Details", and Duplicate Item(s).

#include "MainDlg.h"
#include "UndoCommands.h"

#include "ItemDetailsDlg.h"

// The dialog works on plain strings; the item is built from them only after OK, and it is the
// change that adds it.
void CMainDlg::OnAddItem()
{
    if (!m_pCurChar) {
        MessageBox("Please specify one character.");
        return;
    }
    CItemDetailsDlg dialog("", "");
    if (dialog.DoModal() != IDOK)
        return;
    m_document.Perform(new undo::ItemAdded(m_document, CurrentPlace(),
                                           Item(dialog.GetItemName(), dialog.GetItemDesc())));
}

void CMainDlg::OnEditItem()
{
    if (!m_pCurItem) {
        MessageBox("Please specify one item.");
        return;
    }
    CItemDetailsDlg dialog(m_pCurItem->GetName(), m_pCurItem->GetDesc());
    if (dialog.DoModal() != IDOK)
        return;
    // The edit is made on a copy. The record itself must stay untouched until the change is
    // applied, because it is also copied below as the state that undo restores.
    Item after(*m_pCurItem);
    after.Edit(dialog.GetItemName(), dialog.GetItemDesc());
    m_document.Perform(new undo::ItemEdited(m_document, CurrentPlace(), m_listItems.GetSelected(0),
                                            *m_pCurItem, std::move(after)));
}

void CMainDlg::OnDuplicateItems()
{
    m_listItems.FetchSelection();
    const int selected = m_listItems.GetSelCount();
    if (selected < 1 || !m_pCurChar) {
        MessageBox("Please select at least one item.");
        return;
    }
    std::vector<int> rows;
    for (int i = 0; i < selected; ++i)
        rows.push_back(m_listItems.GetSelected(i));
    // Only positions are handed over, not copies of the items: the change makes the duplicates
    // itself, and undoing it just drops them from the end.
    m_document.Perform(new undo::ItemsDuplicated(m_document, CurrentPlace(), std::move(rows)));
}
