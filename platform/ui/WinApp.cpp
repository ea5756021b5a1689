/*
 * Sets up Qt, the program's name and the message box handler, in that order, before InitInstance
 * runs.
 */
#include "WinApp.h"

#include "MessageBoxes.h"

#include <QApplication>
#include <QFileInfo>

int CWinApp::Run(int& argc, char** argv)
{
    QApplication application(argc, argv);
    const QByteArray name = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toUtf8();
    AfxSetAppName(CString(name.constData(), static_cast<int>(name.size())));
    QApplication::setApplicationName(QString::fromUtf8(name));
    InstallMessageBoxHandler();
    // Its result is not read; m_nExitCode alone decides the answer.
    InitInstance();
    return m_nExitCode;
}
