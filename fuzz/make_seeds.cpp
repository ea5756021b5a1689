// make_seeds FOLDER: the seed corpus of the data file fuzzer: small generated inventories,
// the byte examples (new table, one account, one character, one item), and long strings
// that take the 3- and 7-byte length prefixes.

#include "InventoryGenerator.h"
#include "VantryDef.h"

#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    int written = 0;
    auto save = [&](VantryArray& table, const std::string& name) {
        written += table.SaveData((folder + "/" + name).c_str());
    };

    VantryArray empty;
    save(empty, "empty-table");

    VantryArray example;
    Acct al("Al");
    Char bob("Bob");
    bob.AddItem(Item("A", ""));
    al.AddChar(bob);
    example.Add(&al);
    save(example, "one-of-each");

    VantryArray longTexts;
    Acct holder("Holder");
    Char keeper("Keeper");
    keeper.AddItem(Item(CString(std::string(300, 'n')), CString(std::string(70000, 'd'))));
    keeper.AddItem(Item("short", CString(std::string(65534, 'e'))));
    holder.AddChar(keeper);
    longTexts.Add(&holder);
    save(longTexts, "long-strings");

    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        VantryArray table;
        GenerateInventory(table,
                          InventoryShape{static_cast<int>(seed), static_cast<int>(seed % 3 + 1),
                                         static_cast<int>(seed * 2), seed});
        save(table, "generated-" + std::to_string(seed));
    }
    return written == 9 ? 0 : 1;
}
