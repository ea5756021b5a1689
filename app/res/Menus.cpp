#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace
{

// An empty text with command 0 marks a dividing line. It cannot be mistaken for a real entry,
// since the command ids used here start at 1000.
const MenuEntry kSeparator{"", 0};

} // namespace

// The menu bar, with mnemonics and the keys of MainKeysTemplate shown beside the entries.
MenuTemplate MainMenuTemplate()
{
    return {IDR_MAINMENU,
            {
                {"&File",
                 {{"&Save\tCtrl+S", IDC_SAVE},
                  {"&Restore from Backup\u2026", IDC_RESTORE_BACKUP},
                  kSeparator,
                  {"&Export\u2026", IDC_EXPORT},
                  {"&Import\u2026", IDC_IMPORT},
                  kSeparator,
                  {"E&xit\tCtrl+Q", IDC_EXIT}}},
                {"&Edit", {{"&Undo\tCtrl+Z", IDC_UNDO}, {"&Redo\tCtrl+Shift+Z", IDC_REDO}}},
                {"&Search", {{"&Search Item\tCtrl+F", IDC_SEARCH_ITEM}}},
                {"&Vantry",
                 {{"New &Account\tCtrl+N", IDC_NEW_ACCOUNT},
                  {"&Delete Account(s)\tDel", IDC_DELETE_ACCOUNTS},
                  {"Re&name Account\u2026\tF2", IDC_RENAME_ACCOUNT},
                  kSeparator,
                  {"New &Character\tCtrl+N", IDC_NEW_CHAR},
                  {"Delete C&haracter(s)\tDel", IDC_DELETE_CHARS},
                  {"Rena&me Character\u2026\tF2", IDC_RENAME_CHAR}}},
                {"&Items",
                 {{"&Add Item\tCtrl+N", IDC_ADD_ITEM},
                  {"&Remove Item(s)\tDel", IDC_REMOVE_ITEMS},
                  {"&Duplicate Item(s)\tCtrl+D", IDC_DUPLICATE_ITEMS},
                  kSeparator,
                  {"&View/Edit Item\tF2", IDC_VIEW_ITEM},
                  {"&Transfer To...\tCtrl+T", IDC_TRANSFER},
                  kSeparator,
                  {"A&ll Items\u2026\tCtrl+L", IDC_ALL_ITEMS}}},
                {"&Help",
                 {{"Hoardwell &Help", IDC_HELP_GUIDE},
                  {"&Keyboard Shortcuts", IDC_KEYBOARD_SHORTCUTS},
                  kSeparator,
                  {"&About Hoardwell\tF1", IDC_ABOUT}}},
            }};
}

// The main window's keys. Insert (or Ctrl+N), Delete and F2 act on the list that has the
// keyboard; the window maps them to that list's command (F2: rename, or view/edit).
AcceleratorTemplate MainKeysTemplate()
{
    // Ctrl+N, Del and F2 each stand beside three menu entries, yet a key can be bound to just one
    // id here, so they send the ID_KEY_ numbers instead of a final command. With the character
    // list active, for example, Ctrl+N sends ID_KEY_NEW (1033), which ends as IDC_NEW_CHAR (1005).
    // Ctrl+Y and Ins are second keys that the menu bar does not show.
    return {IDR_MAINKEYS,
            {
                {"Ctrl+S", IDC_SAVE},
                {"Ctrl+F", IDC_SEARCH_ITEM},
                {"Ctrl+Q", IDC_EXIT},
                {"Ctrl+T", IDC_TRANSFER},
                {"Ctrl+D", IDC_DUPLICATE_ITEMS},
                {"Ctrl+L", IDC_ALL_ITEMS},
                {"Ctrl+Z", IDC_UNDO},
                {"Ctrl+Shift+Z", IDC_REDO},
                {"Ctrl+Y", IDC_REDO},
                {"F1", IDC_ABOUT},
                {"Ins", ID_KEY_NEW},
                {"Ctrl+N", ID_KEY_NEW},
                {"Del", ID_KEY_DELETE},
                {"F2", ID_KEY_VIEW},
            }};
}

// The context menus, chosen by position: anywhere else, accounts, characters, items.
MenuTemplate ContextMenuTemplate()
{
    // These three entries appear in all four menus, so a change to a label or command here reaches
    // each of them.
    const MenuEntry search{"Search Item", IDC_SEARCH_ITEM};
    const MenuEntry exit{"Exit", IDC_EXIT};
    const MenuEntry about{"About", IDC_ABOUT};
    // The digits in the titles are not positions: item_0 stands at index 3, counting from 0. Add a
    // new menu at the end, since inserting one earlier would shift those after it and open the
    // wrong menu for a list.
    return {IDR_CONTEXTMENU,
            {
                {"default",
                 {search, {"All Items\u2026", IDC_ALL_ITEMS}, kSeparator, exit, kSeparator, about}},
                {"acct_1",
                 {search,
                  kSeparator,
                  {"New Account", IDC_NEW_ACCOUNT},
                  {"Delete Account(s)", IDC_DELETE_ACCOUNTS},
                  {"Rename Account\u2026", IDC_RENAME_ACCOUNT},
                  kSeparator,
                  exit,
                  kSeparator,
                  about}},
                {"char_1",
                 {search,
                  kSeparator,
                  {"New Character", IDC_NEW_CHAR},
                  {"Delete Character(s)", IDC_DELETE_CHARS},
                  {"Rename Character\u2026", IDC_RENAME_CHAR},
                  kSeparator,
                  exit,
                  kSeparator,
                  about}},
                {"item_0",
                 {search,
                  kSeparator,
                  {"Add Item", IDC_ADD_ITEM},
                  {"Remove Item(s)", IDC_REMOVE_ITEMS},
                  {"Duplicate Item(s)", IDC_DUPLICATE_ITEMS},
                  {"View/Edit Item", IDC_VIEW_ITEM},
                  {"Transfer To...", IDC_TRANSFER},
                  kSeparator,
                  exit,
                  kSeparator,
                  about}},
            }};
}
