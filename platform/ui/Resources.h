#pragma once

#include <QIcon>
#include <QString>

class CCmdTarget;
class QMenu;
class QMenuBar;
class QWidget;
struct MenuPopup;

// Icon resource id as a picture (an SVG under :/icons/ID.svg); a null icon when missing.
QIcon LoadIconResource(int id);
QPixmap LoadIconPixmap(int id, int size = 32);

// Fills a menu bar from menu template id; each entry delivers its number to target.
void BuildMenuBar(QMenuBar* bar, int menuId, CCmdTarget* target);
// Fills a popup. With a target, a chosen entry delivers its number to it; without one the
// caller reads the number from the chosen action's data.
void BuildPopup(QMenu* menu, const MenuPopup& popup, CCmdTarget* target);

// String resource id, or an empty string.
QString LoadStringResource(int id);
void RegisterStringResource(int id, const QString& text);
