/*
 * Diverts messages into a list, answering IDOK to each, while the object lives; destruction
 * restores the earlier handler, so nested logs must end in reverse order.
 */
#include "MessageLog.h"

MessageLog::MessageLog()
{
    m_previous =
        AfxSetMessageHandler([this](const CString& text, const CString& caption, UINT type) {
            m_entries.push_back({text.Bytes(), caption.Bytes(), type});
            return IDOK;
        });
}

MessageLog::~MessageLog()
{
    AfxSetMessageHandler(m_previous);
}

std::string MessageLog::Texts() const
{
    std::string texts;
    for (const auto& entry : m_entries)
        texts += (texts.empty() ? "" : "\n") + entry.text;
    return texts;
}
