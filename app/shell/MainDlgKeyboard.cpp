// The main window's keys: the accelerator table's commands that depend on the list that
// has the keyboard, and Enter.

#include "MainDlg.h"

#include "ResourceIds.h"

#include <QApplication>
#include <QPushButton>

namespace
{

enum class FocusedList { none, accounts, characters, items };

FocusedList ListWithKeyboard(const CMainDlg& dlg)
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return FocusedList::none;
    if (focus == dlg.GetDlgItem(IDC_LIST_ACCOUNTS))
        return FocusedList::accounts;
    if (focus == dlg.GetDlgItem(IDC_LIST_CHARS))
        return FocusedList::characters;
    if (focus == dlg.GetDlgItem(IDC_LIST_ITEMS))
        return FocusedList::items;
    return FocusedList::none;
}

} // namespace

void CMainDlg::MapKeyHandlers()
{
    // Each key gives the command of its list, by the same route as the button, so the
    // command checks its own preconditions as it does for a click.
    const auto byList = [this](UINT accounts, UINT characters, UINT items) {
        switch (ListWithKeyboard(*this)) {
        case FocusedList::accounts:
            OnCmdMsg(accounts);
            break;
        case FocusedList::characters:
            OnCmdMsg(characters);
            break;
        case FocusedList::items:
            OnCmdMsg(items);
            break;
        case FocusedList::none:
            break;
        }
    };
    MapCommand(ID_KEY_NEW, [byList] { byList(IDC_NEW_ACCOUNT, IDC_NEW_CHAR, IDC_ADD_ITEM); });
    MapCommand(ID_KEY_DELETE,
               [byList] { byList(IDC_DELETE_ACCOUNTS, IDC_DELETE_CHARS, IDC_REMOVE_ITEMS); });
    MapCommand(ID_KEY_VIEW,
               [byList] { byList(IDC_RENAME_ACCOUNT, IDC_RENAME_CHAR, IDC_VIEW_ITEM); });
}

// Enter never ends the program: on the item list it opens the item, on the other lists it
// moves on to the next list, on a button it presses that button, elsewhere nothing.
void CMainDlg::OnEnterKey()
{
    // A list with nothing chosen chooses the row at its caret first, so that Enter, Enter,
    // Enter from the account list reaches an item.
    switch (ListWithKeyboard(*this)) {
    case FocusedList::accounts:
        m_listAccounts.View()->ChooseCaretRowIfNoneChosen();
        GetDlgItem(IDC_LIST_CHARS)->setFocus(Qt::TabFocusReason);
        return;
    case FocusedList::characters:
        m_listChars.View()->ChooseCaretRowIfNoneChosen();
        GetDlgItem(IDC_LIST_ITEMS)->setFocus(Qt::TabFocusReason);
        return;
    case FocusedList::items:
        m_listItems.View()->ChooseCaretRowIfNoneChosen();
        OnCmdMsg(IDC_VIEW_ITEM);
        return;
    case FocusedList::none:
        break;
    }
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (button && button->window() == Window() && button->isEnabled())
        button->click();
}

void CMainDlg::ReturnKeyboardAfterClicks(QWidget* button, UINT list)
{
    // Connected after the button's command, so this runs once the command has ended (its
    // dialogs closed); where the window is not active yet, it gives this list the keyboard
    // when it is.
    QObject::connect(qobject_cast<QAbstractButton*>(button), &QAbstractButton::clicked, Window(),
                     [this, list] {
                         QWidget* target = GetDlgItem(list);
                         if (Window() && target && target->isVisible() && target->isEnabled())
                             target->setFocus(Qt::OtherFocusReason);
                     });
}
