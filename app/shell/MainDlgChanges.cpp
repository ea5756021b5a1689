// The three lists follow the document: each change it announces is shown where the lists
// show its records, and an undo or redo shows the rows it names chosen.

#include "MainDlg.h"

#include <algorithm>

namespace
{

// The row written anew where it is, chosen as it was.
void RewriteRow(CMultiSelListBox& list, int row, const CString& text)
{
    // Read before the delete, because the new text goes in as a fresh row whose choice has to be
    // set again.
    const std::vector<int> chosen = list.GetSelectedRows();
    const bool wasChosen = std::find(chosen.begin(), chosen.end(), row) != chosen.end();
    list.DeleteString(row);
    list.InsertString(row, text);
    if (wasChosen)
        list.SetSel(row);
    // UpdateControls reads GetSelCount without fetching, so the selection is fetched again once
    // the row has been swapped.
    list.FetchSelection();
}

} // namespace

// Touches a list only where it shows the changed records: the character list when its account is
// current, the item list when its character is. Records out of sight need nothing, since choosing
// their parent fills the list from the document.
void CMainDlg::ShowChange(const doc::ChangeNotice& change)
{
    using doc::ChangeKind;
    // ShowSelection refills all three lists from the document, so neither the kind nor the
    // positions matter here.
    if (change.show) {
        ShowSelection(*change.show);
        return;
    }
    const doc::Where where = change.where;
    switch (change.kind) {
    case ChangeKind::AccountsAdded:
        // Rows and records share their index (OnSelChangeAccounts looks the account up by its
        // row), so the positions have to be those that follow the rows already shown.
        for (const int position : change.positions)
            m_listAccounts.AddString(Accounts()[position]->GetName());
        break;
    case ChangeKind::AccountsRemoved:
        ShowRowsRemoved(Level::Accounts, change.positions);
        break;
    case ChangeKind::NameChanged:
        // A negative character means the name is the account's own: {2, -1} rewrites row 2 of the
        // account list, while {2, 0} rewrites row 0 of the character list if account 2 is current.
        if (where.character < 0)
            RewriteRow(m_listAccounts, where.account, Accounts()[where.account]->GetName());
        else if (ShowsAccount(where.account))
            RewriteRow(m_listChars, where.character,
                       Accounts()[where.account]->GetSingleChar(where.character)->GetName());
        break;
    case ChangeKind::CharactersAdded:
        if (ShowsAccount(where.account)) {
            RefindCurrentRecords(); // the account's slots may have moved
            for (const int position : change.positions)
                m_listChars.AddString(m_pCurAcct->GetSingleChar(position)->GetName());
        }
        break;
    case ChangeKind::CharactersRemoved:
        if (ShowsAccount(where.account))
            ShowRowsRemoved(Level::Characters, change.positions);
        break;
    case ChangeKind::ItemsAdded:
        if (ShowsCharacter(where)) {
            RefindCurrentRecords(); // the character's slots may have moved
            for (const int position : change.positions)
                m_listItems.AddString(m_pCurChar->GetSingleItem(position)->GetName());
        }
        break;
    case ChangeKind::ItemEdited:
        if (ShowsCharacter(where)) {
            // An edit is shown for the first position alone, and the notice must hold one: front()
            // on an empty vector is undefined.
            const int row = change.positions.front();
            RewriteRow(m_listItems, row, m_pCurChar->GetSingleItem(row)->GetName());
        }
        break;
    case ChangeKind::ItemsMoved:
        if (ShowsCharacter(change.to)) {
            RefindCurrentRecords();
            const int count = m_pCurChar->GetCount();
            // The positions are rows of the source, so the arrivals are found as the destination's
            // last items: with 2 moved and 7 there now, k takes 5 and 6.
            for (int k = count - static_cast<int>(change.positions.size()); k < count; ++k)
                m_listItems.AddString(m_pCurChar->GetSingleItem(k)->GetName());
        }
        // The character the items left loses its rows just as in a removal.
        [[fallthrough]];
    case ChangeKind::ItemsRemoved:
        if (ShowsCharacter(where))
            ShowRowsRemoved(Level::Items, change.positions);
        break;
    case ChangeKind::ItemsReturned: // only an undo returns items, and it names what to show
        break;
    case ChangeKind::InventoryReplaced:
        ShowSelection({});
        break;
    }
}

