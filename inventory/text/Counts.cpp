/*
 * Builds the texts for counts and file sizes. Grouped writes a number by the user's locale,
 * Counted puts a noun after it, and InventoryCounts joins three such phrases, summing the
 * characters itself when given a table. SizeOfFile stands apart and does no grouping.
 */
#include "Counts.h"

#include "VantryArray.h"

#include <cstdio>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace text
{

namespace
{

// The user's locale as the environment names it, read once; one this system does not
// have counts as the C locale.
const std::locale& UsersLocale()
{
    static const std::locale users = [] {
        try {
            return std::locale("");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    return users;
}

} // namespace

std::string Grouped(long long number)
{
    std::ostringstream text;
    // Set on this stream alone, so the global locale stays as it was.
    text.imbue(UsersLocale());
    text << number;
    return text.str();
}

std::string Counted(long long number, const char* singular, const char* plural)
{
    // Only exactly 1 takes the singular: 0 gives "0 items".
    return Grouped(number) + ' ' + (number == 1 ? singular : plural);
}

std::string InventoryCounts(long long accounts, long long characters, long long items)
{
    return Counted(accounts, "account", "accounts") + ", " +
           Counted(characters, "character", "characters") + ", " + Counted(items, "item", "items");
}

std::string InventoryCounts(VantryArray& table)
{
    long long characters = 0;
    for (int a = 0; a < table.GetCount(); ++a)
        characters += table[a]->GetCount();
    return InventoryCounts(table.GetCount(), characters, table.CountItems());
}

std::string SizeOfFile(long long bytes)
{
    // Units step by 1024, with one decimal from KB up: 1023 gives "1023 bytes", 1536 gives "1.5
    // KB".
    char text[64];
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%lld bytes", bytes);
    else if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
    return text;
}

} // namespace text
