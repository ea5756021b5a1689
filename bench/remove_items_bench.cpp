// Removing every item of a character at once through the Remove Item(s) command, model and
// list together, the confirmation answered Yes through the real message box. The time per
// item should stay about the same from 1,000 to 100,000 items.
//
//   remove_items_bench        (runs off screen)

#include "CArchive.h"
#include "CFile.h"
#include "MainDlg.h"
#include "OffscreenProgram.h"
#include "ResourceIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// One account holding one character with that many items. Written record by record:
// appending items one at a time grows the slot array three slots at a time, which is slow
// for 100,000 items, while loading makes it at once.
void WriteCharacter(int items)
{
    CFile file;
    file.Open("vantry.dat", CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    ar << CString("header") << 1 << CString("Main") << 1 << CString("Hoarder") << items;
    for (int i = 0; i < items; ++i)
        ar << CString(("Item number " + std::to_string(i)).c_str()) << CString("a description");
    ar.Close();
    file.Close();
}

// Seconds that the command takes for the character's items, all selected.
double TimeRemoval()
{
    CMainDlg dialog;
    QTimer answerYes;
    QObject::connect(&answerYes, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    bool allGone = false;
    const double seconds = TimeInsideDialog(dialog, [&] {
        CListBox accounts, characters, items;
        accounts.Attach(dialog.Window()->findChild<QWidget*>("accountList"), 0);
        characters.Attach(dialog.Window()->findChild<QWidget*>("characterList"), 0);
        items.Attach(dialog.Window()->findChild<QWidget*>("itemList"), 0);
        accounts.SetSel(0);
        dialog.OnSelChangeAccounts();
        characters.SetSel(0);
        dialog.OnSelChangeCharacters();
        items.SetSel(-1, TRUE);
        answerYes.start(1);
        dialog.OnCmdMsg(IDC_REMOVE_ITEMS);
        allGone = dialog.CurrentCharacter()->GetCount() == 0 && items.GetCount() == 0;
    });
    return allGone ? seconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    PrepareOffscreenProgram();
    const auto folder = std::filesystem::temp_directory_path() / "hoard-remove-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    double firstPerItem = 0;
    for (int items : {1000, 10000, 100000}) {
        WriteCharacter(items);
        double best = 1e30;
        for (int round = 0; round < 3; ++round)
            best = std::min(best, TimeRemoval());
        const double perItem = best / items * 1e6;
        if (items == 1000)
            firstPerItem = perItem;
        std::printf(
            "%7d items: %8.3f s, %6.2f us per item, %.2f x the 1,000-item cost per item%s\n", items,
            best, perItem, perItem / firstPerItem,
            items == 100000
                ? (perItem / firstPerItem <= 3 ? " (target <= 3: met)" : " (target <= 3: MISSED)")
                : "");
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return 0;
}
