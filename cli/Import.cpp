#include "Import.h"

#include "InstanceLock.h"
#include "ReadCommands.h"
#include "ShownText.h"
#include "VantryArray.h"

#include <csv.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <fstream>
#include <ostream>
#include <sstream>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace cli
{

namespace
{

constexpr size_t kProblemsListed = 20;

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
using Inventory = std::vector<AcctIn>;

class Problems
{
public:
    void Add(std::string problem)
    {
        ++m_count;
        if (m_listed.size() < kProblemsListed)
            m_listed.push_back(std::move(problem));
    }
    bool Any() const { return m_count > 0; }
    void Report(const std::string& input, std::ostream& err) const
    {
        for (const std::string& problem : m_listed)
            err << "hoardwell: " << input << ": " << problem << "\n";
        if (m_count > m_listed.size())
            err << "hoardwell: " << input << ": and " << (m_count - m_listed.size())
                << " more problem(s)\n";
        err << "hoardwell: nothing was written\n";
    }

private:
    std::vector<std::string> m_listed;
    size_t m_count = 0;
};

// The form in which two names are the same exactly when the program takes them for the
// same: as shown, with A-Z folded to a-z.
std::string NameKey(const std::string& name)
{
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
    explicit NamedInventory(Inventory& inventory) : m_inventory(inventory)
    {
        for (size_t a = 0; a < inventory.size(); ++a) {
            m_accounts.emplace(NameKey(inventory[a].name), a);
            m_characters.emplace_back();
            for (size_t c = 0; c < inventory[a].characters.size(); ++c)
                m_characters.back().emplace(NameKey(inventory[a].characters[c].name), c);
        }
    }

    size_t Account(const std::string& name)
    {
        const auto [at, added] = m_accounts.emplace(NameKey(name), m_inventory.size());
        if (added) {
            m_inventory.push_back({name, {}});
            m_characters.emplace_back();
        }
        return at->second;
    }

    CharIn& Character(size_t account, const std::string& name)
    {
        std::vector<CharIn>& characters = m_inventory[account].characters;
        const auto [at, added] = m_characters[account].emplace(NameKey(name), characters.size());
        if (added)
            characters.push_back({name, {}});
        return characters[at->second];
    }

private:
    Inventory& m_inventory;
    std::unordered_map<std::string, size_t> m_accounts;
    std::vector<std::unordered_map<std::string, size_t>> m_characters;
};

std::string Quoted(const std::string& name)
{
    return "\"" + ShownAsUtf8(CString(name)).Bytes() + "\"";
}

std::string LineAndColumn(const std::string& text, size_t offset)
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
            byte = byte * 16 + nibble;
        }
        *bytes += static_cast<char>(byte);
    }
    return true;
}

// Reads the JSON as it streams by (no document is built, so the input's size bounds the
// memory, not a tree of it) into the inventory, noting what is missing or mistyped.
class JsonInventoryReader : public nlohmann::json_sax<nlohmann::json>
{
public:
    JsonInventoryReader(const std::string& text, Inventory& inventory, Problems& problems)
        : m_text(text), m_inventory(inventory), m_problems(problems)
    {
    }

    // The problems found once the whole text was read.
    void Finish()
    {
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
        for (std::string& problem : m_found)
            m_problems.Add(std::move(problem));
    }

    bool null() override { return Value(Kind::other); }
    bool boolean(bool) override { return Value(Kind::other); }
    bool number_integer(number_integer_t value) override { return Number(value); }
    bool number_unsigned(number_unsigned_t value) override
    {
        return Number(static_cast<long long>(value));
    }
    bool number_float(number_float_t, const string_t&) override { return Value(Kind::other); }
    bool binary(binary_t&) override { return Value(Kind::other); }

