// layout_probe: prints where the main window's controls lie, in pixels from the top-left
// corner of its client window (menu bar included), laid out from the same template with
// the same fonts as the program, so that the desktop test can point the mouse at them:
//   CLIENTTOP n            the menu bar's height
//   ROWHEIGHT n            the height of a list row
//   CONTROL id x y w h     one line per numbered control
// Run it on the program's display: fonts and their sizes are the display's.

#include "Dialog.h"
#include "ListBox.h"
#include "ResourceIds.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    RegisterProgramResources();
    CDialog layout(IDD_MAIN);
    if (!layout.Create())
        return 1;
    std::printf("CLIENTTOP %d\n", layout.ClientTop());
    auto* list = static_cast<ListBoxView*>(layout.GetDlgItem(IDC_LIST_ACCOUNTS));
    list->Model()->SetKeptRows({QStringLiteral("row")});
    std::printf("ROWHEIGHT %d\n", list->sizeHintForRow(0));
    for (const ControlTemplate& control : layout.Template().controls) {
        if (control.id <= 0)
            continue;
        const QRect place = layout.GetDlgItem(static_cast<UINT>(control.id))->geometry();
        std::printf("CONTROL %d %d %d %d %d\n", control.id, place.x(), place.y(), place.width(),
                    place.height());
    }
    return 0;
}
