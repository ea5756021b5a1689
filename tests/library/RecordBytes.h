#pragma once

#include "Bytes.h"
#include "CObject.h"

#include <string>
#include <utility>
#include <vector>

class Acct;

// The bytes a record writes of itself, and a record read back from bytes, through a real
// file and archive.
Bytes StoreRecord(CObject& record);
// Loads the record and answers whether loading went through without an archive error.
bool LoadRecord(CObject& record, const Bytes& bytes);

// An account with characters and their items (each item named, description "d").
using CharSpec = std::pair<std::string, std::vector<std::string>>;
Acct MakeAcct(const std::string& name, const std::vector<CharSpec>& chars);
