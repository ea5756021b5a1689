#pragma once

#include "MessageBox.h"

// For as long as it lives, the libraries' messages go unshown and their questions get
// the cautious answer: for work done where nobody is there to answer, or where the
// outcome is told another way.
class QuietMessages
{
public:
    QuietMessages()
        : m_previous(
              AfxSetMessageHandler([](const CString&, const CString&, UINT) { return IDNO; }))
    {
    }
    ~QuietMessages() { AfxSetMessageHandler(std::move(m_previous)); }
    QuietMessages(const QuietMessages&) = delete;
    QuietMessages& operator=(const QuietMessages&) = delete;

private:
    MessageHandler m_previous;
};
