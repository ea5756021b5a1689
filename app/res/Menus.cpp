#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace
{

const MenuEntry kSeparator{"", 0};

} // namespace

MenuTemplate MainMenuTemplate()
{
    return {IDR_MAINMENU,
            {
                {"File",
                 {{"Save", IDC_SAVE},
                  {"Restore from Backup\u2026", IDC_RESTORE_BACKUP},
                  kSeparator,
                  {"Export\u2026", IDC_EXPORT},
                  {"Import\u2026", IDC_IMPORT},
                  kSeparator,
                  {"Exit", IDC_EXIT}}},
                {"Search", {{"Search Item", IDC_SEARCH_ITEM}}},
                {"Vantry",
                 {{"New Account", IDC_NEW_ACCOUNT},
                  {"Delete Account(s)", IDC_DELETE_ACCOUNTS},
                  kSeparator,
                  {"New Character", IDC_NEW_CHAR},
                  {"Delete Character(s)", IDC_DELETE_CHARS}}},
                {"Items",
                 {{"Add Item", IDC_ADD_ITEM},
                  {"Remove Item(s)", IDC_REMOVE_ITEMS},
                  kSeparator,
                  {"View/Edit Item", IDC_VIEW_ITEM},
                  {"Transfer To...", IDC_TRANSFER}}},
                {"Help", {{"About Hoardwell", IDC_ABOUT}}},
            }};
}

// The context menus, chosen by position: anywhere else, accounts, characters, items.
MenuTemplate ContextMenuTemplate()
{
    const MenuEntry search{"Search Item", IDC_SEARCH_ITEM};
    const MenuEntry exit{"Exit", IDC_EXIT};
    const MenuEntry about{"About", IDC_ABOUT};
    return {IDR_CONTEXTMENU,
            {
                {"default", {search, kSeparator, exit, kSeparator, about}},
                {"acct_1",
                 {search,
                  kSeparator,
                  {"New Account", IDC_NEW_ACCOUNT},
                  {"Delete Account(s)", IDC_DELETE_ACCOUNTS},
                  kSeparator,
                  exit,
                  kSeparator,
                  about}},
                {"char_1",
                 {search,
                  kSeparator,
                  {"New Character", IDC_NEW_CHAR},
                  {"Delete Character(s)", IDC_DELETE_CHARS},
                  kSeparator,
                  exit,
                  kSeparator,
                  about}},
                {"item_0",
                 {search,
                  kSeparator,
                  {"Add Item", IDC_ADD_ITEM},
                  {"Remove Item(s)", IDC_REMOVE_ITEMS},
                  {"View/Edit Item", IDC_VIEW_ITEM},
                  {"Transfer To...", IDC_TRANSFER},
                  kSeparator,
                  exit,
                  kSeparator,
                  about}},
            }};
}
