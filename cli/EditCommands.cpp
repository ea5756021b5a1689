/*
 * Turns one chosen subcommand into one change of the inventory. The constructor binds the command
 * line to a shared request and pairs each subcommand with a Kind; Run, called after parsing, finds
 * the chosen pair, loads the data, hands the request to Apply and saves. Apply turns the names
 * into indexes through Records and calls the handler for the kind, which changes only the array in
 * memory. Handlers answer with an Outcome, so a refusal, a dry run or an edit that changed nothing
 * ends before the save.
 */
#include "EditCommands.h"

#include "EditRules.h"
#include "NameRule.h"
#include "ReadCommands.h"
#include "RecordEdits.h"
#include "ShownText.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <istream>
#include <iterator>
#include <ostream>

namespace cli
{

namespace
{

using Kind = EditCommands::Kind;

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

std::string Shown(const CString& stored)
{
    return ShownAsUtf8(stored).Bytes();
}

// What an edit did (`line`), or why it was refused (`refusal`); `changed` false when the
// records are as they were (a rename to the name it has).
struct Outcome {
    std::string line;
    // Run tells failure from success by this text alone, so a refusal must not be empty: an empty
    // one would pass for a finished edit.
    std::string refusal{};
    // True by default, so a handler that returns only a line counts as having changed something.
    bool changed = true;
};

Outcome Refused(std::string why)
{
    return {"", std::move(why), false};
}

// The records an edit names, found as the window shows them (rules::SameName); an item
// by its name (the first of that name) or as #N, its place from 1.
class Records
{
public:
    // Holds references to the array and to the names, so both must outlive this object.
    Records(VantryArray& accounts, const std::vector<std::string>& names)
        : m_accounts(accounts), m_names(names)
    {
    }

    // Finds as many as the names give; false with `why` set when one is not there.
    bool Find(std::string& why)
    {
        if (m_names.empty())
            return true;
        Acct* acct = rules::FindAccount(m_accounts, m_names[0]);
        if (!acct) {
            why = "no account named " + Quoted(m_names[0]);
            return false;
        }
        // The rules return a pointer while the edit layer addresses records by index, so the
        // account is found again by identity.
        for (int a = 0; a < m_accounts.GetCount(); ++a) {
            if (m_accounts[a] == acct)
                where.account = a;
        }
        // With only an account named, where.character stays -1, which Rename and Delete take to
        // mean the account itself.
        if (m_names.size() < 2)
            return true;
        Char* holder = rules::FindCharacter(*acct, m_names[1]);
        if (!holder) {
            why = "account " + Quoted(Shown(acct->GetName())) + " has no character named " +
                  Quoted(m_names[1]);
            return false;
        }
        for (int c = 0; c < acct->GetCount(); ++c) {
            if (acct->GetSingleChar(c) == holder)
                where.character = c;
        }
        if (m_names.size() < 3)
            return true;
        item = ItemNamed(*holder, m_names[2]);
        if (item < 0) {
            why = "character " + Quoted(Shown(holder->GetName())) + " has no item " +
                  (IsPlace(m_names[2]) ? m_names[2] : "named " + Quoted(m_names[2]));
            return false;
        }
        return true;
    }

    // Needs a successful Find with at least one name. It reads the record as it is now, so a
    // caller that wants the name from before an edit must take it before the edit.
    std::string AccountName() { return Shown(m_accounts[where.account]->GetName()); }
    // Needs a successful Find with at least two names; with one, where.character is still -1.
    Char& Character() { return edit::CharacterAt(m_accounts, where); }
    std::string CharacterName() { return Shown(Character().GetName()); }
    std::string ItemName() { return Shown(Character().GetSingleItem(item)->GetName()); }
    // "Al\Bob", as the transfer dialog shows a character.
    std::string Path() { return AccountName() + "\\" + CharacterName(); }

    edit::Where where{-1, -1};
    // Counted from 0, unlike the #N that is typed, and -1 until a third name has been found.
    int item = -1;

private:
    static bool IsPlace(const std::string& name)
    {
        // "#3" is a place, while "#", "#3a" and "Sword" are names: at least one character must
        // follow the sign, and nothing but digits.
        return name.size() > 1 && name[0] == '#' &&
               name.find_first_not_of("0123456789", 1) == std::string::npos;
    }

