#pragma once

#include "StoredExport.h"

#include <functional>
#include <string>

class VantryArray;

namespace exchange
{

class AccountSource;

// Why the file at path may not take an export: it is the inventory's data file, its
// unsaved work or one of its backups, compared as files (whatever names or links lead
// there); empty when it may.
std::string WhyNotExportTo(const std::string& path, const std::string& dataFile);

// Writes the table in `format` to a new file beside path and puts it in path's place only
// once it is complete, so that a failed export leaves no half file; never over one of the
// data file's own files (see WhyNotExportTo). False, and why in *reason, when it did not.
bool ExportToFile(VantryArray& table, const std::string& format, const std::string& path,
                  const std::string& dataFile, std::string* reason);
// The same for accounts that may still be coming (LoadingAccounts); `complete`, asked once
// they have all come, says whether they may take the file's place.
bool ExportToFile(AccountSource& accounts, const std::function<bool()>& complete,
                  const std::string& format, const std::string& path, const std::string& dataFile,
                  std::string* reason);

// The data file exported to path as it is read (StoredExport), put in path's place only once
// the data file was read whole and stood still meanwhile; never over one of its own files.
// On `failed`, why in *reason; on `damaged`, what was read in *read. Changed and notTried
// leave path as it was, for the caller to export a table instead.
StoredExport::Outcome ExportStoredToFile(const std::string& dataFile, const std::string& format,
                                         const std::string& path, VantryArray::StoredCounts* read,
                                         std::string* reason);

} // namespace exchange
