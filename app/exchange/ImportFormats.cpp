/*
 * Turns a JSON or CSV text into a list of accounts, characters and items held as plain strings,
 * and that list into the program's table. Read parses the input and checks the rules; MergeAfter,
 * where wanted, joins the import to the current records and checks again; Build moves the texts
 * into a table and empties the list, so it comes last, and Counts before it. A bad record does not
 * end the reading: problems gather in ImportProblems, and Read and MergeAfter succeed when none is
 * there at the end.
 */
#include "ImportFormats.h"

#include "ShownText.h"
#include "VantryArray.h"

#include <csv.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ostream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exchange
{

namespace
{

// These records carry no limits of their own, so an inventory too large for the table can still be
// read whole and each broken rule reported by CheckRules.
struct ItemIn {
    std::string name, description;
};
struct CharIn {
    std::string name;
    std::vector<ItemIn> items;
};
struct AcctIn {
    std::string name;
    std::vector<CharIn> characters;
};
using AccountList = std::vector<AcctIn>;

// The form in which two names are the same exactly when the program takes them for the
// same: as shown, with A-Z folded to a-z.
std::string NameKey(const std::string& name)
{
    // "Bob" and "BOB" both give "bob"; bytes other than A-Z stay as ShownAsUtf8 gives them. Keys
    // serve for comparing only, and the records keep the name as it was spelled.
    std::string key = ShownAsUtf8(CString(name)).Bytes();
    for (char& ch : key) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return key;
}

// An inventory that finds its accounts, and their characters, by name as the program
// compares names, adding those it does not hold.
class NamedInventory
{
public:
    explicit NamedInventory(AccountList& inventory) : m_inventory(inventory)
    {
        for (size_t a = 0; a < inventory.size(); ++a) {
            // emplace leaves an existing key alone, so when two accounts share a name, later
            // lookups find the first. The position is still counted for the second, which keeps
            // both vectors aligned.
            m_accounts.emplace(NameKey(inventory[a].name), a);
            m_characters.emplace_back();
            for (size_t c = 0; c < inventory[a].characters.size(); ++c)
                m_characters.back().emplace(NameKey(inventory[a].characters[c].name), c);
        }
    }

    size_t Account(const std::string& name)
    {
        // The position offered is the one a new account would take: with 3 accounts held, a new
        // name is stored with 3 and then pushed there. For a known name nothing is inserted and
        // its old position comes back.
        const auto [at, added] = m_accounts.emplace(NameKey(name), m_inventory.size());
        if (added) {
            m_inventory.push_back({name, {}});
            m_characters.emplace_back();
        }
        return at->second;
    }

    // The reference answered holds until another character is added to the same account, which may
    // move the characters. The account must be a position that Account() answered or that was
    // there at construction.
    CharIn& Character(size_t account, const std::string& name)
    {
        std::vector<CharIn>& characters = m_inventory[account].characters;
        const auto [at, added] = m_characters[account].emplace(NameKey(name), characters.size());
        if (added)
            characters.push_back({name, {}});
        return characters[at->second];
    }

private:
    AccountList& m_inventory;
    // Positions rather than pointers, since the vectors may move their records as they grow.
    std::unordered_map<std::string, size_t> m_accounts;
    // One map for each account, at the account's own position in m_inventory, so whatever adds to
    // one must add to the other.
    std::vector<std::unordered_map<std::string, size_t>> m_characters;
};

std::string Quoted(const std::string& name)
{
    return "\"" + ShownAsUtf8(CString(name)).Bytes() + "\"";
}

std::string LineAndColumn(std::string_view text, size_t offset)
{
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool DecodeHex(const std::string& hex, std::string* bytes)
{
    // Two digits make a byte, so an odd count cannot be decoded. An empty string passes and gives
    // an empty text.
    if (hex.size() % 2 != 0)
        return false;
    bytes->clear();
    bytes->reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int byte = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char digit = hex[k];
            const int nibble = digit >= '0' && digit <= '9'   ? digit - '0'
                               : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                               : digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                                                              : -1;
            if (nibble < 0)
                return false;
            // For "4a" this goes 0 * 16 + 4 = 4, then 4 * 16 + 10 = 74, the byte "J". When a bad
            // digit stops the loop, the bytes already decoded stay in the output, so callers must
            // go by the result.
            byte = byte * 16 + nibble;
        }
        *bytes += static_cast<char>(byte);
    }
    return true;
}

// The input's bytes: a regular file mapped as it is (no copy, no zero-filled buffer), a pipe
// or other stream read whole.
class InputBytes
{
public:
    InputBytes() = default;
    // Not copyable, since two objects holding one mapping would both unmap it.
    InputBytes(const InputBytes&) = delete;
    InputBytes& operator=(const InputBytes&) = delete;
    ~InputBytes()
    {
        if (m_mapped)
            ::munmap(m_mapped, m_size);
    }

    bool Open(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat info {
        };
        // A mapping of length zero is refused by mmap, so an empty file goes to the reading loop
        // below, which ends at once with an empty text and success. A file that cannot be mapped
        // takes the same way.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            void* mapped =
                ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) {
                ::madvise(mapped, static_cast<size_t>(info.st_size), MADV_SEQUENTIAL);
                // The mapping stays valid after the descriptor is closed, until the destructor
                // unmaps it.
                m_mapped = mapped;
                m_size = static_cast<size_t>(info.st_size);
                ::close(fd);
                return true;
            }
        }
        char chunk[65536];
        ssize_t got;
        while ((got = ::read(fd, chunk, sizeof chunk)) > 0)
            m_read.append(chunk, static_cast<size_t>(got));
        // Saved because close() may set errno itself.
        const int error = errno;
        ::close(fd);
        errno = error; // why the reading stopped, for the caller
        // read() answers 0 at the end of the input and -1 on an error, so a text that broke off
        // halfway does not count as read.
        return got == 0;
    }

    // The view points into the mapping or into m_read, so it must not be used after this object is
    // gone.
    std::string_view View() const
    {
        return m_mapped ? std::string_view(static_cast<const char*>(m_mapped), m_size)
                        : std::string_view(m_read);
    }

