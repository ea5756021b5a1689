#pragma once

#include "VantryDefExport.h"

class Acct;
class CFile;

// Makes an account from its record in the data file's layout (what Acct::Serialize
// stores), read from the file's position to its end as a load of the data file reads it:
// into large shared blocks where the item texts stay. Two million items then take a few
// allocations instead of millions, and go again in as few steps. Throws as a load does.
// Not installed: the programs built with the library build imported accounts through it.
VANTRYDEF_API void LoadAccountImage(CFile& image, Acct& acct);
