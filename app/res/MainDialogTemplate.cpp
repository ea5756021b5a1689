#include "DialogTemplate.h"
#include "HoardwellVersion.h"
#include "ResourceIds.h"

namespace
{

ControlTemplate IconButton(int id, const char* text, int x)
{
    return {ControlKind::PushButton, id, text, x, 9, 18, 18, kStyleIconButton, 0};
}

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
                {ControlKind::ListBox, IDC_LIST_ACCOUNTS, "", 7, 44, 108, 73},
                {ControlKind::ListBox, IDC_LIST_CHARS, "", 118, 44, 108, 73},
                {ControlKind::ListBox, IDC_LIST_ITEMS, "", 7, 135, 219, 81},
                {ControlKind::PushButton, IDC_SAVE, "SV", 10, 9, 18, 18,
                 kStyleIconButton | kStyleDisabled, 0},
                IconButton(IDC_SEARCH_ITEM, "SCH", 27),
                IconButton(IDC_NEW_ACCOUNT, "NA", 47),
                IconButton(IDC_DELETE_ACCOUNTS, "DA", 64),
                IconButton(IDC_NEW_CHAR, "NC", 81),
                IconButton(IDC_DELETE_CHARS, "DC", 98),
                IconButton(IDC_ADD_ITEM, "NI", 118),
                IconButton(IDC_REMOVE_ITEMS, "DI", 135),
                IconButton(IDC_VIEW_ITEM, "EI", 152),
                IconButton(IDC_TRANSFER, "TSF", 169),
                IconButton(IDC_ABOUT, "ABT", 189),
                IconButton(IDC_EXIT, "EXT", 206),
                {ControlKind::Frame, -1, "", 7, 7, 219, 23},
                {ControlKind::Text, -1, " Accounts:", 7, 31, 108, 11, kStyleSunken},
                {ControlKind::Text, -1, " Characters:", 118, 31, 108, 11, kStyleSunken},
                {ControlKind::Text, IDC_ITEM_LIST_HEADING, " Item List:", 7, 121, 219, 11,
                 kStyleSunken},
            }};
}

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
                {ControlKind::DefPushButton, 1, "OK", 155, 7, 50, 14},
            }};
}
