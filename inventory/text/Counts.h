#pragma once

#include <string>

class VantryArray;

// Counts as the program and the tool show them, everywhere: digits grouped by thousands as
// the user's locale groups them ("2,088,959", "2.088.959"; none in the C locale), and the
// noun in the singular for one.
namespace text
{

std::string Grouped(long long number);
// "1 account", "2,088,959 items".
std::string Counted(long long number, const char* singular, const char* plural);
// "255 accounts, 16,320 characters, 1 item".
std::string InventoryCounts(long long accounts, long long characters, long long items);
// The same of a table.
std::string InventoryCounts(VantryArray& table);
// A file's size as Restore from Backup… and About show it: "512 bytes", "1.2 KB", "115.5 MB".
std::string SizeOfFile(long long bytes);

} // namespace text
