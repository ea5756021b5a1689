#pragma once

#include "AfxTypes.h"

#include <functional>
#include <map>
#include <utility>

// Command routing by number. Buttons, menu entries and context-menu entries all deliver
// their command number here, and notifications arrive with their control's number and
// code, so every path to a command reaches the one handler its window mapped for it.
class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;

    // TRUE when a handler took the command.
    virtual BOOL OnCmdMsg(UINT id);
    BOOL OnNotifyMsg(UINT controlId, UINT code);

protected:
    void MapCommand(UINT id, std::function<void()> handler);
    void MapNotify(UINT controlId, UINT code, std::function<void()> handler);

    template <typename T> void MapCommand(UINT id, void (T::*handler)())
    {
        T* self = static_cast<T*>(this);
        MapCommand(id, [self, handler] { (self->*handler)(); });
    }
    template <typename T> void MapNotify(UINT controlId, UINT code, void (T::*handler)())
    {
        T* self = static_cast<T*>(this);
        MapNotify(controlId, code, [self, handler] { (self->*handler)(); });
    }

private:
    std::map<UINT, std::function<void()>> m_commands;
    std::map<std::pair<UINT, UINT>, std::function<void()>> m_notifications;
};
