#include "CsvInventoryReader.h"

#include "AccountsAhead.h"
#include "ImportFormats.h"
#include "ImportInput.h"
#include "InventoryRules.h"
#include "ItemColumns.h"
#include "VantryArray.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace exchange
{

namespace
{

constexpr std::size_t kFields = 4;
// The header's fields are compared, never kept whole; a first row longer than this cannot
// be the header, however its fields are quoted or spaced, and its reading stops there (an
// input that never ends is refused at once).
constexpr std::size_t kLongestHeaderField = 16;
constexpr std::uint64_t kLongestHeaderRow = 256;
constexpr char kNotTheHeader[] = "the first row is not Account,Character,Item,Description";

// The fewest bytes a row with an item takes: a,b,c,<line break>
constexpr std::uint64_t kShortestItemRow = 7;

struct CsvStop {
    std::string message;
};

constexpr bool EndsUnquoted(char byte)
{
    return byte == ',' || byte == '\r' || byte == '\n' || byte == '"';
}

// How many bytes from the start belong to a field without quotes: sixteen at a time where
// the processor compares sixteen bytes at once.
std::size_t UnquotedRun(const char* bytes, std::size_t length)
{
    std::size_t at = 0;
#ifdef __SSE2__
    const __m128i comma = _mm_set1_epi8(','), cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n'), quote = _mm_set1_epi8('"');
    for (; at + 16 <= length; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i ends =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, comma), _mm_cmpeq_epi8(chunk, cr)),
                         _mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, quote)));
        if (const int mask = _mm_movemask_epi8(ends))
            return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (at < length && !EndsUnquoted(bytes[at]))
        ++at;
    return at;
}

// One row's first four fields (more are counted, not kept).
struct Row {
    std::array<std::string, kFields> fields;
    std::size_t count = 0;
    bool blank = false; // nothing but white space
    InputPlace place;   // the line it begins on (a quoted field may go on over more)
};

class CsvRowReader
{
public:
    explicit CsvRowReader(ImportInput& input) : m_in(input) {}

    // The next row; false at the end of the input. Fields of the header (the first row)
    // are kept to their first bytes only.
    bool NextRow(Row& row, bool header)
    {
        if (m_in.Peek() == ImportInput::kEnd)
            return false;
        m_rowEnd = header ? m_in.Offset() + kLongestHeaderRow : UINT64_MAX;
        row.place = {m_in.Place().line, 0};
        row.count = 0;
        bool quotedAny = false;
        Ending ending;
        do {
            std::string* field = row.count < kFields ? &row.fields[row.count] : nullptr;
            if (field)
                field->clear();
            bool quoted = false;
            ending = Field(field, header ? kLongestHeaderField : std::string::npos, quoted);
            quotedAny = quotedAny || quoted;
            ++row.count;
        } while (ending == Ending::comma);
        row.blank = row.count == 1 && !quotedAny && row.fields[0].empty();
        return true;
    }

    // A row as an export writes it: four fields, each in quotes without a doubled quote or
    // a blank around it, then a line break, all in the bytes read in. Passed over, its fields
    // left where the input holds them until it is next read from, and its start marked
    // (ImportInput::Mark). False, passing over nothing, for any other row: it is then read
    // as any other.
    bool QuotedRow(std::array<std::string_view, kFields>& fields)
    {
        const std::size_t available = m_in.Available();
        const char* const start = m_in.Data();
        const char* const end = start + available;
        const char* at = start;
        for (std::size_t i = 0; i < kFields; ++i) {
            if (at == end || *at != '"')
                return false;
            ++at;
            const auto* quote =
                static_cast<const char*>(std::memchr(at, '"', static_cast<std::size_t>(end - at)));
            if (!quote || quote + 1 == end)
                return false;
            fields[i] = std::string_view(at, static_cast<std::size_t>(quote - at));
            at = quote + 1;
            if (i + 1 < kFields && *at == ',')
                ++at;
            else if (i + 1 == kFields && *at == '\n')
                ++at;
            else if (i + 1 == kFields && *at == '\r' && at + 1 != end && at[1] == '\n')
                at += 2;
            else
                return false;
        }
        m_in.Mark();
        m_in.Advance(static_cast<std::size_t>(at - start));
        return true;
    }

    [[noreturn]] void Malformed(const char* what) const
    {
        throw CsvStop{"malformed CSV at " + m_in.Where() + ": " + what};
    }

private:
    enum class Ending { comma, row };

    void SkipBlanks()
    {
        while (m_in.Peek() == ' ' || m_in.Peek() == '\t') {
            m_in.Next();
            StillInTheRow();
        }
    }

