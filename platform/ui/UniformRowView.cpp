#include "UniformRowView.h"

#include "DevicePixels.h"
#include "UniformRowAccessible.h"

#include <QAccessible>
#include <QCursor>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace
{

// Rounds towards minus infinity: a rectangle dragged above the viewport lies on rows above
// the top one.
int RowsDown(int pixels, int rowHeight)
{
    // With rows of 20 pixels, -1 gives -(20 / 20) = -1 and -21 gives -(40 / 20) = -2. Plain
    // division would turn -1 into 0, the top row itself.
    return pixels >= 0 ? pixels / rowHeight : -((-pixels + rowHeight - 1) / rowHeight);
}

// Keeps out indexes of other columns or parents, whose row numbers would otherwise be taken for
// rows of this list.
bool IsRowOf(const QModelIndex& index, const QModelIndex& root)
{
    return index.isValid() && index.column() == 0 && index.parent() == root;
}

} // namespace

UniformRowView::UniformRowView(QWidget* parent) : QAbstractItemView(parent)
{
    InstallUniformRowAccessibility();
    // The vertical scroll bar counts rows, not pixels; TopRow reads its value directly as a row
    // number.
    setVerticalScrollMode(ScrollPerItem);
}

void UniformRowView::setModel(QAbstractItemModel* model)
{
    QAbstractItemView::setModel(model);
    if (!model)
        return;
    // Insertions come through rowsInserted; the other changes in number have no override.
    connect(model, &QAbstractItemModel::rowsRemoved, this, &UniformRowView::RowsCounted);
    connect(model, &QAbstractItemModel::layoutChanged, this, &UniformRowView::RowsCounted);
    RowsCounted();
}

int UniformRowView::RowHeight() const
{
    // The sample text has a tall letter and a descender, so the style measures a full line. The
    // result is at least 1 because other methods divide by it.
    if (m_rowHeight <= 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = QStringLiteral("Xg");
        m_rowHeight = std::max(
            1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
    }
    return m_rowHeight;
}

int UniformRowView::RowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int UniformRowView::RowWidth() const
{
    return std::max(ContentWidth(), viewport()->width());
}

int UniformRowView::WholeRowsShown() const
{
    // A viewport of 105 pixels with rows of 20 holds 5 whole rows; the strip of a sixth is not
    // counted. The minimum of 1 keeps paging and scrolling moving in a very low viewport.
    return std::max(1, viewport()->height() / RowHeight());
}

int UniformRowView::TopRow() const
{
    return verticalScrollBar()->value();
}

QRect UniformRowView::visualRect(const QModelIndex& index) const
{
    if (!IsRowOf(index, rootIndex()))
        return {};
    // With top row 10 and rows of 20 pixels, row 12 starts at y = 40 and row 9 at y = -20. Rows
    // out of sight thus get a rectangle outside the viewport, not an empty one.
    return {-horizontalOffset(), (index.row() - TopRow()) * RowHeight(), RowWidth(), RowHeight()};
}

QModelIndex UniformRowView::indexAt(const QPoint& point) const
{
    if (point.y() < 0 || point.x() + horizontalOffset() < 0 ||
        point.x() + horizontalOffset() >= RowWidth())
        return {};
    // With top row 10 and rows of 20 pixels, y = 45 is on row 10 + 2 = 12. Below the last row
    // there is no index.
    const int row = TopRow() + point.y() / RowHeight();
    return row < RowCount() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void UniformRowView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!IsRowOf(index, rootIndex()))
        return;
    updateGeometries(); // rows may have come since the scroll bar last heard
    const int row = index.row();
    const int top = TopRow();
    const int whole = WholeRowsShown();
    int newTop = top;
    switch (hint) {
    // Scrolls as little as possible: with top row 10 and 5 whole rows, row 17 gives a new top of
    // 13, so that rows 13 to 17 show. A row already wholly in view leaves the top alone.
    case EnsureVisible:
        if (row < top)
            newTop = row;
        else if (row >= top + whole)
            newTop = row - whole + 1;
        break;
    case PositionAtTop:
        newTop = row;
        break;
    case PositionAtBottom:
        newTop = row - whole + 1;
        break;
    case PositionAtCenter:
        // With 5 whole rows, row 20 gives a top of 18 and has two rows on either side.
        newTop = row - (whole - 1) / 2;
        break;
    }
    verticalScrollBar()->setValue(newTop); // kept within the rows by the scroll bar's range
    viewport()->update();
}

QModelIndex UniformRowView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = RowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    // One row less than a screenful, so a page step keeps one row of the previous page in sight.
    const int page = std::max(1, WholeRowsShown() - 1);
    int row = current.row();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight: // one column: nothing lies beside a row
        break;
    }
    // The steps above may run past either end; clamping makes them stop at the first or last row
    // instead of wrapping round.
    return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

int UniformRowView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int UniformRowView::verticalOffset() const
{
    return TopRow() * RowHeight();
}

