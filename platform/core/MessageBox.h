#pragma once

#include "AfxTypes.h"
#include "CString.h"
#include "PlatformCoreExport.h"

#include <functional>

// Message box styles and answers, in the framework's numbering.
enum : UINT {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_TYPEMASK = 0x000F,
    MB_ICONERROR = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONINFORMATION = 0x0040,
    MB_ICONMASK = 0x00F0,
    MB_DEFBUTTON2 = 0x0100,
    MB_DEFBUTTON3 = 0x0200,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Shows a message to the user and returns the answer (IDOK, IDYES, ...). Until a window
// layer installs its own, messages go to standard error and questions get the cautious
// answer (Cancel, or No when there is no Cancel).
using MessageHandler = std::function<int(const CString& text, const CString& caption, UINT type)>;

// Installs a handler and returns the one it replaces; an empty handler restores the default.
PLATFORMCORE_API MessageHandler AfxSetMessageHandler(MessageHandler handler);

// For the calling thread alone: a handler that takes the messages of work done on that
// thread (where no window can be shown) before the process's handler; an empty one removes
// it. Returns the one it replaces.
PLATFORMCORE_API MessageHandler AfxSetThreadMessageHandler(MessageHandler handler);

// The one way the libraries talk to the user: the caption is the application's name.
PLATFORMCORE_API int AfxMessageBox(const CString& text, UINT type = MB_OK) noexcept;

// The application's name, the caption of every message box without one of its own: the
// executable's base name unless the application sets another.
PLATFORMCORE_API CString AfxGetAppName();
PLATFORMCORE_API void AfxSetAppName(const CString& name);
