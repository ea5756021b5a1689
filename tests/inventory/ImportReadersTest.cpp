// The import readers on their own: any size of reading buffer gives the same records and
// the same problems, at the same lines and columns; memory that runs out at any allocation
// is a problem like any other, never an exception or an abort.

#include "Bytes.h"
#include "CsvInventoryReader.h"
#include "DataFileWriter.h"
#include "FailingAllocations.h"
#include "FormatTable.h"
#include "ImportFormats.h"
#include "ImportInput.h"
#include "JsonInventoryReader.h"
#include "MessageBox.h"
#include "TempDir.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

using exchange::AccountList;
using exchange::ImportProblems;

struct Reading {
    AccountList inventory;
    std::vector<std::string> problems;
};

// The accounts, characters and items read, as one line of text.
std::string Described(const AccountList& inventory)
{
    std::string text;
    for (const exchange::AcctIn& acct : inventory) {
        text += acct.name + "[";
        for (const exchange::CharIn& holder : acct.characters) {
            text += holder.name + "(";
            for (const exchange::ItemIn& item : holder.items)
                text += std::string(item.name) + ":" + std::string(item.description) + ";";
            text += ")";
        }
        text += "]";
    }
    return text;
}

// Where each account and character began, and each item the checks speak of:
// "a2:2 c2:30 i3:4" (line:column).
std::string Places(const AccountList& inventory)
{
    std::string text;
    const auto place = [&](char kind, const exchange::InputPlace& at) {
        text += (text.empty() ? "" : " ") + std::string(1, kind) + std::to_string(at.line) + ":" +
                std::to_string(at.column);
    };
    for (const exchange::AcctIn& acct : inventory) {
        place('a', acct.place);
        for (const exchange::CharIn& holder : acct.characters) {
            place('c', holder.place);
            for (const exchange::ItemPlace& item : holder.itemPlaces)
                place('i', item.place);
        }
    }
    return text;
}

Reading ReadInChunks(const std::string& path, const std::string& format, std::size_t chunk)
{
    Reading reading;
    ImportProblems problems;
    exchange::ImportInput input(chunk);
    EXPECT_TRUE(input.Open(path));
    if (format == "csv")
        exchange::ReadCsvInventory(input, reading.inventory, problems);
    else
        exchange::ReadJsonInventory(input, reading.inventory, problems);
    reading.problems = problems.Listed();
    return reading;
}

