// hoardwell: the inventory in "vantry.dat" from the command line.

#include "DataFileName.h"
#include "EditCommands.h"
#include "Export.h"
#include "FormatTable.h"
#include "HoardwellVersion.h"
#include "Import.h"
#include "ReadCommands.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <new>
#include <optional>

namespace
{

// These numbers mirror cli::ExitStatus, where kUsage and kNothingFound share 1; change both
// together.
constexpr const char* kExitStatusesAndEscapes =
    "Exit status: 0 done; 1 a wrong command line, or a search that found nothing; 2 a missing,\n"
    "damaged or unreadable file, bad input, or an output that could not be written (nothing is\n"
    "written then); 3 the data file is open in Hoardwin.\n"
    "\n"
    "Tab-separated output keeps one row per line: a tab, line break, carriage return or\n"
    "backslash inside a name is written as \\t, \\n, \\r or \\\\.";

int Run(int argc, char** argv);

} // namespace

int main(int argc, char** argv)
{
    // Memory that runs out where no command answers for it is still an error, not an abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "hoardwell: out of memory; nothing was written\n";
        return cli::kBadInput;
    }
}

namespace
{

// Declares the commands, parses the line once and calls the one it names. CLI11 keeps references
// to the variables bound here and writes to them during the parse, so each must hold its default
// beforehand and outlive the parse.
int Run(int argc, char** argv)
{
    // The streams buffer on their own: an export to standard output is one write per
    // buffer, not one locked C call per piece.
    std::ios::sync_with_stdio(false);
    CLI::App app{"Hoardwell's inventory from the command line.", "hoardwell"};
    app.set_version_flag("--version", std::string("hoardwell ") + HOARDWELL_VERSION);
    // Exactly one command is accepted, so the order of the tests after the parse does not matter.
    app.require_subcommand(1);
    std::string dataFile = kDataFileName;
    // An option of the app rather than of a command, so it goes before the command's name:
    // hoardwell --file other.dat list.
    app.add_option("--file", dataFile, "the data file (default: vantry.dat here)")
        ->type_name("PATH");

    app.footer(kExitStatusesAndEscapes);
    const auto addRowFormat = [](CLI::App* command, std::string& chosen) {
        command
            ->add_option("--format", chosen,
                         "tsv: a line per row, fields separated by tabs (the default); json: "
                         "one array of objects")
            ->check(CLI::IsMember({"tsv", "json"}));
    };
    // Treats every name but json as tsv; IsMember has refused other names by then, and without
    // --format the string keeps its initial tsv.
    const auto rowFormatNamed = [](const std::string& name) {
        return name == "json" ? cli::RowFormat::json : cli::RowFormat::tsv;
    };

    std::string account, character;
    std::string listFormat = "tsv";
    CLI::App* list = app.add_subcommand(
        "list", "the accounts, the characters of an account, or the items of a character");
    // Positional arguments fill in the order they are added: in "list Al Bob", Al is the account.
    // Swapping these two lines would swap their meaning.
    list->add_option("ACCOUNT", account, "an account, matched without regard to case");
    list->add_option("CHARACTER", character, "a character of it, matched the same way");
    addRowFormat(list, listFormat);

    std::string keyword;
    bool inDescriptions = false, matchCase = false;
    std::string searchFormat = "tsv";
    CLI::App* search = app.add_subcommand(
        "search",
        "items with the keyword as a whole word: account, character and item, one per line; "
        "exit status 1 when there is none");
    search->add_option("KEYWORD", keyword, "the word or words to find")->required();
    search->add_flag("--desc", inDescriptions, "search the descriptions too");
    search->add_flag("--case", matchCase, "match the letter case");
    addRowFormat(search, searchFormat);

    CLI::App* check = app.add_subcommand(
        "check", "read the whole file and print its counts; exit status 2 when it is damaged");

    // The formats come from their table: a new one needs nothing here.
    const std::vector<std::string> written = exchange::FormatNames(false);
    const std::vector<std::string> readBack = exchange::FormatNames(true);
    std::string format, outFile;
    CLI::App* exporter =
        app.add_subcommand("export", "the whole inventory as " + exchange::InWords(written));
    // format starts empty and stays so when the option is left out, which is how Export can tell
    // that it has to choose.
    exporter
        ->add_option("--format", format,
                     exchange::InWords(written) + " (default: from -o's extension, else " +
                         written.front() + "; an extension of no format needs --format)")
        ->check(CLI::IsMember(written));
    exporter->add_option("-o", outFile, "write to FILE instead of standard output")
        ->type_name("FILE");

    cli::ImportOptions import;
    CLI::App* importer =
        app.add_subcommand("import", "read an inventory from " + exchange::InWords(readBack) +
                                         " and write it to the data file");
    importer->add_option("FILE", import.input, "the inventory to read")->required();
    importer
        ->add_option("--format", import.format,
                     exchange::InWords(readBack) + " (default: from FILE's extension)")
        ->check(CLI::IsMember(readBack));
    // Sets no field of import: replacing is import.merge left false. The pointer serves to exclude
    // --merge and to test after the parse that a choice was made.
    CLI::Option* replace =
        importer->add_flag("--replace", "the file's inventory takes the place of the current one");
    CLI::Option* merge =
        importer->add_flag("--merge", import.merge, "add to the current inventory");
    replace->excludes(merge);
    importer->add_flag("--dry-run", import.dryRun, "say what would change and write nothing");
    importer->add_flag("--no-backup", import.withoutBackup,
                       "write even when no backup of the data file can be kept");

    // Made before the parse, since commands must be in the app by then; the same object runs the
    // chosen edit below.
    cli::EditCommands edits(app);

    try {
        app.parse(argc, argv);
        // excludes() rejects both flags together but not the lack of both. Thrown inside the try,
        // this error is reported like CLI11's own.
        if (*importer && !*replace && !*merge)
            throw CLI::RequiredError("--replace or --merge");
    } catch (const CLI::ParseError& error) {
        // Help and version requests arrive here as exceptions too; exit() prints them and answers
        // 0. Any other code, such as CLI11's 106 for a missing requirement, becomes 1, the status
        // the help text gives for a wrong command line.
        const int status = app.exit(error);
        return status == 0 ? 0 : cli::kUsage;
    }
    if (*list)
        return cli::List(dataFile, account, character, rowFormatNamed(listFormat), std::cout,
                         std::cerr);
    if (*search)
        return cli::Search(dataFile, keyword, inDescriptions, matchCase,
                           rowFormatNamed(searchFormat), std::cout, std::cerr);
    if (*check)
        return cli::Check(dataFile, std::cout, std::cerr);
    if (*importer)
        return cli::Import(dataFile, import, std::cout, std::cerr);
    if (*exporter)
        return cli::Export(dataFile, format, outFile, std::cout, std::cerr);
    // An empty answer means that no edit command was named. The optional is tested and not the
    // number in it, so a status of 0 still counts as an answer.
    if (const std::optional<int> edited = edits.Run(dataFile, std::cin, std::cout, std::cerr))
        return *edited;
    return cli::kUsage;
}

} // namespace
