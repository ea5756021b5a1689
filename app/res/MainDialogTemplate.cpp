#include "DialogTemplate.h"
#include "HoardwellVersion.h"
#include "ResourceIds.h"

namespace
{

// Fixes what the icon buttons share: y 9, a size of 18 by 18 and kStyleIconButton. It has no way
// to add a style, so Save, which starts disabled, is written out in full and has to be kept in
// step with any change here.
ControlTemplate IconButton(int id, const char* text, int x, const char* name)
{
    return {ControlKind::PushButton, id, text, x, 9, 18, 18, kStyleIconButton, 0, name};
}

// A larger window: the accounts and the characters share the growth across, and the upper
// lists and the item list share it down. About and Exit keep to the right edge.
constexpr ControlLayout kLeftHalfUpper{0, 0, 50, 50};
constexpr ControlLayout kRightHalfUpper{50, 0, 50, 50};
constexpr ControlLayout kAcrossLower{0, 50, 100, 50};
constexpr ControlLayout kLeftHeading{0, 0, 50, 0};
constexpr ControlLayout kRightHeading{50, 0, 50, 0};
constexpr ControlLayout kAcross{0, 0, 100, 0};
constexpr ControlLayout kAcrossMidway{0, 50, 100, 0};
constexpr ControlLayout kRightEdge{100, 0, 0, 0};

} // namespace

// The main window: three lists below a row of twelve icon buttons.
DialogTemplate MainDialogTemplate()
{
    return {IDD_MAIN,
            "Hoardwell " HOARDWELL_VERSION_SHORT,
            233,
            223,
            8,
            IDR_MAINMENU,
            IDR_MAINFRAME,
            {
                {ControlKind::ListBox, IDC_LIST_ACCOUNTS, "", 7, 44, 108, 73, 0, 0, "accountList",
                 kLeftHalfUpper},
                {ControlKind::ListBox, IDC_LIST_CHARS, "", 118, 44, 108, 73, 0, 0, "characterList",
                 kRightHalfUpper},
                {ControlKind::ListBox, IDC_LIST_ITEMS, "", 7, 135, 219, 81, 0, 0, "itemList",
                 kAcrossLower},
                {ControlKind::PushButton, IDC_SAVE, "SV", 10, 9, 18, 18,
                 kStyleIconButton | kStyleDisabled, 0, "saveButton"},
                IconButton(IDC_SEARCH_ITEM, "SCH", 27, "searchItemButton"),
                IconButton(IDC_NEW_ACCOUNT, "NA", 47, "newAccountButton"),
                IconButton(IDC_DELETE_ACCOUNTS, "DA", 64, "deleteAccountsButton"),
                IconButton(IDC_NEW_CHAR, "NC", 81, "newCharacterButton"),
                IconButton(IDC_DELETE_CHARS, "DC", 98, "deleteCharactersButton"),
                IconButton(IDC_ADD_ITEM, "NI", 118, "addItemButton"),
                IconButton(IDC_REMOVE_ITEMS, "DI", 135, "removeItemsButton"),
                IconButton(IDC_VIEW_ITEM, "EI", 152, "viewItemButton"),
                IconButton(IDC_TRANSFER, "TSF", 169, "transferButton"),
                Following(IconButton(IDC_ABOUT, "ABT", 189, "aboutButton"), kRightEdge),
                Following(IconButton(IDC_EXIT, "EXT", 206, "exitButton"), kRightEdge),
                {ControlKind::Frame, -1, "", 7, 7, 219, 23, 0, 0, "", kAcross},
                {ControlKind::Text, -1, " Accounts:", 7, 31, 108, 11, kStyleSunken, 0, "",
                 kLeftHeading},
                {ControlKind::Text, -1, " Characters:", 118, 31, 108, 11, kStyleSunken, 0, "",
                 kRightHeading},
                {ControlKind::Text, IDC_ITEM_LIST_HEADING, " Item List:", 7, 121, 219, 11,
                 kStyleSunken, 0, "itemListHeading", kAcrossMidway},
            },
            true};
}

// The picture is chosen by IDR_MAINFRAME in the field after the style, not by the control's id,
// which stays -1. The details text starts empty and has an id so that it can be filled at run
// time.
DialogTemplate AboutDialogTemplate()
{
    return {IDD_ABOUTBOX,
            "About Hoardwin",
            212,
            70,
            8,
            0,
            0,
            {
                {ControlKind::Icon, -1, "", 11, 17, 21, 20, 0, IDR_MAINFRAME},
                {ControlKind::Text, -1, "Hoardwell v" HOARDWELL_VERSION_SHORT, 40, 10, 77, 8,
                 kStyleNoPrefix},
                {ControlKind::DefPushButton, 1, "OK", 155, 7, 50, 14, 0, 0, "okButton"},
                {ControlKind::Text, IDC_ABOUT_DETAILS, "", 40, 26, 165, 38, kStyleNoPrefix, 0,
                 "aboutDetails"},
            }};
}