TEST(ImportReaders, AnySizeOfBufferReadsTheSame)
{
    const std::string head = "{\"format\":\"hoardwell-inventory\",\"version\":1,\"accounts\":[\n";
    struct Case {
        const char* name;
        const char* format;
        std::string text;
        std::string records;          // as Described gives them
        std::string problem;          // the first, when there is one
        const char* places = nullptr; // as Places gives them, where the case shows them
    };
    const std::vector<Case> cases = {
        {"json", "json",
         head + " {\"name\":\"Al\",\"characters\":[{\"name\":\"B\\u00e9\",\"items\":[\n"
                "  {\"name\":{\"hex\":\"41e9\"},\"description\":\"a\\r\\nb \\ud83d\\ude00\"}]}]}]}",
         "Al[B\xC3\xA9(A\xE9:a\r\nb \xF0\x9F\x98\x80;)]", ""},
        // Items written as an export writes them are read in one step; anything else
        // near that form is read field by field.
        {"json, items near the form an export writes", "json",
         head + " {\"name\":\"Al\",\"characters\":[{\"name\":\"B\",\"items\":[\n"
                "  {\"name\":\"a\",\"description\":\"b\",\"x\":1},\n"
                "  {\"description\":\"d\",\"name\":\"c\"},\n"
                "  {\"name\":\"e\",\"description\":\"f\\u0041\"},\n"
                "  {\"name\":\"g\",\"name\":\"h\",\"description\":\"i\"},\n"
                "  {\"name\":\"j\",\"description\":\"k\"}, { "
                "\"name\":\"l\",\"description\":\"m\"}]}]}]}",
         "Al[B(a:b;c:d;e:fA;h:i;j:k;l:m;)]", ""},
        {"json, an item's closing brace missing", "json",
         head + " {\"name\":\"Al\",\"characters\":[{\"name\":\"B\",\"items\":[\n"
                "  {\"name\":\"j\",\"description\":\"k\"]}]}]}",
         "Al[B()]", "malformed JSON at line 3, column 32: a comma or a closing brace was expected"},
        {"json, a control character in an item's text", "json",
         head + " {\"name\":\"Al\",\"characters\":[{\"name\":\"B\",\"items\":[\n"
                "  {\"name\":\"j\tx\",\"description\":\"k\"}]}]}]}",
         "Al[B()]", "malformed JSON at line 3, column 13: a control character inside a text"},
        {"json with a byte-order mark", "json", "\xEF\xBB\xBF" + head + "]}", "", ""},
        {"json, a mistyped name on line 3", "json",
         head + " {\"name\":\"Al\",\"characters\":[]},\n  {\"name\":[7],\"characters\":[]}]}",
         "Al[][]", "account 2: \"name\" is not a text (at line 3, column 11)"},
        {"json, malformed on line 2", "json", head + " {\"name\" \"Al\"}]}", "[]",
         "malformed JSON at line 2, column 10: a colon was expected"},
        {"json after a byte-order mark, malformed", "json", "\xEF\xBB\xBF{]", "",
         "malformed JSON at line 1, column 2: a text in quotes was expected"},
        {"csv", "csv",
         "\xEF\xBB\xBF\"Account\",\"Character\",\"Item\",\"Description\"\r\n"
         "Al , Bob ,\"Sw\"\"ord\", sharp \r\n\r\nAl,Bob,Axe,\"two\nlines\"\nCy,,,\n",
         "Al[Bob(Sw\"ord:sharp;Axe:two\nlines;)]Cy[]", ""},
        // The item spoken of spans two lines: where it began is told, not where it ended.
        {"json, where records begin", "json",
         head + " {\"name\":\"Al\",\"characters\":[{\"name\":\"B\",\"items\":[\n"
                "  {\"name\":\"x\",\"description\":\"\"},\n\n  {\"name\":\" "
                "\",\n\"description\":\"\"}]}]},\n"
                "{\"name\":\"Cy\",\"characters\":[]}]}",
         "Al[B(x:; :;)]Cy[]", "", "a2:2 c2:29 i5:3 a7:1"},
        {"csv, where rows begin", "csv",
         "Account,Character,Item,Description\r\nAl,B,\"x\r\ny\",\r\n\r\nAl,B,\" \",\r\nCy,D,,\r\n",
         "Al[B(x\r\ny: ; : ;)]Cy[D()]", "", "a2:0 c2:0 i5:0 a6:0 c6:0"},
        // Rows as an export writes them are read in one step; a doubled quote is read
        // field by field.
        {"csv as an export writes it", "csv",
         "Account,Character,Item,Description\r\n\"Al\",\"B\",\"x\",\"\"\r\n"
         "\"Al\",\"B\",\" \",\"two\nlines\"\r\n\"Cy\",\"\",\"\",\"\"\n"
         "\"Cy\",\"D\"\"q\",\"\",\"\"\r\n",
         "Al[B(x: ; :two\nlines;)]Cy[D\"q()]", "", "a2:0 c2:0 i3:0 a5:0 c6:0"},
        {"csv, more after a closing quote", "csv",
         "Account,Character,Item,Description\r\n\"A\"x\"B\",\"C\",\"D\"\r\n", "",
         "malformed CSV at line 2, column 4: more follows the quote that closes a field"},
        {"csv, malformed on line 3", "csv",
         "Account,Character,Item,Description\r\nAl,,,\r\nBo,\"Bob\"x,,\r\n", "Al[]",
         "malformed CSV at line 3, column 9: more follows the quote that closes a field"},
        {"csv, malformed after a character's items", "csv",
         "Account,Character,Item,Description\r\nAl,B,x,\r\nAl,B,\"y\"z,\r\n", "Al[B(x: ;)]",
         "malformed CSV at line 3, column 9: more follows the quote that closes a field"},
    };
    TempDir dir;
    const std::string path = dir.File("input");
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary) << c.text;
        for (const std::size_t chunk :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{64},
              exchange::ImportInput::kChunkBytes}) {
            const Reading reading = ReadInChunks(path, c.format, chunk);
            EXPECT_EQ(Described(reading.inventory), c.records) << c.name << ", chunk " << chunk;
            EXPECT_EQ(reading.problems.empty() ? "" : reading.problems.front(), c.problem)
                << c.name << ", chunk " << chunk;
            if (c.places) {
                EXPECT_EQ(Places(reading.inventory), c.places) << c.name << ", chunk " << chunk;
            }
        }
    }
}

// The records an account, or a part of one, adds, a line each, with their places: the
// lines of a character told in parts read on as the whole character's would, wherever the
// parts split it. A list's account in parts goes on from its character `first`.
void AddRecords(const exchange::AcctIn& acct, std::size_t first, std::vector<std::string>& lines)
{
    const auto at = [](const exchange::InputPlace& place) {
        return " at " + std::to_string(place.line) + ":" + std::to_string(place.column);
    };
    if (!acct.partsBefore)
        lines.push_back("account " + acct.name + at(acct.place));
    for (std::size_t c = first; c < acct.characters.size(); ++c) {
        const exchange::CharIn& holder = acct.characters[c];
        if (c != first || !acct.partsBefore)
            lines.push_back("character " + holder.name + at(holder.place));
        std::size_t placed = 0;
        for (std::size_t i = 0; i < holder.items.size(); ++i) {
            std::string line = "item " + std::string(holder.items[i].name) + ":" +
                               std::string(holder.items[i].description);
            if (placed < holder.itemPlaces.size() &&
                holder.itemPlaces[placed].item == holder.itemsBefore + i)
                line += at(holder.itemPlaces[placed++].place);
            lines.push_back(line);
        }
        EXPECT_EQ(placed, holder.itemPlaces.size()) << "a place of an item not read";
    }
}

// What a reading told, and what it left in the list, as the records they add, with the
// problems after them.
struct ToldReading {
    std::vector<std::string> records;
    std::vector<std::string> problems;
    std::size_t unlisted = 0;
    std::size_t takenFromAhead = 0;
};

