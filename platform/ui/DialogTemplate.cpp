/*
 * Three registries map a number to a dialog, menu or accelerator template. Registering copies the
 * template in, and finding returns a reference into the registry, so a template must be registered
 * before it is looked up; an unknown number throws std::logic_error.
 */
#include "DialogTemplate.h"

#include <map>
#include <stdexcept>

namespace
{

// The map is made on the first call, so it exists however early a registration runs.
std::map<int, DialogTemplate>& Dialogs()
{
    static std::map<int, DialogTemplate> dialogs;
    return dialogs;
}

std::map<int, MenuTemplate>& Menus()
{
    static std::map<int, MenuTemplate> menus;
    return menus;
}

std::map<int, AcceleratorTemplate>& Accelerators()
{
    static std::map<int, AcceleratorTemplate> tables;
    return tables;
}

} // namespace

void RegisterAcceleratorTemplate(const AcceleratorTemplate& table)
{
    Accelerators()[table.id] = table;
}

const AcceleratorTemplate& FindAcceleratorTemplate(int id)
{
    const auto found = Accelerators().find(id);
    if (found == Accelerators().end())
        throw std::logic_error("accelerator table " + std::to_string(id) + " is not registered");
    return found->second;
}

void RegisterDialogTemplate(const DialogTemplate& dialog)
{
    // A second template with the same id replaces the first in place, so references handed out
    // earlier then show the new content.
    Dialogs()[dialog.id] = dialog;
}

void RegisterMenuTemplate(const MenuTemplate& menu)
{
    Menus()[menu.id] = menu;
}

const DialogTemplate& FindDialogTemplate(int id)
{
    // A search with find, because operator[] would quietly add an empty template for an unknown
    // number.
    const auto found = Dialogs().find(id);
    if (found == Dialogs().end())
        throw std::logic_error("dialog template " + std::to_string(id) + " is not registered");
    return found->second;
}

const MenuTemplate& FindMenuTemplate(int id)
{
    const auto found = Menus().find(id);
    if (found == Menus().end())
        throw std::logic_error("menu " + std::to_string(id) + " is not registered");
    return found->second;
}
