#pragma once

#include <cstdint>

class VantryArray;

// A reproducible inventory: the same seed and shape give the same bytes on every machine.
// Names are 6 to 16 bytes (account and character names unique, as the program keeps
// them), descriptions 0 to 120 bytes.
struct InventoryShape {
    int accounts = 255;
    int charsPerAccount = 64;
    int itemsPerChar = 128;
    std::uint32_t seed = 1;
};

// Fills an empty table; answers the number of items added.
long long GenerateInventory(VantryArray& table, const InventoryShape& shape);