ToldReading ReadTelling(const std::string& path, const exchange::ReadAhead& how,
                        std::size_t chunk = exchange::ImportInput::kChunkBytes,
                        const std::string& format = "json")
{
    ToldReading reading;
    exchange::ReadAhead counted = how;
    counted.takenAhead = &reading.takenFromAhead;
    // What is told is taken, as an import takes it: the accounts told whole are the list's
    // first, left empty.
    std::size_t toldWhole = 0;
    const exchange::AccountRead told{[&](exchange::AcctIn& acct) {
                                         AddRecords(acct, 0, reading.records);
                                         toldWhole += acct.goesOn ? 0 : 1;
                                         acct = exchange::AcctIn();
                                     },
                                     true};
    ImportProblems problems;
    AccountList inventory;
    exchange::ImportInput input(chunk);
    EXPECT_TRUE(input.Open(path));
    try {
        if (format == "csv")
            exchange::ReadCsvInventory(input, inventory, problems, told, counted);
        else
            exchange::ReadJsonInventory(input, inventory, problems, told, counted);
    } catch (const exchange::ReadAgain&) {
        reading.records.push_back("read again");
    }
    for (std::size_t a = toldWhole; a < inventory.size(); ++a)
        AddRecords(inventory[a], inventory[a].firstCharacter, reading.records);
    reading.problems = problems.Listed();
    reading.unlisted = problems.NotListed();
    return reading;
}

struct AheadCase {
    const char* name;
    std::string text;
    // How many accounts, or items of runs, come from the threads at least, whatever the
    // slices.
    std::size_t leastTaken = 1;
};

// Each case read alone, and read ahead in slices of several sizes through chunks of two:
// the same records, places and problems, and some of them read by the threads.
void ExpectReadingAheadReadsTheSame(const std::vector<AheadCase>& cases, const std::string& format)
{
    TempDir dir;
    const std::string path = dir.File("input." + format);
    for (const AheadCase& c : cases) {
        std::ofstream(path, std::ios::binary) << c.text;
        const ToldReading alone =
            ReadTelling(path, exchange::ReadAhead{1}, exchange::ImportInput::kChunkBytes, format);
        EXPECT_EQ(alone.takenFromAhead, 0u);
        for (const std::uint64_t slice :
             {std::uint64_t{64}, std::uint64_t{300}, std::uint64_t{5000}}) {
            for (const std::size_t chunk :
                 {std::size_t{4096}, exchange::ImportInput::kChunkBytes}) {
                const ToldReading ahead =
                    ReadTelling(path, exchange::ReadAhead{3, slice, 0}, chunk, format);
                const std::string where = std::string(c.name) + ", slices of " +
                                          std::to_string(slice) + ", chunks of " +
                                          std::to_string(chunk);
                // The first record that differs, rather than every record.
                const auto differs = std::mismatch(ahead.records.begin(), ahead.records.end(),
                                                   alone.records.begin(), alone.records.end());
                EXPECT_TRUE(differs.first == ahead.records.end() &&
                            differs.second == alone.records.end())
                    << where << ": record " << (differs.first - ahead.records.begin()) << " is \""
                    << (differs.first == ahead.records.end() ? "(none)" : *differs.first)
                    << "\", alone \""
                    << (differs.second == alone.records.end() ? "(none)" : *differs.second)
                    << "\" of " << ahead.records.size() << " and " << alone.records.size();
                EXPECT_EQ(ahead.problems, alone.problems) << where;
                EXPECT_EQ(ahead.unlisted, alone.unlisted) << where;
                EXPECT_GE(ahead.takenFromAhead, c.leastTaken) << where;
            }
        }
    }
}

// An inventory written as an export writes it, one item a line, with texts that need
// escaping; `account` says what to write of account a where a case wants it otherwise.
std::string JsonOfAccounts(int accounts, const std::function<std::string(int)>& account = {})
{
    std::string text = "{\"format\":\"hoardwell-inventory\",\"version\":1,\"accounts\":[\n";
    for (int a = 0; a < accounts; ++a) {
        text += a == 0 ? " " : ",\n ";
        if (std::string written = account ? account(a) : std::string(); !written.empty()) {
            text += written;
            continue;
        }
        text += "{\"name\":\"A" + std::to_string(a) + (a % 3 == 0 ? "\\\"q\\\\" : "") +
                "\",\"characters\":[";
        for (int c = 0; c < a % 4; ++c) {
            text += std::string(c ? "," : "") + "\n  {\"name\":\"C" + std::to_string(c) +
                    "\",\"items\":[";
            for (int i = 0; i < (a + c) % 5; ++i)
                text += std::string(i ? "," : "") + "\n   {\"name\":\"" +
                        (i == 1 ? std::string(" ") : "I" + std::to_string(i)) +
                        "\",\"description\":\"d\\u00e9 \\\"characters\\\": " + std::to_string(a) +
                        "\"}";
            text += "]}";
        }
        text += "]}";
    }
    return text + "\n]}";
}

