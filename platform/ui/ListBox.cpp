/*
 * Turns the user's mouse, keyboard and drag gestures on a list into notifications, and gives the
 * program a list box interface over the same widget. The view counts changes of its selection
 * model; each input handler notes the count, lets the base class act, and compares afterwards to
 * decide whether to report. Changes made through CListBox raise the count too, but outside a
 * handler, so they stay silent. Row texts live in the model, while selection and caret live in the
 * view's selection model.
 */
#include "ListBox.h"

#include "TextCodec.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace
{

// Every row is as wide as the list's extent, so no text is clipped short of it.
class ExtentDelegate : public QStyledItemDelegate
{
public:
    explicit ExtentDelegate(ListBoxView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        // The extent starts at 0, and a row of no width would be an empty rectangle, hence at
        // least 1.
        return {std::max(m_view->HorizontalExtent(), 1), natural.height()};
    }

private:
    ListBoxView* m_view;
};

// These keys count as a choice even when they change nothing, so keyPressEvent reports them
// regardless.
bool IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

} // namespace

ListBoxView::ListBoxView(QWidget* parent, bool extendedSelection)
    : UniformRowView(parent), m_model(new ListBoxModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(extendedSelection ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setItemDelegate(new ExtentDelegate(this));
    // This must come after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one. One gesture may raise the count several times, but
    // handlers only ask whether it moved.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ++m_selectionChanges; });
}

void ListBoxView::SetHorizontalExtent(int pixels)
{
    if (pixels == m_extent)
        return;
    m_extent = pixels;
    // The scroll bar ranges depend on the extent and must be worked out again before the repaint.
    updateGeometries();
    viewport()->update();
}

void ListBoxView::Notify(UINT code)
{
    if (m_notify)
        m_notify(code);
}

void ListBoxView::mousePressEvent(QMouseEvent* event)
{
    // Only the left button selects. A right press asks for the context menu, whose
    // commands act on the selection the user made, so it must leave that selection alone.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const int before = m_selectionChanges;
    UniformRowView::mousePressEvent(event);
    // A click on a row that is already selected is still reported. A click below the last row is
    // reported only if it changed the selection, for instance by clearing it.
    if (indexAt(event->position().toPoint()).isValid() || m_selectionChanges != before)
        Notify(LBN_SELCHANGE);
}

void ListBoxView::mouseMoveEvent(QMouseEvent* event)
{
    const int before = m_selectionChanges;
    UniformRowView::mouseMoveEvent(event);
    if (m_selectionChanges != before)
        Notify(LBN_SELCHANGE);
}

void ListBoxView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // In extended selection, a press on one of several selected rows keeps them all, in case a
    // drag follows. Qt narrows the selection to that row only on release, so a change can first
    // appear here.
    const int before = m_selectionChanges;
    UniformRowView::mouseReleaseEvent(event);
    if (m_selectionChanges != before)
        Notify(LBN_SELCHANGE);
}

void ListBoxView::OfferDrags(const QString& type)
{
    m_dragType = type;
    // Qt starts a drag only from items whose flags allow it, so the model has to agree as well as
    // the view.
    m_model->SetDraggable(true);
    setDragEnabled(true);
    // DragOnly also switches accepting drops off. A list that does both must call OfferDrags first
    // and AcceptDrops after it.
    setDragDropMode(QAbstractItemView::DragOnly);
}

void ListBoxView::AcceptDrops(const QString& type, std::function<bool(int row)> canDrop,
                              std::function<void(int row)> onDrop)
{
    // Both callbacks must hold a function, because the drag handlers call them without asking.
    m_dropType = type;
    m_canDrop = std::move(canDrop);
    m_onDrop = std::move(onDrop);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
}

void ListBoxView::startDrag(Qt::DropActions)
{
    if (m_dragType.isEmpty() || selectionModel()->selectedIndexes().isEmpty())
        return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    // The data is empty: the presence of the format alone tells a receiver what is being dragged.
    data->setData(m_dragType, QByteArray());
    drag->setMimeData(data);
    // This blocks until the drag ends. Unlike Qt's own startDrag, it removes no rows after a move;
    // changing the list is left to whoever handles the drop.
    drag->exec(Qt::MoveAction);
}

