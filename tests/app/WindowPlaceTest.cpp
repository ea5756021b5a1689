// The main window comes back where it was left, unless that place is off every screen.

#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"

#include <QScreen>
#include <QSettings>

#include <gtest/gtest.h>

namespace
{

class WindowPlace : public ::testing::Test
{
protected:
    WindowPlace() { WriteSampleInventory("vantry.dat"); }

    WorkingFolder m_folder;
};

// On a desktop the window manager places the frame a moment later.
bool EventuallyAt(CMainDlg& dlg, QPoint place)
{
    return Eventually([&] { return dlg.Window()->pos() == place; });
}

TEST_F(WindowPlace, ComesBackWhereItWasLeft)
{
    const QPoint moved(137, 123);
    {
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            dlg.Window()->move(moved); // as the window manager moves it for the user
            ASSERT_TRUE(EventuallyAt(dlg, moved)) << dlg.Window()->pos().x();
            ClickControl(dlg, IDC_EXIT);
        });
    }
    CMainDlg again;
    RunInsideModal(again, [&] {
        EXPECT_TRUE(EventuallyAt(again, moved))
            << again.Window()->pos().x() << "," << again.Window()->pos().y();
    });
}

TEST_F(WindowPlace, APlaceOffEveryScreenIsNotRestored)
{
    QSettings(QStringLiteral("Hoardwell"), QStringLiteral("Hoardwin"))
        .setValue("MainWindow/Position", QPoint(-20000, 15000));
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        const QRect screen = dlg.Window()->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(dlg.Window()->frameGeometry().topLeft() + QPoint(40, 10)));
    });
}

} // namespace
