#include "Import.h"

#include "InstanceLock.h"
#include "ReadCommands.h"
#include "ShownText.h"
#include "StringCompare.h"
#include "VantryArray.h"

#include <csv.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <unistd.h>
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

// Names are the same as the program compares them: as shown, A-Z folding to a-z.
bool SameName(const std::string& a, const std::string& b)
{
    return CompareNoCase(ShownAsUtf8(CString(a)), ShownAsUtf8(CString(b))) == 0;
}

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

// A text in the JSON: a string, or {"hex": "..."} for bytes that are not UTF-8.
bool ReadJsonText(const nlohmann::json& value, std::string* text)
{
    if (value.is_string()) {
        *text = value.get<std::string>();
        return true;
    }
    if (!value.is_object() || value.size() != 1 || !value.contains("hex") ||
        !value["hex"].is_string())
        return false;
    const std::string hex = value["hex"].get<std::string>();
    if (hex.size() % 2 != 0)
        return false;
    text->clear();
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
        *text += static_cast<char>(byte);
    }
    return true;
}

// The array under `key` of an object, or a problem.
const nlohmann::json* ArrayAt(const nlohmann::json& object, const char* key,
                              const std::string& where, Problems& problems)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_array()) {
        problems.Add(where + ": \"" + key + "\" is missing or not a list");
        return nullptr;
    }
    return &object[key];
}

bool TextAt(const nlohmann::json& object, const char* key, const std::string& where,
            Problems& problems, std::string* text)
{
    if (!object.is_object() || !object.contains(key) || !ReadJsonText(object[key], text)) {
        problems.Add(where + ": \"" + key + "\" is missing or not a text");
        return false;
    }
    return true;
}

Inventory ParseJson(const std::string& text, Problems& problems)
{
    Inventory inventory;
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        problems.Add("malformed JSON at " + LineAndColumn(text, error.byte ? error.byte - 1 : 0));
        return inventory;
    }
    if (!document.is_object() || document.value("format", "") != "hoardwell-inventory") {
        problems.Add("not a Hoardwell inventory (\"format\" is not \"hoardwell-inventory\")");
        return inventory;
    }
    if (!document.contains("version") || document["version"] != 1) {
        problems.Add("\"version\" is not 1");
        return inventory;
    }
    const nlohmann::json* accounts = ArrayAt(document, "accounts", "the inventory", problems);
    if (!accounts)
        return inventory;
    for (size_t a = 0; a < accounts->size(); ++a) {
        const nlohmann::json& account = (*accounts)[a];
        const std::string where = "account " + std::to_string(a + 1);
        AcctIn acct;
        TextAt(account, "name", where, problems, &acct.name);
        if (const nlohmann::json* characters = ArrayAt(account, "characters", where, problems)) {
            for (size_t c = 0; c < characters->size(); ++c) {
                const nlohmann::json& character = (*characters)[c];
                const std::string at = where + ", character " + std::to_string(c + 1);
                CharIn holder;
                TextAt(character, "name", at, problems, &holder.name);
                if (const nlohmann::json* items = ArrayAt(character, "items", at, problems)) {
                    for (size_t i = 0; i < items->size(); ++i) {
                        const std::string itemAt = at + ", item " + std::to_string(i + 1);
                        ItemIn item;
                        TextAt((*items)[i], "name", itemAt, problems, &item.name);
                        TextAt((*items)[i], "description", itemAt, problems, &item.description);
                        holder.items.push_back(std::move(item));
                    }
                }
                acct.characters.push_back(std::move(holder));
            }
        }
        inventory.push_back(std::move(acct));
    }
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

AcctIn& AccountNamed(Inventory& inventory, const std::string& name)
{
    for (AcctIn& acct : inventory) {
        if (SameName(acct.name, name))
            return acct;
    }
    inventory.push_back({name, {}});
    return inventory.back();
}

CharIn& CharacterNamed(AcctIn& acct, const std::string& name)
{
    for (CharIn& holder : acct.characters) {
        if (SameName(holder.name, name))
            return holder;
    }
    acct.characters.push_back({name, {}});
    return acct.characters.back();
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
        AcctIn& acct = AccountNamed(inventory, row[0]);
        if (row[1].empty())
            continue;
        CharIn& holder = CharacterNamed(acct, row[1]);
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
    std::vector<const std::string*> characterNames;
    for (size_t a = 0; a < inventory.size(); ++a) {
        const AcctIn& acct = inventory[a];
        if (IsBlank(acct.name))
            problems.Add("account " + std::to_string(a + 1) + ": the name is blank");
        for (size_t other = 0; other < a; ++other) {
            if (SameName(inventory[other].name, acct.name)) {
                problems.Add("account " + Quoted(acct.name) + " appears twice");
                break;
            }
        }
        if (acct.characters.size() > static_cast<size_t>(Acct::kMaxChars))
            problems.Add("account " + Quoted(acct.name) + ": " +
                         std::to_string(acct.characters.size()) + " characters, at most " +
                         std::to_string(Acct::kMaxChars));
        for (const CharIn& holder : acct.characters) {
            if (IsBlank(holder.name))
                problems.Add("account " + Quoted(acct.name) + ": a character's name is blank");
            for (const std::string* seen : characterNames) {
                if (SameName(*seen, holder.name)) {
                    problems.Add("character " + Quoted(holder.name) + " appears twice");
                    break;
                }
            }
            characterNames.push_back(&holder.name);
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
    for (const AcctIn& acct : added) {
        AcctIn& target = AccountNamed(into, acct.name);
        for (const CharIn& holder : acct.characters) {
            CharIn& character = CharacterNamed(target, holder.name);
            character.items.insert(character.items.end(), holder.items.begin(), holder.items.end());
        }
    }
}

bool Build(const Inventory& inventory, VantryArray& table)
{
    for (const AcctIn& in : inventory) {
        Acct acct(CString(in.name));
        for (const CharIn& character : in.characters) {
            Char holder{CString(character.name)};
            for (const ItemIn& item : character.items)
                holder.AddItem(Item(CString(item.name), CString(item.description)));
            acct.AddChar(holder);
        }
        if (!table.Add(&acct))
            return false;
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
    std::stringstream text;
    text << file.rdbuf();
    Problems problems;
    const Inventory imported =
        format == "csv" ? ParseCsv(text.str(), problems) : ParseJson(text.str(), problems);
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

    Inventory result = imported;
    VantryArray current;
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
