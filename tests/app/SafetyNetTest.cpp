// What keeps a user's inventory safe beyond a single save: the check for a file that
// another program changed, backups made by Save.

#include "Backups.h"
#include "Bytes.h"
#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"

#include <QMessageBox>

#include <gtest/gtest.h>

namespace
{

class SafetyNet : public ::testing::Test
{
protected:
    SafetyNet() { WriteSampleInventory("vantry.dat"); }

    WorkingFolder m_folder;
};

// Another program rewrites the file while the window shows it: Save asks before replacing
// it, and the other program's version is kept as a backup whatever the answer.
TEST_F(SafetyNet, SaveAsksBeforeReplacingAFileAnotherProgramChanged)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        VantryArray other;
        ASSERT_EQ(other.LoadData("vantry.dat"), 1);
        Acct elsewhere("Elsewhere");
        other.Add(&elsewhere);
        ASSERT_EQ(other.SaveData("vantry.dat"), 1);
        const Bytes theirs = ReadFileBytes("vantry.dat");

        dlg.SetModified(TRUE);
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            MessageBoxAnswer asked(answer);
            ClickControl(dlg, IDC_SAVE);
            ASSERT_TRUE(asked.Seen().seen);
            EXPECT_EQ(asked.Seen().text, "vantry.dat was changed by another program since "
                                         "Hoardwell read it. Replace it with the inventory "
                                         "shown here?");
            EXPECT_EQ(asked.Seen().icon, QMessageBox::Warning);
            EXPECT_EQ(asked.Seen().defaultButton, "No");
            EXPECT_EQ(dlg.IsModified(), answer == QMessageBox::No);
            EXPECT_EQ(ReadFileBytes("vantry.dat") == theirs, answer == QMessageBox::No);
            const auto kept = backups::List("vantry.dat");
            ASSERT_FALSE(kept.empty());
            EXPECT_EQ(ReadFileBytes(kept.front().path), theirs);
        }
        // Once saved, the file is the one shown: the next save asks nothing.
        dlg.SetModified(TRUE);
        EveryMessageBox none;
        ClickControl(dlg, IDC_SAVE);
        EXPECT_TRUE(none.Seen().empty());
        EXPECT_FALSE(dlg.IsModified());
    });
}

} // namespace
