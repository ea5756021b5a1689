/*
 * Reduces names to case-folded keys and treats two names as the same when their keys are equal
 * byte for byte. Each lookup builds the wanted key once, then scans in stored order, building a
 * key per entry until one matches. SameName spares two ASCII names that work by comparing them in
 * place.
 */
#include "NameRule.h"

#include "ShownText.h"
#include "UnicodeText.h"

namespace rules
{

namespace
{

char FoldedAscii(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Both plain ASCII: equal but for the case of A-Z. A letter beyond ASCII can fold to one
// (the Kelvin sign to k), so only two ASCII names are compared without their keys.
bool SameAscii(std::string_view a, std::string_view b)
{
    // Folding A-Z never changes the length, so names of different sizes cannot match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldedAscii(a[i]) != FoldedAscii(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::string NameKey(std::string_view name)
{
    std::string key;
    if (HasOnlyAscii(name)) {
        key.assign(name);
        for (char& ch : key)
            ch = FoldedAscii(ch);
        return key;
    }
    const CString shown = ShownAsUtf8(CString(std::string(name)));
    // Only a starting size: folding can change how many bytes a letter takes, as the three of the
    // Kelvin sign become one for k.
    key.reserve(shown.Bytes().size());
    for (const char32_t point : unicode::Decoded(shown.Bytes()))
        unicode::AppendUtf8(key, unicode::Folded(point));
    return key;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (HasOnlyAscii(a) && HasOnlyAscii(b))
        return SameAscii(a, b);
    return NameKey(a) == NameKey(b);
}

Acct* FindAccount(VantryArray& accounts, std::string_view name, const Acct* except)
{
    const std::string key = NameKey(name);
    for (int i = 0; i < accounts.GetCount(); ++i) {
        Acct* acct = accounts[i];
        // The exception is recognised by address, so another account with the very same name is
        // still found.
        if (acct != except && !acct->IsNull() && NameKey(acct->NameView()) == key)
            return acct;
    }
    return nullptr;
}

Acct* FindCharacterHolder(VantryArray& accounts, std::string_view name, const Char* except)
{
    const std::string key = NameKey(name);
    for (int i = 0; i < accounts.GetCount(); ++i) {
        Acct* acct = accounts[i];
        for (int c = 0; c < acct->GetCount(); ++c) {
            const Char* other = acct->GetSingleChar(c);
            if (other != except && !other->IsNull() && NameKey(other->NameView()) == key)
                return acct;
        }
    }
    return nullptr;
}

Char* FindCharacter(Acct& account, std::string_view name)
{
    const std::string key = NameKey(name);
    // An account without characters skips the loop and gives null.
    for (int c = 0; c < account.GetCount(); ++c) {
        Char* character = account.GetSingleChar(c);
        if (!character->IsNull() && NameKey(character->NameView()) == key)
            return character;
    }
    return nullptr;
}

} // namespace rules