private:
    void* m_mapped = nullptr;
    size_t m_size = 0;
    std::string m_read;
};

// Reads the JSON as it streams by (no document is built, so the input's size bounds the
// memory, not a tree of it) into the inventory, noting what is missing or mistyped.
class JsonInventoryReader : public nlohmann::json_sax<nlohmann::json>
{
public:
    JsonInventoryReader(std::string_view text, AccountList& inventory, ImportProblems& problems)
        : m_text(text), m_inventory(inventory), m_problems(problems)
    {
    }

    // The problems found once the whole text was read.
    void Finish()
    {
        // The parse error was already reported with its place; the checks below would add
        // complaints about a text that was read only in part.
        if (m_malformed)
            return;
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
        // Problems of single records wait until here because "format" and "version" may stand
        // after "accounts" in the text. For a foreign file, one line on its format then replaces a
        // line for each of its records.
        for (std::string& problem : m_found)
            m_problems.Add(std::move(problem));
    }

    bool null() override { return Value(Kind::other); }
    bool boolean(bool) override { return Value(Kind::other); }
    bool number_integer(number_integer_t value) override { return Number(value); }
    bool number_unsigned(number_unsigned_t value) override
    {
        // A value beyond the signed range becomes negative, so it cannot be taken for version 1.
        return Number(static_cast<long long>(value));
    }
    // A number written as 1.0 arrives here and not in Number(), so it does not count as version 1.
    bool number_float(number_float_t, const string_t&) override { return Value(Kind::other); }
    bool binary(binary_t&) override { return Value(Kind::other); }

