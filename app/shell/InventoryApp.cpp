/*
 * Picks the data folder from the arguments, enters it and runs the main window modally.
 * InitInstance returns FALSE on every path, since the work is over by then; m_nExitCode tells the
 * failures apart, 2 for bad arguments and 1 for an unusable folder.
 */
#include "InventoryApp.h"

#include "DataFolder.h"
#include "MainDlg.h"
#include "ResourceIds.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>

BOOL CInventoryApp::InitInstance()
{
    // The window system has taken its own arguments out by now.
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments.push_back(QFile::encodeName(argument).toStdString());
    const DataFolderChoice choice =
        ChooseDataFolder(arguments, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!choice.understood) {
        std::fprintf(stderr, "Hoardwin: %s\nTry 'Hoardwin --help'.\n", choice.problem.c_str());
        m_nExitCode = 2;
        return FALSE;
    }
    RegisterProgramResources();
    std::string reason;
    if (!choice.folder.empty() && !EnterDataFolder(choice.folder, &reason)) {
        CString text;
        text.Format("The folder \"%s\" cannot be used: %s.", choice.folder.c_str(), reason.c_str());
        AfxMessageBox(text, MB_ICONERROR);
        m_nExitCode = 1;
        return FALSE;
    }
    // Built only after the folder is entered, because the names of the data file and its lock are
    // relative to the working folder.
    CMainDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