    // Only the header's row has an end.
    void StillInTheRow() const
    {
        if (m_in.Offset() > m_rowEnd)
            throw CsvStop{kNotTheHeader};
    }

    // Appends up to what the field may keep.
    static void Keep(std::string* field, std::size_t limit, const char* bytes, std::size_t count)
    {
        if (!field || field->size() >= limit)
            return;
        field->append(bytes, std::min(count, limit - field->size()));
    }

    Ending Field(std::string* field, std::size_t limit, bool& quoted)
    {
        SkipBlanks();
        if (m_in.Peek() == '"') {
            quoted = true;
            m_in.Next();
            Quoted(field, limit);
            SkipBlanks();
        } else {
            Unquoted(field, limit);
        }
        const int next = m_in.Peek();
        if (next == ',') {
            m_in.Next();
            return Ending::comma;
        }
        if (next == '\r') {
            m_in.Next();
            if (m_in.Peek() == '\n')
                m_in.Next();
            return Ending::row;
        }
        if (next == '\n')
            m_in.Next();
        else if (next != ImportInput::kEnd)
            Malformed("more follows the quote that closes a field");
        return Ending::row;
    }

    void Quoted(std::string* field, std::size_t limit)
    {
        for (;;) {
            const std::size_t available = m_in.Available();
            if (available == 0)
                Malformed("a field not closed by its quote before the end of the file");
            const char* bytes = m_in.Data();
            const void* quote = std::memchr(bytes, '"', available);
            const std::size_t run =
                quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - bytes)
                      : available;
            Keep(field, limit, bytes, run);
            m_in.Advance(run);
            StillInTheRow();
            if (run == available)
                continue;
            m_in.Next(); // a quote: doubled, it stands for one; else it closes the field
            if (m_in.Peek() != '"')
                return;
            Keep(field, limit, "\"", 1);
            m_in.Next();
        }
    }

    void Unquoted(std::string* field, std::size_t limit)
    {
        std::size_t trailingBlanks = 0;
        for (;;) {
            const std::size_t available = m_in.Available();
            if (available == 0)
                break;
            const char* bytes = m_in.Data();
            const std::size_t run = UnquotedRun(bytes, available);
            std::size_t blanks = 0; // at the end of this run
            while (blanks < run &&
                   (bytes[run - 1 - blanks] == ' ' || bytes[run - 1 - blanks] == '\t'))
                ++blanks;
            trailingBlanks = blanks == run ? trailingBlanks + blanks : blanks;
            Keep(field, limit, bytes, run);
            m_in.Advance(run);
            StillInTheRow();
            if (run == available)
                continue;
            if (bytes[run] == '"')
                Malformed("a quote inside an unquoted field");
            break;
        }
        // Blanks around a field without quotes are not part of it.
        if (field)
            field->resize(field->size() - std::min(trailingBlanks, field->size()));
    }

    ImportInput& m_in;
    std::uint64_t m_rowEnd = UINT64_MAX;
};

// The first field of the line at `at`, as an export writes it (in quotes) or without
// quotes: enough to tell one account's rows from the next one's.
std::string_view FirstField(const char* at, const char* end)
{
    if (at < end && *at == '"') {
        const void* quote = std::memchr(at + 1, '"', static_cast<std::size_t>(end - at - 1));
        return quote ? std::string_view(at + 1, static_cast<std::size_t>(
                                                    static_cast<const char*>(quote) - at - 1))
                     : std::string_view();
    }
    const void* comma = std::memchr(at, ',', static_cast<std::size_t>(end - at));
    return comma ? std::string_view(at,
                                    static_cast<std::size_t>(static_cast<const char*>(comma) - at))
                 : std::string_view();
}

// The offset of the first line in [from, until) whose fields (as `fieldsOf` takes them
// from a line's start) begin something, as `begins` answers against the line before's;
// nothing where none does. A line cut by the end of the bytes read in at once is passed
// over: the inventory's reader reads what it begins.
template <typename FieldsOf, typename Begins>
std::optional<std::uint64_t> FindLine(ImportInput& input, std::uint64_t from, std::uint64_t until,
                                      FieldsOf fieldsOf, Begins begins)
{
    std::string before; // the fields of the line before
    return FindAccount(
        input, from, until,
        [&](const char* data, const char* end, std::uint64_t base) -> std::optional<std::uint64_t> {
            bool known = false; // the line before lies whole in these bytes
            const char* at = data;
            while (const void* lineBreak =
                       std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
                const char* const line = static_cast<const char*>(lineBreak) + 1;
                const std::uint64_t offset = base + static_cast<std::uint64_t>(line - data);
                const std::string_view fields = fieldsOf(line, end);
                if (offset >= until || (known && !fields.empty() && begins(fields, before)))
                    return offset;
                before.assign(fields);
                known = !fields.empty();
                at = line;
            }
            return std::nullopt;
        });
}

