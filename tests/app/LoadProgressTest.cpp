// A load that takes longer than half a second shows a progress window with the accounts
// read so far; a shorter one shows nothing.

#include "LoadProgress.h"
#include "GuiTest.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>

#include <gtest/gtest.h>

namespace
{

TEST(LoadProgress, ShowsTheAccountsReadOnceLoadingTakesHalfASecond)
{
    long long now = 0;
    {
        LoadProgress quick("vantry.dat", [&] { return now; });
        now = 120;
        quick.Update(1, 3);
        now = 480;
        quick.Update(3, 3);
        EXPECT_EQ(quick.Window(), nullptr) << "under half a second: nothing shown";
    }
    now = 0;
    LoadProgress slow("vantry.dat", [&] { return now; });
    slow.Update(1, 255);
    EXPECT_EQ(slow.Window(), nullptr);
    now = 510;
    slow.Update(40, 255);
    QProgressDialog* window = slow.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Hoardwin");
    EXPECT_EQ(window->findChild<QLabel*>()->text(), "Reading vantry.dat: 40 of 255 accounts");
    EXPECT_EQ(window->value(), 40);
    EXPECT_EQ(window->maximum(), 255);
    now = 900;
    slow.Update(41, 255);
    EXPECT_EQ(window->findChild<QLabel*>()->text(), "Reading vantry.dat: 41 of 255 accounts");
}

} // namespace
