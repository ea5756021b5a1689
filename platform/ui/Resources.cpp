/*
 * Turns numeric resource ids into Qt objects: SVG icons from the embedded resources, menus from
 * menu templates and strings from a table in memory. A menu is built popup by popup, and each
 * entry with a command becomes an action that carries its number. The string table starts empty,
 * so a lookup finds only what RegisterStringResource has already stored.
 */
#include "Resources.h"

#include "CmdTarget.h"
#include "DialogTemplate.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <map>

namespace
{

std::map<int, QString>& Strings()
{
    // Made on first use, so registering a string from another file's static initialiser also finds
    // a constructed map.
    static std::map<int, QString> strings;
    return strings;
}

} // namespace

QPixmap LoadIconPixmap(int id, int size)
{
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(id));
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QIcon LoadIconResource(int id)
{
    QIcon icon;
    for (int size : {16, 32, 64}) {
        const QPixmap pixmap = LoadIconPixmap(id, size);
        // Skipping null pixmaps keeps the icon itself null when the SVG is missing or unreadable.
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

void BuildPopup(QMenu* menu, const MenuPopup& popup, CCmdTarget* target)
{
    for (const MenuEntry& entry : popup.entries) {
        // Command 0 stands for a separator; the entry's text is not read.
        if (entry.command == 0) {
            menu->addSeparator();
            continue;
        }
        // "&" marks the mnemonic ("&&" shows one); what follows a tab is shown as the
        // entry's key, which the window's accelerator table makes work.
        QAction* action = menu->addAction(QString::fromStdString(entry.text));
        action->setData(entry.command);
        const UINT command = entry.command;
        // The target is held as a plain pointer, so it must outlive the menu, whose destruction
        // ends the connection.
        if (target)
            QObject::connect(action, &QAction::triggered, menu,
                             [target, command] { target->OnCmdMsg(command); });
    }
}

void BuildMenuBar(QMenuBar* bar, int menuId, CCmdTarget* target)
{
    for (const MenuPopup& popup : FindMenuTemplate(menuId).popups)
        BuildPopup(bar->addMenu(QString::fromStdString(popup.caption)), popup, target);
}

QString LoadStringResource(int id)
{
    const auto found = Strings().find(id);
    return found == Strings().end() ? QString() : found->second;
}

void RegisterStringResource(int id, const QString& text)
{
    Strings()[id] = text;
}
