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
    if (format.empty())
        format = exchange::ExportFormatOf(outFile);
    if (!outFile.empty()) {
        const std::string refusal = exchange::WhyNotExportTo(outFile, dataFile);
        if (!refusal.empty()) {
            err << "hoardwell: " << outFile << ": not written over: " << refusal << "\n";
            return kBadInput;
        }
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
    std::string reason;
    if (!exchange::ExportToFile(table, format, outFile, dataFile, &reason)) {
        err << "hoardwell: " << outFile << ": cannot be written: " << reason << "\n";
        return kBadInput;
    }
    return kDone;
}

} // namespace cli