    bool string(string_t& value) override
    {
        Frame& frame = m_frames.back();
        if (frame.level == Level::hexText) {
            // A second "hex", or a text under another key, spoils the object even if the first one
            // decoded well.
            if (frame.key == "hex" && !frame.hexSeen)
                frame.hexValid = DecodeHex(value, &frame.hexBytes);
            else
                frame.hexValid = false;
            frame.hexSeen = true;
            return true;
        }
        if (std::string* text = TextField(frame)) {
            // A copy, not a move: the reader's buffer keeps its size for the next text
            // instead of growing again from nothing for each one.
            *text = value;
            MarkText(frame, true);
            return true;
        }
        if (frame.level == Level::root && frame.key == "format")
            m_formatRight = value == "hoardwell-inventory";
        return Value(Kind::other);
    }

    bool start_object(std::size_t) override
    {
        Frame& parent = m_frames.empty() ? m_outside : m_frames.back();
        // A record is appended as soon as its object opens, so back() at each depth is the record
        // being filled, and its fields can be stored as they arrive. An object standing where a
        // text is expected opens a hexText frame. Anything else is skipped, contents included, so
        // unknown keys do no harm.
        Level level = Level::skip;
        if (m_frames.empty())
            level = Level::root;
        else if (parent.level == Level::accounts)
            level = Level::account, m_inventory.push_back({});
        else if (parent.level == Level::characters)
            level = Level::character, m_inventory.back().characters.push_back({});
        else if (parent.level == Level::items)
            level = Level::item, m_inventory.back().characters.back().items.push_back({});
        else if (TextField(parent))
            level = Level::hexText;
        else
            Value(Kind::other);
        Frame frame;
        frame.level = level;
        // Counted before the push, which may move the frames and leave parent pointing at freed
        // memory.
        frame.index = ++parent.children;
        m_frames.push_back(frame);
        return true;
    }

    bool end_object() override
    {
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        switch (frame.level) {
        case Level::hexText: {
            // With the inner frame popped, this is the record around it. Its key has not changed
            // since the object opened, so TextField still finds the field that the bytes belong
            // to.
            Frame& owner = m_frames.back();
            // Exactly one key with one text of hex digits: {"hex": "4a"} gives "J", while {"hex":
            // "4a", "x": 1} has two keys and marks the field as mistyped.
            const bool valid =
                frame.hexSeen && frame.hexValid && frame.children == 0 && frame.keys == 1;
            if (valid)
                *TextField(owner) = std::move(frame.hexBytes);
            MarkText(owner, valid);
            break;
        }
        case Level::account:
            // The flags start false and a mistyped value leaves or makes them false, so a missing
            // field and a wrong one are found by the same test once the object closes.
            RequireText(frame, "name", frame.nameOk);
            RequireList(frame, "characters", frame.listOk);
            break;
        case Level::character:
            RequireText(frame, "name", frame.nameOk);
            RequireList(frame, "items", frame.listOk);
            break;
        case Level::item:
            RequireText(frame, "name", frame.nameOk);
            RequireText(frame, "description", frame.descriptionOk);
            break;
        default:
            break;
        }
        return true;
    }

    bool start_array(std::size_t) override
    {
        Frame& parent = m_frames.empty() ? m_outside : m_frames.back();
        Level level = Level::skip;
        // The key is checked together with the level, so a list named "items" directly in an
        // account is skipped. The list counts as present once it opens, even if it stays empty.
        if (parent.level == Level::root && parent.key == "accounts")
            level = Level::accounts, m_sawAccounts = true;
        else if (parent.level == Level::account && parent.key == "characters")
            level = Level::characters, parent.listOk = true;
        else if (parent.level == Level::character && parent.key == "items")
            level = Level::items, parent.listOk = true;
        else
            Value(Kind::other);
        Frame frame;
        frame.level = level;
        ++parent.children;
        m_frames.push_back(frame);
        return true;
    }

    bool end_array() override
    {
        m_frames.pop_back();
        return true;
    }

