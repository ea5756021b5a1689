/*
 * Checks the target and settles the format before loading the inventory, then writes it to a
 * stream or a file. A refused target, a failed load or a failed write returns kBadInput, and a
 * file name that fits no written format returns kUsage.
 */
#include "Export.h"

#include "ExportFile.h"
#include "FormatTable.h"
#include "ReadCommands.h"
#include "VantryArray.h"

#include <ostream>

namespace cli
{

int Export(const std::string& dataFile, std::string format, const std::string& outFile,
           std::ostream& out, std::ostream& err)
{
    if (!outFile.empty()) {
        const std::string refusal = exchange::WhyNotExportTo(outFile, dataFile);
        if (!refusal.empty()) {
            err << "hoardwell: " << outFile << ": not written over: " << refusal << "\n";
            return kBadInput;
        }
    }
    // A format given outright skips the test of the extension, so it may go with any file name.
    if (format.empty()) {
        // A file named for a format the tool does not write would get another's bytes under
        // a name that promises something else.
        if (exchange::NamesAnUnwrittenFormat(outFile)) {
            err << "hoardwell: " << outFile << ": no format is written as ."
                << exchange::ExtensionOf(outFile) << " files; say which with --format "
                << exchange::InWords(exchange::FormatNames(false)) << "\n";
            return kUsage;
        }
        // Standard output comes this way too, with an empty file name.
        format = exchange::ExportFormatOf(outFile);
    }
    VantryArray table;
    if (!LoadForReading(dataFile, table, err))
        return kBadInput;
    if (outFile.empty()) {
        if (!exchange::WriteInventory(table, format, out)) {
            err << "hoardwell: standard output: the export could not be written completely\n";
            return kBadInput;
        }
        return kDone;
    }
    // Filled by ExportToFile when it fails, and read only then.
    std::string reason;
    if (!exchange::ExportToFile(table, format, outFile, dataFile, &reason)) {
        err << "hoardwell: " << outFile << ": cannot be written: " << reason << "\n";
        return kBadInput;
    }
    return kDone;
}

} // namespace cli
