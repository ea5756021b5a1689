#include "Export.h"

#include "ExportFile.h"
#include "FormatTable.h"
#include "LoadingAccounts.h"
#include "ReadCommands.h"
#include "VantryArray.h"

#include <ostream>
#include <sys/stat.h>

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
    if (format.empty()) {
        // A file named for a format the tool does not write would get another's bytes under
        // a name that promises something else.
        if (exchange::NamesAnUnwrittenFormat(outFile)) {
            err << "hoardwell: " << outFile << ": no format is written as ."
                << exchange::ExtensionOf(outFile) << " files; say which with --format "
                << exchange::InWords(exchange::FormatNames(false)) << "\n";
            return kUsage;
        }
        format = exchange::ExportFormatOf(outFile);
    }
    VantryArray table;
    if (outFile.empty()) {
        if (!LoadForReading(dataFile, table, err))
            return kBadInput;
        if (!exchange::WriteInventory(table, format, out)) {
            err << "hoardwell: standard output: the export could not be written completely\n";
            return kBadInput;
        }
        return kDone;
    }
    struct stat info {
    };
    if (::stat(dataFile.c_str(), &info) != 0)
        return LoadForReading(dataFile, table, err) ? kDone : kBadInput; // says there is none
    // Written as the data file is read, a record at a time on a few threads, with no record
    // made; the file takes the output's place only once the data file was read whole and
    // stood still meanwhile.
    std::string reason;
    VantryArray::StoredCounts read;
    switch (exchange::ExportStoredToFile(dataFile, format, outFile, &read, &reason)) {
    case exchange::StoredExport::written:
        return kDone;
    case exchange::StoredExport::damaged:
        SayWhyNotRead(dataFile, read.problem, read.reason, read.accounts, err);
        return kBadInput;
    case exchange::StoredExport::failed:
        err << "hoardwell: " << outFile << ": cannot be written: " << reason << "\n";
        return kBadInput;
    case exchange::StoredExport::changed:
    case exchange::StoredExport::notTried:
        break;
    }
    // Into a stream, or from a file that changed while it was read: each account is written
    // while the load reads the next, and the file takes the output's place only once the
    // load has read the data file whole.
    reason.clear();
    bool written = false;
    bool readAgain = false;
    {
        exchange::LoadingAccounts loading(table, dataFile);
        written = exchange::ExportToFile(
            loading, [&] { return loading.Finish() == 1 && !loading.Restarted(); }, format, outFile,
            dataFile, &reason);
        const bool loaded = loading.Finish() == 1;
        readAgain = loaded && loading.Restarted();
        if (!written && !loaded) {
            SayWhyNotRead(dataFile, table, err);
            return kBadInput;
        }
    }
    // The data file changed while it was read, and the load read it again: the table holds
    // that version whole, and is written as it is.
    if (readAgain) {
        reason.clear();
        written = exchange::ExportToFile(table, format, outFile, dataFile, &reason);
    }
    if (!written) {
        err << "hoardwell: " << outFile << ": cannot be written: " << reason << "\n";
        return kBadInput;
    }
    return kDone;
}

} // namespace cli
