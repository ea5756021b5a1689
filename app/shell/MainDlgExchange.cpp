// The inventory written out to, and read in from, JSON, CSV and text files.

#include "MainDlg.h"

#include "Counts.h"
#include "DataFileName.h"
#include "ExportFile.h"
#include "FileDialog.h"
#include "FormatTable.h"
#include "ImportFormats.h"
#include "MessageBoxes.h"
#include "PathNames.h"

#include <QApplication>
#include <QCursor>

namespace
{

// The hourglass while a large inventory is written or read.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each constructor's push needs exactly one pop,
    // which the destructor gives however the scope is left.
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the stack a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Problems or warnings of an import, one per line as the command-line tool lists them.
CString ListedText(const exchange::ImportProblems& found, const char* word)
{
    CString text;
    for (const std::string& line : found.Listed())
        text += CString("\n" + line);
    // With 3 left out and the word "problem", the last line reads "and 3 more problem(s)".
    if (found.NotListed() > 0) {
        CString more;
        more.Format("\nand %zu more %s(s)", found.NotListed(), word);
        text += more;
    }
    return text;
}

// The first sentence ends in a line break and each listed entry begins with one, which leaves a
// blank line between them.
CString ProblemsText(const CString& fileName, const exchange::ImportProblems& problems)
{
    CString text;
    text.Format("\"%s\" was not imported; the inventory is unchanged.\n", fileName.GetString());
    return text + ListedText(problems, "problem");
}

// What an import warned of, to follow a box's words; empty when there is nothing.
CString WarningsText(const exchange::ImportProblems& warnings)
{
    if (!warnings.Any())
        return CString();
    return CString("\n\nOf the names it holds:") + ListedText(warnings, "warning");
}

// OnExport asks with false and OnImport with true, and DialogFilters chooses the formats for each.
QStringList Filters(bool readBack)
{
    QStringList filters;
    for (const std::string& filter : exchange::DialogFilters(readBack))
        filters << QString::fromStdString(filter);
    return filters;
}

} // namespace

void CMainDlg::OnExport()
{
    // The first format gives both the default extension and the suggested name; extensions carry
    // no dot, so "csv" would make "vantry.csv".
    const char* firstExtension = exchange::Formats().front().extension;
    CFileDialog dialog(false, firstExtension, CString("vantry.") + firstExtension, Filters(false),
                       Window());
    dialog.SetTitle("Export");
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    std::string reason;
    // Declared outside the block so that the result outlives the WaitCursor: the ordinary cursor
    // is back before a message box opens.
    bool written;
    {
        WaitCursor wait;
        written = exchange::ExportToFile(Accounts(), exchange::ExportFormatOf(path.Bytes()),
                                         path.Bytes(), kDataFileName, &reason);
    }
    CString text;
    if (!written) {
        text.Format("The inventory could not be written to \"%s\": %s.",
                    BaseNameOf(path.Bytes()).c_str(), reason.c_str());
        ShowMessageBox(Window(), text, "Export", MB_OK | MB_ICONERROR);
        return;
    }
    // Nothing else in sight changes: a word that it worked, and where it went.
    text.Format("The inventory (%s) was written to \"%s\".",
                text::InventoryCounts(Accounts()).c_str(), BaseNameOf(path.Bytes()).c_str());
    ShowMessageBox(Window(), text, "Export", MB_OK | MB_ICONINFORMATION);
}

// Works in stages: the name gives the format, Read takes the file in, the user chooses, and Build
// fills a table of its own. The window's inventory is replaced only in the last step, so a cancel
// or a failure on the way has no replacement to take back.
void CMainDlg::OnImport()
{
    CFileDialog dialog(true, exchange::Formats().front().extension, "", Filters(true), Window());
    dialog.SetTitle("Import");
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    const CString fileName(BaseNameOf(path.Bytes()));
    const std::string format = exchange::ImportFormatOf(path.Bytes());
    if (format.empty()) {
        // Gathers the endings for the message: ".json" and ".csv", for instance, would read "its
        // name ends neither in .json nor in .csv".
        std::vector<std::string> endings;
        for (const std::string& name : exchange::FormatNames(true))
            endings.push_back(std::string(".") + exchange::FormatNamed(name)->extension);
        CString text;
        text.Format("\"%s\" is not an inventory: its name ends neither in %s.",
                    fileName.GetString(), exchange::InWords(endings, " nor in ").c_str());
        ShowMessageBox(Window(), text, "Import", MB_OK | MB_ICONERROR);
        return;
    }
    exchange::ImportedInventory imported;
    exchange::ImportProblems problems;
    bool read;
    {
        WaitCursor wait;
        // A pipe or a device could keep the window waiting for ever: files only.
        read = imported.Read(path.Bytes(), format, problems, true);
    }
    if (!read) {
        ShowMessageBox(Window(),
                       ProblemsText(fileName, problems) + WarningsText(imported.Warnings()),
                       "Import", MB_OK | MB_ICONERROR);
        return;
    }
    // Asked only after a complete read, so the counts and warnings it shows come from the file
    // itself.
    CString question;
    question.Format("\"%s\" holds %s.%s\n\nReplace the current inventory with it, or merge "
                    "it into the current inventory?",
                    fileName.GetString(), imported.Counts().c_str(),
                    WarningsText(imported.Warnings()).GetString());
    // Enter keeps the inventory: replacing it is a choice made with a click or its letter.
    const int answer = ShowMessageBox(Window(), question, "Import",
                                      MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3,
                                      {"&Replace Inventory", "&Merge"});
    // The two captions stand on the Yes and No buttons: IDYES means replace and IDNO means merge.
    // The third button, Cancel, is the default.
    if (answer == IDCANCEL)
        return;
    auto table = std::make_unique<VantryArray>();
    {
        WaitCursor wait;
        // A merge first joins the import with the present accounts, and Build then makes the table
        // for either answer. If MergeAfter fails, Build is not tried, and the problems found are
        // shown below.
        if (answer == IDNO && !imported.MergeAfter(Accounts(), problems))
            read = false;
        else if (!imported.Build(*table, problems))
            read = false;
    }
    if (!read) {
        ShowMessageBox(Window(), ProblemsText(fileName, problems), "Import", MB_OK | MB_ICONERROR);
        return;
    }
    // The table's ownership passes on here, so it must not be used afterwards.
    ReplaceInventoryUndoably(std::move(table), QStringLiteral("Import"));
    // The question showed the warnings as they stood before MergeAfter ran; after a merge they are
    // shown as they stand now. A replacement adds no such step, so it ends without a second box.
    if (answer == IDNO && imported.Warnings().Any()) {
        CString text;
        text.Format("\"%s\" was merged into the inventory.%s", fileName.GetString(),
                    WarningsText(imported.Warnings()).GetString());
        ShowMessageBox(Window(), text, "Import", MB_OK | MB_ICONINFORMATION);
    }
}
