#pragma once

#include <iosfwd>
#include <string>

// "hoardwell import": reads an inventory in JSON or CSV (docs/formats.md), checks all of it
// against the data file's rules, and only then writes the data file — in place of the
// current inventory (replace) or added to it (merge). Every problem found is listed and
// nothing is written.
namespace cli
{

struct ImportOptions {
    std::string input;
    std::string format; // json or csv; empty: from the input's extension
    bool merge = false;
    bool dryRun = false;
    bool withoutBackup = false; // write even when no backup of the data file can be kept
};

int Import(const std::string& dataFile, const ImportOptions& options, std::ostream& out,
           std::ostream& err);

} // namespace cli
