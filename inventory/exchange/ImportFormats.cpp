#include "ImportFormats.h"

#include "AccountImage.h"
#include "AccountImageFile.h"
#include "CArchive.h"
#include "Counts.h"
#include "DataFileWriter.h"
#include "FormatTable.h"
#include "ImportInput.h"
#include "ImportedRecords.h"
#include "InventoryRules.h"
#include "NameRule.h"
#include "VantryArray.h"

#include <array>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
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

// The data file's rules, account by account in the order they would be written. The
// limits of the windows (characters made, items moved) are not among them: whatever the
// file can hold comes back. Names that are blank, or the same as another's by the
// program's rule, are warned of, not refused: a data file can hold them, and its export
// brings them back. Each message names the record and, for one read from the input, where
// it began there. What it keeps of an account checked is its names, so the account may go.
class RuleCheck
{
public:
    RuleCheck(ImportProblems& problems, ImportProblems& warnings)
        : m_problems(problems), m_warnings(warnings)
    {
    }

    // The account at index a of the inventory, after those before it, or a part of it
    // (TellPart), after the parts before. Of an account or a character in parts, the count
    // of its records is known at its end: a problem of that count comes after those of the
    // records, where one that comes whole has it before them.
    void Account(std::size_t a, const AcctIn& acct)
    {
        // Where a record lies, by number and name: "account 2 "Al", character 1 "Bob"".
        // Made only for a message: most records have none.
        const auto account = [&] {
            return "account " + std::to_string(a + 1) + " " + Quoted(acct.name);
        };
        const bool inParts = acct.partsBefore || acct.goesOn;
        if (!acct.partsBefore) {
            if (rules::IsBlankName(acct.name))
                m_warnings.Add("account " + std::to_string(a + 1) + ": the name is blank" +
                               At(acct.place));
            if (const auto [first, added] =
                    m_accountNames.emplace(rules::NameKey(acct.name), acct.name);
                !added)
                m_warnings.Add("account " + Quoted(acct.name) + " has the same name as account " +
                               Quoted(first->second) + At(acct.place));
        }
        if (!inParts)
            CharacterCount(acct.characters.size(), account, acct.place);
        for (size_t c = 0; c < acct.characters.size(); ++c) {
            const CharIn& holder = acct.characters[c];
            const std::size_t number = acct.firstCharacter + c + 1;
            const auto character = [&] {
                return account() + ", character " + std::to_string(number) + " " +
                       Quoted(holder.name);
            };
            const bool goesOnFrom = c == 0 && acct.partsBefore;
            const bool goesOnTo = c + 1 == acct.characters.size() && acct.goesOn;
            if (!goesOnFrom) {
                if (rules::IsBlankName(holder.name))
                    m_warnings.Add(account() + ", character " + std::to_string(number) +
                                   ": the name is blank" + At(holder.place));
                if (const auto [first, added] = m_characterNames.emplace(
                        rules::NameKey(holder.name), std::pair(acct.name, holder.name));
                    !added)
                    m_warnings.Add("character " + Quoted(holder.name) + " of account " +
                                   Quoted(acct.name) + " has the same name as character " +
                                   Quoted(first->second.second) + " of account " +
                                   Quoted(first->second.first) + At(holder.place));
            }
            if (!goesOnFrom && !goesOnTo)
                ItemCount(holder.items.size(), character, holder.place);
            ItemPlaces places(holder);
            for (size_t i = 0; i < holder.items.size(); ++i) {
                const ItemIn& item = holder.items[i];
                if (!IsSpokenOf(item))
                    continue;
                const std::size_t index = holder.itemsBefore + i;
                const auto where = [&] {
                    return character() + ", item " + std::to_string(index + 1);
                };
                const InputPlace place = places.Of(index);
                if (rules::IsBlankName(item.name)) {
                    if (m_warnings.Listing())
                        m_warnings.Add(where() + ": the name is blank" + At(place));
                    else
                        m_warnings.AddUnlisted();
                }
                if (TooLongForTheFile(item.name) || TooLongForTheFile(item.description))
                    m_problems.Add(where() + ": a text too long for the file" + At(place));
            }
            if (goesOnFrom && !goesOnTo)
                ItemCount(holder.itemsBefore + holder.items.size(), character, holder.place);
        }
        if (acct.partsBefore && !acct.goesOn)
            CharacterCount(acct.firstCharacter + acct.characters.size(), account, acct.place);
    }

private:
    template <typename Account>
    void CharacterCount(std::size_t count, const Account& account, const InputPlace& place)
    {
        if (count > static_cast<size_t>(SlotArray<Char>::kMaxCount))
            m_problems.Add(account() + ": " + std::to_string(count) + " characters, at most " +
                           std::to_string(SlotArray<Char>::kMaxCount) + At(place));
    }
    template <typename Character>
    void ItemCount(std::size_t count, const Character& character, const InputPlace& place)
    {
        if (count > static_cast<size_t>(SlotArray<Item>::kMaxCount))
            m_problems.Add(character() + ": " + std::to_string(count) + " items, at most " +
                           std::to_string(SlotArray<Item>::kMaxCount) + At(place));
    }

