#include "UniformRowAccessible.h"

#include "UniformRowView.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <unordered_map>

namespace
{

// One row, known by its number: after rows come or go it reads whatever row now has it,
// and it stops being valid when the list no longer reaches that far.
class RowAccessible : public QAccessibleInterface
{
public:
    RowAccessible(UniformRowView* view, int row) : m_view(view), m_row(row) {}

    bool isValid() const override
    {
        // The checks run in this order because the view may be gone, or may have no model. A row
        // number that fell off the end becomes valid again if the list grows back over it.
        return m_view && m_view->model() && m_row < m_view->model()->rowCount(m_view->rootIndex());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        // A row may read otherwise than it shows (columns laid out with spaces, say).
        const QVariant spoken = Index().data(Qt::AccessibleTextRole);
        return spoken.isValid() ? spoken.toString() : Index().data(Qt::DisplayRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Clipped to the viewport, so a half-scrolled row reports just its visible part and a row
        // out of sight an empty size.
        const QRect shown = m_view->visualRect(Index()).intersected(m_view->viewport()->rect());
        return {m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QModelIndex index = Index();
        state.selectable = true;
        state.focusable = true;
        state.multiSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection ||
                                m_view->selectionMode() == QAbstractItemView::MultiSelection;
        state.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(index);
        state.focused = m_view->hasFocus() && m_view->currentIndex() == index;
        // A row scrolled out of sight is still a valid child; it is merely marked invisible.
        state.invisible = !m_view->viewport()->rect().intersects(m_view->visualRect(index));
        return state;
    }

private:
    // Dereferences the view and its model unchecked, so callers must test isValid() first.
    QModelIndex Index() const { return m_view->model()->index(m_row, 0, m_view->rootIndex()); }

    // Becomes null when the view is destroyed, since a client may still hold the row object then.
    QPointer<UniformRowView> m_view;
    const int m_row;
};

class ListAccessible : public QAccessibleWidget
{
public:
    explicit ListAccessible(UniformRowView* view) : QAccessibleWidget(view, QAccessible::List) {}
    ~ListAccessible() override
    {
        // The row objects belong to Qt's accessibility registry, so they are released through
        // their ids and not with delete.
        for (const auto& [row, id] : m_rows)
            QAccessible::deleteAccessibleInterface(id);
    }

    // The children are the rows read, in order; a line drawn between rows is none.
    int childCount() const override
    {
        const UniformRowView* view = View();
        return view->model() ? view->ReadRowCount() : 0;
    }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        const int row = View()->RowOfReadIndex(index);
        if (const auto known = m_rows.find(row); known != m_rows.end())
            return QAccessible::accessibleInterface(known->second);
        auto* made = new RowAccessible(View(), row);
        m_rows.emplace(row, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (const auto& [row, id] : m_rows) {
            if (QAccessible::accessibleInterface(id) == child)
                return View()->ReadIndexOfRow(row);
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const UniformRowView* view = View();
        const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(view->ReadIndexOfRow(index.row())) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = View()->currentIndex();
        return current.isValid() ? child(View()->ReadIndexOfRow(current.row())) : nullptr;
    }

private:
    UniformRowView* View() const { return static_cast<UniformRowView*>(widget()); }

    mutable std::unordered_map<int, QAccessible::Id> m_rows;
};

QAccessibleInterface* MakeInterface(const QString& className, QObject* object)
{
    // The view has no meta-object of its own: it is offered under its base class's name.
    if (className != QLatin1String("QAbstractItemView"))
        return nullptr;
    // Other views arrive under the same base class name; null for them leaves Qt to use its usual
    // interface.
    auto* view = dynamic_cast<UniformRowView*>(object);
    return view ? new ListAccessible(view) : nullptr;
}

} // namespace

void InstallUniformRowAccessibility()
{
    // The initialiser of a static local runs once, so creating many views still registers a single
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(&MakeInterface);
        return true;
    }();
    (void)installed;
}