    static int ItemNamed(Char& holder, const std::string& name)
    {
        // The place form wins over the name, so an item that is really called "#2" can be reached
        // only by its own place.
        if (IsPlace(name)) {
            const std::string digits = name.substr(1);
            // Nine digits are at most 999999999, which fits an int, so std::stoi cannot throw
            // here. Longer text counts as an item that is not there, leading zeros included.
            if (digits.size() > 9)
                return -1;
            const int place = std::stoi(digits);
            // With three items, #1 gives 0 and #3 gives 2, while #0 and #4 give -1.
            return place >= 1 && place <= holder.GetCount() ? place - 1 : -1;
        }
        for (int i = 0; i < holder.GetCount(); ++i) {
            if (rules::SameName(holder.GetSingleItem(i)->NameView(), name))
                return i;
        }
        return -1;
    }

    VantryArray& m_accounts;
    const std::vector<std::string>& m_names;
};

std::string Why(const edit::Verdict& verdict)
{
    return verdict ? verdict->text : std::string();
}

// A typed name as the name dialogs take it, or a refusal when it is blank.
bool TakeName(const std::string& typed, CString& name, Outcome& refusal)
{
    // Trimming before the test makes a name of nothing but blanks count as empty. The out
    // parameter is overwritten even when the name is refused, so callers return at once on false.
    name = edit::Trimmed(CString(typed));
    if (!name.IsEmpty())
        return true;
    refusal = Refused("the name is blank");
    return false;
}

Outcome NewAccount(VantryArray& accounts, const EditRequest& request)
{
    Outcome refusal;
    CString name;
    if (!TakeName(request.names[0], name, refusal))
        return refusal;
    if (const edit::Verdict no = edit::RefuseNewAccount(accounts, name.Bytes()))
        return Refused(Why(no));
    Acct account(name);
    // A negative index from the edit layer means that nothing was added; 0 is a valid place.
    if (edit::AddAccount(accounts, account) < 0)
        return Refused("there is not enough memory");
    return {"created account " + Quoted(name.Bytes())};
}

Outcome NewCharacter(VantryArray& accounts, Records& records, const EditRequest& request)
{
    Outcome refusal;
    CString name;
    if (!TakeName(request.names[1], name, refusal))
        return refusal;
    // Only the account was looked up, so where.character is still -1 here and the new name comes
    // from the request.
    const int account = records.where.account;
    if (const edit::Verdict no = edit::RefuseNewCharacter(accounts, account, name.Bytes()))
        return Refused(Why(no));
    if (edit::AddCharacter(accounts, account, Char(name)) < 0)
        return Refused("there is not enough memory");
    return {"created character " + Quoted(name.Bytes()) + " in account " +
            Quoted(records.AccountName())};
}

Outcome AddItem(VantryArray& accounts, Records& records, const EditRequest& request)
{
    Outcome refusal;
    CString name;
    if (!TakeName(request.names[2], name, refusal))
        return refusal;
    // A missing --desc becomes an empty text and still goes through EnteredItem, so both cases are
    // entered in the same way.
    const Item item = edit::EnteredItem(name, CString(request.description.value_or("")));
    const int place = edit::AddItem(accounts, records.where, item);
    if (place < 0)
        return Refused("there is not enough memory");
    // The index is turned into the place a later command accepts as ITEM: index 4 is told as #5.
    return {"added item " + Quoted(name.Bytes()) + " to " + records.Path() + " as #" +
            std::to_string(place + 1)};
}

Outcome EditItem(VantryArray& accounts, Records& records, const EditRequest& request)
{
    // A reference into the array, not a copy: all that is needed from the old item must be taken
    // before SetItem replaces it.
    const Item& before = *records.Character().GetSingleItem(records.item);
    CString name = before.GetName();
    Outcome refusal;
    // An option left out differs from an empty one: without --name the old name stays, while an
    // empty --name is refused as blank.
    if (request.newName && !TakeName(*request.newName, name, refusal))
        return refusal;
    // Item Details gives back a description that only ever held the blank as no text.
    CString description = before.GetDesc();
    if (request.description)
        description = CString(*request.description);
    const std::string old = records.ItemName();
    // Starting from a copy keeps whatever Edit does not set.
    Item after(before);
    // The item EnteredItem makes is used only for its description and then dropped.
    after.Edit(name, edit::EnteredItem(name, description).GetDesc());
    edit::SetItem(accounts, records.where, records.item, after);
    return {"edited item " + Quoted(old) + " (#" + std::to_string(records.item + 1) + ") of " +
            records.Path()};
}

Outcome RemoveItem(VantryArray& accounts, Records& records)
{
    // Read before the removal; afterwards the same index belongs to the next item or to none.
    const std::string name = records.ItemName();
    edit::RemoveItems(accounts, records.where, {records.item});
    return {"removed item " + Quoted(name) + " (#" + std::to_string(records.item + 1) +
            ") from " + records.Path()};
}

Outcome DuplicateItem(VantryArray& accounts, Records& records)
{
    const std::string name = records.ItemName();
    if (!edit::DuplicateItems(accounts, records.where, {records.item}))
        return Refused("there is not enough memory");
    // The copy goes last, so the new count is its place: after five items it is #6.
    return {"duplicated item " + Quoted(name) + " of " + records.Path() + " as #" +
            std::to_string(records.Character().GetCount())};
}

Outcome MoveItem(VantryArray& accounts, Records& records, const EditRequest& request)
{
    // The target goes through the same lookup with two names, so a missing account or character is
    // refused in the same words as for the source.
    Records destination(accounts, request.to);
    std::string why;
    if (!destination.Find(why))
        return Refused(why);
    // The indexes found are compared, not the typed names, since two spellings could lead to the
    // same character.
    if (destination.where.account == records.where.account &&
        destination.where.character == records.where.character)
        return Refused("the item is in " + records.Path() + " already");
    if (const edit::Verdict no = edit::RefuseMove(accounts, 1, destination.where,
                                                  "were to move to it"))
        return Refused(Why(no));
    // The item's name must be read before the move, while records.item still points at it. The
    // paths in the message are built afterwards, which relies on the move leaving the account and
    // character indexes alone.
    const std::string name = records.ItemName();
    if (!edit::MoveItems(accounts, records.where, {records.item}, destination.where))
        return Refused("there is not enough memory");
    return {"moved item " + Quoted(name) + " from " + records.Path() + " to " +
            destination.Path()};
}

Outcome Rename(VantryArray& accounts, Records& records, const EditRequest& request)
{
    Outcome refusal;
    CString name;
    if (!TakeName(request.to[0], name, refusal))
        return refusal;
    // One command serves both levels: "rename Al --to Bo" renames the account Al, and "rename Al
    // Bob --to Bo" the character Bob in it.
    const bool ofAccount = records.where.character < 0;
    const std::string old = ofAccount ? records.AccountName() : records.CharacterName();
    // The stored name is what the new one is compared with; `old` is the converted text for
    // messages, taken before the rename.
    const CString current = ofAccount ? accounts[records.where.account]->GetName()
                                      : records.Character().GetName();
    const char* what = ofAccount ? "account " : "character ";
    // Answered before the rules are asked. With no refusal and `changed` false, Run prints the
    // line, skips the save and still returns kDone.
    if (name == current)
        return {what + Quoted(old) + " has that name already", "", false};
    const edit::Verdict no =
        ofAccount ? edit::RefuseAccountName(accounts, records.where.account, name.Bytes())
                  : edit::RefuseCharacterName(accounts, records.where, name.Bytes());
    if (no)
        return Refused(Why(no));
    edit::Rename(accounts, records.where, name);
    return {"renamed " + std::string(what) + Quoted(old) + " to " + Quoted(name.Bytes())};
}

Outcome Delete(VantryArray& accounts, Records& records)
{
    if (records.where.character < 0) {
        // Name and count are read before the removal, since the index no longer stands for this
        // account afterwards.
        const std::string name = records.AccountName();
        const int characters = accounts[records.where.account]->GetCount();
        edit::RemoveAccounts(accounts, {records.where.account});
        return {"deleted account " + Quoted(name) + " with " + std::to_string(characters) +
                " character(s)"};
    }
    // As for an account, the message's parts are gathered while the character is still there.
    const std::string path = records.Path();
    const int items = records.Character().GetCount();
    edit::RemoveCharacters(accounts, records.where.account, {records.where.character});
    return {"deleted character " + path + " with " + std::to_string(items) + " item(s)"};
}

Outcome Apply(Kind kind, VantryArray& accounts, const EditRequest& request)
{
    // A new account names no record that exists already, so there is nothing to look up.
    if (kind == Kind::newAccount)
        return NewAccount(accounts, request);
    // New Character names only the account; the others name what they change.
    std::vector<std::string> found = request.names;
    // The last name is the record to be made and would not be found. "add Al Bob Sword" looks up
    // Al and Bob, and AddItem reads Sword from the request.
    if (kind == Kind::newCharacter || kind == Kind::add)
        found.pop_back();
    Records records(accounts, found);
    std::string why;
    if (!records.Find(why))
        return Refused(why);
    switch (kind) {
    case Kind::newCharacter:
        return NewCharacter(accounts, records, request);
    case Kind::add:
        return AddItem(accounts, records, request);
    case Kind::edit:
        return EditItem(accounts, records, request);
    case Kind::remove:
        return RemoveItem(accounts, records);
    case Kind::duplicate:
        return DuplicateItem(accounts, records);
    case Kind::move:
        return MoveItem(accounts, records, request);
    case Kind::rename:
        return Rename(accounts, records, request);
    // Only erase arrives here, as newAccount has returned above and the other kinds have their
    // cases. A kind added without a case of its own would delete what it names.
    default:
        return Delete(accounts, records);
    }
}

void AddWriteFlags(CLI::App* command, WriteOptions& options)
{
    command->add_flag("--dry-run", options.dryRun, "say what would change and write nothing");
    command->add_flag("--no-backup", options.withoutBackup,
                      "write even when no backup of the data file can be kept");
}

} // namespace

// The parser writes straight into m_request, so this object must stay alive and in place from here
// until Run is over; a copy's options would still be bound to the first object's members. One
// request can serve all the subcommands because Run carries out only one.
EditCommands::EditCommands(CLI::App& app)
{
    auto& names = m_request.names;
    // The records named fill one list in order; each command takes exactly its own.
    const auto named = [&](CLI::App* command, const char* shown, const char* help, int least,
                           int most) {
        // The parser enforces these counts, which is why the handlers index names[0] to names[2]
        // without checking the size.
        command->add_option("names", names, help)
            ->required()
            ->expected(least, most)
            ->type_name(shown);
    };

    CLI::App* newAccount = app.add_subcommand("new-account", "create an account");
    named(newAccount, "NAME", "its name", 1, 1);
    CLI::App* newCharacter =
        app.add_subcommand("new-character", "create a character in an account");
    named(newCharacter, "ACCOUNT NAME", "the account and the new character's name", 2, 2);
    CLI::App* addItem = app.add_subcommand(
        "add", "add an item to a character, after its last one (--desc - reads it from standard "
               "input)");
    named(addItem, "ACCOUNT CHARACTER ITEM", "the character and the item's name", 3, 3);
    addItem->add_option("--desc", m_request.description, "the item's description")
        ->type_name("TEXT");
    CLI::App* editItem = app.add_subcommand(
        "edit", "change an item's name or description (ITEM: its name, or #N for its place)");
    named(editItem, "ACCOUNT CHARACTER ITEM", "the item", 3, 3);
    editItem->add_option("--name", m_request.newName, "its new name")->type_name("NEW");
    editItem->add_option("--desc", m_request.description, "its new description (-: read it)")
        ->type_name("TEXT");
    CLI::App* removeItem = app.add_subcommand("remove", "remove an item from its character");
    named(removeItem, "ACCOUNT CHARACTER ITEM", "the item", 3, 3);
    CLI::App* duplicate = app.add_subcommand(
        "duplicate", "add a copy of an item to its character, after the last one");
    named(duplicate, "ACCOUNT CHARACTER ITEM", "the item", 3, 3);
    CLI::App* move =
        app.add_subcommand("move", "move an item to the end of another character's items");
    named(move, "ACCOUNT CHARACTER ITEM", "the item", 3, 3);
    // Exactly two values, so MoveItem's lookup reaches a character whenever it succeeds. Rename
    // binds the same list with exactly one value and reads it as to[0].
    move->add_option("--to", m_request.to, "the account and character it goes to")
        ->required()
        ->expected(2)
        ->type_name("ACCOUNT CHARACTER");
    CLI::App* rename = app.add_subcommand("rename", "rename an account, or a character of it");
    named(rename, "ACCOUNT [CHARACTER]", "the account, or its character", 1, 2);
    rename->add_option("--to", m_request.to, "the new name")->required()->expected(1)->type_name(
        "NEW");
    CLI::App* erase = app.add_subcommand(
        "delete", "delete an account, or a character of it, with everything it holds");
    named(erase, "ACCOUNT [CHARACTER]", "the account, or its character", 1, 2);

    // The first element spells out std::pair so that the list's type can be deduced; the others
    // may then be plain braces. A subcommand left out of this table would still parse, but Run
    // would not find it.
    for (auto [command, kind] :
         {std::pair{newAccount, Kind::newAccount}, {newCharacter, Kind::newCharacter},
          {addItem, Kind::add}, {editItem, Kind::edit}, {removeItem, Kind::remove},
          {duplicate, Kind::duplicate}, {move, Kind::move}, {rename, Kind::rename},
          {erase, Kind::erase}}) {
        AddWriteFlags(command, m_request.options);
        m_commands.emplace_back(command, kind);
    }
}

std::optional<int> EditCommands::Run(const std::string& dataFile, std::istream& in,
                                     std::ostream& out, std::ostream& err)
{
    Kind kind{};
    CLI::App* chosen = nullptr;
    // A subcommand converts to true only once it has been parsed, so the parse must come before
    // Run.
    for (const auto& [command, commandKind] : m_commands) {
        if (*command) {
            chosen = command;
            kind = commandKind;
        }
    }
    if (!chosen)
        return std::nullopt;
    // Settled before standard input is read or the file is locked; an edit with neither option
    // would have nothing to change.
    if (kind == Kind::edit && !m_request.newName && !m_request.description) {
        err << "hoardwell: edit: say --name, --desc or both\n";
        return kUsage;
    }
    // An absent description does not equal "-", so this needs no test of its own. The input is
    // read to its end, line breaks included, and before the lock is taken, so waiting for it keeps
    // no other writer out.
    if (m_request.description == "-") {
        m_request.description =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    const WriteOptions& options = m_request.options;
    VantryArray accounts;
    // Declared after the array it works on, so it is destroyed before it.
    OpenInventory file(accounts, dataFile);
    // The lock comes before the load, so what was read is still current at the save as far as
    // other writers take the same lock. A dry run saves nothing and takes no lock.
    if (!options.dryRun) {
        if (const int status = LockForWriting(file, err); status != kDone)
            return status;
    }
    if (const int status = LoadForChange(file, !options.dryRun, err); status != kDone)
        return status;
    const Outcome outcome = Apply(kind, accounts, m_request);
    if (!outcome.refusal.empty()) {
        err << "hoardwell: " << outcome.refusal << "\nhoardwell: nothing was written\n";
        return kBadInput;
    }
    // "would have" goes only before a change that was held back: a dry run says "would have added
    // item ...", but a rename to the same name gives its plain line with or without --dry-run.
    if (options.dryRun || !outcome.changed) {
        out << (options.dryRun && outcome.changed ? "would have " : "") << outcome.line
            << "; nothing was written\n";
        return kDone;
    }
    if (const int status = SaveWritten(file, options, err); status != kDone)
        return status;
    // Printed only after the save has succeeded, so the line does not claim a change the file
    // lacks.
    out << outcome.line << "\n";
    return kDone;
}

} // namespace cli