// Only the type is judged here, as the row is not settled yet. An ignored enter would keep the
// later move and drop events from arriving, so a fitting type is accepted even over a row that
// cannot take it.
void ListBoxView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_dropType.isEmpty() && event->mimeData()->hasFormat(m_dropType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListBoxView::dragMoveEvent(QDragMoveEvent* event)
{
    const QModelIndex under = indexAt(event->position().toPoint());
    if (!m_dropType.isEmpty() && event->mimeData()->hasFormat(m_dropType) && under.isValid() &&
        m_canDrop(under.row()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListBoxView::dropEvent(QDropEvent* event)
{
    // The row is tested again, since the answer of canDrop may have changed since the last move.
    const QModelIndex under = indexAt(event->position().toPoint());
    if (m_dropType.isEmpty() || !event->mimeData()->hasFormat(m_dropType) || !under.isValid() ||
        !m_canDrop(under.row())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // After the drag has ended: the drop may open dialogs and message boxes of its own.
    const int row = under.row();
    // The plain row number is captured because a QModelIndex may go stale before the timer fires.
    // With the list as context, the call is dropped if the list is destroyed first.
    QTimer::singleShot(0, this, [this, row] { m_onDrop(row); });
}

void ListBoxView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    UniformRowView::mouseDoubleClickEvent(event);
    // Qt sends this event in place of the second press, so the first click has already reported
    // LBN_SELCHANGE.
    if (indexAt(event->position().toPoint()).isValid())
        Notify(LBN_DBLCLK);
}

void ListBoxView::keyPressEvent(QKeyEvent* event)
{
    // In a list with nothing selected, the first move selects the row it leads to: an arrow
    // the row at the caret (row 0 at first) instead of moving past it, Home, End and the
    // page keys theirs, even where the caret already stands on it.
    if (event->modifiers() == Qt::NoModifier && ChooseRowIfNoneChosen(event->key()))
        return;
    // Down on the last row changes nothing and is still reported, while in an empty list the same
    // key stays silent.
    const int before = m_selectionChanges;
    UniformRowView::keyPressEvent(event);
    if (m_selectionChanges != before || (IsNavigationKey(event->key()) && m_model->rowCount() > 0))
        Notify(LBN_SELCHANGE);
}

// True means the key is used up and already reported, so keyPressEvent must return without passing
// it on, or the caret would move a second time.
bool ListBoxView::ChooseRowIfNoneChosen(int key)
{
    if (selectionModel()->hasSelection() || m_model->rowCount() == 0)
        return false;
    QModelIndex row = currentIndex().isValid() ? currentIndex() : m_model->index(0);
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        break;
    case Qt::Key_Home:
        // moveCursor only works out the target; the caret moves in the setCurrentIndex below.
        row = moveCursor(MoveHome, Qt::NoModifier);
        break;
    case Qt::Key_End:
        row = moveCursor(MoveEnd, Qt::NoModifier);
        break;
    case Qt::Key_PageUp:
        row = moveCursor(MovePageUp, Qt::NoModifier);
        break;
    case Qt::Key_PageDown:
        row = moveCursor(MovePageDown, Qt::NoModifier);
        break;
    default:
        return false;
    }
    selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    scrollTo(row);
    Notify(LBN_SELCHANGE);
    return true;
}

// The cast is unchecked: the attached widget must be a ListBoxView, and the methods below need it
// to be there.
ListBoxView* CListBox::View() const
{
    return static_cast<ListBoxView*>(m_pWidget.data());
}

int CListBox::AddString(const CString& text)
{
    // Going through the virtual InsertString lets a class that overrides it see appended rows too.
    return InsertString(-1, text);
}

int CListBox::InsertString(int index, const CString& text)
{
    ListBoxModel* model = View()->Model();
    const int rows = model->rowCount();
    // With 3 rows, both -1 and 7 become 3, which appends.
    if (index < 0 || index > rows)
        index = rows;
    // The model refuses a place among the rows made on demand: with 100 of them, inserting at 40
    // gives LB_ERRSPACE.
    if (!model->InsertRow(index, ToQString(text)))
        return LB_ERRSPACE;
    return index;
}

int CListBox::DeleteString(int index)
{
    ListBoxModel* model = View()->Model();
    if (!model->RemoveRow(index))
        return LB_ERR;
    return model->rowCount();
}

void CListBox::ResetContent()
{
    View()->Model()->Clear();
}

int CListBox::GetCount() const
{
    return View()->Model()->rowCount();
}

CString CListBox::GetText(int index) const
{
    const ListBoxModel* model = View()->Model();
    // A row out of range has an invalid index, for which the model answers an empty value, so the
    // result is an empty text.
    return FromQString(model->data(model->index(index)).toString());
}

int CListBox::GetTextLen(int index) const
{
    return GetText(index).GetLength();
}

int CListBox::GetSelCount() const
{
    int count = 0;
    // Adding up ranges avoids visiting each row: rows 2 to 4 and row 7 give 3 + 1 = 4, and a fully
    // selected long list can be a single range.
    for (const QItemSelectionRange& range : View()->selectionModel()->selection())
        count += range.height();
    return count;
}

std::vector<int> CListBox::GetSelectedRows() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : View()->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    // The selection keeps its ranges in no particular row order, and callers are promised
    // ascending rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CListBox::GetSelItems(int maxCount, int* indices) const
{
    const std::vector<int> rows = GetSelectedRows();
    const int copied = std::min(maxCount, static_cast<int>(rows.size()));
    // The caller's array must have room for the smaller of maxCount and the number of selected
    // rows.
    std::copy_n(rows.begin(), copied, indices);
    return copied;
}

int CListBox::SetSel(int index, BOOL select)
{
    QItemSelectionModel* selection = View()->selectionModel();
    const ListBoxModel* model = View()->Model();
    const auto command = select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    // All rows are handled as one range, and the caret and scroll position stay. An empty list
    // counts as success.
    if (index == -1) {
        if (model->rowCount() > 0)
            selection->select(QItemSelection(model->index(0), model->index(model->rowCount() - 1)),
                              command);
        return 0;
    }
    if (index < 0 || index >= model->rowCount())
        return LB_ERR;
    // As the framework's list box does, the row becomes the caret and comes into sight.
    selection->setCurrentIndex(model->index(index), QItemSelectionModel::NoUpdate);
    selection->select(model->index(index), command);
    View()->scrollTo(model->index(index), QAbstractItemView::EnsureVisible);
    return 0;
}

int CListBox::GetCurSel() const
{
    const std::vector<int> rows = GetSelectedRows();
    // With several rows selected there is no single current one, so the answer is LB_ERR, just as
    // with none.
    return rows.size() == 1 ? rows.front() : LB_ERR;
}

int CListBox::SetCurSel(int index)
{
    QItemSelectionModel* selection = View()->selectionModel();
    const ListBoxModel* model = View()->Model();
    if (index < 0 || index >= model->rowCount()) {
        // Clearing leaves the caret where it was, so the next arrow key selects that row again.
        // The answer is LB_ERR even for -1, the regular way to select nothing.
        selection->clearSelection();
        return LB_ERR;
    }
    selection->setCurrentIndex(model->index(index), QItemSelectionModel::ClearAndSelect);
    View()->scrollTo(model->index(index), QAbstractItemView::EnsureVisible);
    return index;
}

int CListBox::GetTopIndex() const
{
    // A point just inside the top left corner hits the first visible row; in an empty list it hits
    // none and 0 is returned.
    const QModelIndex top = View()->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

int CListBox::SetTopIndex(int index)
{
    const ListBoxModel* model = View()->Model();
    if (index < 0 || index >= model->rowCount())
        return LB_ERR;
    // Near the end of the list the row may land lower, because the view does not scroll past its
    // last row.
    View()->scrollTo(model->index(index), QAbstractItemView::PositionAtTop);
    return 0;
}

void CListBox::SetHorizontalExtent(int pixels)
{
    View()->SetHorizontalExtent(pixels);
}

int CListBox::GetHorizontalExtent() const
{
    return View()->HorizontalExtent();
}

int CListBox::MeasureText(const CString& text) const
{
    // This is the bare text width, without the margins the item delegate draws around it.
    return View()->fontMetrics().horizontalAdvance(ToQString(text));
}