// Where an account's rows begin: a line whose first field differs from the line before's.
std::optional<std::uint64_t> FindAccountRows(ImportInput& input, std::uint64_t from,
                                             std::uint64_t until)
{
    return FindLine(
        input, from, until, FirstField,
        [](std::string_view field, const std::string& before) { return field != before; });
}

// The account's and the character's fields that begin the line at `at`, with the comma
// after them, as an export writes them ("A","C",), or nothing.
std::string_view HolderFields(const char* at, const char* end)
{
    const char* field = at;
    for (int i = 0; i < 2; ++i) {
        if (field >= end || *field != '"')
            return {};
        const void* quote = std::memchr(field + 1, '"', static_cast<std::size_t>(end - field - 1));
        if (!quote)
            return {};
        field = static_cast<const char*>(quote) + 1;
        if (field >= end || *field != ',')
            return {};
        ++field;
    }
    return std::string_view(at, static_cast<std::size_t>(field - at));
}

// Where a run of one character's items begins: a line that goes on with the account and
// the character of the line before.
std::optional<std::uint64_t> FindItemRows(ImportInput& input, std::uint64_t from,
                                          std::uint64_t until)
{
    return FindLine(
        input, from, until, HolderFields,
        [](std::string_view holder, const std::string& before) { return holder == before; });
}

// A reader ahead of a run of one character's items, from the row that is next: each row of
// the same account and character as the first, with an item and four fields, to the first
// that begins at `until` or later.
void ReadItemRows(ImportInput& input, std::uint64_t until, AccountsRead& read)
{
    CsvRowReader reader(input);
    Row row;
    std::array<std::string_view, kFields> f;
    std::string account, character;
    AcctIn texts; // where the items' texts are kept
    try {
        for (;;) {
            const std::uint64_t rowStart = input.Offset();
            const InputPlace rowPlace = input.Place();
            read.end = rowStart;
            read.endPlace = rowPlace;
            if (!read.items.empty() && rowStart >= until)
                break;
            if (!reader.QuotedRow(f)) {
                if (!reader.NextRow(row, false) || row.blank || row.count != kFields)
                    break;
                for (std::size_t i = 0; i < kFields; ++i)
                    f[i] = row.fields[i];
            }
            if (read.items.empty()) {
                account = f[0];
                character = f[1];
            }
            if (f[0] != account || f[1] != character || f[1].empty() || f[2].empty())
                break;
            read.items.push_back(
                texts.Keep(f[2], f[3].empty() ? std::string_view(Item::kBlankDesc) : f[3]));
            if (IsSpokenOf(read.items.back()))
                read.itemPlaces.push_back({read.items.size() - 1, {rowPlace.line, 0}});
        }
    } catch (...) {
        // The row that could not be read is the inventory's reader's to meet.
    }
    read.texts = std::move(texts.texts);
}

// A reader of rows ahead (AccountsAhead): where it ends, and what it read.
struct RowsAhead {
    std::uint64_t until;
    const std::function<bool()>& goOn;
    AccountsRead& read;
};