// Reading ahead on other threads tells the same accounts, in parts where a character is
// long, with the same places and the same problems as reading alone, whatever the slices:
// a guess of where an account begins that is wrong (an object that looks like one inside
// another, a place the list's reader never stands at) is never taken.
TEST(ImportReaders, ReadingAheadReadsWhatReadingAloneReads)
{
    const auto longCharacter = [](int a) {
        if (a != 3)
            return std::string();
        std::string text = "{\"name\":\"Long\",\"characters\":[{\"name\":\"L\",\"items\":[";
        for (std::size_t i = 0; i < 2 * exchange::kPartItems + 5; ++i)
            text += std::string(i ? "," : "") + "{\"name\":\"x\",\"description\":\"\"}";
        return text + "]}]}";
    };
    const std::vector<AheadCase> cases = {
        {"as an export writes it", JsonOfAccounts(60)},
        {"with line ends of two bytes and tabs",
         [] {
             std::string text = JsonOfAccounts(40), crlf;
             for (const char c : text)
                 crlf += c == '\n' ? std::string("\r\n\t") : std::string(1, c);
             return crlf;
         }()},
        {"with objects that look like accounts inside others",
         JsonOfAccounts(40,
                        [](int a) {
                            return a % 7 == 2 ? "{\"name\":\"N" + std::to_string(a) +
                                                    "\",\"note\":{\"name\":\"x\",\"characters\":"
                                                    "[]},\"characters\":[{\"name\":\"n\",\"items\":"
                                                    "[]}]}"
                                              : std::string();
                        }) +
             ""},
        {"malformed in the middle",
         JsonOfAccounts(40,
                        [](int a) {
                            return a == 25 ? std::string("{\"name\":\"M\",\"characters\":[{\"name\""
                                                         ":\"c\",\"items\":[{\"name\":\"a\" "
                                                         "\"description\":\"\"}]}]}")
                                           : std::string();
                        })},
        {"with records of the wrong type",
         JsonOfAccounts(40,
                        [](int a) {
                            return a == 12   ? std::string("7")
                                   : a == 20 ? std::string("{\"characters\":[]}")
                                   : a == 30 ? std::string("{\"name\":\"T\",\"characters\":[{"
                                                           "\"name\":5,\"items\":[]}]}")
                                             : std::string();
                        })},
        {"past the file's limit of accounts", JsonOfAccounts(300)},
        {"with a character told in parts", JsonOfAccounts(6, longCharacter)},
        {"of one account of one long character",
         JsonOfAccounts(1,
                        [](int) {
                            std::string text =
                                "{\"name\":\"One\",\"characters\":[{\"name\":\"L\",\"items\":[";
                            for (std::size_t i = 0; i < exchange::kPartItems + 5; ++i)
                                text += std::string(i ? ",\n" : "") + "{\"name\":\"" +
                                        (i % 97 == 3 ? " " : "i") + "\",\"description\":\"d\"}";
                            return text + "]}]}";
                        }),
         exchange::kPartItems / 4},
        {"with a long character whose name comes after its items",
         JsonOfAccounts(3,
                        [](int a) {
                            if (a != 1)
                                return std::string();
                            std::string text = "{\"name\":\"N\",\"characters\":[{\"items\":[";
                            for (int i = 0; i < 3000; ++i)
                                text += std::string(i ? ",\n" : "") +
                                        (i % 7 == 3    ? "{\"description\":\"d\",\"name\":\"n\"}"
                                         : i % 11 == 5 ? "{\"name\":\" \",\"description\":\"\"}"
                                         : i % 13 == 1
                                             ? "{\"name\":{\"hex\":\"41e9\"},\"description\":\"h\"}"
                                             : "{\"name\":\"i" + std::to_string(i) +
                                                   "\",\"description\":\"x\\\"y\"}");
                            return text + "],\"name\":\"Late\"}]}";
                        })},
        {"with accounts written as items",
         JsonOfAccounts(40,
                        [](int a) {
                            return a % 3 == 1 ? "{\"name\":\"X" + std::to_string(a) +
                                                    "\",\"description\":\"d\"}"
                                              : std::string();
                        })},
        {"with more after the list", JsonOfAccounts(30).substr(0, JsonOfAccounts(30).size() - 1) +
                                         ",\"more\":[{\"name\":\"x\",\"characters\":[]}]}"},
    };
    ExpectReadingAheadReadsTheSame(cases, "json");
}

// Rows as an export writes them, an account's after another's; `account` says what to
// write for account a where a case wants it otherwise.
std::string CsvOfAccounts(int accounts, const std::function<std::string(int)>& account = {})
{
    std::string text = "Account,Character,Item,Description\r\n";
    for (int a = 0; a < accounts; ++a) {
        if (std::string written = account ? account(a) : std::string(); !written.empty()) {
            text += written;
            continue;
        }
        const std::string name = "\"A" + std::to_string(a) + (a % 3 == 0 ? "\"\"q" : "") + "\"";
        if (a % 4 == 0)
            text += name + ",\"\",\"\",\"\"\r\n";
        for (int c = 0; c < a % 4; ++c) {
            const std::string holder = name + ",\"C" + std::to_string(c) + "\"";
            if ((a + c) % 5 == 0)
                text += holder + ",\"\",\"\"\r\n";
            for (int i = 0; i < (a + c) % 5; ++i)
                text += holder + ",\"" + (i == 1 ? std::string(" ") : "I" + std::to_string(i)) +
                        "\",\"two\r\n\"\"Z\"\",\"\"z\"\" " + std::to_string(a) + "\"\r\n";
        }
    }
    return text;
}

