#include "BrowseWindow.h"

#include "BesideWork.h"
#include "BrowseChanges.h"
#include "BrowseModel.h"
#include "Counts.h"
#include "InputHeld.h"
#include "TextCodec.h"
#include "VantryArray.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace
{

// A filter step gives the event loop back after this long, so typing never waits.
constexpr qint64 kStepMs = 12;
// About as many rows as the slowest column sorts within a frame.
constexpr size_t kRowsSortedInAFrame = 50000;

} // namespace

BrowseWindow::BrowseWindow(VantryArray& inventory, std::function<void(RowRef)> onChoose,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), m_inventory(inventory), m_onChoose(std::move(onChoose)),
      m_model(new BrowseModel(inventory, this)), m_filter(new QLineEdit(this)),
      m_inDescriptions(new QCheckBox(QStringLiteral("Search &descriptions"), this)),
      m_matchCase(new QCheckBox(QStringLiteral("Match &case"), this)),
      m_table(new QTableView(this)), m_count(new QLabel(this))
{
    setWindowTitle(QStringLiteral("All Items"));
    setObjectName(QStringLiteral("browseWindow"));
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter: words to find"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setAccessibleName(QStringLiteral("Filter"));
    // The field's clear button is named too: an icon says nothing to a screen reader.
    for (QToolButton* clearButton : m_filter->findChildren<QToolButton*>())
        clearButton->setAccessibleName(QStringLiteral("Clear Filter"));
    m_count->setObjectName(QStringLiteral("count"));
    m_inDescriptions->setObjectName(QStringLiteral("searchDescriptions"));
    m_matchCase->setObjectName(QStringLiteral("matchCase"));

    m_table->setModel(m_model);
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setAccessibleName(QStringLiteral("All Items"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Every row as tall as the first: the view never measures two million rows.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionsClickable(true);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setColumnWidth(0, 120);
    m_table->setColumnWidth(1, 110);
    m_table->setColumnWidth(2, 180);
    setTabOrder(m_filter, m_table);

    auto* options = new QHBoxLayout;
    options->addWidget(m_filter, 1);
    options->addWidget(m_inDescriptions);
    options->addWidget(m_matchCase);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_count);
    resize(760, 520);

    connect(m_filter, &QLineEdit::textChanged, this, [this] { StartFilter(); });
    connect(m_inDescriptions, &QCheckBox::toggled, this, [this] { StartFilter(); });
    connect(m_matchCase, &QCheckBox::toggled, this, [this] { StartFilter(); });
    connect(m_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { SortBy(column, order); });
    // Enter and a double-click on a row.
    connect(m_table, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        const auto row = static_cast<size_t>(index.row());
        if (index.isValid() && row < m_model->Rows().size() &&
            RowExists(m_inventory, m_model->Rows()[row]))
            m_onChoose(m_model->Rows()[row]);
    });
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(clear, &QShortcut::activated, m_filter, &QLineEdit::clear);
    auto* find = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(find, &QShortcut::activated, this, [this] {
        m_filter->setFocus(Qt::ShortcutFocusReason);
        m_filter->selectAll();
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_showingRows)
            m_chosen = RowInView();
    });
    m_filterTimer.setInterval(0);
    connect(&m_filterTimer, &QTimer::timeout, this, [this] { FilterStep(); });

    OrderRowsSortedOrNot();
    StartFilter();
}

BrowseWindow::~BrowseWindow() = default;

void BrowseWindow::Refresh()
{
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    // Nothing the old rows lead to is shown from here on.
    m_showingRows = true;
    m_model->SetRows(std::make_shared<RowList>());
    m_showingRows = false;
    OrderRowsSortedOrNot();
    StartFilter();
}

void BrowseWindow::RefreshAfterNotice()
{
    // Nothing the old rows lead to is shown from here on; the rows are made again, and a
    // long sort waits, once the document's notice has returned: no event loop runs inside
    // it, and no work the change causes (the unsaved-work writer) runs before it is whole.
    m_filterTimer.stop();
    m_filterJob.reset();
    m_showingRows = true;
    m_model->SetRows(std::make_shared<RowList>());
    m_showingRows = false;
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshQueued = false;
            Refresh();
        },
        Qt::QueuedConnection);
}

void BrowseWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt already counts the widget as visible here, so Refresh makes the rows instead of marking
    // them stale again.
    if (m_stale)
        Refresh();
}

void BrowseWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A closed window costs nothing: a filter still running is taken up again on show.
    if (m_filterJob) {
        m_filterTimer.stop();
        m_filterJob.reset();
        // The unfiltered or older rows are still in the model, so the next show has to start over.
        m_stale = true;
    }
}

RowOrder BrowseWindow::Order() const
{
    RowOrder order;
    // Outside 0 to 3 the column stays empty, which OrderRows takes as inventory order.
    if (m_sortColumn >= 0 && m_sortColumn < 4)
        order.column = static_cast<BrowseColumn>(m_sortColumn);
    order.descending = m_sortOrder == Qt::DescendingOrder;
    return order;
}

void BrowseWindow::Follow(const doc::ChangeNotice& notice)
{
    if (!isVisible() || m_stale) {
        m_stale = true;
        return;
    }
    if (m_refreshQueued)
        return; // the rows are made afresh from the inventory as it will be then
    const RowOrder order = Order();
    const RowChange change = RowChangeFor(m_inventory, notice, order);
    if (change.everything) {
        RefreshAfterNotice();
        return;
    }
    if (!change.renumber && change.placed.empty()) {
        m_table->viewport()->update(); // a renamed record shows its new name
        return;
    }
    const std::optional<RowRef> chosen = ChosenAfter(change);
    // The rows change where they lie: an edit takes no fresh memory, however many rows.
    const auto everyRow = [](RowRef) { return true; };
    if (&m_model->Rows() == m_ordered.get()) {
        ChangeRowsChoosing(change, order, everyRow, chosen);
        if (m_filterJob)
            StartFilter(); // over the changed rows from the start
        return;
    }
    ApplyRowChange(m_inventory, *m_ordered, change, order, everyRow);
    if (m_filterJob) {
        StartFilter();
        return;
    }
    const RowFilter filter(FromQString(m_filter->text()), m_inDescriptions->isChecked(),
                           m_matchCase->isChecked());
    if (filter.IsEmpty()) {
        ShowRowsChoosing(m_ordered, chosen);
        return;
    }
    ChangeRowsChoosing(
        change, order, [&](RowRef row) { return filter.Matches(ItemAt(m_inventory, row)); },
        chosen);
}

std::optional<RowRef> BrowseWindow::SelectedRow() const
{
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    const auto at = static_cast<size_t>(current.row());
    // The current cell can remain after its row was deselected, so being current is not enough.
    if (!current.isValid() || !m_table->selectionModel()->isRowSelected(current.row()) ||
        at >= m_model->Rows().size())
        return std::nullopt;
    return m_model->Rows()[at];
}

std::optional<RowRef> BrowseWindow::ChosenAfter(const RowChange& change) const
{
    const std::optional<RowRef> selected = SelectedRow();
    if (!selected)
        return std::nullopt;
    const RowRef row = *selected;
    // Without a rule the old numbers still hold.
    if (!change.renumber)
        return row;
    // A moved item is dropped by the rule and placed under another character, so its old position
    // is not in the placed list and the choice ends. An edited item is placed at its old position,
    // so the search below finds it.
    if (const std::optional<RowRef> now = change.renumber(row))
        return now;
    // Placed again where it is (an edit, a rename): still the same record.
    if (std::find(change.placed.begin(), change.placed.end(), row) != change.placed.end())
        return row;
    return std::nullopt;
}

void BrowseWindow::ShowRowsChoosing(std::shared_ptr<RowList> rows, std::optional<RowRef> chosen)
{
    ShowChoosing([&] { m_model->SetRows(std::move(rows)); }, chosen);
}

void BrowseWindow::ChangeRowsChoosing(const RowChange& change, const RowOrder& order,
                                      const std::function<bool(RowRef)>& keep,
                                      std::optional<RowRef> chosen)
{
    ShowChoosing(
        [&] {
            m_model->ChangeRows(
                [&](RowList& shown) { ApplyRowChange(m_inventory, shown, change, order, keep); });
        },
        chosen);
}

void BrowseWindow::ShowChoosing(const std::function<void()>& show, std::optional<RowRef> chosen)
{
    {
        const QScopedValueRollback<bool> showing(m_showingRows, true);
        show();
        const RowList& shown = m_model->Rows();
        const auto at = chosen ? std::find(shown.begin(), shown.end(), *chosen) : shown.end();
        if (at != shown.end()) {
            const QModelIndex index = m_model->index(static_cast<int>(at - shown.begin()), 0);
            m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
            m_table->scrollTo(index);
        }
    }
    m_chosen = RowInView();
    UpdateCount();
}

