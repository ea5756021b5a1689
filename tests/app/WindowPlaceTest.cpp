// The main window comes back where it was left, unless that place is off every screen.

#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace
{

class WindowPlace : public ::testing::Test
{
protected:
    WindowPlace() { WriteSampleInventory("vantry.dat"); }

    // Where a window shows at first: centred on the screen.
    static QPoint FirstPlace()
    {
        CMainDlg dlg;
        QPoint place;
        RunInsideModal(dlg, [&] { place = dlg.Window()->pos(); });
        QSettings(QStringLiteral("Hoardwell"), QStringLiteral("Hoardwin")).clear();
        return place;
    }

    WorkingFolder m_folder;
};

TEST_F(WindowPlace, ComesBackWhereItWasLeft)
{
    const QPoint first = FirstPlace();
    const QPoint moved = first + QPoint(-37, 23);
    {
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            dlg.Window()->move(moved); // as the window manager moves it for the user
            ClickControl(dlg, IDC_EXIT);
        });
    }
    CMainDlg again;
    RunInsideModal(again, [&] { EXPECT_EQ(again.Window()->pos(), moved); });
}

TEST_F(WindowPlace, APlaceOffEveryScreenIsNotRestored)
{
    const QPoint first = FirstPlace();
    QSettings(QStringLiteral("Hoardwell"), QStringLiteral("Hoardwin"))
        .setValue("MainWindow/Position", QPoint(-20000, 15000));
    CMainDlg dlg;
    RunInsideModal(dlg, [&] { EXPECT_EQ(dlg.Window()->pos(), first); });
}

} // namespace
