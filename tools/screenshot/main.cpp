// hoardwin_screenshot MAIN.png [ALL-ITEMS.png]
// Renders the main window with a small inventory (one account, character and item chosen)
// to a PNG, off screen, so the README's picture always shows the window as it is; with a
// second name, the All Items window too, sorted by item.

#include "BrowseWindow.h"
#include "MainDlg.h"
#include "MessageBoxes.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// Saves to a relative path, so the current folder must already be the scratch one.
void WriteSampleInventory()
{
    VantryArray table;
    const struct {
        const char* account;
        std::vector<std::pair<const char*, std::vector<const char*>>> chars;
    } sample[] = {
        {"MainAccount",
         {{"Aldric",
           {"Sword of Dawn", "Tower Shield", "Healing Potion x20", "Map of the Northern Wastes",
            "Silver Ring"}},
          {"Brenna", {"Longbow", "Quiver of 200 arrows"}}}},
        {"AltAccount", {{"Corvin", {"Staff of Embers"}}}},
        {"BankMule", {{"Dorla", {"Gold x 1,250,000", "Rare dye"}}, {"Eamon", {}}}},
    };
    for (const auto& entry : sample) {
        Acct acct(entry.account);
        for (const auto& [name, items] : entry.chars) {
            Char c(name);
            // The first letter picks the note: "Longbow" (L) sorts before 'M' and gets the
            // two-line raid note, while "Map of the Northern Wastes" gets the trade note.
            for (const char* item : items)
                c.AddItem(Item(item, item[0] < 'M' ? "kept for the raid\r\nask first"
                                                   : "trade when the price is right"));
            acct.AddChar(c);
        }
        table.Add(&acct);
    }
    table.SaveData("vantry.dat");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    // Both output paths are made absolute before the current folder changes below; a relative name
    // would otherwise land in the scratch folder and be deleted with it.
    const std::string output = std::filesystem::absolute(argv[1]).string();
    const std::string browseOutput = argc == 3 ? std::filesystem::absolute(argv[2]).string() : "";
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt chooses its platform plugin during this construction, so the offscreen setting has to
    // come first.
    QApplication application(argc, argv);
    AfxSetAppName("Hoardwin");
    InstallMessageBoxHandler();
    RegisterProgramResources();

    const auto folder = std::filesystem::temp_directory_path() / "hoardwin-screenshot";
    // Clears what an interrupted earlier run may have left under this fixed name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    WriteSampleInventory();

    // Declared outside the block so that the result outlives the dialog, which is destroyed before
    // its folder is removed.
    bool saved = false;
    {
        CMainDlg dialog;
        QTimer waiting;
        // DoModal blocks until the dialog ends, so the work is done from a timer that checks every
        // 10 ms until the window is visible.
        QObject::connect(&waiting, &QTimer::timeout, [&] {
            if (!dialog.Window() || !dialog.Window()->isVisible())
                return;
            // Stopped first, so the choices and the grab are made only once.
            waiting.stop();
            // The first row of each list chosen, as a click would choose it.
            const auto chooseFirstRow = [&dialog](const char* list) {
                CListBox rows;
                rows.Attach(dialog.Window()->findChild<QWidget*>(list), 0);
                rows.SetSel(0);
            };
            // Goes from account to character to item, as the data nests, calling each handler
            // directly after its row is set and before the next list is touched.
            chooseFirstRow("accountList");
            dialog.OnSelChangeAccounts();
            chooseFirstRow("characterList");
            dialog.OnSelChangeCharacters();
            chooseFirstRow("itemList");
            dialog.OnSelChangeItems();
            if (!browseOutput.empty()) {
                dialog.OnAllItems();
                dialog.GetBrowseWindow()->Table()->horizontalHeader()->setSortIndicator(
                    2, Qt::AscendingOrder);
            }
            // Returning to the event loop for 50 ms lets pending layout and painting run before
            // the grab.
            QTimer::singleShot(50, dialog.Window(), [&] {
                saved = dialog.Window()->grab().save(QString::fromStdString(output));
                // The second save stands before "&& saved", so it is tried even if the first
                // failed, and both must succeed for saved to stay true.
                if (!browseOutput.empty())
                    saved = dialog.GetBrowseWindow()->grab().save(
                                QString::fromStdString(browseOutput)) &&
                            saved;
                // Ends the DoModal call below, whatever the saves returned.
                dialog.EndDialog(IDCANCEL);
            });
        });
        waiting.start(10);
        dialog.DoModal();
    }
    // Steps out of the scratch folder before deleting it.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return saved ? 0 : 1;
}