    bool string(string_t& value) override
    {
        Frame& frame = m_frames.back();
        if (frame.level == Level::hexText) {
            if (frame.key == "hex" && !frame.hexSeen)
                frame.hexValid = DecodeHex(value, &frame.hexBytes);
            else
                frame.hexValid = false;
            frame.hexSeen = true;
            return true;
        }
        if (std::string* text = TextField(frame)) {
            *text = std::move(value);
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
            Frame& owner = m_frames.back();
            const bool valid =
                frame.hexSeen && frame.hexValid && frame.children == 0 && frame.keys == 1;
            if (valid)
                *TextField(owner) = std::move(frame.hexBytes);
            MarkText(owner, valid);
            break;
        }
        case Level::account:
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
        const Inventory& all = m_inventory;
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

    const std::string& m_text;
    Inventory& m_inventory;
    Problems& m_problems;
    std::vector<Frame> m_frames;
    Frame m_outside;
    std::vector<std::string> m_found;
    bool m_malformed = false, m_formatRight = false, m_versionRight = false;
    bool m_sawAccounts = false;
};

Inventory ParseJson(const std::string& text, Problems& problems)
{
    Inventory inventory;
    JsonInventoryReader reader(text, inventory, problems);
    nlohmann::json::sax_parse(text, &reader);
    reader.Finish();
    return inventory;
}

struct CsvRows {
    std::vector<std::vector<std::string>> rows{1};
};

extern "C" void OnCsvField(void* field, size_t size, void* data)
{
    auto* rows = static_cast<CsvRows*>(data);
    rows->rows.back().emplace_back(static_cast<const char*>(field), size);
}

extern "C" void OnCsvRow(int, void* data)
{
    static_cast<CsvRows*>(data)->rows.emplace_back();
}

Inventory ParseCsv(const std::string& text, Problems& problems)
{
    Inventory inventory;
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0) {
        problems.Add("the CSV reader could not start");
        return inventory;
    }
    CsvRows rows;
    const size_t read = csv_parse(&parser, text.data(), text.size(), OnCsvField, OnCsvRow, &rows);
    const bool whole = read == text.size() && csv_fini(&parser, OnCsvField, OnCsvRow, &rows) == 0;
    if (!whole) {
        problems.Add("malformed CSV at " + LineAndColumn(text, read) + ": " +
                     csv_strerror(csv_error(&parser)));
        csv_free(&parser);
        return inventory;
    }
    csv_free(&parser);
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
        const std::string where = "row " + std::to_string(r + 1);
        if (row.size() != 4) {
            problems.Add(where + ": " + std::to_string(row.size()) + " fields, not 4");
            continue;
        }
        if ((row[1].empty() && !row[2].empty()) || (row[2].empty() && !row[3].empty())) {
            problems.Add(where + ": a field is empty before one that is not");
            continue;
        }
        const size_t acct = named.Account(row[0]);
        if (row[1].empty())
            continue;
        CharIn& holder = named.Character(acct, row[1]);
        if (!row[2].empty())
            holder.items.push_back({row[2], row[3].empty() ? " " : row[3]});
    }
    return inventory;
}

bool IsBlank(const std::string& name)
{
    CString trimmed(name);
    trimmed.TrimLeft();
    trimmed.TrimRight();
    return trimmed.IsEmpty();
}

