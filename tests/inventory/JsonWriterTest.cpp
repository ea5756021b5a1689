// The writers' own escaping: JSON writes every text as a JSON library would (each ASCII
// byte, UTF-8 beyond ASCII as it is, and bytes that are not UTF-8 as hex); CSV quotes every
// field and doubles the quotes in it, wherever they lie.

#include "JsonWriter.h"
#include "AccountSource.h"
#include "CsvWriter.h"
#include "RecordWriter.h"
#include "VantryArray.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{

// What a writer makes of an inventory of one item of that name.
std::string
Written(const std::string& itemName,
        std::unique_ptr<exchange::RecordWriter> (*writer)() = exchange::JsonRecordWriter)
{
    VantryArray table;
    Acct acct("A");
    Char holder("C");
    holder.AddItem(Item(CString(itemName), "d"));
    acct.AddChar(holder);
    table.Add(&acct);
    std::ostringstream out;
    exchange::TableAccounts accounts(table);
    exchange::WriteRecords(accounts, *writer(), out);
    return out.str();
}

// The item's name as its CSV row holds it.
std::string CsvFieldOf(const std::string& itemName)
{
    const std::string written = Written(itemName, exchange::CsvRecordWriter);
    const std::string rowStart = "\"A\",\"C\",";
    const auto at = written.find(rowStart) + rowStart.size();
    return written.substr(at, written.find(",\"d\"", at) - at);
}

TEST(JsonWriter, EscapesEveryTextAsAJsonLibraryWould)
{
    std::vector<std::string> texts = {"plain",        "a \"quoted\" word", "back\\slash",
                                      "two\r\nlines", "Caf\xC3\xA9",       "\xE2\x9A\x94 crossed",
                                      "tab\tand\x7F"};
    for (int byte = 1; byte < 0x80; ++byte)
        texts.push_back("x" + std::string(1, static_cast<char>(byte)) + "y");
    for (const std::string& text : texts) {
        const std::string expected = "{\"name\":" + nlohmann::json(text).dump() + ",";
        EXPECT_NE(Written(text).find("  " + expected), std::string::npos)
            << "text " << nlohmann::json(text).dump();
    }
}

TEST(JsonWriter, BytesThatAreNotUtf8GoOutAsHex)
{
    EXPECT_NE(Written("Caf\xE9").find("{\"name\":{\"hex\":\"436166e9\"}"), std::string::npos);
}

TEST(CsvWriter, QuotesEveryFieldAndDoublesItsQuotesWhereverTheyLie)
{
    const std::string sixteen = "0123456789abcdef";
    const struct {
        std::string text, field;
    } cases[] = {
        {"plain", "\"plain\""},
        {sixteen + sixteen, "\"" + sixteen + sixteen + "\""},
        {"\"", "\"\"\"\""},
        {sixteen.substr(0, 15) + "\"", "\"" + sixteen.substr(0, 15) + "\"\"\""},
        {sixteen + "\"" + sixteen, "\"" + sixteen + "\"\"" + sixteen + "\""},
        {sixteen + sixteen + "x\"", "\"" + sixteen + sixteen + "x\"\"\""},
        {sixteen + "Caf\xC3\xA9", "\"" + sixteen + "Caf\xC3\xA9\""},
        {sixteen + "Caf\xE9", "\"" + sixteen + "Caf\xC3\xA9\""}, // as shown, in UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvFieldOf(c.text), c.field) << c.text;
}

} // namespace
