#include "MessageBox.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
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

// The process's handler: any thread may ask it while the interface thread replaces it, so
// each call holds its own reference, and a handler replaced during a call lives until the
// call returns.
std::mutex& HandlerLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<const MessageHandler>& CurrentHandler()
{
    static std::shared_ptr<const MessageHandler> handler =
        std::make_shared<const MessageHandler>(WriteToStandardError);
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
    auto replacement = std::make_shared<const MessageHandler>(std::move(handler));
    std::shared_ptr<const MessageHandler> replaced;
    {
        const std::lock_guard<std::mutex> guard(HandlerLock());
        replaced = std::exchange(CurrentHandler(), std::move(replacement));
    }
    return *replaced;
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
        std::shared_ptr<const MessageHandler> handler;
        {
            const std::lock_guard<std::mutex> guard(HandlerLock());
            handler = CurrentHandler();
        }
        return (*handler)(text, AfxGetAppName(), type);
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
