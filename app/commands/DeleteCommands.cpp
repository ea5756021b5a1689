// Delete Account(s), Delete Character(s) and Remove Item(s): one family that confirms with
// every name and removes the selected records as one change; the lists follow the
// document's notice.

#include "MainDlg.h"
#include "TextCodec.h"
#include "UndoCommands.h"

#include <functional>

// Holds what differs between the three commands, so that the steps they share are written once.
// The braces at each call fill the members by position, so their order here must match those
// calls. A row passed to nameAt or change is both a list row and the record's index.
struct CMainDlg::DeleteFamily {
    CMultiSelListBox* list;
    const char* nothingSelected;
    const char* heading;
    const char* caption;
    std::function<CString(int)> nameAt;
    // The change that removes the records at these rows.
    std::function<undo::Change*(const std::vector<int>&)> change;
};

// Nothing is built or changed until the user has answered Yes; any other answer leaves the
// document and its history as they were.
void CMainDlg::DeleteSelectedRecords(const DeleteFamily& family)
{
    CMultiSelListBox& list = *family.list;
    // The count and the rows below are read from the selection fetched here.
    list.FetchSelection();
    const int selected = list.GetSelCount();
    if (selected < 1) {
        MessageBox(family.nothingSelected);
        return;
    }
    CString text = family.heading;
    std::vector<int> rows;
    for (int i = 0; i < selected; ++i) {
        // Rows are gathered in the same pass as the names, so what is confirmed is exactly what is
        // removed.
        rows.push_back(list.GetSelected(i));
        text += ShownAsUtf8(family.nameAt(rows.back())) + "\n";
    }
    text += "\nAre you sure?";
    if (MessageBox(text, family.caption, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    m_document.Perform(family.change(rows));
}

namespace
{

// Copies of the records at those positions, kept with them so that undo puts them back.
template <typename Record, typename RecordAt>
std::vector<std::pair<int, Record>> Placed(const std::vector<int>& rows, RecordAt recordAt)
{
    // Rows 2 and 5 give {2, copy of record 2} and {5, copy of record 5}. The records are copied
    // before the change is applied, while the positions still point at them.
    std::vector<std::pair<int, Record>> placed;
    for (const int row : rows)
        placed.emplace_back(row, *recordAt(row));
    return placed;
}

} // namespace

void CMainDlg::OnDeleteAccounts()
{
    DeleteSelectedRecords(
        {&m_listAccounts, "Please select at least one account.", "Deleting accounts:\n\n",
         "Delete Accounts", [this](int i) { return Accounts()[i]->GetName(); },
         [this](const std::vector<int>& rows) {
             // The selection is taken before the removal, because undoing shows it again along
             // with the accounts.
             return new undo::AccountsRemoved(
                 m_document, Placed<Acct>(rows, [this](int i) { return Accounts()[i]; }),
                 ShownSelection());
         }});
}

void CMainDlg::OnDeleteCharacters()
{
    // Rows are indexes into the current account, which the change stores by index and not by
    // pointer.
    DeleteSelectedRecords(
        {&m_listChars, "Please select at least one character.", "Deleting characters:\n\n",
         "Delete Characters", [this](int i) { return m_pCurAcct->GetSingleChar(i)->GetName(); },
         [this](const std::vector<int>& rows) {
             return new undo::CharactersRemoved(
                 m_document, CurrentAccountIndex(),
                 Placed<Char>(rows, [this](int i) { return m_pCurAcct->GetSingleChar(i); }),
                 ShownSelection());
         }});
}

void CMainDlg::OnRemoveItems()
{
    DeleteSelectedRecords(
        {&m_listItems, "Please select at least one item.", "Removing items:\n\n", "Remove Items",
         [this](int i) { return m_pCurChar->GetSingleItem(i)->GetName(); },
         [this](const std::vector<int>& rows) {
             // No earlier selection is passed here: undoing chooses the items it puts back.
             return new undo::ItemsRemoved(
                 m_document, CurrentPlace(),
                 Placed<Item>(rows, [this](int i) { return m_pCurChar->GetSingleItem(i); }));
         }});
}
