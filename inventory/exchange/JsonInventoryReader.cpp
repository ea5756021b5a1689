#include "JsonInventoryReader.h"

#include "AccountsAhead.h"
#include "ImportFormats.h"
#include "ImportInput.h"
#include "InventoryRules.h"
#include "JsonScanner.h"
#include "VantryArray.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace exchange
{

namespace
{

// Root object, accounts list, account, characters list, character, items list, item, and
// a text written as {"hex": ...}.
constexpr int kDeepestNesting = 8;

// The fewest bytes an item takes in the input: {"name":"","description":""},
constexpr std::uint64_t kShortestItem = 30;

// What became of a field a record must have.
enum class Field { missing, mistyped, read };

Field ReadIf(bool read)
{
    return read ? Field::read : Field::mistyped;
}

// The bytes of a text written as hexadecimal digits, two per byte, decoded as they come.
struct HexBytes {
    explicit HexBytes(std::string& into) : bytes(into) {}
    std::string& bytes;
    bool valid = true;
    int high = -1;
    void Put(const char* digits, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            const char d = digits[i];
            const int nibble = d >= '0' && d <= '9'   ? d - '0'
                               : d >= 'a' && d <= 'f' ? d - 'a' + 10
                               : d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                      : -1;
            if (nibble < 0) {
                valid = false;
            } else if (high < 0) {
                high = nibble;
            } else {
                bytes += static_cast<char>(high * 16 + nibble);
                high = -1;
            }
        }
    }
    bool Complete() const { return valid && high < 0; }
};

// The record a problem is about: named only when a problem is told, so that reading costs
// nothing for it.
struct Place {
    std::size_t account = 0, character = 0, item = 0; // counted from 1; 0: not that deep
    const char* field = nullptr;

    Place Field(const char* name) const
    {
        Place named = *this;
        named.field = name;
        return named;
    }
    std::string Text() const
    {
        std::string text = "account " + std::to_string(account);
        if (character)
            text += ", character " + std::to_string(character);
        if (item)
            text += ", item " + std::to_string(item);
        if (field)
            text += std::string(": \"") + field + "\"";
        return text;
    }
};

struct AppendTo {
    std::string& text;
    void Put(const char* bytes, std::size_t count) { text.append(bytes, count); }
};

constexpr std::string_view kCharactersKey = "\"characters\"";
// How far before its key "characters" an account's opening brace is looked for: an account
// of a longer name is read by the list's reader.
constexpr std::size_t kLongestGuessedName = 4096;

bool IsSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The opening brace of the object whose key "characters" begins at `key`, where nothing
// but the key "name" with a text comes before it (as an export writes every account):
// {"name":"...","characters": or {"characters":, with white space anywhere between. Looked
// for in [begin, end); null where the bytes there say otherwise.
const char* AccountBrace(const char* begin, const char* key, const char* end)
{
    const char* after = key + kCharactersKey.size();
    while (after < end && IsSpace(*after))
        ++after;
    if (after == end || *after != ':')
        return nullptr;
    const char* at = key;
    // Back over white space; true while a byte lies before.
    const auto back = [&] {
        while (at > begin && IsSpace(at[-1]))
            --at;
        return at > begin;
    };
    if (!back())
        return nullptr;
    if (at[-1] == '{')
        return at - 1;
    if (at[-1] != ',')
        return nullptr;
    --at;
    if (!back() || at[-1] != '"')
        return nullptr;
    --at; // the name's closing quote
    // Its opening quote is the nearest before that no odd run of backslashes escapes.
    for (;;) {
        const void* quote = ::memrchr(begin, '"', static_cast<std::size_t>(at - begin));
        if (!quote)
            return nullptr;
        at = static_cast<const char*>(quote);
        std::size_t slashes = 0;
        while (at - slashes > begin && at[-1 - static_cast<std::ptrdiff_t>(slashes)] == '\\')
            ++slashes;
        if (slashes % 2 == 0)
            break;
    }
    if (!back() || at[-1] != ':')
        return nullptr;
    --at;
    constexpr std::string_view nameKey = "\"name\"";
    if (!back() || static_cast<std::size_t>(at - begin) < nameKey.size() ||
        std::memcmp(at - nameKey.size(), nameKey.data(), nameKey.size()) != 0)
        return nullptr;
    at -= nameKey.size();
    if (!back() || at[-1] != '{')
        return nullptr;
    return at - 1;
}

// The offset of the first opening brace in [from, until) that `braceAt` finds where
// `pattern` occurs in the bytes (null to look on); the search ends at an occurrence `reach`
// bytes past `until`. A pattern cut by the end of the bytes read in at once is missed: the
// list's reader then reads what it begins.
template <typename BraceAt>
std::optional<std::uint64_t> FindByPattern(ImportInput& input, std::uint64_t from,
                                           std::uint64_t until, std::string_view pattern,
                                           std::uint64_t reach, BraceAt braceAt)
{
    return FindAccount(
        input, from, until,
        [&](const char* data, const char* end, std::uint64_t base) -> std::optional<std::uint64_t> {
            const char* searchFrom = data;
            while (const void* found =
                       ::memmem(searchFrom, static_cast<std::size_t>(end - searchFrom),
                                pattern.data(), pattern.size())) {
                const char* const match = static_cast<const char*>(found);
                if (base + static_cast<std::uint64_t>(match - data) >= until + reach)
                    return until;
                if (const char* brace = braceAt(data, match, end)) {
                    const std::uint64_t at = base + static_cast<std::uint64_t>(brace - data);
                    if (at >= from)
                        return at;
                }
                searchFrom = match + 1;
            }
            return std::nullopt;
        });
}

// Where the first account in [from, until) that looks like one begins: before its key
// "characters".
std::optional<std::uint64_t> FindAccountStart(ImportInput& input, std::uint64_t from,
                                              std::uint64_t until)
{
    return FindByPattern(input, from, until, kCharactersKey, kLongestGuessedName,
                         [](const char* data, const char* key, const char* end) {
                             const char* const lookFrom =
                                 key - data > static_cast<std::ptrdiff_t>(kLongestGuessedName)
                                     ? key - kLongestGuessedName
                                     : data;
                             return AccountBrace(lookFrom, key, end);
                         });
}

// Where the first item in [from, until) written as an export writes it begins:
// {"name":"...","description":.
std::optional<std::uint64_t> FindItemStart(ImportInput& input, std::uint64_t from,
                                           std::uint64_t until)
{
    constexpr std::string_view opening = "{\"name\":\"";
    constexpr std::string_view then = ",\"description\":";
    return FindByPattern(input, from, until, opening, 0,
                         [&](const char*, const char* brace, const char* end) -> const char* {
                             // The name's closing quote: the first no backslash escapes.
                             const char* at = brace + opening.size();
                             while (at < end && *at != '"')
                                 at += *at == '\\' ? 2 : 1;
                             if (at < end &&
                                 static_cast<std::size_t>(end - at - 1) >= then.size() &&
                                 std::memcmp(at + 1, then.data(), then.size()) == 0)
                                 return brace;
                             return nullptr;
                         });
}

// Thrown by a reader of accounts ahead at a character long enough to be told in parts.
struct LongCharacter {
};

class JsonInventoryReader
{
public:
    // The list's reader, which reads the list's accounts ahead as `how` says.
    JsonInventoryReader(ImportInput& input, AccountList& inventory, ImportProblems& problems,
                        const AccountRead& accountRead, const ReadAhead& how)
        : m_input(input), m_json(input, kDeepestNesting), m_inventory(inventory),
          m_problems(problems), m_accountRead(accountRead),
          // A name given twice, once a part was told under the first, has the input read
          // again.
          m_tellsParts(accountRead && accountRead.takesParts && input.ReadableAgain()), m_how(how),
          m_readsAhead(false)
    {
    }
    // A reader of accounts ahead (ReadAhead), into `read`.
    JsonInventoryReader(ImportInput& input, AccountsRead& read, ImportProblems& problems)
        : m_input(input), m_json(input, kDeepestNesting), m_inventory(read.accounts),
          m_problems(problems), m_accountRead(m_tellsNothing), m_tellsParts(false),
          m_readsAhead(true)
    {
    }

    // AccountsAhead::ReadAccounts: from the first place in the slice that looks like an
    // account's opening brace.
    static void ReadAccountsAhead(ImportInput& input, std::uint64_t from, std::uint64_t until,
                                  const std::function<bool()>& goOn,
                                  std::optional<AccountsRead>& found)
    {
        ImportProblems problems;
        if (const std::optional<std::uint64_t> start = FindAccountStart(input, from, until)) {
            found.emplace();
            found->start = *start;
            input.SkipTo(*start, {1, 1});
            JsonInventoryReader(input, *found, problems).AccountsFrom(until, goOn, *found);
            if (!found->accounts.empty())
                return;
            found.reset(); // none read whole (a long character's): its items may be
        }
        if (const std::optional<std::uint64_t> item = FindItemStart(input, from, until)) {
            found.emplace();
            found->start = *item;
            input.SkipTo(*item, {1, 1});
            JsonInventoryReader(input, *found, problems).ItemsFrom(until, *found);
        }
    }

    // What this reader would read as the list's of a character's items, each with
    // nothing found, from the item whose opening brace is next to the first that begins at
    // `until` or later, or the list's end.
    void ItemsFrom(std::uint64_t until, AccountsRead& read)
    {
        AcctIn texts; // where the items' texts are kept
        try {
            for (;;) {
                m_json.Mark();
                std::string_view name, description;
                const ItemIn item = m_json.PlainPair("name", "description", name, description)
                                        ? texts.Keep(name, description)
                                        : ItemFields(texts, Place{1, 1, 1});
                if (m_found.Any())
                    break;
                read.items.push_back(item);
                if (IsSpokenOf(item))
                    read.itemPlaces.push_back({read.items.size() - 1, m_json.MarkedPlace()});
                if (!EndsBefore(until, read))
                    break;
            }
        } catch (const JsonStop&) {
        } catch (const ImportInput::ReadFailed&) {
        } catch (const std::bad_alloc&) {
        }
        read.texts = std::move(texts.texts);
    }

    // What this reader would read as the list's, whole and with nothing found, from the
    // account whose opening brace is next.
    void AccountsFrom(std::uint64_t until, const std::function<bool()>& goOn, AccountsRead& read)
    {
        while (goOn()) {
            const std::size_t before = m_inventory.size();
            bool whole = false;
            try {
                Account();
                whole = !m_found.Any() && m_inventory.size() == before + 1;
            } catch (const JsonStop&) {
            } catch (const LongCharacter&) {
            } catch (const ImportInput::ReadFailed&) {
            } catch (const std::bad_alloc&) {
            }
            if (!whole) {
                m_inventory.erase(m_inventory.begin() + static_cast<std::ptrdiff_t>(before),
                                  m_inventory.end());
                return;
            }
            try {
                if (!EndsBefore(until, read) ||
                    m_inventory.size() == static_cast<std::size_t>(rules::kMaxAccounts))
                    return;
            } catch (const ImportInput::ReadFailed&) {
                return;
            }
        }
    }

    // Notes that what was read ends here, and answers whether the list's next element, an
    // object, begins before `until` (the reader then at its opening brace).
    bool EndsBefore(std::uint64_t until, AccountsRead& read)
    {
        read.end = m_input.Offset();
        read.endPlace = m_input.Place();
        if (m_json.Next() != ',')
            return false;
        m_input.Next();
        return m_json.Next() == '{' && m_input.Offset() < until;
    }

    void Read()
    {
        try {
            Document();
        } catch (const JsonStop& stop) {
            m_problems.Add(stop.message);
            return;
        }
        if (!m_formatRight) {
            m_problems.Add("not a Hoardwell inventory (\"format\" is not \"hoardwell-inventory\")");
            return;
        }
        if (!m_versionRight) {
            m_problems.Add("\"version\" is not 1");
            return;
        }
        if (!m_sawAccounts) {
            m_problems.Add("the inventory: \"accounts\" is missing or not a list");
            return;
        }
        m_problems.Append(m_found);
        if (m_accounts > static_cast<std::size_t>(rules::kMaxAccounts))
            m_problems.Add(std::to_string(m_accounts) + " accounts: the file holds at most " +
                           std::to_string(rules::kMaxAccounts));
    }

private:
    void Document()
    {
        const int first = m_json.Next();
        if (first == ImportInput::kEnd)
            m_json.Malformed("the file holds nothing");
        if (first != '{')
            throw JsonStop{"not a Hoardwell inventory: the file holds no JSON object (at " +
                           m_json.Where() + ")"};
        m_json.Object(1, [&](const BoundedBytes& key) { RootField(key); });
        if (m_json.Next() != ImportInput::kEnd)
            m_json.Malformed("more follows the inventory's closing brace");
    }

    void RootField(const BoundedBytes& key)
    {
        const int first = m_json.Next();
        if (key.Is("format") && first == '"') {
            BoundedBytes format{32};
            m_json.String(format);
            m_formatRight = format.Is("hoardwell-inventory");
        } else if (key.Is("version") && JsonScanner::StartsNumber(first)) {
            m_versionRight = m_json.Number().Is("1");
        } else if (key.Is("accounts") && first == '[') {
            m_sawAccounts = true;
            if (!m_ahead)
                m_ahead = AccountsAhead::Start(m_input, m_how, ReadAccountsAhead);
            m_json.List(2, [&] { Account(); });
            m_ahead.reset();
        } else {
            m_json.SkipValue(2);
        }
    }

    // The accounts read ahead from the opening brace that is next, where they were.
    bool AccountsReadAhead()
    {
        // Items read ahead from here are no accounts: the list's elements are read as ever.
        std::optional<AccountsRead> read = m_ahead->Take(m_input.Offset());
        if (!read || read->accounts.empty() ||
            m_inventory.size() + read->accounts.size() >
                static_cast<std::size_t>(rules::kMaxAccounts))
            return false;
        const InputPlace start = m_input.Place();
        for (AcctIn& acct : read->accounts) {
            ++m_accounts;
            PlaceAfter(start, acct);
            m_inventory.push_back(std::move(acct));
            if (m_accountRead)
                TellAccount(m_inventory.back(), m_accountRead);
        }
        m_input.SkipTo(read->end, start.Then(read->endPlace));
        if (m_how.takenAhead)
            *m_how.takenAhead += read->accounts.size();
        return true;
    }

    // The character's items read ahead from the opening brace that is next, where they
    // were: asked once in each slice, at the first item in it that the character's own reading
    // comes to.
    bool ItemsReadAhead(AcctIn& acct, CharIn& holder, bool tellsItems)
    {
        const std::uint64_t offset = m_input.Offset();
        m_askForItemsFrom = (offset / m_how.sliceBytes + 1) * m_how.sliceBytes;
        std::optional<AccountsRead> read = m_ahead->Take(offset, &m_askForItemsFrom);
        if (!read || read->items.empty())
            return false;
        TakeRun(*read, m_input.Place(), acct, holder, m_items, m_input, m_how);
        if (tellsItems && m_items.size() >= kPartItems)
            TellPart(acct, m_items, m_accountRead);
        return true;
    }

    void Account()
    {
        if (m_ahead && m_json.Next() == '{' && AccountsReadAhead())
            return;
        ++m_accounts;
        const Place where{m_accounts};
        const InputPlace begins = m_json.Place();
        if (m_json.Next() != '{') {
            Found(where.Text() + " is not an object");
            m_json.SkipValue(3);
            return;
        }
        // Accounts past the file's limit are read and let go: the import is refused anyway.
        AcctIn beyond;
        const bool kept = m_inventory.size() < static_cast<std::size_t>(rules::kMaxAccounts);
        if (kept)
            m_inventory.emplace_back();
        AcctIn& acct = kept ? m_inventory.back() : beyond;
        acct.place = begins;
        Field named = Field::missing, listed = Field::missing;
        m_json.Object(3, [&](const BoundedBytes& key) {
            if (key.Is("name")) {
                if (acct.partsBefore)
                    throw ReadAgain{};
                named = ReadIf(Text(acct.name, where.Field("name"), 4));
            } else if (key.Is("characters")) {
                // Parts are told only of an account whose name came before its characters.
                const bool parts = m_tellsParts && kept && named == Field::read;
                listed = ReadIf(Records(where.Field("characters"), 4, [&] {
                    acct.characters.emplace_back();
                    acct.characters.back().place = m_json.Place();
                    Character(acct, acct.characters.back(),
                              Place{where.account, acct.characters.size()}, parts);
                }));
            } else {
                m_json.SkipValue(4);
            }
        });
        Require(named, where.Field("name"));
        Require(listed, where.Field("characters"));
        if (kept && m_accountRead)
            TellAccount(acct, m_accountRead);
    }

    // With parts, the character's items are told in parts as they are read, once its name
    // has come.
    void Character(AcctIn& acct, CharIn& holder, const Place& where, bool parts)
    {
        Field named = Field::missing, listed = Field::missing;
        m_json.Object(5, [&](const BoundedBytes& key) {
            if (key.Is("name")) {
                if (holder.itemsBefore > 0)
                    throw ReadAgain{};
                named = ReadIf(Text(holder.name, where.Field("name"), 6));
            } else if (key.Is("items")) {
                const bool tellsItems = parts && named == Field::read;
                // Read into a list kept from character to character: growing each
                // character's list would make and free a string of ever larger lists.
                m_items.clear();
                listed = ReadIf(Records(where.Field("items"), 6, [&] {
                    if (m_ahead && m_input.Offset() >= m_askForItemsFrom &&
                        ItemsReadAhead(acct, holder, tellsItems))
                        return;
                    // Where the item began is counted only for one the checks speak of.
                    m_json.Mark();
                    std::string_view name, description;
                    if (m_json.PlainPair("name", "description", name, description))
                        m_items.push_back(acct.Keep(name, description));
                    else
                        m_items.push_back(
                            ItemFields(acct, Place{where.account, where.character,
                                                   holder.itemsBefore + m_items.size() + 1}));
                    if (m_readsAhead && m_items.size() == kPartItems)
                        throw LongCharacter{};
                    if (IsSpokenOf(m_items.back()))
                        holder.itemPlaces.push_back(
                            {holder.itemsBefore + holder.items.size() + m_items.size() - 1,
                             m_json.MarkedPlace()});
                    if (tellsItems && m_items.size() == kPartItems)
                        TellPart(acct, m_items, m_accountRead);
                    else if (m_items.size() == kLongItemList)
                        ReserveForTheRest(m_items, m_json.BytesLeftAtMost(), kShortestItem);
                }));
                GiveItems(m_items, holder.items);
            } else {
                m_json.SkipValue(6);
            }
        });
        Require(named, where.Field("name"));
        Require(listed, where.Field("items"));
    }

    // The texts are read into buffers kept from item to item, then kept in the account's
    // store.
    ItemIn ItemFields(AcctIn& acct, const Place& where)
    {
        Field named = Field::missing, described = Field::missing;
        m_itemName.clear();
        m_itemDescription.clear();
        m_json.Object(7, [&](const BoundedBytes& key) {
            if (key.Is("name"))
                named = ReadIf(Text(m_itemName, where.Field("name"), 8));
            else if (key.Is("description"))
                described = ReadIf(Text(m_itemDescription, where.Field("description"), 8));
            else
                m_json.SkipValue(8);
        });
        Require(named, where.Field("name"));
        Require(described, where.Field("description"));
        return acct.Keep(m_itemName, m_itemDescription);
    }

    // A list of records at depth, each an object read by readRecord; false, noted, when
    // the value is not a list. Elements that are not objects are noted and passed over.
    template <typename ReadRecord> bool Records(const Place& what, int depth, ReadRecord readRecord)
    {
        if (m_json.Next() != '[') {
            Found(what.Text() + " is not a list");
            m_json.SkipValue(depth);
            return false;
        }
        m_json.List(depth, [&] {
            if (m_json.Next() == '{') {
                readRecord();
            } else {
                Found(what.Text() + " holds something that is not an object");
                m_json.SkipValue(depth + 1);
            }
        });
        return true;
    }

    // A name or a description: a string, or {"hex": "..."} for bytes that are not UTF-8.
    // False, noted, for anything else.
    bool Text(std::string& text, const Place& what, int depth)
    {
        text.clear();
        const int first = m_json.Next();
        if (first == '"') {
            AppendTo sink{text};
            m_json.String(sink);
            return true;
        }
        if (first != '{') {
            Found(what.Text() + " is not a text");
            m_json.SkipValue(depth);
            return false;
        }
        // Told at the object's start: the look back is taken only for a listed problem.
        const std::string at = m_found.Listing() ? m_json.Where() : std::string();
        HexBytes hex{text};
        int keys = 0;
        bool sawHex = false;
        m_json.Object(depth, [&](const BoundedBytes& key) {
            ++keys;
            if (key.Is("hex") && !sawHex && m_json.Next() == '"') {
                sawHex = true;
                m_json.String(hex);
            } else {
                m_json.SkipValue(depth + 1);
            }
        });
        if (sawHex && keys == 1 && hex.Complete())
            return true;
        text.clear();
        FoundAt(what.Text() +
                    " is an object but not {\"hex\": \"...\"} with two hexadecimal digits "
                    "for each byte",
                at);
        return false;
    }

    // A field that never came (one of the wrong type was noted where it stood).
    void Require(Field field, const Place& what)
    {
        if (field == Field::missing)
            Found(what.Text() + " is missing");
    }

    // A problem of the records, told once the format is known to be right. Finding the
    // place costs a look back over the input, so only problems that are listed get one.
    void Found(const std::string& what)
    {
        FoundAt(what, m_found.Listing() ? m_json.Where() : std::string());
    }
    void FoundAt(const std::string& what, const std::string& where)
    {
        if (m_found.Listing())
            m_found.Add(what + " (at " + where + ")");
        else
            m_found.AddUnlisted();
    }

    ImportInput& m_input;
    JsonScanner m_json;
    AccountList& m_inventory;
    ImportProblems& m_problems;
    const AccountRead m_tellsNothing;
    const AccountRead& m_accountRead;
    const bool m_tellsParts;
    const ReadAhead m_how;
    const bool m_readsAhead;                // a reader of accounts ahead, not the list's
    std::unique_ptr<AccountsAhead> m_ahead; // while the list's reader is in the list
    std::uint64_t m_askForItemsFrom = 0;    // the next slice's first byte
    ImportProblems m_found;
    std::size_t m_accounts = 0;
    bool m_formatRight = false, m_versionRight = false, m_sawAccounts = false;
    std::vector<ItemIn> m_items; // the items of the character being read
    std::string m_itemName, m_itemDescription;
};

} // namespace

void ReadJsonInventory(ImportInput& input, AccountList& inventory, ImportProblems& problems,
                       const AccountRead& accountRead)
{
    ReadJsonInventory(input, inventory, problems, accountRead, ReadAhead());
}

void ReadJsonInventory(ImportInput& input, AccountList& inventory, ImportProblems& problems,
                       const AccountRead& accountRead, const ReadAhead& how)
{
    JsonInventoryReader(input, inventory, problems, accountRead, how).Read();
}

} // namespace exchange
