#pragma once

#include "MessageBox.h"

#include <string>
#include <vector>

// Records every message the libraries show, instead of showing it, for as long as it lives.
class MessageLog
{
public:
    struct Entry {
        std::string text;
        std::string caption;
        UINT type;
    };

    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    const std::vector<Entry>& Entries() const { return m_entries; }
    // The texts, one per line, for readable assertions.
    std::string Texts() const;

private:
    std::vector<Entry> m_entries;
    MessageHandler m_previous;
};
