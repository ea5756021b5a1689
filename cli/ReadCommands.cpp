#include "ReadCommands.h"

#include "Counts.h"
#include "HeldBytes.h"
#include "InventoryWalk.h"
#include "NameRule.h"
#include "RowOutput.h"
#include "ShownText.h"
#include "VantryArray.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <sys/stat.h>

namespace cli
{

namespace
{

std::string Shown(const CString& name)
{
    return ShownAsUtf8(name).Bytes();
}

// Where it lies when it is plain ASCII, as most names are: a search may print every item.
std::string_view ShownView(std::string_view name, std::string& shown)
{
    if (HasOnlyAscii(name))
        return name;
    // The view returned points into `shown`, which the next name that is not ASCII overwrites, so
    // it must be used before the next call with the same buffer.
    shown = Shown(CString(std::string(name)));
    return shown;
}

// A missing data file is reported, never created.
bool DataFileExists(const std::string& dataFile, std::ostream& err)
{
    struct stat info {
    };
    if (::stat(dataFile.c_str(), &info) == 0)
        return true;
    err << "hoardwell: " << dataFile << ": no such data file\n";
    return false;
}

} // namespace

bool LoadForReading(const std::string& dataFile, VantryArray& table, std::ostream& err)
{
    if (!DataFileExists(dataFile, err))
        return false;
    if (table.LoadData(dataFile.c_str()) == 1)
        return true;
    SayWhyNotRead(dataFile, table, err);
    return false;
}

void SayWhyNotRead(const std::string& dataFile, const VantryArray& table, std::ostream& err)
{
    SayWhyNotRead(dataFile, table.GetLoadProblem(), table.GetLoadProblemReason(), table.GetCount(),
                  err);
}

void SayWhyNotRead(const std::string& dataFile, VantryArray::LoadProblem problem,
                   const CString& reason, int accountsRead, std::ostream& err)
{
    if (problem == VantryArray::loadUnreadable) {
        err << "hoardwell: " << dataFile << " could not be read: " << reason.GetString() << "\n";
    } else {
        err << "hoardwell: " << dataFile << " is damaged: " << accountsRead
            << " account(s) were read\n";
    }
}

namespace
{

// A command's rows, held until the file was read whole: a damaged file prints nothing, and
// a file read again starts them afresh.
class HeldRows
{
public:
    HeldRows(RowFormat format, std::vector<std::string> keys)
        : m_format(format), m_keys(std::move(keys))
    {
        Restart();
    }
    RowOutput& Rows() { return *m_rows; }
    void Restart()
    {
        m_rows.reset();
        m_held.Clear();
        m_rows.emplace(m_stream, m_format, m_keys);
    }
    bool Wrote() const { return m_rows->Wrote(); }
    // Ends the rows and writes them out.
    bool SendTo(std::ostream& out)
    {
        m_rows.reset();
        return m_held.SendTo(out) && out.flush();
    }

private:
    RowFormat m_format;
    std::vector<std::string> m_keys;
    exchange::HeldBytes m_held;
    std::ostream m_stream{&m_held};
    std::optional<RowOutput> m_rows;
};

// Reads the data file record by record for a command. A missing file is reported, never
// created; a damaged or unreadable one is reported (with how much was read) and answers
// false. *read says what the file held (nothing, for a missing one).
bool WalkForReading(const std::string& dataFile, StoredVisitor& visitor, std::ostream& err,
                    VantryArray::StoredCounts* read = nullptr)
{
    if (!DataFileExists(dataFile, err))
        return false;
    const VantryArray::StoredCounts walked = VantryArray::WalkStored(dataFile.c_str(), visitor);
    if (read)
        *read = walked;
    if (walked.complete)
        return true;
    SayWhyNotRead(dataFile, walked.problem, walked.reason, walked.accounts, err);
    return false;
}

bool SendRows(HeldRows& rows, std::ostream& out, std::ostream& err)
{
    if (rows.SendTo(out))
        return true;
    err << "hoardwell: standard output: the rows could not be written completely\n";
    return false;
}

// The names of the accounts, of the characters of the first account named so, or of the
// items of that account's first character named so, as the file holds them.
class ListedNames : public StoredVisitor
{
public:
    ListedNames(const std::string& account, const std::string& character, HeldRows& rows)
        : m_account(rules::NameKey(account)), m_character(rules::NameKey(character)),
          m_byAccount(!account.empty()), m_byCharacter(!character.empty()), m_rows(rows)
    {
    }
    Texts Wanted() const override { return m_byCharacter ? Texts::items : Texts::names; }
    void Restarted() override
    {
        m_rows.Restart();
        m_accountFound = m_characterFound = m_inAccount = m_inCharacter = false;
    }
    void Account(std::string_view name, int) override
    {
        m_inCharacter = false;
        m_inAccount =
            m_byAccount && !m_accountFound && !name.empty() && rules::NameKey(name) == m_account;
        m_accountFound = m_accountFound || m_inAccount;
        if (!m_byAccount)
            m_rows.Rows().Row(Shown(CString(std::string(name))));
    }
    void Character(std::string_view name, int) override
    {
        if (!m_inAccount)
            return;
        if (!m_byCharacter) {
            m_rows.Rows().Row(Shown(CString(std::string(name))));
            return;
        }
        m_inCharacter = !m_characterFound && !name.empty() && rules::NameKey(name) == m_character;
        m_characterFound = m_characterFound || m_inCharacter;
    }
    void Item(std::string_view name, std::string_view) override
    {
        if (m_inCharacter)
            m_rows.Rows().Row(ShownView(name, m_shown));
    }
    bool AccountFound() const { return m_accountFound; }
    bool CharacterFound() const { return m_characterFound; }

private:
    const std::string m_account;
    const std::string m_character;
    const bool m_byAccount;
    const bool m_byCharacter;
    HeldRows& m_rows;
    bool m_accountFound = false;
    bool m_characterFound = false;
    bool m_inAccount = false;
    bool m_inCharacter = false;
    std::string m_shown;
};

// Every item that is a hit, in the file's order, under its account and character.
class SearchHits : public StoredVisitor
{
public:
    SearchHits(const SearchKeyword& word, bool inDescriptions, bool matchCase, HeldRows& rows)
        : m_word(word), m_inDescriptions(inDescriptions), m_matchCase(matchCase), m_rows(rows)
    {
    }
    Texts Wanted() const override { return Texts::items; }
    void Restarted() override { m_rows.Restart(); }
    void Account(std::string_view name, int) override { m_account.assign(name); }
    void Character(std::string_view name, int) override
    {
        m_character.assign(name);
        m_led = false;
    }
    void Item(std::string_view name, std::string_view desc) override
    {
        if (name.empty() || !IsSearchHit(name, desc, m_word, m_inDescriptions, m_matchCase))
            return;
        if (!m_led) {
            // The account and character are written once for the hits that follow.
            m_rows.Rows().Lead({Shown(CString(m_account)), Shown(CString(m_character))});
            m_led = true;
        }
        m_rows.Rows().Row(ShownView(name, m_shown));
    }

private:
    const SearchKeyword& m_word;
    const bool m_inDescriptions;
    const bool m_matchCase;
    HeldRows& m_rows;
    std::string m_account;
    std::string m_character;
    bool m_led = false;
    std::string m_shown;
};

} // namespace

int List(const std::string& dataFile, const std::string& account, const std::string& character,
         RowFormat format, std::ostream& out, std::ostream& err)
{
    // The file is read a record at a time: only the names printed are kept.
    HeldRows rows(format, {"name"});
    ListedNames names(account, character, rows);
    if (!WalkForReading(dataFile, names, err))
        return kBadInput;
    if (!account.empty() && !names.AccountFound()) {
        err << "hoardwell: no account named \"" << account << "\"\n";
        return kBadInput;
    }
    if (!character.empty() && !names.CharacterFound()) {
        err << "hoardwell: account \"" << account << "\" has no character named \"" << character
            << "\"\n";
        return kBadInput;
    }
    return SendRows(rows, out, err) ? kDone : kBadInput;
}

int Search(const std::string& dataFile, const std::string& keyword, bool inDescriptions,
           bool matchCase, RowFormat format, std::ostream& out, std::ostream& err)
{
    CString trimmed(keyword.c_str());
    trimmed.TrimLeft();
    trimmed.TrimRight();
    if (trimmed.IsEmpty()) {
        err << "hoardwell: the keyword is blank\n";
        return kUsage;
    }
    const SearchKeyword word(trimmed);
    // Matched as the file is read, a record at a time: only the hits' rows are kept.
    HeldRows rows(format, {"account", "character", "item"});
    SearchHits hits(word, inDescriptions, matchCase, rows);
    if (!WalkForReading(dataFile, hits, err))
        return kBadInput;
    const bool found = rows.Wrote();
    if (!SendRows(rows, out, err))
        return kBadInput;
    return found ? kDone : kNothingFound;
}

int Check(const std::string& dataFile, std::ostream& out, std::ostream& err)
{
    // Counted a record at a time, with every check a load makes: nothing of the inventory
    // is kept.
    StoredVisitor counting;
    VantryArray::StoredCounts read;
    const bool complete = WalkForReading(dataFile, counting, err, &read);
    out << text::InventoryCounts(read.accounts, read.characters, read.items) << "\n";
    return complete ? kDone : kBadInput;
}

} // namespace cli
