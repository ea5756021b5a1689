/*
 * Keeps handlers in two maps and runs a match before returning, answering FALSE when none is
 * mapped.
 */
#include "CmdTarget.h"

BOOL CCmdTarget::OnCmdMsg(UINT id)
{
    const auto found = m_commands.find(id);
    if (found == m_commands.end())
        return FALSE;
    found->second();
    return TRUE;
}

BOOL CCmdTarget::OnNotifyMsg(UINT controlId, UINT code)
{
    // Both numbers must match, so one control can map a handler per code.
    const auto found = m_notifications.find({controlId, code});
    if (found == m_notifications.end())
        return FALSE;
    found->second();
    return TRUE;
}

void CCmdTarget::MapCommand(UINT id, std::function<void()> handler)
{
    // Mapping a number again replaces its earlier handler.
    m_commands[id] = std::move(handler);
}

void CCmdTarget::MapNotify(UINT controlId, UINT code, std::function<void()> handler)
{
    m_notifications[{controlId, code}] = std::move(handler);
}
