#include "DialogTemplate.h"
#include "ResourceIds.h"
#include "Resources.h"

DialogTemplate MainDialogTemplate();
DialogTemplate AboutDialogTemplate();
MenuTemplate MainMenuTemplate();
MenuTemplate ContextMenuTemplate();

void RegisterProgramResources()
{
    Q_INIT_RESOURCE(hoardwin);
    RegisterDialogTemplate(MainDialogTemplate());
    RegisterDialogTemplate(AboutDialogTemplate());
    RegisterMenuTemplate(MainMenuTemplate());
    RegisterMenuTemplate(ContextMenuTemplate());
    RegisterStringResource(IDS_ABOUTBOX, QStringLiteral("&About Hoardwin..."));
}