    bool key(string_t& name) override
    {
        Frame& frame = m_frames.back();
        frame.key = std::move(name);
        ++frame.keys;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override
    {
        m_malformed = true;
        // The parser counts the bytes read, the faulty one included, so position 5 means offset 4.
        // Answering false then ends the parsing.
        m_problems.Add("malformed JSON at " + LineAndColumn(m_text, position ? position - 1 : 0));
        return false;
    }

private:
    enum class Level {
        outside,
        root,
        accounts,
        account,
        characters,
        character,
        items,
        item,
        hexText,
        skip
    };
    enum class Kind { other };
    // One frame for each object or array now open, innermost last. The flags speak of the record
    // that the frame stands for and are judged when it closes.
    struct Frame {
        Level level = Level::outside;
        std::string key;
        int index = 0;    // 1-based among its parent's children
        int children = 0; // objects and arrays opened inside
        int keys = 0;
        bool nameOk = false, descriptionOk = false, listOk = false;
        bool hexSeen = false, hexValid = false;
        std::string hexBytes;
    };

    // The text that the frame's current key names, for the records' "name" and
    // "description".
    std::string* TextField(Frame& frame)
    {
        // The pointer leads into the last record of its kind, and appending another record may
        // move it, so it is fetched anew for each use and not kept.
        if (frame.level == Level::account && frame.key == "name")
            return &m_inventory.back().name;
        if (frame.level == Level::character && frame.key == "name")
            return &m_inventory.back().characters.back().name;
        if (frame.level == Level::item && (frame.key == "name" || frame.key == "description")) {
            ItemIn& item = m_inventory.back().characters.back().items.back();
            return frame.key == "name" ? &item.name : &item.description;
        }
        return nullptr;
    }

    void MarkText(Frame& frame, bool valid)
    {
        (frame.key == "name" ? frame.nameOk : frame.descriptionOk) = valid;
    }

    bool Number(long long value)
    {
        Frame& frame = m_frames.back();
        if (frame.level == Level::root && frame.key == "version")
            m_versionRight = value == 1;
        return Value(Kind::other);
    }

    // A value that is not what its key asks for: a text field's is then mistyped.
    bool Value(Kind)
    {
        if (m_frames.empty())
            return true;
        Frame& frame = m_frames.back();
        // Inside a hex object no number, list or other object is allowed, so any of them makes the
        // whole text invalid.
        if (frame.level == Level::hexText) {
            frame.hexValid = false;
            return true;
        }
        if (TextField(frame))
            MarkText(frame, false);
        return true;
    }

    std::string Where(const Frame& frame) const
    {
        // The open record is the last one at each depth, so the sizes are its 1-based numbers. The
        // second character of the third account reads "account 3, character 2".
        const AccountList& all = m_inventory;
        std::string where = "account " + std::to_string(all.size());
        if (frame.level == Level::character || frame.level == Level::item)
            where += ", character " + std::to_string(all.back().characters.size());
        if (frame.level == Level::item)
            where += ", item " + std::to_string(all.back().characters.back().items.size());
        return where;
    }

    void RequireText(const Frame& frame, const char* key, bool ok)
    {
        if (!ok)
            m_found.push_back(Where(frame) + ": \"" + key + "\" is missing or not a text");
    }

    void RequireList(const Frame& frame, const char* key, bool ok)
    {
        if (!ok)
            m_found.push_back(Where(frame) + ": \"" + key + "\" is missing or not a list");
    }

    std::string_view m_text;
    AccountList& m_inventory;
    ImportProblems& m_problems;
    std::vector<Frame> m_frames;
    // Stands in as the parent of the outermost value, so that the opening functions need no
    // separate case for it.
    Frame m_outside;
    std::vector<std::string> m_found;
    bool m_malformed = false, m_formatRight = false, m_versionRight = false;
    bool m_sawAccounts = false;
};

AccountList ParseJson(std::string_view text, ImportProblems& problems)
{
    AccountList inventory;
    JsonInventoryReader reader(text, inventory, problems);
    // The answer is not needed here: parse_error has noted a failure in the reader, and Finish()
    // looks at that.
    nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &reader);
    reader.Finish();
    return inventory;
}

