/*
 * Decides whether an edit of accounts, characters or items may go ahead, and tidies the texts
 * entered for an item. A Refuse function answers nothing when the edit may proceed, or else a
 * Refusal with the message and its caption. Where a creation has a name, the room is checked
 * before the name, so a full inventory is reported ahead of a duplicate. Account and character
 * positions are used unchecked and must be valid.
 */
#include "EditRules.h"

#include "InventoryRules.h"
#include "NameRule.h"
#include "ShownText.h"

namespace edit
{

namespace
{

std::string Quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

// Stored names pass through here on their way into a message; names handed in by a caller are
// quoted as they come, so they must be UTF-8 already.
std::string Shown(const CString& stored)
{
    return ShownAsUtf8(stored).Bytes();
}

Verdict CharacterNameTaken(VantryArray& accounts, std::string_view name, const Char* except,
                           const char* caption)
{
    const Acct* holder = rules::FindCharacterHolder(accounts, name, except);
    if (!holder)
        return std::nullopt;
    return Refusal{"Character " + Quoted(name) + " already exists in account " +
                       Quoted(Shown(holder->GetName())),
                   caption};
}

} // namespace

Verdict RefuseNewAccount(VantryArray& accounts)
{
    if (accounts.GetCount() >= rules::kMaxAccounts)
        return Refusal{"Maximum account number reached.", ""};
    return std::nullopt;
}

Verdict RefuseNewAccount(VantryArray& accounts, std::string_view name)
{
    if (Verdict full = RefuseNewAccount(accounts))
        return full;
    if (rules::FindAccount(accounts, name))
        return Refusal{"Account " + Quoted(name) + " already exists.", "Cannot create account"};
    return std::nullopt;
}

Verdict RefuseNewCharacter(VantryArray& accounts, int account)
{
    if (accounts[account]->IsFull())
        return Refusal{"Maximum character number reached.", ""};
    return std::nullopt;
}

Verdict RefuseNewCharacter(VantryArray& accounts, int account, std::string_view name)
{
    if (Verdict full = RefuseNewCharacter(accounts, account))
        return full;
    return CharacterNameTaken(accounts, name, nullptr, "Cannot create character");
}

// A rename adds no record, so the limit on accounts plays no part here.
Verdict RefuseAccountName(VantryArray& accounts, int account, std::string_view name)
{
    if (rules::FindAccount(accounts, name, accounts[account]))
        return Refusal{"Account " + Quoted(name) + " already exists.", "Cannot rename account"};
    return std::nullopt;
}

Verdict RefuseCharacterName(VantryArray& accounts, Where where, std::string_view name)
{
    return CharacterNameTaken(accounts, name, &CharacterAt(accounts, where),
                              "Cannot rename character");
}

Verdict RefuseMove(VantryArray& accounts, int count, Where to, std::string_view arrival)
{
    const Char& destination = CharacterAt(accounts, to);
    if (rules::HasRoomToMove(destination, count))
        return std::nullopt;
    // The arrival text completes the sentence after the count: with room for 3, a count of 5 and
    // "are selected", it ends "has room for 3 more item(s); 5 are selected."
    return Refusal{Quoted(Shown(destination.GetName())) + " has room for " +
                       std::to_string(rules::RoomToMove(destination)) + " more item(s); " +
                       std::to_string(count) + " " + std::string(arrival) + ".",
                   "Transfer Items"};
}

CString Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

Item EnteredItem(const CString& name, const CString& description)
{
    const CString desc = Trimmed(description);
    // Trimming comes before the test for empty, so a description of blanks alone also becomes
    // kBlankDesc. An empty name gets no such replacement.
    return Item(Trimmed(name), desc.IsEmpty() ? CString(Item::kBlankDesc) : desc);
}

} // namespace edit
