// The item list keeps its whole frame however the display scales the window (the test
// runs again under QT_SCALE_FACTOR 1.25, 1.5 and 2): each of its four edges is drawn in a
// colour other than the window's background beside it.

#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"

#include <QImage>
#include <QPixmap>

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

TEST(ScaledFrame, TheItemListShowsAllFourEdgesOfItsFrame)
{
    WorkingFolder folder;
    WriteSampleInventory("vantry.dat");
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        ClickRow(AccountList(dlg), 1); // Bo: no characters, so no rows over the frame
        ClickRow(AccountList(dlg), 0);
        ClickRow(CharacterList(dlg), 1); // Cy: the item list shows, empty
        QWidget* window = dlg.Window();
        QWidget* items = ItemList(dlg).View();
        ASSERT_TRUE(Eventually([&] { return items->isVisible(); }));
        const QImage shot = window->grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        const QRect place(items->mapTo(window, QPoint(0, 0)), items->size());
        const auto at = [&](qreal x, qreal y) {
            return shot.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
        };
        const int midX = place.center().x(), midY = place.center().y();
        // Whether any device pixel of the logical pixel (x, y) is neither the background
        // outside the list nor the list's own inside: a line one device pixel thick may lie
        // in any of them.
        const auto drawn = [&](int x, int y, QRgb outside, QRgb inside) {
            for (int dy = static_cast<int>(y * scale); dy < std::ceil((y + 1) * scale); ++dy)
                for (int dx = static_cast<int>(x * scale); dx < std::ceil((x + 1) * scale); ++dx)
                    if (shot.valid(dx, dy) && shot.pixel(dx, dy) != outside &&
                        shot.pixel(dx, dy) != inside)
                        return true;
            return false;
        };
        struct Edge {
            const char* name;
            QPoint edge, outside, inside; // logical pixels of the edge and beside it
        };
        const Edge edges[] = {
            {"top", {midX, place.top()}, {midX, place.top() - 3}, {midX, place.top() + 4}},
            {"bottom",
             {midX, place.bottom()},
             {midX, place.bottom() + 3},
             {midX, place.bottom() - 4}},
            {"left", {place.left(), midY}, {place.left() - 3, midY}, {place.left() + 4, midY}},
            {"right", {place.right(), midY}, {place.right() + 3, midY}, {place.right() - 4, midY}},
        };
        for (const Edge& edge : edges) {
            EXPECT_TRUE(drawn(edge.edge.x(), edge.edge.y(),
                              at(edge.outside.x(), edge.outside.y()).rgb(),
                              at(edge.inside.x(), edge.inside.y()).rgb()))
                << edge.name << " edge at scale " << scale;
        }
    });
}

} // namespace