struct CsvRows {
    // Begins with one empty row, because OnCsvField adds to the last row and OnCsvRow opens the
    // next one when a row ends.
    std::vector<std::vector<std::string>> rows{1};
};

extern "C" void OnCsvField(void* field, size_t size, void* data)
{
    auto* rows = static_cast<CsvRows*>(data);
    // Built from the size given, so a field that contains a zero byte is kept whole.
    rows->rows.back().emplace_back(static_cast<const char*>(field), size);
}

extern "C" void OnCsvRow(int, void* data)
{
    static_cast<CsvRows*>(data)->rows.emplace_back();
}

AccountList ParseCsv(std::string_view text, ImportProblems& problems)
{
    AccountList inventory;
    csv_parser parser;
    // Strict reading turns misplaced quotes into errors, and the strict finish does the same for a
    // quoted field still open at the end of the text.
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0) {
        problems.Add("the CSV reader could not start");
        return inventory;
    }
    CsvRows rows;
    const size_t read = csv_parse(&parser, text.data(), text.size(), OnCsvField, OnCsvRow, &rows);
    // The last row is delivered by csv_fini when the text has no newline at its end. If csv_parse
    // stopped early, csv_fini is not called and read is the offset where it stopped; if csv_fini
    // fails, the place reported is the end of the text.
    const bool whole = read == text.size() && csv_fini(&parser, OnCsvField, OnCsvRow, &rows) == 0;
    if (!whole) {
        problems.Add("malformed CSV at " + LineAndColumn(text, read) + ": " +
                     csv_strerror(csv_error(&parser)));
        csv_free(&parser);
        return inventory;
    }
    csv_free(&parser);
    // The end of the last row has opened one more, which stays empty and is no row of the input.
    if (rows.rows.back().empty())
        rows.rows.pop_back();
    const std::vector<std::string> header = {"Account", "Character", "Item", "Description"};
    if (rows.rows.empty() || rows.rows.front() != header) {
        problems.Add("the first row is not Account,Character,Item,Description");
        return inventory;
    }
    NamedInventory named(inventory);
    for (size_t r = 1; r < rows.rows.size(); ++r) {
        const std::vector<std::string>& row = rows.rows[r];
        // The header is row 1, so the first record is row 2. These are rows, not lines, since a
        // quoted field may contain line breaks.
        const std::string where = "row " + std::to_string(r + 1);
        if (row.size() != 4) {
            problems.Add(where + ": " + std::to_string(row.size()) + " fields, not 4");
            continue;
        }
        // A row may end early but have no gap: "A,,," is an account alone and "A,B,," a character
        // without items, while "A,,Sword," names an item that nobody holds.
        if ((row[1].empty() && !row[2].empty()) || (row[2].empty() && !row[3].empty())) {
            problems.Add(where + ": a field is empty before one that is not");
            continue;
        }
        // Rows of one account need not stand together. Each is added to the account its name
        // finds, which keeps the spelling of the first row.
        const size_t acct = named.Account(row[0]);
        if (row[1].empty())
            continue;
        CharIn& holder = named.Character(acct, row[1]);
        // An empty description becomes a single space: "A,B,Sword," gives the item "Sword" with
        // the description " ".
        if (!row[2].empty())
            holder.items.push_back({row[2], row[3].empty() ? " " : row[3]});
    }
    return inventory;
}

// Blank as the program trims names: nothing but C white space.
bool IsBlank(const std::string& name)
{
    // An empty name has no such character either, so it counts as blank.
    return name.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}

