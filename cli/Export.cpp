#include "Export.h"

#include "ExportFormats.h"
#include "ReadCommands.h"
#include "VantryArray.h"

#include <fstream>
#include <ostream>

namespace cli
{

int Export(const std::string& dataFile, std::string format, const std::string& outFile,
           std::ostream& out, std::ostream& err)
{
    if (format.empty())
        format = exchange::ExportFormatOf(outFile);
    VantryArray table;
    if (!LoadForReading(dataFile, table, err))
        return kBadInput;
    std::ofstream file;
    if (!outFile.empty()) {
        file.open(outFile, std::ios::binary | std::ios::trunc);
        if (!file) {
            err << "hoardwell: " << outFile << ": cannot be written\n";
            return kBadInput;
        }
    }
    if (!exchange::WriteInventory(table, format, outFile.empty() ? out : file)) {
        err << "hoardwell: " << (outFile.empty() ? "standard output" : outFile)
            << ": the export could not be written completely\n";
        return kBadInput;
    }
    return kDone;
}

} // namespace cli