bool UniformRowView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void UniformRowView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    // A rectangle dragged upwards or to the left can have negative extents; normalising puts its
    // top above its bottom before rows are worked out.
    const QRect area = rect.normalized();
    QItemSelection selection;
    const bool across =
        area.right() + horizontalOffset() >= 0 && area.left() + horizontalOffset() < RowWidth();
    // Both ends are clamped to existing rows. A rectangle wholly below the last row, or an empty
    // list, leaves first greater than last and selects nothing.
    const int first = std::max(0, TopRow() + RowsDown(area.top(), RowHeight()));
    const int last = std::min(RowCount() - 1, TopRow() + RowsDown(area.bottom(), RowHeight()));
    if (across && first <= last)
        selection.select(model()->index(first, 0, rootIndex()),
                         model()->index(last, 0, rootIndex()));
    // Applied even when the selection is empty, so a command that includes clearing still clears
    // on a click beside or below the rows.
    selectionModel()->select(selection, command);
}

QRegion UniformRowView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const int firstShown = TopRow();
    // Not reduced by one, so that a partly shown bottom row is included: 105 pixels with rows of
    // 20 gives the top row plus 5, six rows in all.
    const int lastShown = TopRow() + viewport()->height() / RowHeight();
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex() || range.left() > 0)
            continue;
        const int first = std::max(range.top(), firstShown);
        const int last = std::min(range.bottom(), lastShown);
        if (first <= last)
            region += QRect(-horizontalOffset(), (first - TopRow()) * RowHeight(), RowWidth(),
                            (last - first + 1) * RowHeight());
    }
    return region;
}

void UniformRowView::updateGeometries()
{
    // Where the display scales by a fraction, the frame's line at the right and the bottom
    // would share its device pixels with the rows, which paint over it: the rows end a
    // pixel short of it there.
    const int clear = IsWholeRatio(devicePixelRatioF()) ? 0 : 1;
    if (viewportMargins() != QMargins(0, 0, clear, clear))
        setViewportMargins(0, 0, clear, clear);
    const int whole = WholeRowsShown();
    QScrollBar* down = verticalScrollBar();
    down->setSingleStep(1);
    down->setPageStep(whole);
    down->setRange(0, std::max(0, RowCount() - whole));
    QScrollBar* across = horizontalScrollBar();
    across->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
    across->setPageStep(viewport()->width());
    across->setRange(0, std::max(0, ContentWidth() - viewport()->width()));
    QAbstractItemView::updateGeometries();
}

void UniformRowView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // One option object serves all the rows, so its original state is kept and restored for each;
    // otherwise one row's selection would carry over to the next.
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    if (RowCount() == 0 && !m_emptyHint.isEmpty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        const int margin = fontMetrics().height() / 2;
        painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_emptyHint);
        return;
    }
    // The caret shows where the list has the keyboard, on the first row before any is
    // current (where the first arrow goes).
    const QModelIndex current =
        currentIndex().isValid() ? currentIndex() : model()->index(0, 0, rootIndex());
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    // Worked out from the cursor's position at each paint, so the highlight is right after
    // scrolling under a still mouse too.
    const QModelIndex hover = viewport()->underMouse()
                                  ? indexAt(viewport()->mapFromGlobal(QCursor::pos()))
                                  : QModelIndex();
    const int first = std::max(0, TopRow() + RowsDown(event->rect().top(), RowHeight()));
    // The exposed area's bottom may lie beyond the last row, hence the limit; for an empty list
    // last is -1 and the loop does not run.
    const int last = std::min(RowCount() - 1, TopRow() + event->rect().bottom() / RowHeight());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        // In a disabled view each row keeps the disabled look; the model's flags decide per row
        // only while the view is enabled.
        if (enabled) {
            const bool rowEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, rowEnabled);
            option.palette.setCurrentColorGroup(rowEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        option.state.setFlag(QStyle::State_HasFocus, focus && index == current);
        option.state.setFlag(QStyle::State_MouseOver, index == hover);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void UniformRowView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Cleared before RowsCounted, which asks for the height again to set the scroll bar
        // ranges.
        m_rowHeight = 0;
        RowsCounted();
    }
    QAbstractItemView::changeEvent(event);
}

void UniformRowView::reset()
{
    QAbstractItemView::reset();
    RowsCounted();
}

void UniformRowView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    RowsCounted();
}

void UniformRowView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // A screen reader reads the row the caret moved to.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        if (const int read = ReadIndexOfRow(current.row()); read >= 0) {
            QAccessibleEvent event(this, QAccessible::Focus);
            event.setChild(read);
            QAccessible::updateAccessibility(&event);
        }
    }
}

int UniformRowView::ReadRowCount() const
{
    return RowCount() - static_cast<int>(RowsNotRead().size());
}

int UniformRowView::ReadIndexOfRow(int row) const
{
    int index = row;
    for (const int passed : RowsNotRead()) {
        if (passed == row)
            return -1;
        if (passed < row)
            --index;
    }
    return index;
}

int UniformRowView::RowOfReadIndex(int index) const
{
    int row = index;
    for (const int passed : RowsNotRead()) {
        if (passed <= row)
            ++row;
    }
    return row;
}

void UniformRowView::RowsCounted()
{
    updateGeometries();
    viewport()->update();
    // Without a hint the description is left alone, so one set from elsewhere survives changes in
    // the number of rows.
    if (!m_emptyHint.isEmpty())
        setAccessibleDescription(RowCount() == 0 ? m_emptyHint : QString());
}

void UniformRowView::SetEmptyHint(const QString& hint)
{
    m_emptyHint = hint;
    // Set even for an empty hint, so that clearing the hint also removes the old description.
    setAccessibleDescription(RowCount() == 0 ? hint : QString());
    viewport()->update();
}
