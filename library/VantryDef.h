#pragma once

// Everything a program needs to keep an inventory: the records, the account table and
// the data file, with the string type they use.
#include "Acct.h"
#include "CString.h"
#include "Char.h"
#include "Item.h"
#include "MessageBox.h"
#include "StringCompare.h"
#include "VantryArray.h"
