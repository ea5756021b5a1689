/*
 * Runs changes through the undo stack and tells the views; a change reports success by calling
 * Announce while Perform pushes it.
 */
#include "InventoryDocument.h"

#include <algorithm>

namespace
{

constexpr int kUndoSteps = 100;

} // namespace

InventoryDocument::InventoryDocument()
{
    m_history.setUndoLimit(kUndoSteps);
}

bool InventoryDocument::Perform(QUndoCommand* change)
{
    m_announced = false;
    // The stack owns the change from here and may delete it at once, so the pointer must not be
    // used afterwards.
    m_history.push(change);
    return m_announced;
}

void InventoryDocument::Announce(const doc::ChangeNotice& notice)
{
    m_announced = true;
    m_views.erase(std::remove_if(m_views.begin(), m_views.end(),
                                 [](const auto& view) { return view.first.isNull(); }),
                  m_views.end());
    // A view may start following while it is told (the browse window opening from one).
    const auto views = m_views;
    for (const auto& [owner, view] : views) {
        // Checked again because an earlier view's call may have destroyed this owner.
        if (owner)
            view(notice);
    }
}

void InventoryDocument::Follow(QObject* owner, View view)
{
    m_views.emplace_back(owner, std::move(view));
}

void InventoryDocument::MarkChangedWithoutHistory()
{
    // Clearing leaves the stack clean, so resetClean has to come second.
    m_history.clear();
    m_history.resetClean();
}