// The same for CSV, where an account's rows may also come back to it after another's, or
// name it otherwise by the rule of names.
TEST(ImportReaders, ReadingAheadReadsRowsAsReadingAloneReadsThem)
{
    const std::vector<AheadCase> cases = {
        {"as an export writes it", CsvOfAccounts(60)},
        {"without quotes, with blank rows and line ends of one byte",
         CsvOfAccounts(40,
                       [](int a) {
                           return a % 5 == 1 ? "B" + std::to_string(a) + ",c,i,d\n\nB" +
                                                   std::to_string(a) + ",c,j,\n"
                                             : std::string();
                       })},
        {"with an account's rows coming back after another's",
         CsvOfAccounts(40,
                       [](int a) {
                           return a == 30 ? std::string("\"A5\",\"x\",\"y\",\"\"\r\n")
                                          : std::string();
                       })},
        {"with an account named otherwise by the rule of names",
         CsvOfAccounts(
             40,
             [](int a) {
                 return a == 20
                            ? std::string("\"Al\",\"c\",\"i\",\"\"\r\n\"AL\",\"d\",\"j\",\"\"\r\n")
                            : std::string();
             })},
        {"with rows that break the format",
         CsvOfAccounts(40,
                       [](int a) {
                           return a == 12   ? std::string("\"P\",\"c\",\"i\"\r\n")
                                  : a == 25 ? std::string("\"Q\",\"\",\"i\",\"\"\r\n")
                                            : std::string();
                       })},
        {"with rows that break the format before an account's first",
         CsvOfAccounts(40,
                       [](int a) {
                           return a % 3 == 1 ? "\"B" + std::to_string(a) + "\",\"C\",\"j\"\r\n\"B" +
                                                   std::to_string(a) + "\",\"C\",\"k\",\"\"\r\n"
                                             : std::string();
                       }),
         0},
        {"malformed in the middle",
         CsvOfAccounts(40,
                       [](int a) {
                           return a == 22 ? std::string("\"M\",\"c\"x,\"i\",\"\"\r\n")
                                          : std::string();
                       })},
        {"past the file's limit of accounts", CsvOfAccounts(300)},
        {"with a character told in parts",
         CsvOfAccounts(6,
                       [](int a) {
                           if (a != 3)
                               return std::string();
                           std::string rows;
                           for (std::size_t i = 0; i < 2 * exchange::kPartItems + 5; ++i)
                               rows += "\"Long\",\"L\",\"x\",\"\"\r\n";
                           return rows;
                       })},
        {"of one account of one long character",
         CsvOfAccounts(1,
                       [](int) {
                           std::string rows;
                           for (std::size_t i = 0; i < exchange::kPartItems + 5; ++i)
                               rows += std::string("\"One\",\"L\",\"") + (i % 97 == 3 ? " " : "i") +
                                       "\",\"d\"\r\n";
                           return rows;
                       }),
         exchange::kPartItems / 4},
        {"with one character's rows written otherwise here and there",
         CsvOfAccounts(3,
                       [](int a) {
                           if (a != 1)
                               return std::string();
                           std::string rows;
                           for (int i = 0; i < 3000; ++i)
                               rows += i % 7 == 3    ? std::string("N,C,i,d\n")
                                       : i % 11 == 5 ? std::string("\"N\",\"C\",\" \",\"\"\r\n")
                                       : i % 13 == 1
                                           ? std::string("\"N\",\"C\",\"two\nlines\",\"\"\r\n")
                                           : "\"N\",\"C\",\"i" + std::to_string(i) + "\",\"x\"\r\n";
                           return rows;
                       })},
        {"with a character's rows coming back after another's",
         CsvOfAccounts(3,
                       [](int a) {
                           if (a != 1)
                               return std::string();
                           std::string rows;
                           for (const char* holder : {"C1", "C2", "C1"})
                               for (int i = 0; i < 1000; ++i)
                                   rows += std::string("\"N\",\"") + holder + "\",\"i" +
                                           std::to_string(i) + "\",\"\"\r\n";
                           return rows;
                       })},
    };
    ExpectReadingAheadReadsTheSame(cases, "csv");
}

