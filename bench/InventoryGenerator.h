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

// A shape written as ACCOUNTSxCHARACTERSxITEMS ("255x64x1280"); false for anything else.
bool ParseShape(const char* text, InventoryShape* shape);
// The shape a bench makes: HOARD_BENCH_SHAPE where it is set (as ParseShape reads it), the
// standard one otherwise. A bench run at ten times a limit shows its growth beside its
// figures at the standard shape. Ends the program with a message for a shape it cannot read.
InventoryShape BenchShape();

// Fills an empty table; answers the number of items added.
long long GenerateInventory(VantryArray& table, const InventoryShape& shape);
