// make_seeds FOLDER: the seed corpus of the data file fuzzer: small generated inventories,
// the byte examples (new table, one account, one character, one item), long strings that
// take the 3- and 7-byte length prefixes, and damaged counts that claim far more
// characters or items than follow, before a megabyte of bytes that start no record.

#include "InventoryGenerator.h"
#include "VantryDef.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

void Append(std::vector<unsigned char>& bytes, int value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(static_cast<unsigned>(value) >> shift));
}

void Append(std::vector<unsigned char>& bytes, const std::string& text)
{
    bytes.push_back(static_cast<unsigned char>(text.size())); // short texts only
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A sound header and account, then an account whose character count (or its one
// character's item count) claims 200,000 records where ten follow.
bool WriteClaimingFile(const std::string& path, bool claimItems)
{
    std::vector<unsigned char> bytes;
    Append(bytes, std::string("claims"));
    Append(bytes, 2);
    Append(bytes, std::string("Sound"));
    Append(bytes, 0);
    Append(bytes, std::string("Damaged"));
    Append(bytes, claimItems ? 1 : 200000);
    if (claimItems) {
        Append(bytes, std::string("Hoarder"));
        Append(bytes, 200000);
    }
    for (int i = 0; i < 10; ++i) {
        Append(bytes, "r" + std::to_string(i));
        claimItems ? Append(bytes, std::string("d")) : Append(bytes, 0);
    }
    bytes.resize(bytes.size() + (1u << 20), 0xFF);
    FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return out && std::fclose(out) == 0 && written;
}

} // namespace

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
    written += WriteClaimingFile(folder + "/claimed-characters", false);
    written += WriteClaimingFile(folder + "/claimed-items", true);
    return written == 11 ? 0 : 1;
}
