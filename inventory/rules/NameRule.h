#pragma once

#include "VantryArray.h"

#include <string>
#include <string_view>

// What makes two names of accounts or characters the same, for every front end: New and
// Rename Account and Character, the import's merge and its checks, drops and the tool's
// lookups. Names are compared as the program shows them (UTF-8 as it is, other bytes read
// in the 8-bit code page), with every letter of every script in one case: "Caf\xE9" as
// stored by another program is "CAFÉ" typed, and "Main Ελλάδα" is "main ελλάδα".
namespace rules
{

// The form in which two names are equal exactly when they are the same name.
std::string NameKey(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

// The first account of that name other than `except`, or null.
Acct* FindAccount(VantryArray& accounts, std::string_view name, const Acct* except = nullptr);
// The account that holds a character of that name other than `except` (character names
// are unique across every account), or null.
Acct* FindCharacterHolder(VantryArray& accounts, std::string_view name,
                          const Char* except = nullptr);
// The first character of that name in the account, or null.
Char* FindCharacter(Acct& account, std::string_view name);

} // namespace rules