// Reads the rows into the inventory; with `ahead`, as a reader ahead, from an account's
// first row (the header passed) to the first account whose rows begin at `until` or later,
// ending before the account of any row it would do more with than read. Reads a long
// regular file's accounts ahead as `how` says, taking them where an account's rows begin.
void ReadRows(ImportInput& input, AccountList& inventory, ImportProblems& problems,
              const AccountRead& accountRead, const ReadAhead& how, RowsAhead* ahead)
{
    // Accounts before one the rows go on to are told as whole, where the input can be read
    // again should a later row add to one of them.
    const bool tells = accountRead && input.ReadableAgain();
    // A long character's items are told in parts as they come, while the rows stay with it;
    // a row that comes back to a character told whole has the input read again.
    const bool tellsParts = tells && accountRead.takesParts;
    std::size_t told = 0; // the accounts before this one are told
    CsvRowReader reader(input);
    NamedInventory named(inventory);
    Row row;
    std::size_t number = ahead ? 1 : 0; // of the row, blank rows not counted
    struct Last {
        std::string account;
        std::size_t index;
        std::string character;
        CharIn* holder; // stays where it is while only its own items are added
    };
    std::optional<Last> last;
    // The items of last's character not yet moved to it: the rows of a character mostly
    // follow each other, so its items go to it in one step of the right size once the rows
    // go on to another. Growing its list row by row would copy it at each doubling and
    // leave up to half of the last one unused.
    std::vector<ItemIn> pending;
    const auto movePending = [&] {
        if (pending.empty())
            return;
        GiveItems(pending, last->holder->items);
    };
    std::unique_ptr<AccountsAhead> readAhead;
    std::uint64_t askForItemsFrom = 0; // the next slice's first byte
    // Where a row begins is marked, for a reader ahead to end at and for what was read
    // ahead to be placed from.
    const auto marksRows = [&] { return ahead || readAhead; };
    // A reader ahead ends where the account it is reading began: the accounts before it
    // are whole.
    const auto endAhead = [&] {
        if (!inventory.empty())
            inventory.pop_back();
    };
    std::array<std::string_view, kFields> f; // the row's fields
    try {
        for (;;) {
            if (ahead && (problems.Any() || pending.size() >= kPartItems)) {
                endAhead();
                return;
            }
            const std::uint64_t rowStart = input.Offset();
            // Rows as an export writes them are read in one step, after the header.
            const bool quotedRow = number > 0 && reader.QuotedRow(f);
            if (!quotedRow) {
                if (marksRows())
                    input.Mark();
                if (!reader.NextRow(row, number == 0))
                    break;
                if (row.blank)
                    continue;
                for (std::size_t i = 0; i < kFields; ++i)
                    f[i] = row.fields[i];
            }
            // The line the row began on: counted for a row read in one step only when asked.
            const auto place = [&] {
                return quotedRow ? InputPlace{input.MarkedPlace().line, 0} : row.place;
            };
            if (++number == 1) {
                bool same = row.count == kFields;
                for (std::size_t i = 0; same && i < kFields; ++i)
                    same = row.fields[i] == kItemColumns[i];
                if (!same) {
                    problems.Add(kNotTheHeader);
                    return;
                }
                readAhead = AccountsAhead::Start(
                    input, how,
                    [](ImportInput& in, std::uint64_t from, std::uint64_t until,
                       const std::function<bool()>& goOn, std::optional<AccountsRead>& found) {
                        if (const std::optional<std::uint64_t> start =
                                FindAccountRows(in, from, until)) {
                            found.emplace();
                            found->start = *start;
                            in.SkipTo(*start, {1, 1});
                            RowsAhead rows{until, goOn, *found};
                            ImportProblems problems;
                            ReadRows(in, found->accounts, problems, {}, {}, &rows);
                            if (!found->accounts.empty())
                                return;
                            // None read whole (a long character's rows, or a line of a text
                            // taken for a row's): its items may be.
                            found.reset();
                        }
                        if (const std::optional<std::uint64_t> items =
                                FindItemRows(in, from, until)) {
                            found.emplace();
                            found->start = *items;
                            in.SkipTo(*items, {1, 1});
                            ReadItemRows(in, until, *found);
                        }
                    });
                continue;
            }
            // "line 4": made only for a problem, not for every row.
            const auto where = [&] { return place().Text(); };
            if (!quotedRow && row.count != kFields) {
                problems.Add(where() + ": " + std::to_string(row.count) + " fields, not 4");
                continue;
            }
            if ((f[1].empty() && !f[2].empty()) || (f[2].empty() && !f[3].empty())) {
                problems.Add(where() + ": a field is empty before one that is not");
                continue;
            }
            const bool sameAccount = last && f[0] == last->account;
            if (!sameAccount && ahead) {
                // The accounts read so far are whole.
                movePending();
                ahead->read.end = rowStart;
                ahead->read.endPlace = input.MarkedPlace();
                if (rowStart >= ahead->until || !ahead->goOn() ||
                    inventory.size() == static_cast<std::size_t>(rules::kMaxAccounts) ||
                    named.HasAccount(std::string(f[0])))
                    return;
            }
            // Where the rows go on with the character and a slice begins, its items may
            // have been read ahead.
            if (sameAccount && readAhead && rowStart >= askForItemsFrom && last->holder &&
                f[1] == last->character && !f[2].empty()) {
                // Asked again where what was read in the slice begins, if further on.
                askForItemsFrom = (rowStart / how.sliceBytes + 1) * how.sliceBytes;
                std::optional<AccountsRead> read = readAhead->Take(rowStart, &askForItemsFrom);
                if (read && !read->items.empty()) {
                    CharIn& holder = *last->holder;
                    AcctIn& acct = inventory[last->index];
                    TakeRun(*read, input.MarkedPlace(), acct, holder, pending, input, how);
                    if (tellsParts && pending.size() >= kPartItems &&
                        &holder == &acct.characters.back())
                        TellPart(acct, pending, accountRead);
                    continue;
                }
            }
            if (!sameAccount && readAhead) {
                std::optional<AccountsRead> read = readAhead->Take(rowStart);
                // Items read ahead from here are no accounts: the row is read as ever.
                bool adoptable = read && !read->accounts.empty() &&
                                 inventory.size() + read->accounts.size() <=
                                     static_cast<std::size_t>(rules::kMaxAccounts);
                for (std::size_t a = 0; adoptable && a < read->accounts.size(); ++a)
                    adoptable = !named.HasAccount(read->accounts[a].name);
                if (adoptable) {
                    movePending();
                    last.reset();
                    const InputPlace start = input.MarkedPlace();
                    for (AcctIn& acct : read->accounts) {
                        PlaceAfter(start, acct);
                        const std::size_t account = named.Adopt(std::move(acct));
                        for (; tells && told < account; ++told)
                            TellAccount(inventory[told], accountRead);
                    }
                    input.SkipTo(read->end, start.Then(read->endPlace));
                    if (how.takenAhead)
                        *how.takenAhead += read->accounts.size();
                    continue;
                }
            }
            if (!sameAccount && inventory.size() >= static_cast<std::size_t>(rules::kMaxAccounts) &&
                !named.HasAccount(std::string(f[0]))) {
                // The reading stops here: the import is refused anyway.
                problems.Add(where() + ": account " + Quoted(std::string(f[0])) +
                             " would be account " + std::to_string(inventory.size() + 1) +
                             "; the file holds at most " + std::to_string(rules::kMaxAccounts));
                movePending();
                return;
            }
            // The rows of a character mostly follow each other: its account and its record are
            // looked up by name only when the names differ from the row before.
            if (!sameAccount) {
                movePending();
                last.reset();
                const std::size_t account = named.Account(std::string(f[0]), place());
                if (tells) {
                    if (account < told)
                        throw ReadAgain{};
                    for (; told < account; ++told)
                        TellAccount(inventory[told], accountRead);
                }
                last = Last{std::string(f[0]), account, {}, nullptr};
            }
            if (f[1].empty())
                continue;
            if (!last->holder || f[1] != last->character) {
                movePending();
                last->character = f[1];
                last->holder = &named.Character(last->index, last->character, place());
                const AcctIn& acct = inventory[last->index];
                if (last->holder < acct.characters.data() + acct.firstCharacter)
                    throw ReadAgain{};
            }
            if (f[2].empty())
                continue;
            CharIn& holder = *last->holder;
            pending.push_back(inventory[last->index].Keep(
                f[2], f[3].empty() ? std::string_view(Item::kBlankDesc) : f[3]));
            if (IsSpokenOf(pending.back()))
                holder.itemPlaces.push_back(
                    {holder.itemsBefore + holder.items.size() + pending.size() - 1, place()});
            // A part ends with the character being read: one whose rows came back to it after
            // a later one began is read whole.
            if (tellsParts && pending.size() >= kPartItems &&
                &holder == &inventory[last->index].characters.back())
                TellPart(inventory[last->index], pending, accountRead);
            else if (pending.size() == kLongItemList)
                ReserveForTheRest(pending, input.BytesLeftAtMost(), kShortestItemRow);
        }
    } catch (...) {
        if (ahead) {
            endAhead();
            return;
        }
        movePending(); // what was read before a fault stays read
        throw;
    }
    movePending();
    if (ahead) {
        // The input's end ends the last account.
        ahead->read.end = input.Offset();
        ahead->read.endPlace = input.Place();
        return;
    }
    // Even an empty inventory is exported with its header: a file without one is no export.
    if (number == 0)
        reader.Malformed("the file holds nothing");
}

} // namespace

void ReadCsvInventory(ImportInput& input, AccountList& inventory, ImportProblems& problems,
                      const AccountRead& accountRead)
{
    ReadCsvInventory(input, inventory, problems, accountRead, ReadAhead());
}

void ReadCsvInventory(ImportInput& input, AccountList& inventory, ImportProblems& problems,
                      const AccountRead& accountRead, const ReadAhead& how)
{
    try {
        ReadRows(input, inventory, problems, accountRead, how, nullptr);
    } catch (const CsvStop& stop) {
        problems.Add(stop.message);
    }
}

} // namespace exchange