// The data file's rules, over the whole inventory as it would be written.
void CheckRules(const AccountList& inventory, ImportProblems& problems)
{
    if (inventory.size() > static_cast<size_t>(VantryArray::kMaxStoredAccounts))
        problems.Add(std::to_string(inventory.size()) + " accounts: the file holds at most " +
                     std::to_string(VantryArray::kMaxStoredAccounts));
    // The longest text accepted has INT_MAX - 1 bytes, that is 2147483646.
    const auto tooLong = [](const std::string& text) { return text.size() > INT_MAX - 1u; };
    // Both sets last for the whole inventory, so a character's name must be unique across accounts
    // and not just within its own. Item names are not compared and may repeat.
    std::unordered_set<std::string> accountNames, characterNames;
    for (size_t a = 0; a < inventory.size(); ++a) {
        const AcctIn& acct = inventory[a];
        if (IsBlank(acct.name))
            problems.Add("account " + std::to_string(a + 1) + ": the name is blank");
        if (!accountNames.insert(NameKey(acct.name)).second)
            problems.Add("account " + Quoted(acct.name) + " appears twice");
        if (acct.characters.size() > static_cast<size_t>(Acct::kMaxChars))
            problems.Add("account " + Quoted(acct.name) + ": " +
                         std::to_string(acct.characters.size()) + " characters, at most " +
                         std::to_string(Acct::kMaxChars));
        for (const CharIn& holder : acct.characters) {
            if (IsBlank(holder.name))
                problems.Add("account " + Quoted(acct.name) + ": a character's name is blank");
            if (!characterNames.insert(NameKey(holder.name)).second)
                problems.Add("character " + Quoted(holder.name) + " appears twice");
            if (holder.items.size() > static_cast<size_t>(Char::kMaxItems))
                problems.Add("character " + Quoted(holder.name) + ": " +
                             std::to_string(holder.items.size()) + " items, at most " +
                             std::to_string(Char::kMaxItems));
            for (const ItemIn& item : holder.items) {
                if (IsBlank(item.name))
                    problems.Add("character " + Quoted(holder.name) + ": an item's name is blank");
                if (tooLong(item.name) || tooLong(item.description))
                    problems.Add("character " + Quoted(holder.name) +
                                 ": a text too long for the file");
            }
        }
    }
}

AccountList FromTable(VantryArray& table)
{
    // A full copy as plain strings; the table itself is left as it was.
    AccountList inventory;
    for (int a = 0; a < table.GetCount(); ++a) {
        const Acct& acct = *table[a];
        AcctIn in{acct.GetName().Bytes(), {}};
        for (int c = 0; c < acct.GetCount(); ++c) {
            const Char& holder = *acct.GetSingleChar(c);
            CharIn character{holder.GetName().Bytes(), {}};
            for (int i = 0; i < holder.GetCount(); ++i) {
                const Item& item = *holder.GetSingleItem(i);
                character.items.push_back({item.GetName().Bytes(), item.GetDesc().Bytes()});
            }
            in.characters.push_back(std::move(character));
        }
        inventory.push_back(std::move(in));
    }
    return inventory;
}

// Adds the imported accounts to the current ones: a known account receives the new
// characters, a known character of it the new items.
void Merge(AccountList& into, const AccountList& added)
{
    NamedInventory named(into);
    for (const AcctIn& acct : added) {
        const size_t target = named.Account(acct.name);
        for (const CharIn& holder : acct.characters) {
            CharIn& character = named.Character(target, holder.name);
            // Items are appended without comparing them to those already there, so merging the
            // same import a second time doubles its items.
            character.items.insert(character.items.end(), holder.items.begin(), holder.items.end());
        }
    }
}

