#pragma once

// Numbers of the program's dialogs, controls, commands, menus, strings and icons.

enum DialogId {
    IDD_ABOUTBOX = 100,
    IDD_MAIN = 102,
    IDD_ITEM_DETAILS = 142,
    IDD_NAME = 143,
    IDD_SEARCH = 144,
    IDD_TRANSFER = 145,
    IDD_RESTORE = 146,
};
enum StringId { IDS_ABOUTBOX = 101 };
enum MenuId { IDR_MAINMENU = 150, IDR_CONTEXTMENU = 151, IDR_MAINKEYS = 152 };
enum IconId {
    IDR_MAINFRAME = 128,
    IDI_ABOUT = 129,
    IDI_DELETE_ACCOUNT = 130,
    IDI_DELETE_CHAR = 131,
    IDI_REMOVE_ITEM = 132,
    IDI_VIEW_ITEM = 133,
    IDI_EXIT = 134,
    IDI_NEW_ACCOUNT = 136,
    IDI_NEW_CHAR = 137,
    IDI_ADD_ITEM = 138,
    IDI_SAVE = 139,
    IDI_SEARCH = 140,
    IDI_TRANSFER = 141,
};

// The main window's buttons (each also a command) and lists.
enum CommandId : unsigned {
    IDC_SAVE = 1000,
    IDC_SEARCH_ITEM = 1001,
    IDC_NEW_ACCOUNT = 1002,
    IDC_DELETE_ACCOUNTS = 1003,
    IDC_DELETE_CHARS = 1004,
    IDC_NEW_CHAR = 1005,
    IDC_ADD_ITEM = 1006,
    IDC_REMOVE_ITEMS = 1007,
    IDC_VIEW_ITEM = 1008,
    IDC_TRANSFER = 1009,
    IDC_ABOUT = 1010,
    IDC_EXIT = 1011,
    IDC_LIST_ACCOUNTS = 1012,
    IDC_LIST_CHARS = 1013,
    IDC_LIST_ITEMS = 1014,
    IDC_ITEM_LIST_HEADING = 1026,
};

// Controls of the editing dialogs. Numbers are unique within a dialog; the item details
// name field shares its number with the main window's item list, as it always has.
enum EditingControlId : unsigned {
    IDC_ITEM_NAME = 1014,
    IDC_ITEM_DESC = 1015,
    IDC_NAME_EDIT = 1016,
    IDC_NAME_PROMPT = 1017,
    IDC_FROM_PATH = 1022,
    IDC_TO_PATH = 1023,
    IDC_TO_ACCOUNTS = 1024,
    IDC_TO_CHARS = 1025,
};

// Controls of the search dialog; its four action buttons end it with their own codes.
enum SearchControlId : unsigned {
    IDC_SEARCH_RUN = 3,
    IDC_HIT_DELETE = 4,
    IDC_HIT_TRANSFER = 5,
    IDC_HIT_VIEW_EDIT = 6,
    IDC_HIT_SELECT = 7,
    IDC_SEARCH_KEYWORD = 1018,
    IDC_SEARCH_IN_DESC = 1019,
    IDC_SEARCH_STATUS = 1020,
    IDC_SEARCH_RESULTS = 1021,
    IDC_SEARCH_MATCH_CASE = 1027,
    IDC_SEARCH_HEADER = 1028, // the column header; nothing else refers to it
};

// The restore dialog's list.
enum RestoreControlId : unsigned { IDC_BACKUP_LIST = 1030 };

// About's line of where the inventory lives and what it holds.
enum AboutControlId : unsigned { IDC_ABOUT_DETAILS = 1042 };

// Commands of the main window that only its menus and keys reach (no button carries them).
enum MenuCommandId : unsigned {
    IDC_RESTORE_BACKUP = 1029,
    IDC_EXPORT = 1031,
    IDC_IMPORT = 1032,
    // Keys whose command depends on the list that has the keyboard.
    ID_KEY_NEW = 1033,    // New Account / New Character / Add Item
    ID_KEY_DELETE = 1034, // Delete Account(s) / Delete Character(s) / Remove Item(s)
    ID_KEY_VIEW = 1035,   // Rename Account / Rename Character / View/Edit Item
    IDC_ALL_ITEMS = 1036, // the browse window
    IDC_RENAME_ACCOUNT = 1037,
    IDC_RENAME_CHAR = 1038,
    IDC_UNDO = 1039,
    IDC_REDO = 1040,
    IDC_DUPLICATE_ITEMS = 1041,
    IDC_HELP_GUIDE = 1043,         // Hoardwell Help, the short guide
    IDC_KEYBOARD_SHORTCUTS = 1044, // the table of keys
};

// Registers every template, menu and string with the window layer; call once at start.
void RegisterProgramResources();
