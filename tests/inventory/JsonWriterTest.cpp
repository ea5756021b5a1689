// The JSON writer's own escaping writes every text as a JSON library would: each ASCII
// byte, UTF-8 beyond ASCII as it is, and bytes that are not UTF-8 as hex.

#include "JsonWriter.h"
#include "VantryArray.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{

std::string Written(const std::string& itemName)
{
    VantryArray table;
    Acct acct("A");
    Char holder("C");
    holder.AddItem(Item(CString(itemName), "d"));
    acct.AddChar(holder);
    table.Add(&acct);
    std::ostringstream out;
    exchange::WriteJson(table, out);
    return out.str();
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

} // namespace
