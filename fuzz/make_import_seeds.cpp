// make_import_seeds json|csv FOLDER: the seed corpus of an import fuzzer: the format's own
// examples (docs/formats.md), small generated inventories as the export writes them, and
// inputs that once crashed an import or made it balloon: bare values, runs of brackets or
// commas, white space before a sound document, one huge field, a byte-order mark, many
// accounts of one short item each, names that are the same by the program's rule or blank.

#include "FormatTable.h"
#include "InventoryGenerator.h"
#include "VantryDef.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{

bool Write(const std::string& path, const std::string& bytes)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return out && std::fclose(out) == 0 && written;
}

std::string Exported(VantryArray& table, const char* format)
{
    std::ostringstream out;
    exchange::WriteInventory(table, format, out);
    return out.str();
}

// Accounts of one character of one short item each: each once took a text block of its own
// far larger than what it held.
std::string ManySmallAccounts(bool csv)
{
    std::string text = csv ? "Account,Character,Item,Description\r\n"
                           : R"({"format":"hoardwell-inventory","version":1,"accounts":[)";
    for (int a = 0; a < 60; ++a) {
        const std::string n = std::to_string(a);
        text += csv ? "A" + n + ",C" + n + ",I,d\r\n"
                    : std::string(a ? "," : "") + R"({"name":"A)" + n +
                          R"(","characters":[{"name":"C)" + n +
                          R"(","items":[{"name":"I","description":"d"}]}]})";
    }
    return csv ? text : text + "]}";
}

std::vector<std::string> JsonSeeds()
{
    const std::string head = R"({"format":"hoardwell-inventory","version":1,"accounts":[)";
    const std::string example =
        head +
        R"({"name":"Al","characters":[{"name":"Bob","items":[)"
        R"({"name":"Sword","description":" "},)"
        R"({"name":{"hex":"436166e920637570"},"description":"\"old\", chipped\r\nstill good"}]},)"
        R"({"name":"Idle","items":[]}]},{"name":"Empty","characters":[]}]})";
    return {example,
            "\xEF\xBB\xBF" + example,
            std::string(4096, ' ') + example,
            head +
                R"({"name":"\u00e9\ud83d\ude00","characters":[{"name":"B","items":[)"
                R"({"name":"x","description":")" +
                std::string(100000, 'd') + R"("}]}]}]})",
            head + R"({"name":"A","characters":[],"extra":{"deep":[1,2.5e-3,true,false,null]}}]})",
            "1",
            "\"x\"",
            "-5",
            "18446744073709551615",
            std::string(10000, '['),
            R"({"accounts":)" + std::string(1000, '['),
            head + "]}",
            ManySmallAccounts(false),
            head +
                R"({"name":"Al","characters":[{"name":"Bob","items":[]}]},)"
                R"({"name":"AL","characters":[{"name":"bob","items":[{"name":" ",)"
                R"("description":""}]},{"name":"","items":[]}]},{"name":"  ","characters":[]}]})"};
}

std::vector<std::string> CsvSeeds()
{
    const std::string header = "\"Account\",\"Character\",\"Item\",\"Description\"\r\n";
    const std::string example = header +
                                "\"Al\",\"Bob\",\"Sword\",\" \"\r\n"
                                "\"Al\",\"Bob\",\"Caf\xC3\xA9 cup\",\"\"\"old\"\", chipped\r\n"
                                "still good\"\r\n\"Al\",\"Idle\",,\r\n\"Empty\",,,\r\n";
    return {example,
            "\xEF\xBB\xBF" + example,
            "Account,Character,Item,Description\nAl , Bob,Sword,  sharp \n\nBo,,,\n",
            header + "Al,Bob,Tome," + std::string(100000, 't') + "\r\n",
            std::string(10000, ','),
            header + "Al,Bob,Sword\r\n",
            header + "\"Al,Bob",
            ManySmallAccounts(true),
            header + "Al,Bob,,\r\nAL,BOB,x,\r\nBo,bob,\" \",\r\n\"\",,,\r\n"};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const bool csv = std::strcmp(argv[1], "csv") == 0;
    const std::string folder = argv[2];
    std::vector<std::string> seeds = csv ? CsvSeeds() : JsonSeeds();
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        VantryArray table;
        GenerateInventory(table,
                          InventoryShape{static_cast<int>(seed), static_cast<int>(seed % 3 + 1),
                                         static_cast<int>(seed * 2), seed});
        seeds.push_back(Exported(table, csv ? "csv" : "json"));
    }
    bool written = true;
    for (std::size_t i = 0; i < seeds.size(); ++i)
        written = Write(folder + "/seed-" + std::to_string(i), seeds[i]) && written;
    return written ? 0 : 1;
}
