#include "Import.h"

#include "DataFileWriter.h"
#include "FormatTable.h"
#include "ImportFormats.h"
#include "ReadCommands.h"
#include "VantryArray.h"
#include "Writing.h"

#include <ostream>
#include <vector>

namespace cli
{

namespace
{

// What an import warned of (names blank or the same); nothing stops for it.
void Warn(const std::string& input, const exchange::ImportProblems& warnings, std::ostream& err)
{
    for (const std::string& warning : warnings.Listed())
        err << "hoardwell: " << input << ": warning: " << warning << "\n";
    if (warnings.NotListed() > 0)
        err << "hoardwell: " << input << ": and " << warnings.NotListed() << " more warning(s)\n";
}

// The problems, then what was warned of, in the order Hoardwin's box lists them.
void Report(const std::string& input, const exchange::ImportProblems& problems,
            const exchange::ImportProblems& warnings, std::ostream& err)
{
    for (const std::string& problem : problems.Listed())
        err << "hoardwell: " << input << ": " << problem << "\n";
    if (problems.NotListed() > 0)
        err << "hoardwell: " << input << ": and " << problems.NotListed() << " more problem(s)\n";
    Warn(input, warnings, err);
    err << "hoardwell: nothing was written\n";
}

} // namespace

int Import(const std::string& dataFile, const ImportOptions& options, std::ostream& out,
           std::ostream& err)
{
    std::string format = options.format;
    if (format.empty())
        format = exchange::ImportFormatOf(options.input);
    if (format.empty()) {
        std::vector<std::string> choices;
        for (const std::string& name : exchange::FormatNames(true))
            choices.push_back("--format " + name);
        err << "hoardwell: say " << exchange::InWords(choices) << " for " << options.input << "\n";
        return kUsage;
    }
    exchange::ImportedInventory imported;
    exchange::ImportProblems problems;
    VantryArray table;
    // An inventory that replaces the file's is written to a new data file as it is read,
    // where one can be made (otherwise built as it is read, and saved as any table, which
    // says why it cannot be written); a merge needs the whole read first, and a dry run
    // builds nothing. The new file is no one's to see before the save commits it.
    const bool buildAsRead = !options.merge && !options.dryRun;
    DataFileWriter written(dataFile.c_str());
    const bool writeAsRead = buildAsRead && written.Open();
    if (!(writeAsRead   ? imported.ReadAndWrite(options.input, format, written, problems)
          : buildAsRead ? imported.ReadAndBuild(options.input, format, table, problems)
                        : imported.Read(options.input, format, problems))) {
        Report(options.input, problems, imported.Warnings(), err);
        return kBadInput;
    }

    OpenInventory file(table, dataFile);
    if (!options.dryRun) {
        if (const int status = LockForWriting(file, err); status != kDone)
            return status;
    }
    if (options.merge) {
        VantryArray current;
        OpenInventory read(current, dataFile);
        if (const int status = LoadForChange(read, false, err); status != kDone)
            return status;
        if (!imported.MergeAfter(current, problems)) {
            Report(options.input, problems, imported.Warnings(), err);
            return kBadInput;
        }
    }
    Warn(options.input, imported.Warnings(), err);
    if (options.dryRun) {
        out << "would write " << imported.Counts() << " ("
            << (options.merge ? "merged" : "replaced") << "); nothing was written\n";
        return kDone;
    }
    const std::string counts = imported.Counts();
    if (!buildAsRead && !imported.Build(table, problems)) {
        Report(options.input, problems, {}, err);
        return kBadInput;
    }
    if (const int status = SaveWritten(file, {false, options.withoutBackup}, err,
                                       writeAsRead ? &written : nullptr);
        status != kDone)
        return status;
    out << "wrote " << counts << "\n";
    return kDone;
}

} // namespace cli