// The data file's rules, over the whole inventory as it would be written.
void CheckRules(const Inventory& inventory, Problems& problems)
{
    if (inventory.size() > static_cast<size_t>(VantryArray::kMaxStoredAccounts))
        problems.Add(std::to_string(inventory.size()) + " accounts: the file holds at most " +
                     std::to_string(VantryArray::kMaxStoredAccounts));
    const auto tooLong = [](const std::string& text) { return text.size() > INT_MAX - 1u; };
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

Inventory FromTable(VantryArray& table)
{
    Inventory inventory;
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
void Merge(Inventory& into, const Inventory& added)
{
    NamedInventory named(into);
    for (const AcctIn& acct : added) {
        const size_t target = named.Account(acct.name);
        for (const CharIn& holder : acct.characters) {
            CharIn& character = named.Character(target, holder.name);
            character.items.insert(character.items.end(), holder.items.begin(), holder.items.end());
        }
    }
}

// Fills the table in place: every account, character and item is made once where it stays,
// never copied whole.
bool Build(const Inventory& inventory, VantryArray& table)
{
    for (const AcctIn& in : inventory) {
        Acct empty{CString(in.name)};
        if (!table.Add(&empty))
            return false;
        Acct& acct = *table[table.GetCount() - 1];
        for (const CharIn& character : in.characters) {
            acct.AddChar(Char(CString(character.name)));
            Char& holder = *acct.GetSingleChar(acct.GetCount() - 1);
            for (const ItemIn& item : character.items)
                holder.AddItem(Item(CString(item.name), CString(item.description)));
        }
    }
    return true;
}

std::string Counts(const Inventory& inventory)
{
    size_t characters = 0, items = 0;
    for (const AcctIn& acct : inventory) {
        characters += acct.characters.size();
        for (const CharIn& holder : acct.characters)
            items += holder.items.size();
    }
    return std::to_string(inventory.size()) + " accounts, " + std::to_string(characters) +
           " characters, " + std::to_string(items) + " items";
}

std::string BaseNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

int Import(const std::string& dataFile, const ImportOptions& options, std::ostream& out,
           std::ostream& err)
{
    std::string format = options.format;
    if (format.empty()) {
        const size_t dot = options.input.rfind('.');
        format = dot == std::string::npos ? "" : options.input.substr(dot + 1);
        if (format != "json" && format != "csv") {
            err << "hoardwell: say --format json or --format csv for " << options.input << "\n";
            return kUsage;
        }
    }
    std::ifstream file(options.input, std::ios::binary);
    if (!file) {
        err << "hoardwell: " << options.input << ": cannot be read\n";
        return kBadInput;
    }
    std::string text;
    {
        std::stringstream read;
        read << file.rdbuf();
        text = std::move(read).str();
    }
    Problems problems;
    Inventory imported = format == "csv" ? ParseCsv(text, problems) : ParseJson(text, problems);
    std::string().swap(text); // the input's memory goes before the table is built
    if (!problems.Any())
        CheckRules(imported, problems);
    if (problems.Any()) {
        problems.Report(options.input, err);
        return kBadInput;
    }

    // The data file's folder is the program's: the lock is taken there, as a running copy
    // takes it, and the import works from there to the end.
    InstanceLock lock;
    const std::string name = BaseNameOf(dataFile);
    if (!options.dryRun) {
        if (::chdir(FolderOf(dataFile).c_str()) != 0) {
            err << "hoardwell: " << FolderOf(dataFile) << ": no such folder\n";
            return kBadInput;
        }
        const InstanceLock::Outcome outcome = lock.Acquire();
        if (outcome == InstanceLock::Outcome::heldElsewhere) {
            err << "hoardwell: " << dataFile
                << " is in use by a running Hoardwell; leave it and try again\n";
            return kLocked;
        }
        if (outcome != InstanceLock::Outcome::held) {
            err << "hoardwell: the lock beside " << dataFile << " cannot be used: " << lock.Reason()
                << "\n";
            return kLocked;
        }
    }
    const std::string path = options.dryRun ? dataFile : name;

    Inventory result;
    VantryArray current;
    if (!options.merge)
        result = std::move(imported);
    if (options.merge) {
        if (::access(path.c_str(), F_OK) == 0 && !LoadForReading(path, current, err))
            return kBadInput;
        result = FromTable(current);
        Merge(result, imported);
        CheckRules(result, problems);
        if (problems.Any()) {
            problems.Report(options.input, err);
            return kBadInput;
        }
    }
    if (options.dryRun) {
        out << "would write " << Counts(result) << " (" << (options.merge ? "merged" : "replaced")
            << "); nothing was written\n";
        return kDone;
    }
    VantryArray table;
    if (!Build(result, table) || table.SaveDataKeepingBackup(path.c_str()) != 1) {
        err << "hoardwell: " << dataFile << " was not written\n";
        return kBadInput;
    }
    out << "wrote " << Counts(result) << "\n";
    return kDone;
}

} // namespace cli
