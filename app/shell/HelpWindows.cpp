#include "HelpWindows.h"

#include "ShortcutTable.h"

#include <QFile>
#include <QHeaderView>
#include <QKeySequence>
#include <QShortcut>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace
{

// A help window belongs to the main window (it goes with it) but stands beside it.
void MakeHelpWindow(QWidget* window, const QString& title, QWidget* content)
{
    window->setWindowFlag(Qt::Window);
    window->setWindowTitle(title);
    window->setAccessibleName(title);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(content);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
}

} // namespace

ShortcutsWindow::ShortcutsWindow(QWidget* parent) : QWidget(parent), m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("keyboardShortcuts"));
    const std::vector<ShortcutRow> rows = KeyboardShortcutTable();
    m_table->setObjectName(QStringLiteral("shortcutTable"));
    m_table->setColumnCount(3);
    m_table->setHorizontalHeaderLabels({tr("Keys"), tr("Command"), tr("Menu")});
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const ShortcutRow& shortcut = rows[static_cast<size_t>(row)];
        const QString texts[] = {QString::fromStdString(shortcut.keys),
                                 QString::fromStdString(shortcut.command),
                                 QString::fromStdString(shortcut.menu)};
        for (int column = 0; column < 3; ++column) {
            auto* cell = new QTableWidgetItem(texts[column]);
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_table->setItem(row, column, cell);
        }
    }
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    MakeHelpWindow(this, tr("Keyboard Shortcuts"), m_table);
    int width = m_table->frameWidth() * 2 + 24;
    for (int column = 0; column < 3; ++column)
        width += m_table->columnWidth(column);
    resize(width + 24, 480);
}

GuideWindow::GuideWindow(const QString& dataFolder, QWidget* parent)
    : QWidget(parent), m_text(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("hoardwellHelp"));
    m_text->setObjectName(QStringLiteral("guideText"));
    QFile guide(QStringLiteral(":/help/guide.html"));
    guide.open(QIODevice::ReadOnly);
    QString html = QString::fromUtf8(guide.readAll());
    html.replace(QStringLiteral("@DATAFOLDER@"), dataFolder.toHtmlEscaped());
    m_text->setHtml(html);
    MakeHelpWindow(this, tr("Hoardwell Help"), m_text);
    resize(560, 600);
}