void BrowseWindow::SortBy(int column, Qt::SortOrder order)
{
    const int columnBefore = m_sortColumn;
    const Qt::SortOrder orderBefore = m_sortOrder;
    // Set before the sort, because OrderRows reads both through Order().
    m_sortColumn = column;
    m_sortOrder = order;
    if (!OrderRows(SortStart::byUser)) {
        // Stopped: the rows stay as they were sorted, and the heading says so again.
        m_sortColumn = columnBefore;
        m_sortOrder = orderBefore;
        // Without the blocker, putting the indicator back would call SortBy again and start
        // another sort.
        const QSignalBlocker quiet(m_table->horizontalHeader());
        m_table->horizontalHeader()->setSortIndicator(columnBefore, orderBefore);
        // The line still holds the text about sorting, so the count has to be written again.
        UpdateCount();
        return;
    }
    // The shown rows still have the old order; filtering again takes them from the new m_ordered.
    StartFilter();
}

void BrowseWindow::OrderRowsSortedOrNot()
{
    if (OrderRows(SortStart::byChange))
        return;
    // With no column the second call sorts nothing, so it can't be stopped and leaves m_ordered
    // filled.
    m_sortColumn = -1;
    const QSignalBlocker quiet(m_table->horizontalHeader());
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    OrderRows(SortStart::byChange);
}

bool BrowseWindow::OrderRows(SortStart start)
{
    // From inventory order every time, so rows that compare equal keep it.
    // A new array, never the one the view may still be showing.
    auto ordered = std::make_shared<RowList>(IndexInventory(m_inventory));
    const RowOrder order = Order();
    if (order.column) {
        // A hidden window sorts directly whatever the size, since there is nothing to keep
        // painted. In a visible one 49,999 rows are sorted here and 50,000 go to SortWhileWaiting.
        if (ordered->size() < kRowsSortedInAFrame || !isVisible())
            SortRows(m_inventory, *ordered, *order.column, order.descending);
        else if (!SortWhileWaiting(*ordered, order, start))
            return false;
    }
    // Replaced only when the new order is complete, so a stopped or failed sort leaves the earlier
    // rows in use.
    m_ordered = std::move(ordered);
    return true;
}

bool BrowseWindow::SortWhileWaiting(RowList& rows, const RowOrder& order, SortStart start)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool stoppable = start == SortStart::byUser;
    const QString sorting = QStringLiteral("Sorting %1\u2026")
                                .arg(QString::fromStdString(text::Counted(
                                    static_cast<long long>(rows.size()), "item", "items")));
    m_count->setText(stoppable ? sorting + QStringLiteral(" (Escape stops)") : sorting);
    // Both are written by the sorting work and read only after Join. They are declared outside the
    // block, as is the event loop, so that they outlive the sorter that refers to them.
    bool stopped = false;
    std::exception_ptr failure;
    QEventLoop waiting;
    {
        BesideWork sorter;
        // No input reaches the program until the sort ends, so the records it reads stay
        // as they are; the window keeps painting meanwhile, and the keys typed are given to
        // their windows afterwards. Escape stops a sort the user started.
        const InputHeld held(stoppable ? std::function<void()>([&sorter] { sorter.RequestStop(); })
                                       : std::function<void()>());
        // The references captured here stay valid because this function does not leave the block
        // before the sorter has been joined.
        sorter.Start([&](BesideWork& work) {
            try {
                // The stop flag is how Escape reaches the sort, which then ends by throwing
                // SortStopped.
                SortRows(m_inventory, rows, *order.column, order.descending, &work.StopFlag());
            } catch (const SortStopped&) {
                stopped = true;
            } catch (...) {
                // Kept for later instead of leaving the work, so that the line below still ends
                // the wait.
                failure = std::current_exception();
            }
            // Reached after success, stop and failure alike; if one of them skipped it, exec would
            // go on waiting.
            work.HandBack([&waiting] { waiting.quit(); });
        });
        waiting.exec();
        sorter.Join();
    }
    // Comes before the rethrow, or a failed sort would leave the wait cursor in place.
    QApplication::restoreOverrideCursor();
    if (failure)
        std::rethrow_exception(failure); // running out of memory is told on this thread
    return !stopped;
}

