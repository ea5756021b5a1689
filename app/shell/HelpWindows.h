#pragma once

#include <QString>
#include <QWidget>

class QTableWidget;
class QTextBrowser;

// Help > Keyboard Shortcuts: the main window's keys in a table, from the same source as the
// menus' key texts. A window of its own; Escape closes it.
class ShortcutsWindow : public QWidget
{
public:
    explicit ShortcutsWindow(QWidget* parent);
    QTableWidget* Table() const { return m_table; }

private:
    QTableWidget* m_table;
};

// Help > Hoardwell Help: the short guide shipped with the program, telling where this
// window's data folder is. A window of its own; Escape closes it.
class GuideWindow : public QWidget
{
public:
    GuideWindow(const QString& dataFolder, QWidget* parent);
    QTextBrowser* Text() const { return m_text; }

private:
    QTextBrowser* m_text;
};
