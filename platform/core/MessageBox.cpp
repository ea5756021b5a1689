#include "MessageBox.h"

#include <cerrno>
#include <cstdio>
#include <utility>

namespace
{

int CautiousAnswer(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
        return IDNO;
    case MB_YESNOCANCEL:
    case MB_OKCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

int WriteToStandardError(const CString& text, const CString& caption, UINT type)
{
    std::fprintf(stderr, "%s: %s\n", caption.GetString(), text.GetString());
    return CautiousAnswer(type);
}

MessageHandler& CurrentHandler()
{
    static MessageHandler handler = WriteToStandardError;
    return handler;
}

MessageHandler& ThreadHandler()
{
    thread_local MessageHandler handler;
    return handler;
}

CString& AppName()
{
    static CString name = program_invocation_short_name;
    return name;
}

} // namespace

MessageHandler AfxSetMessageHandler(MessageHandler handler)
{
    if (!handler)
        handler = WriteToStandardError;
    return std::exchange(CurrentHandler(), std::move(handler));
}

MessageHandler AfxSetThreadMessageHandler(MessageHandler handler)
{
    return std::exchange(ThreadHandler(), std::move(handler));
}

int AfxMessageBox(const CString& text, UINT type) noexcept
{
    // A message that cannot be shown, for lack of memory say, must not turn the library's
    // answer into an exception: the caller gets the cautious answer.
    try {
        if (const MessageHandler& own = ThreadHandler())
            return own(text, AfxGetAppName(), type);
        return CurrentHandler()(text, AfxGetAppName(), type);
    } catch (...) {
        return CautiousAnswer(type);
    }
}

CString AfxGetAppName()
{
    return AppName();
}

void AfxSetAppName(const CString& name)
{
    AppName() = name;
}