    ImportProblems& m_problems;
    ImportProblems& m_warnings;
    // The first name of each name key: no two accounts, and no two characters anywhere
    // (with their account's).
    std::unordered_map<std::string, std::string> m_accountNames;
    std::unordered_map<std::string, std::pair<std::string, std::string>> m_characterNames;
};

// The rules over the whole inventory as it would be written.
void CheckRules(const AccountList& inventory, ImportProblems& problems, ImportProblems& warnings)
{
    if (inventory.size() > static_cast<size_t>(rules::kMaxAccounts))
        problems.Add(std::to_string(inventory.size()) + " accounts: the file holds at most " +
                     std::to_string(rules::kMaxAccounts) +
                     At(inventory[rules::kMaxAccounts].place));
    RuleCheck check(problems, warnings);
    for (size_t a = 0; a < inventory.size(); ++a)
        check.Account(a, inventory[a]);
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

// Writes the account's record in the data file's layout, or the part of it that a part
// holds (TellPart): a count not known until the end of its account or character is written
// as 0 and put in its place by the data file at the end (a part is written only to one).
// What was read goes as it is written: an account of two million items never stands twice.
void WriteAccount(AcctIn& in, CArchive& out, DataFileWriter* file = nullptr)
{
    TextStore::Walk written(in.texts, KeptInWritingOrder(in) ? TextStore::Walk::Blocks::givenBack
                                                             : TextStore::Walk::Blocks::kept);
    if (!in.partsBefore) {
        WriteText(out, in.name);
        if (in.goesOn)
            file->CountLater(DataFileWriter::kCharacters);
        out << (in.goesOn ? 0 : static_cast<int>(in.characters.size()));
    }
    for (std::size_t c = 0; c < in.characters.size(); ++c) {
        CharIn& holder = in.characters[c];
        const bool goesOnFrom = c == 0 && in.partsBefore;
        const bool goesOnTo = c + 1 == in.characters.size() && in.goesOn;
        if (!goesOnFrom) {
            WriteText(out, holder.name);
            if (goesOnTo)
                file->CountLater(DataFileWriter::kItems);
            out << (goesOnTo ? 0 : static_cast<int>(holder.items.size()));
        }
        for (const ItemIn& item : holder.items) {
            WriteText(out, item.name);
            WriteText(out, item.description);
            written.Pass(item.name);
            written.Pass(item.description);
        }
        if (goesOnFrom && !goesOnTo)
            file->Counted(DataFileWriter::kItems,
                          static_cast<int>(holder.itemsBefore + holder.items.size()));
        std::vector<ItemIn>().swap(holder.items);
    }
    if (in.partsBefore && !in.goesOn)
        file->Counted(DataFileWriter::kCharacters,
                      static_cast<int>(in.firstCharacter + in.characters.size()));
}

// Makes the account in place from what was read, as a load makes it from a data file: the
// record is written in the file's layout and read back in one pass, so that a character
// of any size is built in time that grows with it, and the record goes as it is read back.
// Read back as a load reads, its texts lie in a few large blocks: the table then goes in as
// few steps as a loaded one, not one heap free per text.
void BuildAccount(AcctIn& in, Acct& acct)
{
    AccountImageFile image(StoredBytes(in));
    CArchive out(&image, CArchive::store);
    WriteAccount(in, out);
    out.Close();
    in = AcctIn(); // its texts go with it, before the account takes memory of its own
    LoadAccountImage(image, acct);
}

// Checks and builds the accounts of a reading in the order handed over, into a table or
// straight into a data file: on a thread of its own from the first handed over while the
// reading goes on, so that the reading of the next goes on meanwhile; on the reading's
// thread where none was (a reading whose accounts are whole only at its end, whose memory
// is then the one the accounts reuse) or none can be started. Memory that runs out is a
// problem like any other, and a failed write the file's to tell; nothing is built after
// either.
class AccountBuilder
{
public:
    explicit AccountBuilder(VantryArray& table) : m_table(&table), m_check(m_problems, m_warnings)
    {
    }
    explicit AccountBuilder(DataFileWriter& file) : m_file(&file), m_check(m_problems, m_warnings)
    {
    }
    ~AccountBuilder() { Finish(); }
    AccountBuilder(const AccountBuilder&) = delete;
    AccountBuilder& operator=(const AccountBuilder&) = delete;

    // The account's records are taken; it is left empty.
    void Take(AcctIn& acct, bool readingGoesOn)
    {
        if (readingGoesOn && !m_triedThread) {
            m_triedThread = true;
            try {
                m_thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
            } catch (const std::bad_alloc&) {
            }
        }
        if (!m_thread.joinable()) {
            Build(acct);
            return;
        }
        {
            // The reading waits while a few accounts wait: what an import holds stays a few
            // accounts whatever pace the writing keeps.
            std::unique_lock<std::mutex> lock(m_mutex);
            m_room.wait(lock, [this] { return m_waiting.size() < kMostWaiting; });
            m_waiting.push_back(std::move(acct));
        }
        m_ready.notify_one();
    }
    // Waits until every account taken is checked and built.
    void Finish()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_one();
        m_thread.join();
    }

    // After Finish: what the checks found, and the records checked.
    const ImportProblems& Problems() const { return m_problems; }
    ImportProblems& Warnings() { return m_warnings; }
    std::size_t Accounts() const { return m_accounts; }
    std::size_t Characters() const { return m_characters; }
    std::size_t Items() const { return m_items; }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_ready.wait(lock, [this] { return m_closed || !m_waiting.empty(); });
            if (m_waiting.empty())
                return; // closed, and every account taken is built
            AcctIn acct = std::move(m_waiting.front());
            m_waiting.pop_front();
            lock.unlock();
            m_room.notify_one();
            Build(acct);
            lock.lock();
        }
    }

    void Build(AcctIn& acct) noexcept
    {
        try {
            m_check.Account(m_accounts, acct);
            if (!acct.goesOn)
                ++m_accounts;
            // A part's first character was counted with the part before.
            m_characters += acct.characters.size() - (acct.partsBefore ? 1 : 0);
            std::size_t items = 0;
            for (const CharIn& holder : acct.characters)
                items += holder.items.size();
            m_items += items;
            if (m_outOfMemory) {
            } else if (m_file) {
                if (!m_file->HasFailed()) {
                    WriteAccount(acct, m_file->Records(), m_file);
                    if (acct.goesOn)
                        m_file->PartWritten(static_cast<long long>(items));
                    else
                        m_file->AccountWritten(static_cast<long long>(items));
                }
            } else {
                Acct empty;
                if (!m_table->Add(&empty))
                    throw std::bad_alloc();
                BuildAccount(acct, *(*m_table)[m_table->GetCount() - 1]);
            }
        } catch (const std::bad_alloc&) {
            if (!m_outOfMemory)
                m_problems.Add(kOutOfMemory);
            m_outOfMemory = true;
        } catch (const CFileException& error) {
            m_file->Failed(error);
        }
        acct = AcctIn(); // what was read goes, built or not
    }

    VantryArray* m_table = nullptr;   // built into, or
    DataFileWriter* m_file = nullptr; // written to
    ImportProblems m_problems, m_warnings;
    RuleCheck m_check;
    std::size_t m_accounts = 0, m_characters = 0, m_items = 0;
    bool m_outOfMemory = false;
    std::mutex m_mutex;
    static constexpr std::size_t kMostWaiting = 2;
    std::condition_variable m_ready, m_room;
    std::deque<AcctIn> m_waiting; // taken and not yet built
    bool m_closed = false;        // nothing more will be taken
    bool m_triedThread = false;
    std::thread m_thread;
};