void BrowseWindow::StartFilter()
{
    // A filter in progress is given up on each keystroke or option change; the new one starts from
    // the first record.
    m_filterTimer.stop();
    m_filterJob.reset();
    RowFilter filter(FromQString(m_filter->text()), m_inDescriptions->isChecked(),
                     m_matchCase->isChecked());
    if (filter.IsEmpty()) {
        // The model shares m_ordered itself, so clearing the filter copies no rows.
        ShowRows(m_ordered);
        return;
    }
    m_filterJob.emplace(m_inventory, std::move(filter));
    // The first step runs at once, so a small inventory is filtered without waiting for the timer
    // or showing the filtering text. FilterStep clears the job when it finishes, and the timer is
    // needed only if the job is still there.
    FilterStep();
    if (m_filterJob) {
        m_filterTimer.start();
        UpdateCount();
    }
}

void BrowseWindow::FilterStep()
{
    if (!m_filterJob)
        return;
    QElapsedTimer clock;
    clock.start();
    while (!m_filterJob->ReadSome(4096)) {
        if (clock.elapsed() >= kStepMs)
            return; // the rest on the next turn of the event loop
    }
    m_filterTimer.stop();
    auto passed = std::make_shared<RowList>(m_filterJob->PassingRows(*m_ordered));
    m_filterJob.reset();
    ShowRows(std::move(passed));
}

void BrowseWindow::ShowRows(std::shared_ptr<RowList> rows)
{
    m_showingRows = true;
    m_model->SetRows(std::move(rows));
    if (m_chosen)
        ChooseAgain(*m_chosen);
    m_showingRows = false;
    UpdateCount();
}

void BrowseWindow::UpdateCount()
{
    // While a filter runs this is the number passed so far, as the model still holds the earlier
    // rows.
    const auto shown =
        static_cast<long long>(m_filterJob ? m_filterJob->Passed() : m_model->Rows().size());
    QString text = QString::fromStdString(
        text::Grouped(shown) + " of " +
        text::Counted(static_cast<long long>(m_ordered->size()), "item", "items"));
    if (m_filterJob)
        text += QStringLiteral(" \u2014 filtering\u2026");
    m_count->setText(text);
    m_table->setCursor(m_filterJob ? Qt::BusyCursor : Qt::ArrowCursor);
}

std::optional<BrowseWindow::RowIdentity> BrowseWindow::RowInView() const
{
    const std::optional<RowRef> selected = SelectedRow();
    // The selection can outlast its record, and the texts below may be read only if the record is
    // still there.
    if (!selected || !RowExists(m_inventory, *selected))
        return std::nullopt;
    const RowRef row = *selected;
    RowIdentity identity{ColumnText(m_inventory, row, BrowseColumn::account),
                         ColumnText(m_inventory, row, BrowseColumn::character),
                         ColumnText(m_inventory, row, BrowseColumn::item)};
    const Char& holder = *m_inventory[row.account]->GetSingleChar(row.character);
    // Tells items of one name apart. In a character with Ring, Sword, Ring, Ring, the last has two
    // of its name before it, so it is found again even if the Sword is removed and its number
    // drops from 3 to 2.
    for (int i = 0; i < row.item; ++i)
        identity.sameNamedBefore += holder.GetSingleItem(i)->GetName() == identity.item;
    return identity;
}

void BrowseWindow::ChooseAgain(const RowIdentity& identity)
{
    const RowList& rows = m_model->Rows();
    for (size_t at = 0; at < rows.size(); ++at) {
        const RowRef row = rows[at];
        // Names come first, so the character's items are counted only for rows that match in all
        // three.
        if (ColumnText(m_inventory, row, BrowseColumn::item) != identity.item ||
            ColumnText(m_inventory, row, BrowseColumn::character) != identity.character ||
            ColumnText(m_inventory, row, BrowseColumn::account) != identity.account)
            continue;
        const Char& holder = *m_inventory[row.account]->GetSingleChar(row.character);
        int before = 0;
        for (int i = 0; i < row.item; ++i)
            before += holder.GetSingleItem(i)->GetName() == identity.item;
        // The right name but another of its kind, so the search goes on. If no row matches,
        // nothing is selected.
        if (before != identity.sameNamedBefore)
            continue;
        const QModelIndex index = m_model->index(static_cast<int>(at), 0);
        // Runs while m_showingRows is set by ShowRows, so this selection is not recorded as a new
        // choice by the user.
        m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        m_table->scrollTo(index);
        return;
    }
}