// Leaves nothing chosen at the given level, and no current record there or below. Removing
// characters, for example, keeps m_pCurAcct, clears m_pCurChar and m_pCurItem, and empties the
// item list.
void CMainDlg::ShowRowsRemoved(Level level, const std::vector<int>& positions)
{
    CMultiSelListBox& list = level == Level::Accounts     ? m_listAccounts
                             : level == Level::Characters ? m_listChars
                                                          : m_listItems;
    list.DeleteRows(positions);
    list.SetSel(-1, FALSE);
    list.FetchSelection();
    m_pCurItem = nullptr;
    if (level != Level::Items)
        m_pCurChar = nullptr;
    if (level == Level::Accounts)
        m_pCurAcct = nullptr;
    if (level == Level::Accounts)
        m_listChars.ResetContent();
    if (level != Level::Items)
        m_listItems.ResetContent();
    UpdateControls();
}

bool CMainDlg::ShowsAccount(int account) const
{
    // CurrentAccountIndex gives -1 for a record it does not find, so without the range test an
    // account of -1 could count as shown.
    return m_pCurAcct && account >= 0 && CurrentAccountIndex() == account;
}

bool CMainDlg::ShowsCharacter(doc::Where where)
{
    // By the chosen row, not the record: the character's slot may have just moved.
    return m_pCurChar && ShowsAccount(where.account) &&
           m_listChars.GetSelectedRows() == std::vector<int>{where.character};
}

doc::Where CMainDlg::CurrentPlace() const
{
    // Either index is -1 where no current record is found.
    return {CurrentAccountIndex(), CurrentCharacterIndex()};
}

int CMainDlg::CurrentAccountIndex() const
{
    const VantryArray& accounts = m_document.Accounts();
    for (int i = 0; i < accounts.GetCount(); ++i) {
        // Compares the records' addresses, so accounts of the same name stay apart. The cast is
        // there to call operator[]; nothing is written through it.
        if (const_cast<VantryArray&>(accounts)[i] == m_pCurAcct)
            return i;
    }
    return -1;
}

int CMainDlg::CurrentCharacterIndex() const
{
    for (int c = 0; m_pCurAcct && c < m_pCurAcct->GetCount(); ++c) {
        if (m_pCurAcct->GetSingleChar(c) == m_pCurChar)
            return c;
    }
    return -1;
}

// Rebuilds the window from the top level down, filling each list only when exactly one row above
// it is chosen. With accounts {1} and characters {0, 2}, the characters of account 1 are listed
// with two chosen, m_pCurChar stays null and the item list stays empty.
void CMainDlg::ShowSelection(const doc::Selection& shown)
{
    // Chooses the rows; whether exactly one is chosen, which makes its record current.
    const auto choose = [](CMultiSelListBox& list, const std::vector<int>& rows) {
        for (const int row : rows)
            list.SetSel(row);
        return list.FetchSelection() == 1;
    };
    // Level by level, so that every button takes the state the user's choosing gives it.
    m_pCurAcct = nullptr;
    m_pCurChar = nullptr;
    m_pCurItem = nullptr;
    m_listItems.ResetContent();
    m_listChars.ResetContent();
    m_listAccounts.ResetContent();
    for (int a = 0; a < Accounts().GetCount(); ++a)
        m_listAccounts.AddString(Accounts()[a]->GetName());
    if (choose(m_listAccounts, shown.accounts)) {
        m_pCurAcct = Accounts()[shown.accounts.front()];
        for (int c = 0; c < m_pCurAcct->GetCount(); ++c)
            m_listChars.AddString(m_pCurAcct->GetSingleChar(c)->GetName());
    }
    // Needed at each level, because UpdateControls leaves the upper levels' buttons alone once a
    // deeper record is current: a single call at the end, with an item current, would not set
    // IDC_ADD_ITEM.
    UpdateControls();
    if (!m_pCurAcct)
        return;
    if (choose(m_listChars, shown.characters)) {
        m_pCurChar = m_pCurAcct->GetSingleChar(shown.characters.front());
        for (int i = 0; i < m_pCurChar->GetCount(); ++i)
            m_listItems.AddString(m_pCurChar->GetSingleItem(i)->GetName());
    }
    UpdateControls();
    if (!m_pCurChar)
        return;
    if (choose(m_listItems, shown.items))
        m_pCurItem = m_pCurChar->GetSingleItem(shown.items.front());
    UpdateControls();
}

// The counterpart of ShowSelection: the rows chosen now, in the form that it takes. Each list is
// fetched first so that GetSelCount and GetSelected speak of the present choice.
doc::Selection CMainDlg::ShownSelection()
{
    const auto rows = [](CMultiSelListBox& list) {
        std::vector<int> chosen;
        list.FetchSelection();
        for (int n = 0; n < list.GetSelCount(); ++n)
            chosen.push_back(list.GetSelected(n));
        return chosen;
    };
    return {rows(m_listAccounts), rows(m_listChars), rows(m_listItems)};
}
