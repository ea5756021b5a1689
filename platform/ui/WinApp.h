#pragma once

#include "AfxTypes.h"

class CWnd;

// The application object: it owns the Qt application, names the program after its
// executable (the caption of every message box without one of its own), and runs
// InitInstance, which does the program's work.
class CWinApp
{
public:
    CWinApp() = default;
    virtual ~CWinApp() = default;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Answers the process's exit code.
    int Run(int& argc, char** argv);
    virtual BOOL InitInstance() = 0;

    CWnd* m_pMainWnd = nullptr;
    int m_nExitCode = 0; // what Run answers once InitInstance is done
};
