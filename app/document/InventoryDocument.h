#pragma once

#include "ChangeNotice.h"
#include "VantryArray.h"

#include <QPointer>
#include <QUndoStack>

#include <functional>
#include <utility>
#include <vector>

class QUndoCommand;

// The inventory being edited: the table, the history of its changes and whether it differs
// from what was saved. Changes are commands: pushing one makes the change (its redo()),
// undo() reverses it. Every change is announced to the views that follow the document,
// each with what changed, so that they update themselves instead of being refilled.
class InventoryDocument
{
public:
    using View = std::function<void(const doc::ChangeNotice&)>;

    InventoryDocument();

    VantryArray& Accounts() { return m_accounts; }
    const VantryArray& Accounts() const { return m_accounts; }
    QUndoStack& History() { return m_history; }

    // Makes the change and keeps it in the history; false when it changed nothing (a change
    // that finds no room or memory marks itself obsolete and is dropped).
    bool Perform(QUndoCommand* change);
    // Called by a change once it altered the records.
    void Announce(const doc::ChangeNotice& notice);
    // A view follows the document for as long as its owner lives.
    void Follow(QObject* owner, View view);

    bool IsModified() const { return !m_history.isClean(); }
    // The inventory is what the data file holds now.
    void MarkSaved() { m_history.setClean(); }
    // The inventory changed in a way the history cannot undo (unsaved work taken back at
    // start): it differs from the saved file, and the history starts again from here.
    void MarkChangedWithoutHistory();

private:
    VantryArray m_accounts;
    QUndoStack m_history;
    std::vector<std::pair<QPointer<QObject>, View>> m_views;
    bool m_announced = false; // the change being pushed told its views
};