// Reading, merging and building with the n-th allocation failing, for every n until one
// run needs no failure: each run answers with its problems or its inventory, and nothing
// leaves by an exception.
// Both ways of importing: read, merged and built after; and built on a helper thread as
// it is read, where an allocation that fails there must come back as a problem too.
TEST(ImportReaders, MemoryRunningOutIsAProblemNeverAnException)
{
    const MessageHandler previous =
        AfxSetMessageHandler([](const CString&, const CString&, UINT) { return IDOK; });
    TempDir dir;
    const std::string path = dir.File("in.json");
    std::ofstream(path, std::ios::binary)
        << "{\"format\":\"hoardwell-inventory\",\"version\":1,\"accounts\":["
           "{\"name\":\"Al\",\"characters\":[{\"name\":\"Bob\",\"items\":["
           "{\"name\":\"Sword\",\"description\":\"sharp\"},{\"name\":\"Axe\",\"description\":\" "
           "\"}]}]},{\"name\":\"Cy\",\"characters\":[]}]}";
    for (const bool asRead : {false, true}) {
        long n = 1;
        for (bool failed = true; failed; ++n) {
            // What the test itself makes comes before the armed allocation.
            VantryArray table;
            Acct current("Di");
            table.Add(&current);
            auto imported = std::make_unique<exchange::ImportedInventory>();
            ImportProblems found;
            VantryArray built;
            bool done = false;
            failing_allocations::FailNth(n);
            try {
                done = asRead ? imported->ReadAndBuild(path, "json", built, found)
                              : imported->Read(path, "json", found) &&
                                    imported->MergeAfter(table, found) &&
                                    imported->Build(built, found);
            } catch (...) {
                failing_allocations::Disarm();
                ADD_FAILURE() << "an exception left the import at allocation " << n;
                break;
            }
            failed = failing_allocations::Disarm();
            EXPECT_TRUE(done || !found.Listed().empty()) << "allocation " << n;
            // Where no helper thread can be started, the accounts are built on this one: an
            // allocation failed, and the import is done all the same.
            if (asRead)
                EXPECT_TRUE(done || failed) << "allocation " << n << ", built as read";
            else
                EXPECT_EQ(done, !failed) << "allocation " << n;
            if (done) {
                EXPECT_EQ(built.GetCount(), asRead ? 2 : 3) << "allocation " << n;
                if (asRead) {
                    EXPECT_EQ(imported->Counts(), "2 accounts, 1 character, 2 items");
                }
            }
        }
        EXPECT_GT(n, 20) << "the import allocates";
    }
    AfxSetMessageHandler(previous);
}

