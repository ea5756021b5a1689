// The item search. Its dialog arrives with the search work; until then the command is
// routed here and does nothing.

#include "MainDlg.h"

#include "ResourceIds.h"

void CMainDlg::MapSearchHandlers()
{
    MapCommand(IDC_SEARCH_ITEM, &CMainDlg::OnSearchItem);
}

void CMainDlg::OnSearchItem() {}
