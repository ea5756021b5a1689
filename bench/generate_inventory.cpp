// generate_inventory [--accounts N] [--chars N] [--items N] [--seed S] FILE
// Writes a reproducible inventory to FILE as a data file. Without options: the full-scale
// inventory of 255 accounts, 64 characters each and 128 items each.

#include "InventoryGenerator.h"
#include "VantryArray.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    InventoryShape shape;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (hasValue && std::strcmp(argv[i], "--accounts") == 0)
            shape.accounts = std::atoi(argv[++i]);
        else if (hasValue && std::strcmp(argv[i], "--chars") == 0)
            shape.charsPerAccount = std::atoi(argv[++i]);
        else if (hasValue && std::strcmp(argv[i], "--items") == 0)
            shape.itemsPerChar = std::atoi(argv[++i]);
        else if (hasValue && std::strcmp(argv[i], "--seed") == 0)
            shape.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else
            output = argv[i];
    }
    if (!output || shape.accounts < 0 || shape.accounts > VantryArray::kMaxStoredAccounts) {
        std::fprintf(stderr,
                     "usage: %s [--accounts 0..255] [--chars N] [--items N] [--seed S] FILE\n",
                     argv[0]);
        return 2;
    }
    VantryArray table;
    const long long items = GenerateInventory(table, shape);
    if (!table.SaveData(output))
        return 1;
    std::printf("%s: %d accounts, %lld items\n", output, table.GetCount(), items);
    return 0;
}
