#include "MessageBoxes.h"

#include "TextCodec.h"
#include "Wnd.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpacerItem>

namespace
{

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A Yes/No question has no way out but its two answers.
class SwallowEscape : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Shown centred over its owner's window, where that is or, during start-up, will be. Qt's
// own placement allows for a frame it can only guess while no window is on the screen,
// which puts a box shown then well off centre. A window not yet shown does not become the
// box's parent: that would make its native window before its time, and on a busy desktop
// the window manager then sometimes put it in the screen's corner.
class CentredMessageBox : public QMessageBox
{
public:
    explicit CentredMessageBox(QWidget* owner)
        : QMessageBox(owner && owner->window()->isVisible() ? owner : nullptr),
          m_over(owner ? owner->window() : nullptr)
    {
    }

    // Placed before its native window exists, so that this is made where it belongs;
    // the final size comes with showing, which centres it once more.
    void Centre(QSize size)
    {
        if (m_over)
            move(m_over->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // gives the box its final size
        Centre(size());
    }

private:
    QPointer<QWidget> m_over;
};

// Puts the message text into a scroll area when it would not fit on the screen.
void ScrollIfTooTall(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!label || !grid || !screen)
        return;
    const int limit = screen->availableGeometry().height() * 3 / 5;
    if (label->sizeHint().height() <= limit)
        return;
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(label);
    auto* area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("messageScrollArea"));
    area->setWidget(label);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setFixedHeight(limit);
    area->setMinimumWidth(label->sizeHint().width() + 24);
    grid->addWidget(area, row, column, rowSpan, columnSpan);
}

// Room beside a title for what a window manager puts in the title bar: an icon, three
// buttons and their margins.
constexpr int kTitleBarExtra = 120;

// A box at least as wide as its caption needs in the title bar (in the bold face most
// window managers use there), so that the caption is never cut short.
void WideEnoughForTheCaption(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont title = box.font();
    title.setBold(true);
    const int width = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + kTitleBarExtra;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

int ShowMessageBox(QWidget* owner, const CString& text, const CString& caption, UINT type)
{
    return ShowMessageBox(owner, text, caption, type, {});
}

int ShowMessageBox(QWidget* owner, const CString& text, const CString& caption, UINT type,
                   const AnswerLabels& labels)
{
    CentredMessageBox box(owner);
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(text));
    box.setWindowTitle(ToQString(caption));
    box.setIcon(IconOf(type));

    QPushButton* first = nullptr;
    QPushButton* second = nullptr;
    QPushButton* third = nullptr;
    SwallowEscape swallowEscape;
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
        first = box.addButton(QMessageBox::Yes);
        second = box.addButton(QMessageBox::No);
        box.installEventFilter(&swallowEscape);
        break;
    case MB_YESNOCANCEL:
        first = box.addButton(QMessageBox::Yes);
        second = box.addButton(QMessageBox::No);
        third = box.addButton(QMessageBox::Cancel);
        box.setEscapeButton(third);
        break;
    case MB_OKCANCEL:
        first = box.addButton(QMessageBox::Ok);
        second = box.addButton(QMessageBox::Cancel);
        box.setEscapeButton(second);
        break;
    default:
        first = box.addButton(QMessageBox::Ok);
        box.setEscapeButton(first);
        break;
    }
    box.setDefaultButton((type & MB_DEFBUTTON3) && third    ? third
                         : (type & MB_DEFBUTTON2) && second ? second
                                                            : first);
    const auto label = [](QPushButton* button, const CString& text) {
        if (!button || text.IsEmpty())
            return;
        button->setText(ToQString(text));
        button->setIcon(QIcon());
    };
    label(first, labels.first);
    label(second, labels.second);
    ScrollIfTooTall(box);
    WideEnoughForTheCaption(box);

    box.Centre(box.sizeHint());
    box.exec();
    ReturnActivationTo(owner);
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Ok:
        return IDOK;
    default:
        return IDCANCEL;
    }
}

void InstallMessageBoxHandler()
{
    AfxSetMessageHandler([](const CString& text, const CString& caption, UINT type) {
        QWidget* owner = QApplication::activeModalWidget();
        if (!owner)
            owner = QApplication::activeWindow();
        return ShowMessageBox(owner, text, caption, type);
    });
}
