#pragma once

#include "RecordEdits.h"

#include <optional>
#include <string>
#include <string_view>

// Whether a change may be made, for every front end: the limits of what the program makes
// and the rule that no two accounts, and no two characters anywhere, share a name
// (rules::SameName). A refusal carries the words the program shows, and the caption of its
// box (empty: the program's name). Typed names are UTF-8, trimmed as the dialogs trim them.
namespace edit
{

struct Refusal {
    std::string text;
    std::string caption;
};
using Verdict = std::optional<Refusal>; // nothing: the change may be made

// New Account: the table has room and no account of that name.
Verdict RefuseNewAccount(VantryArray& accounts);
Verdict RefuseNewAccount(VantryArray& accounts, std::string_view name);
// New Character in the account: it has room and no character anywhere has that name.
Verdict RefuseNewCharacter(VantryArray& accounts, int account);
Verdict RefuseNewCharacter(VantryArray& accounts, int account, std::string_view name);
// Renames: another record of that name refuses (the record's own name in another case is
// taken).
Verdict RefuseAccountName(VantryArray& accounts, int account, std::string_view name);
Verdict RefuseCharacterName(VantryArray& accounts, Where where, std::string_view name);
// Items moved to `to` by Transfer To…, a drop or the tool: room for all of them, or none
// moves. `arrival` ends the refusal: "were dropped on it".
Verdict RefuseMove(VantryArray& accounts, int count, Where to, std::string_view arrival);

// A name or description as the dialogs take it: white space trimmed at both ends.
CString Trimmed(CString text);
// An item as Item Details makes it: a blank description becomes the blank " ".
Item EnteredItem(const CString& name, const CString& description);

} // namespace edit
