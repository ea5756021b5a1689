// Add Item and View/Edit Item, both through "Item Details".

#include "MainDlg.h"
#include "UndoCommands.h"

#include "ItemDetailsDlg.h"

void CMainDlg::OnAddItem()
{
    if (!m_pCurChar) {
        MessageBox("Please specify one character.");
        return;
    }
    CItemDetailsDlg dialog("", "");
    if (dialog.DoModal() != IDOK)
        return;
    const int before = m_pCurChar->GetCount();
    m_pCurChar->AddItem(Item(dialog.GetItemName(), dialog.GetItemDesc()));
    if (m_pCurChar->GetCount() == before)
        return;
    RefindCurrentRecords();
    m_listItems.AddString(m_pCurChar->GetSingleItem(before)->GetName());
    RecordChange(new undo::ItemAdded(*this, {CurrentAccountIndex(), CurrentCharacterIndex()},
                                     *m_pCurChar->GetSingleItem(before)));
    SetModified(TRUE);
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
    const Item before(*m_pCurItem);
    m_pCurItem->Edit(dialog.GetItemName(), dialog.GetItemDesc());
    const int row = m_listItems.GetSelected(0);
    RecordChange(new undo::ItemEdited(*this, {CurrentAccountIndex(), CurrentCharacterIndex()}, row,
                                      before, *m_pCurItem));
    m_listItems.DeleteString(row);
    m_listItems.InsertString(row, m_pCurItem->GetName());
    m_listItems.SetSel(row, TRUE);
    SetModified(TRUE);
}