// Opens the input and reads it in the format; false, with the problem, when it cannot be
// opened or the format is not one that is read. Throws what the reader throws.
bool ReadInput(const std::string& input, const std::string& format, bool filesOnly,
               AccountList& accounts, ImportProblems& problems, const AccountRead& accountRead)
{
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
    chosen->read(bytes, accounts, problems, accountRead);
    return true;
}

// Lets go what was built into the target, which is then as it was before the import (a
// data file that cannot be begun again says so when it is committed).
void Restart(VantryArray& table)
{
    while (table.GetCount() > 0)
        table.DeleteAcct(table.GetCount() - 1);
    table.ReleaseSlots(VantryArray::CapacityAfterAdding(0));
}
void Restart(DataFileWriter& file)
{
    file.Restart();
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
    // What was built as it was read: accounts, characters and items.
    std::optional<std::array<std::size_t, 3>> built;
};

ImportedInventory::ImportedInventory() : m_inventory(std::make_unique<Inventory>()) {}

ImportedInventory::~ImportedInventory() = default;

bool ImportedInventory::Read(const std::string& input, const std::string& format,
                             ImportProblems& problems, bool filesOnly)
{
    try {
        if (!ReadInput(input, format, filesOnly, m_inventory->accounts, problems, {}))
            return false;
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

template <typename Target>
bool ImportedInventory::ReadInto(const std::string& input, const std::string& format,
                                 Target& target, ImportProblems& problems, bool filesOnly)
{
    AccountList& accounts = m_inventory->accounts;
    const ImportProblems before = problems;
    try {
        // Read again from the start, telling nothing, when the reader says so.
        for (bool tell = true;; tell = false) {
            AccountBuilder builder(target);
            bool read = false;
            try {
                // Accounts are told in the order of the list, each once.
                std::size_t told = 0;
                // A data file takes parts of an account, a table only whole ones.
                const AccountRead taken{[&](AcctIn& acct) {
                                            if (!acct.goesOn)
                                                ++told;
                                            builder.Take(acct, true);
                                        },
                                        std::is_same_v<Target, DataFileWriter>};
                read = ReadInput(input, format, filesOnly, accounts, problems,
                                 tell ? taken : AccountRead());
                // Readers keep no more accounts than the file holds, so the accounts are
                // checked one by one; those not told are whole now.
                const AccountRead last{[&](AcctIn& acct) { builder.Take(acct, false); }};
                for (std::size_t a = told; read && a < accounts.size(); ++a)
                    TellAccount(accounts[a], last);
            } catch (const ReadAgain&) {
                builder.Finish();
                AccountList().swap(accounts);
                problems = before;
                Restart(target);
                continue;
            } catch (const ImportInput::ReadFailed& failed) {
                read = false;
                problems.Add(std::string("cannot be read: ") + std::strerror(failed.error));
            } catch (const std::bad_alloc&) {
                read = false;
                problems.Add(kOutOfMemory);
            }
            builder.Finish();
            if (read) {
                problems.Append(builder.Problems());
                m_inventory->warnings = std::move(builder.Warnings());
                m_inventory->built = {builder.Accounts(), builder.Characters(), builder.Items()};
            }
            break;
        }
    } catch (const std::bad_alloc&) {
        problems.Add(kOutOfMemory);
    }
    AccountList().swap(accounts);
    return !problems.Any();
}

bool ImportedInventory::ReadAndBuild(const std::string& input, const std::string& format,
                                     VantryArray& table, ImportProblems& problems, bool filesOnly)
{
    return ReadInto(input, format, table, problems, filesOnly);
}

bool ImportedInventory::ReadAndWrite(const std::string& input, const std::string& format,
                                     DataFileWriter& file, ImportProblems& problems, bool filesOnly)
{
    return ReadInto(input, format, file, problems, filesOnly);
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
    if (const auto& built = m_inventory->built)
        return text::InventoryCounts(static_cast<long long>((*built)[0]),
                                     static_cast<long long>((*built)[1]),
                                     static_cast<long long>((*built)[2]));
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
