#include "ShortcutTable.h"

#include "DialogTemplate.h"
#include "ResourceIds.h"

#include <algorithm>

MenuTemplate MainMenuTemplate();
AcceleratorTemplate MainKeysTemplate();

namespace
{

// An entry's words as a reader sees them: no '&' of a mnemonic, no trailing dots.
std::string Words(const std::string& entry)
{
    std::string words;
    for (size_t i = 0; i < entry.size(); ++i) {
        if (entry[i] == '&' && i + 1 < entry.size() && entry[i + 1] != '&')
            continue;
        words += entry[i];
    }
    for (const std::string dots : {"\u2026", "..."}) {
        if (words.size() >= dots.size() &&
            words.compare(words.size() - dots.size(), dots.size(), dots) == 0)
            words.erase(words.size() - dots.size());
    }
    return words;
}

// The keys whose command depends on the list that has the keyboard.
const char* ByListWords(UINT command)
{
    switch (command) {
    case ID_KEY_NEW:
        return "New Account, New Character or Add Item (in the list that has the keyboard)";
    case ID_KEY_DELETE:
        return "Delete the chosen accounts, characters or items";
    case ID_KEY_VIEW:
        return "Rename the chosen account or character, or view/edit the chosen item";
    default:
        return nullptr;
    }
}

} // namespace

std::vector<ShortcutRow> KeyboardShortcutTable()
{
    std::vector<ShortcutRow> rows;
    const MenuTemplate menu = MainMenuTemplate();
    for (const MenuPopup& popup : menu.popups) {
        for (const MenuEntry& entry : popup.entries) {
            const size_t tab = entry.text.find('\t');
            if (tab != std::string::npos)
                rows.push_back({entry.text.substr(tab + 1), Words(entry.text.substr(0, tab)),
                                Words(popup.caption)});
        }
    }
    // A key the menus do not show is named by the entry of its command, or by its list's rule.
    for (const AcceleratorEntry& key : MainKeysTemplate().entries) {
        const bool shown = std::any_of(
            rows.begin(), rows.end(), [&](const ShortcutRow& row) { return row.keys == key.keys; });
        if (shown)
            continue;
        ShortcutRow row{key.keys, ByListWords(key.command) ? ByListWords(key.command) : "", ""};
        for (const MenuPopup& popup : menu.popups) {
            for (const MenuEntry& entry : popup.entries) {
                if (entry.command == key.command && row.command.empty()) {
                    row.command = Words(entry.text.substr(0, entry.text.find('\t')));
                    row.menu = Words(popup.caption);
                }
            }
        }
        rows.push_back(row);
    }
    return rows;
}
