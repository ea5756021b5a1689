#include "GuiTest.h"

#include "Dialog.h"
#include "MessageBoxes.h"
#include "ResourceIds.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTimer>
#include <QToolTip>
#include <QtTest/QTest>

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

namespace
{

// Windows a watcher is working on. Its clicks and keys let the event loop run, and with it
// the other watchers' timers: they must not take up the same window meanwhile.
QSet<const QWidget*>& WindowsInHand()
{
    static QSet<const QWidget*> windows;
    return windows;
}

class InHand
{
public:
    explicit InHand(const QWidget* window) : m_window(window) { WindowsInHand().insert(window); }
    ~InHand() { WindowsInHand().remove(m_window); }
    InHand(const InHand&) = delete;
    InHand& operator=(const InHand&) = delete;

private:
    const QWidget* m_window;
};

// The modal window a user can act on now: shown and active, and no other watcher's.
QWidget* ActiveModalWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() && modal->isActiveWindow() &&
                   !WindowsInHand().contains(modal)
               ? modal
               : nullptr;
}

QMessageBox* ActiveMessageBox()
{
    return qobject_cast<QMessageBox*>(ActiveModalWindow());
}

SeenMessageBox Record(QMessageBox* box)
{
    SeenMessageBox seen;
    seen.seen = true;
    seen.text = box->text();
    seen.caption = box->windowTitle();
    seen.icon = box->icon();
    for (QAbstractButton* button : box->buttons())
        seen.buttons << button->text().remove('&');
    seen.buttons.sort();
    if (box->defaultButton())
        seen.defaultButton = box->defaultButton()->text().remove('&');
    seen.scrolls = box->findChild<QWidget*>(QStringLiteral("messageScrollArea")) != nullptr;
    seen.place = box->geometry();
    return seen;
}

} // namespace

bool MessageBoxAnswer::Answer()
{
    QMessageBox* box = ActiveMessageBox();
    if (!box)
        return false;
    const InHand hold(box);
    m_seen = Record(box);
    if (m_bEscapeFirst) {
        PressKey(box, Qt::Key_Escape);
        m_seen.stayedAfterEscape = box->isVisible();
        if (!box->isVisible())
            return true;
    }
    if (m_press == QMessageBox::NoButton)
        PressKey(box, Qt::Key_Return);
    else if (QAbstractButton* button = box->button(m_press))
        Click(button);
    return true;
}

MessageBoxesInTurn::MessageBoxesInTurn(QList<QMessageBox::StandardButton> presses)
    : m_presses(std::move(presses))
{
}

bool MessageBoxesInTurn::Answer()
{
    QMessageBox* box = ActiveMessageBox();
    if (!box)
        return false;
    const InHand hold(box);
    m_seen << Record(box);
    if (QAbstractButton* button = box->button(m_presses.at(m_seen.size() - 1)))
        Click(button);
    return m_seen.size() == m_presses.size();
}

bool EveryMessageBox::Answer()
{
    if (QMessageBox* box = ActiveMessageBox()) {
        const InHand hold(box);
        m_seen << Record(box);
        Click(box->defaultButton());
    }
    return false;
}

int RunInsideModal(CDialog& dialog, const std::function<void()>& body)
{
    // The body runs once the dialog's own loop is up and the window is the active one, as
    // when a user starts acting in it: not inside a message box that its start-up shows,
    // and after what the start-up queued for its first turn.
    QTimer waiting;
    QObject::connect(&waiting, &QTimer::timeout, [&] {
        QDialog* window = dialog.Window();
        QWidget* modal = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || !window->isActiveWindow() ||
            (modal && modal != window))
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
    if (!menu || !menu->isVisible() || WindowsInHand().contains(menu))
        return false;
    const InHand hold(menu);
    m_seen = true;
    m_name = menu->objectName();
    m_place = menu->pos();
    if (whenSeen)
        whenSeen();
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        m_entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (!action->isSeparator() && action->text() == m_choose)
            chosen = action;
    }
    if (chosen)
        ClickAt(menu, menu->actionGeometry(chosen).center());
    else
        PressKey(menu, Qt::Key_Escape);
    return true;
}

namespace
{

// A dialog a user can act on now, not a message box.
QWidget* ActiveDialog()
{
    QWidget* modal = ActiveModalWindow();
    return qobject_cast<QMessageBox*>(modal) ? nullptr : modal;
}

} // namespace

DialogAnswer::DialogAnswer(QString button) : m_button(std::move(button)) {}

bool DialogAnswer::Answer()
{
    QWidget* modal = ActiveDialog();
    if (!modal)
        return false;
    const InHand hold(modal);
    m_seen = true;
    m_caption = modal->windowTitle();
    for (QLabel* label : modal->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            m_labels << label->text();
    }
    ClickButton(modal, m_button);
    return true;
}

bool BackOutOfModal::Answer()
{
    QWidget* modal = ActiveModalWindow();
    if (!modal)
        return false;
    const InHand hold(modal);
    m_seen = true;
    m_caption = modal->windowTitle();
    if (auto* field = modal->findChild<QLineEdit*>())
        m_field = field->text();
    for (const char* way : {"Cancel", "No", "OK"}) {
        if (ButtonNamed(modal, way)) {
            ClickButton(modal, way);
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
    QWidget* modal = ActiveDialog();
    if (!modal || modal->windowTitle() != m_caption)
        return false;
    const InHand hold(modal);
    m_seen = true;
    m_script(modal);
    return true;
}

bool Eventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 5000);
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

// Every test ends with no window of its own left open: a window, dialog, box or popup
// still showing fails the test (and is closed, so that the next test starts clean).
// Each test starts from settings of its own, in a folder of the run's own: nothing a test
// remembers (the window's place) reaches the next test or the user's desktop.
class FreshSettings : public ::testing::EmptyTestEventListener
{
public:
    FreshSettings()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "hoardwin-settings-XXXXXX").string();
        m_folder = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
    }
    ~FreshSettings() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        QSettings settings(QStringLiteral("Hoardwell"), QStringLiteral("Hoardwin"));
        settings.clear();
        settings.sync();
    }

    std::string m_folder;
};

class NoStrayWindows : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QToolTip::hideText();
        QApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowType() == Qt::ToolTip)
                continue;
            ADD_FAILURE() << "the test left a window open: " << window->metaObject()->className()
                          << " \"" << window->windowTitle().toStdString() << "\"";
            window->hide();
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(QuietOffscreenWarnings);
    // Real widgets without a screen, unless the caller chose a platform (the real-display
    // checks run some of these tests on an X server): set before the application exists.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* settings = new FreshSettings; // the environment is set before Qt reads it
    QApplication application(argc, argv);
    AfxSetAppName("Hoardwin");
    InstallMessageBoxHandler();
    RegisterProgramResources();
    ::testing::InitGoogleTest(&argc, argv);
    // Checked before the result is printed, so a stray window shows as the test's failure.
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(settings);
    listeners.Append(new NoStrayWindows);
    listeners.Append(printer);
    return RUN_ALL_TESTS();
}
