#pragma once

#include <string>
#include <vector>

// One key of the main window and what it does.
struct ShortcutRow {
    std::string keys;    // as the menus show it ("Ctrl+N", "Del")
    std::string command; // the entry's words, without mnemonics ("New Account")
    std::string menu;    // the menu the entry lives in ("Vantry"); empty for a key no menu shows
};

// The table of keys that Help > Keyboard Shortcuts shows, made from the menu bar's entries
// (the keys they show, in their order) and then the keys of the main window's key table
// that no entry shows. One source with the menus: a key given there appears here.
std::vector<ShortcutRow> KeyboardShortcutTable();
