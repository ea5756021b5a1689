#include "ImportFormats.h"

#include "AccountImage.h"
#include "AccountImageFile.h"
#include "CArchive.h"
#include "Counts.h"
#include "FormatTable.h"
#include "ImportInput.h"
#include "ImportedRecords.h"
#include "InventoryRules.h"
#include "NameRule.h"
#include "VantryArray.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace exchange
{

namespace
{

const char kOutOfMemory[] = "there is not enough memory to import it";

// " (at line 4, column 7)" for a record read from the input, nothing for one of the file.
std::string At(const InputPlace& place)
{
    return place.Known() ? " (at " + place.Text() + ")" : std::string();
}

// The places of a character's items that the checks speak of, found in the items' order.
class ItemPlaces
{
public:
    explicit ItemPlaces(const CharIn& holder) : m_places(holder.itemPlaces) {}

    InputPlace Of(std::size_t item)
    {
        while (m_next < m_places.size() && m_places[m_next].item < item)
            ++m_next;
        if (m_next < m_places.size() && m_places[m_next].item == item)
            return m_places[m_next].place;
        return {};
    }

private:
    const std::vector<ItemPlace>& m_places;
    std::size_t m_next = 0;
};

// The data file's rules, over the whole inventory as it would be written. The limits of
// the windows (characters made, items moved) are not among them: whatever the file can
// hold comes back. Names that are blank, or the same as another's by the program's rule,
// are warned of, not refused: a data file can hold them, and its export brings them back.
// Each message names the record and, for one read from the input, where it began there.
void CheckRules(const AccountList& inventory, ImportProblems& problems, ImportProblems& warnings)
{
    if (inventory.size() > static_cast<size_t>(rules::kMaxAccounts))
        problems.Add(std::to_string(inventory.size()) + " accounts: the file holds at most " +
                     std::to_string(rules::kMaxAccounts) +
                     At(inventory[rules::kMaxAccounts].place));
    // The first record of each name: no two accounts, and no two characters anywhere.
    std::unordered_map<std::string, const AcctIn*> accountNames;
    std::unordered_map<std::string, std::pair<const AcctIn*, const CharIn*>> characterNames;
    for (size_t a = 0; a < inventory.size(); ++a) {
        const AcctIn& acct = inventory[a];
        // Where a record lies, by number and name: "account 2 "Al", character 1 "Bob"".
        // Made only for a message: most records have none.
        const auto account = [&] {
            return "account " + std::to_string(a + 1) + " " + Quoted(acct.name);
        };
        if (rules::IsBlankName(acct.name))
            warnings.Add("account " + std::to_string(a + 1) + ": the name is blank" +
                         At(acct.place));
        if (const auto [first, added] = accountNames.emplace(rules::NameKey(acct.name), &acct);
            !added)
            warnings.Add("account " + Quoted(acct.name) + " has the same name as account " +
                         Quoted(first->second->name) + At(acct.place));
        if (acct.characters.size() > static_cast<size_t>(SlotArray<Char>::kMaxCount))
            problems.Add(account() + ": " + std::to_string(acct.characters.size()) +
                         " characters, at most " + std::to_string(SlotArray<Char>::kMaxCount) +
                         At(acct.place));
        for (size_t c = 0; c < acct.characters.size(); ++c) {
            const CharIn& holder = acct.characters[c];
            const auto character = [&] {
                return account() + ", character " + std::to_string(c + 1) + " " +
                       Quoted(holder.name);
            };
            if (rules::IsBlankName(holder.name))
                warnings.Add(account() + ", character " + std::to_string(c + 1) +
                             ": the name is blank" + At(holder.place));
            if (const auto [first, added] =
                    characterNames.emplace(rules::NameKey(holder.name), std::pair(&acct, &holder));
                !added)
                warnings.Add("character " + Quoted(holder.name) + " of account " +
                             Quoted(acct.name) + " has the same name as character " +
                             Quoted(first->second.second->name) + " of account " +
                             Quoted(first->second.first->name) + At(holder.place));
            if (holder.items.size() > static_cast<size_t>(SlotArray<Item>::kMaxCount))
                problems.Add(character() + ": " + std::to_string(holder.items.size()) +
                             " items, at most " + std::to_string(SlotArray<Item>::kMaxCount) +
                             At(holder.place));
            ItemPlaces places(holder);
            for (size_t i = 0; i < holder.items.size(); ++i) {
                const ItemIn& item = holder.items[i];
                if (!IsSpokenOf(item))
                    continue;
                const auto where = [&] { return character() + ", item " + std::to_string(i + 1); };
                const InputPlace place = places.Of(i);
                if (rules::IsBlankName(item.name)) {
                    if (warnings.Listing())
                        warnings.Add(where() + ": the name is blank" + At(place));
                    else
                        warnings.AddUnlisted();
                }
                if (TooLongForTheFile(item.name) || TooLongForTheFile(item.description))
                    problems.Add(where() + ": a text too long for the file" + At(place));
            }
        }
    }
}

AccountList FromTable(VantryArray& table)
{
    AccountList inventory;
    for (int a = 0; a < table.GetCount(); ++a) {
        const Acct& acct = *table[a];
        AcctIn in{acct.GetName().Bytes(), {}, {}, {}};
        for (int c = 0; c < acct.GetCount(); ++c) {
            const Char& holder = *acct.GetSingleChar(c);
            CharIn character{holder.GetName().Bytes(), {}, {}, {}};
            for (int i = 0; i < holder.GetCount(); ++i) {
                const Item& item = *holder.GetSingleItem(i);
                character.items.push_back(in.Keep(item.NameView(), item.DescView()));
            }
            in.characters.push_back(std::move(character));
        }
        inventory.push_back(std::move(in));
    }
    return inventory;
}

// Adds the imported accounts to the current ones: a known account receives the new
// characters, a known character of it the new items. Where several records share a name
// by the program's rule (in either inventory), the first receives them, and says so.
void Merge(AccountList& into, const AccountList& added, ImportProblems& notes)
{
    NamedInventory named(into);
    for (const AcctIn& acct : added) {
        const size_t accounts = into.size();
        const size_t target = named.Account(acct.name, acct.place);
        if (into.size() == accounts && named.OneOfSeveral(target))
            notes.Add("account " + Quoted(acct.name) + " was merged into account " +
                      Quoted(into[target].name) + ", the first of that name");
        for (const CharIn& holder : acct.characters) {
            const size_t characters = into[target].characters.size();
            CharIn& character = named.Character(target, holder.name, holder.place);
            if (into[target].characters.size() == characters &&
                named.OneOfSeveral(target, character))
                notes.Add("character " + Quoted(holder.name) + " was merged into character " +
                          Quoted(character.name) + " of account " + Quoted(into[target].name) +
                          ", the first of that name");
            for (const ItemPlace& item : holder.itemPlaces)
                character.itemPlaces.push_back({character.items.size() + item.item, item.place});
            for (const ItemIn& item : holder.items)
                character.items.push_back(into[target].Keep(item.name, item.description));
        }
    }
}

void WriteText(CArchive& ar, std::string_view text)
{
    ar.WriteString(text.data(), static_cast<UINT>(text.size()));
}

std::size_t StoredBytes(std::string_view text)
{
    return CArchive::StringPrefixBytes(static_cast<UINT>(text.size())) + text.size();
}

// The account's record as the data file holds it, in bytes.
std::size_t StoredBytes(const AcctIn& acct)
{
    std::size_t bytes = StoredBytes(acct.name) + 4;
    for (const CharIn& holder : acct.characters) {
        bytes += StoredBytes(holder.name) + 4;
        for (const ItemIn& item : holder.items)
            bytes += StoredBytes(item.name) + StoredBytes(item.description);
    }
    return bytes;
}

// Whether the account's item texts lie in its store in the order they are written in, as
// a read keeps them (a merge adds them where their characters lie instead).
bool KeptInWritingOrder(AcctIn& in)
{
    TextStore::Walk walk(in.texts, TextStore::Walk::Blocks::kept);
    for (const CharIn& holder : in.characters) {
        for (const ItemIn& item : holder.items) {
            if (!walk.Pass(item.name) || !walk.Pass(item.description))
                return false;
        }
    }
    return true;
}

// Makes the account in place from what was read, as a load makes it from a data file: the
// records are written in the file's layout and read back in one pass, so that a character
// of any size is built in time that grows with it. What was read goes as it is written,
// and the record as it is read back: an account of two million items never stands twice.
// Read back as a load reads, its texts lie in a few large blocks: the table then goes in as
// few steps as a loaded one, not one heap free per text.
void BuildAccount(AcctIn& in, Acct& acct)
{
    AccountImageFile image(StoredBytes(in));
    TextStore::Walk written(in.texts, KeptInWritingOrder(in) ? TextStore::Walk::Blocks::givenBack
                                                             : TextStore::Walk::Blocks::kept);
    CArchive out(&image, CArchive::store);
    WriteText(out, in.name);
    out << static_cast<int>(in.characters.size());
    for (CharIn& holder : in.characters) {
        WriteText(out, holder.name);
        out << static_cast<int>(holder.items.size());
        for (const ItemIn& item : holder.items) {
            WriteText(out, item.name);
            WriteText(out, item.description);
            written.Pass(item.name);
            written.Pass(item.description);
        }
        std::vector<ItemIn>().swap(holder.items);
    }
    out.Close();
    in = AcctIn(); // its texts go with it, before the account takes memory of its own
    LoadAccountImage(image, acct);
}

} // namespace

void ImportProblems::Add(std::string problem)
{
    ++m_count;
    if (m_listed.size() < kListed)
        m_listed.push_back(std::move(problem));
}

void ImportProblems::Append(const ImportProblems& other)
{
    for (const std::string& problem : other.m_listed)
        Add(problem);
    m_count += other.NotListed();
}

struct ImportedInventory::Inventory {
    AccountList accounts;
    ImportProblems warnings;
};

ImportedInventory::ImportedInventory() : m_inventory(std::make_unique<Inventory>()) {}

ImportedInventory::~ImportedInventory() = default;

bool ImportedInventory::Read(const std::string& input, const std::string& format,
                             ImportProblems& problems, bool filesOnly)
{
    try {
        ImportInput bytes; // gone before the table is built
        if (!bytes.Open(input, filesOnly)) {
            problems.Add(errno == ENOTSUP
                             ? std::string("it is not a regular file (a pipe or a device is "
                                           "imported by hoardwell import)")
                             : std::string("cannot be read: ") + std::strerror(errno));
            return false;
        }
        const Format* chosen = FormatNamed(format);
        if (!chosen || !chosen->read) {
            problems.Add("\"" + format + "\" is not a format that can be imported");
            return false;
        }
        chosen->read(bytes, m_inventory->accounts, problems);
        // What was read is checked against the file's rules even after a fault of form, so
        // that one pass lists every problem.
        CheckRules(m_inventory->accounts, problems, m_inventory->warnings);
    } catch (const ImportInput::ReadFailed& failed) {
        problems.Add(std::string("cannot be read: ") + std::strerror(failed.error));
    } catch (const std::bad_alloc&) {
        problems.Add(kOutOfMemory);
    }
    if (problems.Any())
        AccountList().swap(m_inventory->accounts); // its warnings stay, listed with them
    return !problems.Any();
}

bool ImportedInventory::MergeAfter(VantryArray& current, ImportProblems& problems)
{
    try {
        AccountList merged = FromTable(current);
        ImportProblems warnings;
        Merge(merged, m_inventory->accounts, warnings);
        CheckRules(merged, problems, warnings);
        m_inventory->accounts = std::move(merged);
        m_inventory->warnings = std::move(warnings);
    } catch (const std::bad_alloc&) {
        problems.Add(kOutOfMemory);
    }
    return !problems.Any();
}

const ImportProblems& ImportedInventory::Warnings() const
{
    return m_inventory->warnings;
}

std::string ImportedInventory::Counts() const
{
    size_t characters = 0, items = 0;
    for (const AcctIn& acct : m_inventory->accounts) {
        characters += acct.characters.size();
        for (const CharIn& holder : acct.characters)
            items += holder.items.size();
    }
    return text::InventoryCounts(static_cast<long long>(m_inventory->accounts.size()),
                                 static_cast<long long>(characters), static_cast<long long>(items));
}

bool ImportedInventory::Build(VantryArray& table, ImportProblems& problems)
{
    bool built = true;
    try {
        for (AcctIn& in : m_inventory->accounts) {
            Acct empty;
            if (!table.Add(&empty))
                throw std::bad_alloc();
            BuildAccount(in, *table[table.GetCount() - 1]);
        }
    } catch (const std::bad_alloc&) {
        problems.Add(kOutOfMemory);
        built = false;
    }
    AccountList().swap(m_inventory->accounts);
    return built;
}

} // namespace exchange
