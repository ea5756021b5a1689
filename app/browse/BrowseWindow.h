#pragma once

#include "ChangeNotice.h"
#include "InventoryIndex.h"
#include "RowChange.h"
#include "RowFilterRun.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BrowseModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

// "All Items": every item of the inventory in one table, sorted by any column and
// narrowed as the user types. A window of its own beside the main window; a row chosen
// (double-click or Enter) is handed to onChoose.
class BrowseWindow : public QWidget
{
public:
    BrowseWindow(VantryArray& inventory, std::function<void(RowRef)> onChoose, QWidget* parent);
    ~BrowseWindow() override;

    // The inventory changed: the table shows it again, keeping the sort, the filter and,
    // where it is still there, the chosen row.
    void Refresh();
    // A change the document announced: only the rows it concerns are renumbered, dropped or
    // placed in their sorted place. A hidden window does nothing until it shows again.
    void Follow(const doc::ChangeNotice& notice);
    // True while a filter is still being applied.
    bool IsFiltering() const { return m_filterJob.has_value(); }

    QLineEdit* FilterField() const { return m_filter; }
    QTableView* Table() const { return m_table; }
    QLabel* CountLine() const { return m_count; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // An item by who holds it and where: what a chosen row is found by again after a change.
    struct RowIdentity {
        CString account, character, item;
        int sameNamedBefore = 0; // items of that name before it in the character
    };

    void SortBy(int column, Qt::SortOrder order);
    // Who asked for a sort: the user, by a heading (Escape stops it), or a change of the
    // whole inventory (undo, redo, import, restore), which runs to its end.
    enum class SortStart { byUser, byChange };
    // Makes the rows in the order of the sort; false, leaving them as they were, when the
    // user stopped a long sort with Escape.
    bool OrderRows(SortStart start);
    // The same order of the rows in inventory order, wherever a sort was stopped.
    void OrderRowsSortedOrNot();
    // A sort longer than a frame, done elsewhere while the window says so and the user's
    // input waits; false when Escape stopped it.
    bool SortWhileWaiting(RowList& rows, const RowOrder& order, SortStart start);
    // The whole inventory changed: no row is shown, and the rows are made again once the
    // notice has returned.
    void RefreshAfterNotice();
    void StartFilter();
    void FilterStep();
    void ShowRows(std::shared_ptr<RowList> rows);
    RowOrder Order() const;
    // The chosen row's positions after the change; nothing when it went.
    std::optional<RowRef> ChosenAfter(const RowChange& change) const;
    // Shows the rows with that row chosen (and in sight) where it is among them.
    void ShowRowsChoosing(std::shared_ptr<RowList> rows, std::optional<RowRef> chosen);
    // The same for the rows shown, changed where they lie.
    void ChangeRowsChoosing(const RowChange& change, const RowOrder& order,
                            const std::function<bool(RowRef)>& keep, std::optional<RowRef> chosen);
    void ShowChoosing(const std::function<void()>& show, std::optional<RowRef> chosen);
    void UpdateCount();
    std::optional<RowIdentity> RowInView() const;
    // The row selected in the table, by its positions.
    std::optional<RowRef> SelectedRow() const;
    void ChooseAgain(const RowIdentity& identity);

    VantryArray& m_inventory;
    std::function<void(RowRef)> m_onChoose;
    BrowseModel* m_model;
    QLineEdit* m_filter;
    QCheckBox* m_inDescriptions;
    QCheckBox* m_matchCase;
    QTableView* m_table;
    QLabel* m_count;
    // Every row, in the order of the sort; shown as it is while nothing is filtered.
    std::shared_ptr<RowList> m_ordered;
    int m_sortColumn = -1; // -1: inventory order
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::optional<RowFilterRun> m_filterJob;
    // The row the user chose, by identity, so that it is chosen again after the rows change
    // (positions of records move when the inventory changes).
    std::optional<RowIdentity> m_chosen;
    bool m_showingRows = false;   // the selection the view loses meanwhile is not the user's
    bool m_stale = false;         // changes came while hidden: the rows are made again on show
    bool m_refreshQueued = false; // the rows are made again once the notice has returned
    QTimer m_filterTimer;
};