// Texts of some kilobytes each, over many of the store's blocks: an account read in order
// lets its blocks go as it is built, one whose merged items lie out of that order keeps
// them to the end, and every text comes out whole either way. Cy's few short texts share
// a block with the end of Bob's, and Bob's merged texts begin in the block after it.
TEST(ImportBuild, EveryTextIsBuiltWholeWhetherReadInOrderOrMergedOutOfIt)
{
    const auto text = [](const std::string& tag, std::size_t size = 4000) {
        std::string made = tag + ":";
        while (made.size() < size)
            made += tag;
        return made;
    };
    const std::vector<std::pair<std::string, int>> current = {{"Bob", 40}, {"Cy", 2}};
    VantryArray table;
    Acct al("Al");
    for (const auto& [name, items] : current) {
        Char holder(name.c_str());
        for (int i = 0; i < items; ++i)
            holder.AddItem(Item(CString("old"),
                                CString(text(name + std::to_string(i), name == "Cy" ? 10 : 4000))));
        al.AddChar(holder);
    }
    table.Add(&al);

    TempDir dir;
    const std::string path = dir.File("in.json");
    {
        std::ofstream json(path, std::ios::binary);
        json << "{\"format\":\"hoardwell-inventory\",\"version\":1,\"accounts\":[";
        for (const char* account : {"Al", "Di"}) {
            json << (account[0] == 'A' ? "" : ",") << "{\"name\":\"" << account
                 << "\",\"characters\":[{\"name\":\"Bob\",\"items\":[";
            for (int i = 0; i < 40; ++i)
                json << (i ? "," : "") << "{\"name\":\"new\",\"description\":\""
                     << text(account + std::to_string(i)) << "\"}";
            json << "]}]}";
        }
        json << "]}";
    }
    exchange::ImportedInventory imported;
    ImportProblems problems;
    VantryArray built;
    ASSERT_TRUE(imported.Read(path, "json", problems) && imported.MergeAfter(table, problems) &&
                imported.Build(built, problems))
        << (problems.Listed().empty() ? "" : problems.Listed()[0]);

    ASSERT_EQ(built.GetCount(), 2);
    const Acct& merged = *built[0];
    ASSERT_EQ(merged.GetCount(), 2);
    const Char& bob = *merged.GetSingleChar(0);
    ASSERT_EQ(bob.GetCount(), 80);
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(std::string(bob.GetSingleItem(i)->DescView()),
                  text((i < 40 ? "Bob" : "Al") + std::to_string(i % 40)))
            << "Bob's item " << i;
    const Char& cy = *merged.GetSingleChar(1);
    ASSERT_EQ(cy.GetCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(std::string(cy.GetSingleItem(i)->DescView()), text("Cy" + std::to_string(i), 10))
            << "Cy's item " << i;
    const Char& di = *built[1]->GetSingleChar(0);
    ASSERT_EQ(di.GetCount(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(std::string(di.GetSingleItem(i)->DescView()), text("Di" + std::to_string(i)))
            << "Di's item " << i;
}

// What an import found when it read all of its input first: the warnings listed, and the
// counts of what it read.
struct Imported {
    std::vector<std::string> warnings;
    std::string counts;
};

// Imports the file three ways: read whole and then built, built into a table as it is read,
// and written into a data file as it is read. Each way must give the same data file, the
// same warnings and the same counts.
Imported ImportEachWay(const TempDir& dir, const std::string& path, const char* format,
                       const std::string& name)
{
    exchange::ImportedInventory first;
    ImportProblems problems;
    VantryArray expected;
    EXPECT_TRUE(first.Read(path, format, problems))
        << name << ": " << (problems.Listed().empty() ? "" : problems.Listed()[0]);
    const Imported imported{first.Warnings().Listed(), first.Counts()};
    EXPECT_TRUE(first.Build(expected, problems)) << name;
    EXPECT_EQ(expected.SaveData(dir.File("expected.dat").c_str()), 1) << name;

    exchange::ImportedInventory built;
    VantryArray table;
    EXPECT_TRUE(built.ReadAndBuild(path, format, table, problems)) << name;
    EXPECT_EQ(table.SaveData(dir.File("built.dat").c_str()), 1) << name;

    exchange::ImportedInventory written;
    DataFileWriter file(dir.File("written.dat").c_str());
    EXPECT_TRUE(file.Open()) << name;
    EXPECT_TRUE(written.ReadAndWrite(path, format, file, problems)) << name;
    EXPECT_EQ(file.CommitKeepingBackup(nullptr), 1) << name;

    const Bytes bytes = ReadFileBytes(dir.File("expected.dat"));
    EXPECT_EQ(ReadFileBytes(dir.File("built.dat")), bytes) << name;
    EXPECT_EQ(ReadFileBytes(dir.File("written.dat")), bytes) << name;
    for (const exchange::ImportedInventory* other : {&built, &written}) {
        EXPECT_EQ(other->Warnings().Listed(), imported.warnings) << name;
        EXPECT_EQ(other->Counts(), imported.counts) << name;
    }
    return imported;
}

} // namespace

// A CSV account is written once the rows go on to the next, as an export orders them; rows
// that come back to an earlier account have the whole input read again. Built into a table
// or written into a data file, each way gives the file and the warnings that reading all
// first and building after gives, each warning once.
TEST(ImportBuild, RowsThatComeBackToAnEarlierAccountHaveTheInputReadAgain)
{
    const MessageHandler previous =
        AfxSetMessageHandler([](const CString&, const CString&, UINT) { return IDOK; });
    TempDir dir;
    const std::vector<std::pair<const char*, const char*>> inputs = {
        {"grouped", "Account,Character,Item,Description\r\n"
                    "Al,Bob,Sword,sharp\r\nAl,Bob,\" \",\r\nAl,Eve,,\r\nCy,Dee,Axe,\r\nFay,,,\r\n"},
        {"coming back",
         "Account,Character,Item,Description\r\n"
         "Al,Bob,Sword,sharp\r\nCy,Dee,Axe,\r\nAl,Bob,\" \",\r\nFay,,,\r\nAl,Eve,,\r\n"},
    };
    for (const auto& [name, text] : inputs) {
        const std::string path = dir.File("in.csv");
        std::ofstream(path, std::ios::binary) << text;

        const Imported imported = ImportEachWay(dir, path, "csv", name);
        EXPECT_EQ(imported.warnings.size(), 1u) << name;
        EXPECT_EQ(imported.counts, "3 accounts, 3 characters, 3 items") << name;
    }
    AfxSetMessageHandler(previous);
}

// A data file is written a part at a time while a long character is read: each way of
// importing gives the file and the warnings (with their places in the input) that reading
// all first and building after gives. A name that comes after its records, or twice, and a
// CSV row that comes back to a character handed over, are read whole.
TEST(ImportBuild, ALongCharacterWrittenInPartsGivesTheSameFile)
{
    const MessageHandler previous =
        AfxSetMessageHandler([](const CString&, const CString&, UINT) { return IDOK; });
    constexpr std::size_t kLong = 2 * exchange::kPartItems + 100;
    // Items of the character, blank-named at the first, one in a later part and the last.
    const auto itemName = [](std::size_t i, std::size_t count) {
        return i == 0 || i == count - 1 || i == exchange::kPartItems + 7 ? std::string(" ")
                                                                         : "i" + std::to_string(i);
    };
    const auto jsonItems = [&](std::size_t count) {
        std::string items = "\"items\":[";
        for (std::size_t i = 0; i < count; ++i)
            items += std::string(i ? "," : "") + "{\"name\":\"" + itemName(i, count) +
                     "\",\"description\":\"d" + std::to_string(i % 7) + "\"}";
        return items + "]";
    };
    const auto json = [](const std::string& accounts) {
        return "{\"format\":\"hoardwell-inventory\",\"version\":1,\"accounts\":[" + accounts + "]}";
    };
    const auto csvRows = [&](const std::string& account, const std::string& character,
                             std::size_t count, std::size_t from = 0) {
        std::string rows;
        for (std::size_t i = from; i < from + count; ++i)
            rows += "\"" + account + "\",\"" + character + "\",\"" + itemName(i, from + count) +
                    "\",\"d" + std::to_string(i % 7) + "\"\r\n";
        return rows;
    };
    const std::string csvHead = "Account,Character,Item,Description\r\n";
    const std::vector<std::tuple<const char*, const char*, std::string>> inputs = {
        {"json", "json",
         json("{\"name\":\"Al\",\"characters\":[{\"name\":\"Bob\"," + jsonItems(3) +
              "},{\"name\":\"Eve\"," + jsonItems(kLong) + "},{\"name\":\"Fay\"," + jsonItems(2) +
              "}]},{\"name\":\"Cy\",\"characters\":[{\"name\":\"eve\"," + jsonItems(kLong) +
              "}]}")},
        {"json, names after their records", "json",
         json("{\"characters\":[{\"name\":\"Gus\"," + jsonItems(kLong) +
              "}],\"name\":\"Di\"},{\"name\":\"Ed\",\"characters\":[{" + jsonItems(kLong) +
              ",\"name\":\"Hal\"}]}")},
        {"json, a character's name given again after a part", "json",
         json("{\"name\":\"Al\",\"characters\":[{\"name\":\"Eve\"," + jsonItems(kLong) +
              ",\"name\":\"Eva\"}]}")},
        {"json, an account's name given again after a part", "json",
         json("{\"name\":\"Cy\",\"characters\":[{\"name\":\"Bob\"," + jsonItems(kLong) +
              "}],\"name\":\"Cyd\"}")},
        {"csv", "csv",
         csvHead + csvRows("Al", "Bob", 3) + csvRows("Al", "Eve", kLong) + csvRows("Al", "Fay", 2) +
             csvRows("Cy", "eve", kLong)},
        {"csv, rows back to the character that goes on", "csv",
         csvHead + csvRows("Al", "Eve", kLong) + csvRows("Al", "Fay", 5) +
             csvRows("Al", "Eve", kLong, kLong) + csvRows("Al", "Gus", 1)},
        {"csv, rows back to a character handed over", "csv",
         csvHead + csvRows("Al", "Eve", kLong) + csvRows("Al", "Fay", kLong) +
             csvRows("Al", "Eve", 1, kLong)},
    };
    TempDir dir;
    for (const auto& [name, format, text] : inputs) {
        const std::string path = dir.File("in");
        std::ofstream(path, std::ios::binary) << text;

        EXPECT_GE(ImportEachWay(dir, path, format, name).warnings.size(), 3u) << name;
    }
    AfxSetMessageHandler(previous);
}

// A character's items come to it in runs, each run of rows or "items" list added after the
// ones before; a long run is handed over whole into an empty character, never over items
// it holds.
TEST(ImportReaders, LongRunsOfACharactersItemsAddUpInOrder)
{
    constexpr int kRun = 70000; // past the length handed over whole
    TempDir dir;
    const std::string path = dir.File("in.csv");
    {
        std::ofstream csv(path, std::ios::binary);
        csv << "Account,Character,Item,Description\r\n";
        for (int i = 0; i < 2 * kRun; ++i) {
            if (i == kRun)
                csv << "\"Al\",\"Cy\",\"c\",\"\"\r\n";
            csv << "\"Al\",\"Bob\",\"i" << i << "\",\"\"\r\n";
        }
    }
    const Reading reading = ReadInChunks(path, "csv", exchange::ImportInput::kChunkBytes);
    ASSERT_EQ(reading.inventory.size(), 1u);
    const auto& characters = reading.inventory[0].characters;
    ASSERT_EQ(characters.size(), 2u);
    ASSERT_EQ(characters[0].items.size(), std::size_t{2 * kRun});
    for (int i = 0; i < 2 * kRun; i += kRun / 7)
        EXPECT_EQ(characters[0].items[static_cast<std::size_t>(i)].name, "i" + std::to_string(i));
    EXPECT_EQ(characters[0].items.back().name, "i" + std::to_string(2 * kRun - 1));
    EXPECT_EQ(characters[1].items.size(), 1u);
}

// An export long enough to be read ahead (many accounts, and one character of more items
// than a part holds) imports again byte for byte each way: read whole, built as it is read,
// and written into a data file as it is read, its parts freed as they are written.
TEST(ImportBuild, ALongExportReadAheadImportsAsItWasExported)
{
    const MessageHandler previous =
        AfxSetMessageHandler([](const CString&, const CString&, UINT) { return IDOK; });
    VantryArray table;
    const std::string words(200, 'w');
    for (int a = 0; a < 60; ++a) {
        Acct acct(CString("Account " + std::to_string(a)));
        for (int c = 0; c < 20; ++c) {
            Char holder(CString("Char " + std::to_string(c)));
            for (int i = 0; i < 60; ++i)
                holder.AddItem(Item(CString(i == 7 ? " " : "item " + std::to_string(i)),
                                    CString("a \"described\" " + words + std::to_string(a * i))));
            acct.AddChar(holder);
        }
        if (a == 30) {
            Char longer("Hoarder");
            for (std::size_t i = 0; i < 3 * exchange::kPartItems; ++i)
                longer.AddItem(Item(CString("coin " + std::to_string(i)), "gold"));
            acct.AddChar(longer);
        }
        ASSERT_TRUE(table.Add(&acct));
    }
    TempDir dir;
    ASSERT_EQ(table.SaveData(dir.File("original.dat").c_str()), 1);
    for (const char* format : {"json", "csv"}) {
        const std::string path = dir.File(std::string("export.") + format);
        {
            std::ofstream out(path, std::ios::binary);
            ASSERT_TRUE(exchange::WriteInventory(table, format, out));
        }
        ASSERT_GE(std::filesystem::file_size(path), exchange::ReadAhead().leastBytes) << format;
        ImportEachWay(dir, path, format, format);
        EXPECT_EQ(ReadFileBytes(dir.File("written.dat")), ReadFileBytes(dir.File("original.dat")))
            << format;
    }
    AfxSetMessageHandler(previous);
}
