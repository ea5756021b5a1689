#pragma once

// The columns that place an item in the inventory: the All Items window's headings and the
// header row of the CSV format.
inline constexpr const char* kItemColumns[4] = {"Account", "Character", "Item", "Description"};
