// hoardwin_screenshot OUTPUT.png
// Renders the main window with a small inventory (one account, character and item chosen)
// to a PNG, off screen, so the README's picture always shows the window as it is.

#include "MainDlg.h"
#include "MessageBoxes.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void WriteSampleInventory()
{
    VantryArray table;
    const struct {
        const char* account;
        std::vector<std::pair<const char*, std::vector<const char*>>> chars;
    } sample[] = {
        {"MainAccount", {{"Aldric", {"Sword of Dawn", "Tower Shield", "Healing Potion x20",
                                     "Map of the Northern Wastes", "Silver Ring"}},
                         {"Brenna", {"Longbow", "Quiver of 200 arrows"}}}},
        {"AltAccount", {{"Corvin", {"Staff of Embers"}}}},
        {"BankMule", {{"Dorla", {"Gold x 1,250,000", "Rare dye"}}, {"Eamon", {}}}},
    };
    for (const auto& entry : sample) {
        Acct acct(entry.account);
        for (const auto& [name, items] : entry.chars) {
            Char c(name);
            for (const char* item : items)
                c.AddItem(Item(item, "kept for the raid"));
            acct.AddChar(c);
        }
        table.Add(&acct);
    }
    table.SaveData("vantry.dat");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string output = std::filesystem::absolute(argv[1]).string();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    AfxSetAppName("Hoardwin");
    InstallMessageBoxHandler();
    RegisterProgramResources();

    const auto folder = std::filesystem::temp_directory_path() / "hoardwin-screenshot";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    WriteSampleInventory();

    bool saved = false;
    {
        CMainDlg dialog;
        QTimer waiting;
        QObject::connect(&waiting, &QTimer::timeout, [&] {
            if (!dialog.Window() || !dialog.Window()->isVisible())
                return;
            waiting.stop();
            dialog.m_listAccounts.SetSel(0);
            dialog.OnSelChangeAccounts();
            dialog.m_listChars.SetSel(0);
            dialog.OnSelChangeCharacters();
            dialog.m_listItems.SetSel(0);
            dialog.OnSelChangeItems();
            QTimer::singleShot(50, dialog.Window(), [&] {
                saved = dialog.Window()->grab().save(QString::fromStdString(output));
                dialog.EndDialog(IDCANCEL);
            });
        });
        waiting.start(10);
        dialog.DoModal();
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return saved ? 0 : 1;
}
