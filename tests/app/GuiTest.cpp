#include "GuiTest.h"

#include "Dialog.h"
#include "MessageBoxes.h"
#include "ResourceIds.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

constexpr int kPollMs = 10;

} // namespace

WindowWatcher::WindowWatcher() : m_timer(new QTimer)
{
    QObject::connect(m_timer, &QTimer::timeout, [this] {
        if (Answer())
            m_timer->stop();
    });
    m_timer->start(kPollMs);
}

WindowWatcher::~WindowWatcher()
{
    delete m_timer;
}

MessageBoxAnswer::MessageBoxAnswer(QMessageBox::StandardButton press) : m_press(press) {}

MessageBoxAnswer::MessageBoxAnswer(QMessageBox::StandardButton press, bool escapeFirst)
    : MessageBoxAnswer(press)
{
    m_bEscapeFirst = escapeFirst;
}

bool MessageBoxAnswer::Answer()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return false;
    m_seen.seen = true;
    m_seen.text = box->text();
    m_seen.caption = box->windowTitle();
    m_seen.icon = box->icon();
    for (QAbstractButton* button : box->buttons())
        m_seen.buttons << button->text().remove('&');
    m_seen.buttons.sort();
    if (box->defaultButton())
        m_seen.defaultButton = box->defaultButton()->text().remove('&');
    m_seen.scrolls = box->findChild<QWidget*>(QStringLiteral("messageScrollArea")) != nullptr;
    if (m_bEscapeFirst) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
        m_seen.stayedAfterEscape = box->isVisible();
        if (!box->isVisible())
            return true;
    }
    if (QAbstractButton* button = box->button(m_press))
        button->click();
    return true;
}

int RunInsideModal(CDialog& dialog, const std::function<void()>& body)
{
    // The body runs once the dialog's own loop is up: not inside a message box that its
    // start-up shows, and after what the start-up queued for its first turn.
    QTimer waiting;
    QObject::connect(&waiting, &QTimer::timeout, [&] {
        QDialog* window = dialog.Window();
        if (!window || !window->isVisible() || QApplication::activeModalWidget() != window)
            return;
        waiting.stop();
        QTimer::singleShot(0, window, [&dialog, body] {
            body();
            if (dialog.Window() && dialog.Window()->isVisible())
                dialog.EndDialog(IDCANCEL);
        });
    });
    waiting.start(kPollMs);
    return dialog.DoModal();
}

PopupAnswer::PopupAnswer(QString choose) : m_choose(std::move(choose)) {}

bool PopupAnswer::Answer()
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible())
        return false;
    m_seen = true;
    m_name = menu->objectName();
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        m_entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (!action->isSeparator() && action->text() == m_choose)
            chosen = action;
    }
    if (!chosen) {
        menu->close();
        return true;
    }
    // As a user would: highlight the entry and press Enter.
    menu->setActiveAction(chosen);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
    return true;
}

DialogAnswer::DialogAnswer(QString button) : m_button(std::move(button)) {}

bool DialogAnswer::Answer()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || qobject_cast<QMessageBox*>(modal) ||
        modal->parentWidget() == nullptr)
        return false;
    m_seen = true;
    m_caption = modal->windowTitle();
    for (QLabel* label : modal->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            m_labels << label->text();
    }
    for (QPushButton* button : modal->findChildren<QPushButton*>()) {
        if (button->text() == m_button) {
            button->click();
            break;
        }
    }
    return true;
}

DialogScript::DialogScript(QString caption, std::function<void(QWidget*)> script)
    : m_caption(std::move(caption)), m_script(std::move(script))
{
}

bool DialogScript::Answer()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal->windowTitle() != m_caption)
        return false;
    m_seen = true;
    m_script(modal);
    return true;
}

QWidget* ButtonNamed(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void ClickButton(QWidget* dialog, const QString& text)
{
    if (auto* button = qobject_cast<QPushButton*>(ButtonNamed(dialog, text)))
        button->click();
}

WorkingFolder::WorkingFolder()
{
    m_previous = std::filesystem::current_path().string();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "hoardwin-test-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
    std::filesystem::current_path(m_path);
}

WorkingFolder::~WorkingFolder()
{
    std::filesystem::current_path(m_previous);
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string WorkingFolder::File(const std::string& name) const
{
    return m_path + "/" + name;
}

namespace
{

// The offscreen platform warns about window hints it cannot apply; nothing to act on.
void QuietOffscreenWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    qt_message_output(type, context, text);
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(QuietOffscreenWarnings);
    // Real widgets without a screen: set before the application exists.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    AfxSetAppName("Hoardwin");
    InstallMessageBoxHandler();
    RegisterProgramResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
