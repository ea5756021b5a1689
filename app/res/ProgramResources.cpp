/*
 * Hands the program's dialog, menu and key templates, and one string, to the window layer in a
 * single pass. Each template is built by its own function and registered at once, so this has to
 * run before a window is opened from them.
 */
#include "DialogTemplate.h"
#include "ResourceIds.h"
#include "Resources.h"

// No header declares these builders, so a new template needs both a declaration here and a call
// below.
DialogTemplate MainDialogTemplate();
DialogTemplate AboutDialogTemplate();
DialogTemplate NameDialogTemplate();
DialogTemplate ItemDetailsDialogTemplate();
DialogTemplate TransferDialogTemplate();
DialogTemplate SearchDialogTemplate();
DialogTemplate RestoreDialogTemplate();
MenuTemplate MainMenuTemplate();
MenuTemplate ContextMenuTemplate();
AcceleratorTemplate MainKeysTemplate();

void RegisterProgramResources()
{
    // Qt needs this call when the compiled resources sit in a static library, where the linker
    // could otherwise drop them.
    Q_INIT_RESOURCE(hoardwin);
    RegisterDialogTemplate(MainDialogTemplate());
    RegisterDialogTemplate(AboutDialogTemplate());
    RegisterDialogTemplate(NameDialogTemplate());
    RegisterDialogTemplate(ItemDetailsDialogTemplate());
    RegisterDialogTemplate(TransferDialogTemplate());
    RegisterDialogTemplate(SearchDialogTemplate());
    RegisterDialogTemplate(RestoreDialogTemplate());
    RegisterMenuTemplate(MainMenuTemplate());
    RegisterMenuTemplate(ContextMenuTemplate());
    RegisterAcceleratorTemplate(MainKeysTemplate());
    RegisterStringResource(IDS_ABOUTBOX, QStringLiteral("&About Hoardwin..."));
}