// Fills the table in place: every account, character and item is made once where it stays,
// never copied whole.
bool BuildTable(AccountList& inventory, VantryArray& table)
{
    for (AcctIn& in : inventory) {
        // Only the name goes in at first; characters and items are then added to the account in
        // its slot, so no filled account is copied. The names are moved out of the list, which
        // cannot be used again afterwards. On false, the accounts added before the failure remain
        // in the table.
        Acct empty{CString(std::move(in.name))};
        if (!table.Add(&empty))
            return false;
        Acct& acct = *table[table.GetCount() - 1];
        for (CharIn& character : in.characters) {
            acct.AddChar(Char(CString(std::move(character.name))));
            Char& holder = *acct.GetSingleChar(acct.GetCount() - 1);
            for (ItemIn& item : character.items)
                holder.AddItem(Item::AsStored(CString(std::move(item.name)),
                                              CString(std::move(item.description))));
            // Swapping with an empty vector gives the memory back, which clear() would not do. The
            // list so shrinks while the table grows, and a large inventory is not held twice in
            // full.
            std::vector<ItemIn>().swap(character.items);
        }
    }
    return true;
}

} // namespace

void ImportProblems::Add(std::string problem)
{
    // Each problem is counted, but texts are kept for the first kListed only, so a badly broken
    // input does not fill memory with messages.
    ++m_count;
    if (m_listed.size() < kListed)
        m_listed.push_back(std::move(problem));
}

std::string ImportFormatOf(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    // "list.old.csv" gives "csv", and "list.csv.bak" gives nothing. Case counts, so "LIST.CSV" is
    // not recognised.
    const std::string extension = dot == std::string::npos ? "" : fileName.substr(dot + 1);
    return extension == "json" || extension == "csv" ? extension : "";
}

// Defined here because AccountList is known to this file alone; the class holds it through a
// pointer.
struct ImportedInventory::Inventory {
    AccountList accounts;
};

ImportedInventory::ImportedInventory() : m_inventory(std::make_unique<Inventory>()) {}

// Must stand after the definition of Inventory, since deleting through the unique_ptr needs the
// complete type.
ImportedInventory::~ImportedInventory() = default;

bool ImportedInventory::Read(const std::string& input, const std::string& format,
                             ImportProblems& problems)
{
    {
        InputBytes bytes; // gone before the table is built
        if (!bytes.Open(input)) {
            problems.Add(std::string("cannot be read: ") + std::strerror(errno));
            return false;
        }
        // Points into bytes, so the parsers copy each text they keep into strings of its own
        // before the block ends. Any format other than "csv" is read as JSON.
        const std::string_view text = bytes.View();
        m_inventory->accounts =
            format == "csv" ? ParseCsv(text, problems) : ParseJson(text, problems);
    }
    // The rules are checked only on a list read without problems; on a partial one they would
    // report consequences of errors already named. As the result depends on problems being empty,
    // the caller must pass in an empty one.
    if (!problems.Any())
        CheckRules(m_inventory->accounts, problems);
    return !problems.Any();
}

bool ImportedInventory::MergeAfter(VantryArray& current, ImportProblems& problems)
{
    AccountList merged = FromTable(current);
    Merge(merged, m_inventory->accounts);
    // Two lists that each keep the rules may break them together: a character held by account A
    // now and by account B in the import appears twice after merging, and the counts may pass
    // their limits.
    CheckRules(merged, problems);
    // The merged list takes the place of the import even when problems were found, so Build must
    // not follow a false result.
    m_inventory->accounts = std::move(merged);
    return !problems.Any();
}

std::string ImportedInventory::Counts() const
{
    size_t characters = 0, items = 0;
    for (const AcctIn& acct : m_inventory->accounts) {
        characters += acct.characters.size();
        for (const CharIn& holder : acct.characters)
            items += holder.items.size();
    }
    // After MergeAfter these are the totals of the merged inventory; after Build they are all 0.
    return std::to_string(m_inventory->accounts.size()) + " accounts, " +
           std::to_string(characters) + " characters, " + std::to_string(items) + " items";
}

bool ImportedInventory::Build(VantryArray& table)
{
    // Reports only whether each account found room, so the limits must have been checked by Read
    // or MergeAfter first.
    const bool built = BuildTable(m_inventory->accounts, table);
    // Emptied on failure too, because the names have been moved out and a second attempt has to
    // start from Read.
    m_inventory->accounts.clear();
    return built;
}

} // namespace exchange
