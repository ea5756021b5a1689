#include "Dialog.h"

#include "DevicePixels.h"
#include "ListBox.h"
#include "Resources.h"
#include "ScreenReaderRoles.h"
#include "TextCodec.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextDocument>

#include <cmath>
#include <functional>
#include <limits>

DialogWindow::DialogWindow(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

namespace
{

// A disabled control takes no mouse input, as on the desktop this layer stands in for:
// clicks, right-clicks and hovering reach the window beneath it, so a right-click on a
// disabled button opens the window's context menu.
class DisabledLetsMouseThrough : public QObject
{
public:
    using QObject::QObject;

    static void Apply(QWidget* control)
    {
        control->setAttribute(Qt::WA_TransparentForMouseEvents, !control->isEnabled());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            Apply(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }
};

// The keyboard's context-menu request: the context-menu key, or Shift+F10.
bool IsContextMenuKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    return (event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

// A dialog without an owner is a program's window of its own: a normal top-level window
// with a task-bar entry and a minimise button (never transient for a hidden leader, as a
// dialog would be), of the size its template gives. It is placed at once where
// it will show, centred on the screen, so that boxes its start-up shows centre over it.
void MakeOwnTopLevelWindow(QDialog* window, bool resizable)
{
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (resizable)
        flags |= Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desk = screen->availableGeometry();
    window->move(desk.center() - QPoint(window->width() / 2, window->height() / 2));
}

} // namespace

bool DialogWindow::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::ActivationChange:
        if (isVisible()) // not while it is being hidden or taken down
            m_owner->OnWindowPosChanged();
        break;
    default:
        break;
    }
    return handled;
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (IsContextMenuKey(event)) {
        m_owner->OnContextMenu(nullptr, CPoint{-1, -1});
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        m_owner->OnCmdMsg(IDCANCEL);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_owner->OnEnterKey();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The dialog decides whether it ends; EndDialog hides the window when it does.
    event->ignore();
    m_owner->OnClose();
}

void DialogWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_owner->OnSize(width(), height() - m_owner->ClientTop());
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // The keyboard's request is served by its key press (keyPressEvent), which every
    // platform delivers; some also announce it as an event of its own, which would open
    // the popup twice.
    if (event->reason() == QContextMenuEvent::Keyboard)
        return;
    m_owner->OnContextMenu(nullptr, CPoint{event->globalPos().x(), event->globalPos().y()});
}

CDialog::CDialog(int templateId, CWnd* parent)
    : m_template(FindDialogTemplate(templateId)), m_pParent(parent)
{
}

CDialog::~CDialog() = default;

QSize DialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(alphabet / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(const QSize& base, int x, int y, int cx, int cy)
{
    return {x * base.width() / 4, y * base.height() / 8, cx * base.width() / 4,
            cy * base.height() / 8};
}

namespace
{

// The place moved to the nearest whole device pixels at every edge. Where the display
// scales by a fraction (1.25, 1.5), an edge between two device pixels is drawn in neither:
// a list would lose a line of its frame. A step of n pixels with n times the ratio whole
// puts every edge on the grid (1 at whole ratios, 2 at 1.5, 4 at 1.25).
QRect OnDevicePixels(const QRect& place, qreal ratio)
{
    int step = 1;
    while (step < 8 && !IsWholeRatio(step * ratio))
        ++step;
    if (step == 1 || step == 8)
        return place;
    const auto snap = [step](int at) {
        return static_cast<int>(std::lround(static_cast<double>(at) / step)) * step;
    };
    const int left = snap(place.left()), top = snap(place.top());
    const int right = std::max(snap(place.left() + place.width()), left + step);
    const int bottom = std::max(snap(place.top() + place.height()), top + step);
    return {left, top, right - left, bottom - top};
}

// How far a label lies before a field it names, in dialog units: above it (overlapping it
// across) or to its left (overlapping it down), or only to its left; -1 when it does not.
int LabelDistance(const ControlTemplate& label, const ControlTemplate& field, bool leftOnly = false)
{
    constexpr int kSlack = 2, kFarthest = 16;
    const bool across = label.x < field.x + field.cx && field.x < label.x + label.cx;
    const bool down = label.y < field.y + field.cy && field.y < label.y + label.cy;
    int distance;
    if (!leftOnly && across && label.y + label.cy <= field.y + kSlack)
        distance = field.y - (label.y + label.cy);
    else if (down && label.x + label.cx <= field.x + kSlack)
        distance = field.x - (label.x + label.cx);
    else
        return -1;
    // A label may reach a little into its field.
    return distance > kFarthest ? -1 : std::max(distance, 0);
}

} // namespace

void CDialog::LabelFields(const std::vector<std::pair<const ControlTemplate*, QWidget*>>& made)
{
    // Each field (an edit or a list) is named by the label nearest before it, as a screen
    // reader tells it: the label becomes its buddy, so the name follows the label's text.
    for (const auto& [field, fieldWidget] : made) {
        if (field->kind != ControlKind::Edit && field->kind != ControlKind::ListBox)
            continue;
        QLabel* nearest = nullptr;
        int nearestDistance = -1;
        for (const auto& [label, labelWidget] : made) {
            auto* text = qobject_cast<QLabel*>(labelWidget);
            if (label->kind != ControlKind::Text || label->text.empty() || !text)
                continue;
            const int distance = LabelDistance(*label, *field);
            if (distance >= 0 && (nearestDistance < 0 || distance < nearestDistance)) {
                nearest = text;
                nearestDistance = distance;
            }
        }
        if (nearest) {
            nearest->setBuddy(fieldWidget);
            m_fieldLabels.emplace_back(nearest, fieldWidget);
        }
    }
    // A text the program fills in (a value) is read with the label to its left on its line:
    // "From: Al\Bob", not a bare path.
    for (const auto& [value, valueWidget] : made) {
        auto* shown = qobject_cast<QLabel*>(valueWidget);
        if (value->kind != ControlKind::Text || value->id <= 0 || !shown)
            continue;
        for (const auto& [label, labelWidget] : made) {
            auto* text = qobject_cast<QLabel*>(labelWidget);
            if (label->kind == ControlKind::Text && label->id <= 0 && !label->text.empty() &&
                text && LabelDistance(*label, *value, true) >= 0) {
                text->setBuddy(shown);
                m_valueLabels.emplace_back(text, shown);
                break;
            }
        }
    }
    NameFieldsByLabels();
}

void CDialog::NameFieldsByLabels()
{
    const auto labelText = [](const QLabel& label) {
        return label.text().remove(QLatin1Char('&')).trimmed();
    };
    for (const auto& [label, field] : m_fieldLabels) {
        if (label && field)
            field->setAccessibleName(labelText(*label));
    }
    for (const auto& [label, value] : m_valueLabels) {
        if (label && value)
            value->setAccessibleName(labelText(*label) + QLatin1Char(' ') + value->text());
    }
}

void CDialog::CreateControls()
{
    QDialog* window = m_pWindow.get();
    QFont font = QApplication::font();
    font.setPointSize(m_template.fontPoints);
    window->setFont(font);
    window->setWindowTitle(QString::fromStdString(m_template.caption));
    if (m_template.iconId)
        window->setWindowIcon(LoadIconResource(m_template.iconId));
    const QSize base = DialogBaseUnits(font);

    if (m_template.menuId) {
        m_pMenuBar = new QMenuBar(window);
        m_pMenuBar->setNativeMenuBar(false);
        m_pMenuBar->setObjectName(QStringLiteral("menuBar"));
        BuildMenuBar(m_pMenuBar, m_template.menuId, this);
        m_nClientTop = m_pMenuBar->sizeHint().height();
    }

    auto* disabledLetsMouseThrough = new DisabledLetsMouseThrough(window);
    std::vector<std::pair<const ControlTemplate*, QWidget*>> made;
    for (const ControlTemplate& control : m_template.controls) {
        const QRect place =
            OnDevicePixels(DialogUnitsToPixels(base, control.x, control.y, control.cx, control.cy)
                               .translated(0, m_nClientTop),
                           window->devicePixelRatioF());
        QWidget* widget = MakeControl(control, place.size());
        widget->setGeometry(place);
        if (IsDecoration(control)) {
            // Frames, headings and pictures only decorate: whatever the template's order,
            // they lie beneath the controls they surround and let the mouse through to
            // them (and to the window, whose context menu a right-click on them opens).
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            widget->lower();
        } else {
            widget->installEventFilter(disabledLetsMouseThrough);
        }
        if (control.styles & kStyleDisabled)
            widget->setEnabled(false);
        const ControlLayout& layout = control.layout;
        if (m_template.resizable && (layout.moveX || layout.moveY || layout.sizeX || layout.sizeY))
            m_followers.push_back({widget, place, layout});
        if (!control.name.empty())
            widget->setObjectName(QString::fromStdString(control.name));
        if (control.id > 0) {
            if (control.name.empty())
                widget->setObjectName(QStringLiteral("control%1").arg(control.id));
            m_controls[static_cast<UINT>(control.id)] = widget;
        }
        made.emplace_back(&control, widget);
    }
    LabelFields(made);

    m_templateClient = DialogUnitsToPixels(base, 0, 0, m_template.cx, m_template.cy).size();
    const QSize whole(m_templateClient.width(), m_templateClient.height() + m_nClientTop);
    if (m_template.resizable) {
        window->setMinimumSize(whole);
        window->resize(whole);
    } else {
        window->setFixedSize(whole);
    }
    if (m_pMenuBar)
        m_pMenuBar->setGeometry(0, 0, whole.width(), m_nClientTop);
}

void CDialog::OnSize(int cx, int cy)
{
    if (m_template.resizable)
        ArrangeControls(QSize(cx, cy));
}

void CDialog::ArrangeControls(QSize client)
{
    const int across = std::max(client.width() - m_templateClient.width(), 0);
    const int down = std::max(client.height() - m_templateClient.height(), 0);
    // Each edge moves by its share of the growth, so controls that share it keep the gap
    // between them to the pixel.
    const auto share = [](int growth, int percent) { return growth * percent / 100; };
    for (const Follower& follower : m_followers) {
        if (!follower.widget)
            continue;
        const ControlLayout& layout = follower.layout;
        const int left = follower.place.left() + share(across, layout.moveX);
        const int top = follower.place.top() + share(down, layout.moveY);
        const int right = follower.place.left() + follower.place.width() +
                          share(across, layout.moveX + layout.sizeX);
        const int bottom = follower.place.top() + follower.place.height() +
                           share(down, layout.moveY + layout.sizeY);
        follower.widget->setGeometry(OnDevicePixels(QRect(left, top, right - left, bottom - top),
                                                    follower.widget->devicePixelRatioF()));
    }
    if (m_pMenuBar)
        m_pMenuBar->setGeometry(0, 0, m_templateClient.width() + across, m_nClientTop);
}

namespace
{

// The program's main window: the outermost dialog running without an owner. A dialog given
// no parent is owned by it, as the framework's dialogs are owned by the main window.
CDialog* g_pMainWindow = nullptr;

} // namespace

QWidget* CDialog::BuildWindow()
{
    InstallScreenReaderRoles();
    CWnd* owner = m_pParent ? m_pParent : g_pMainWindow;
    QWidget* parent = owner ? owner->GetSafeHwnd() : nullptr;
    m_pWindow = std::make_unique<DialogWindow>(this, parent);
    CWnd::Attach(m_pWindow.get(), static_cast<UINT>(m_template.id));
    CreateControls();
    if (!parent)
        MakeOwnTopLevelWindow(m_pWindow.get(), m_template.resizable);
    return parent;
}

BOOL CDialog::Create()
{
    if (m_pWindow)
        return FALSE;
    BuildWindow();
    return TRUE;
}

int CDialog::DoModal()
{
    QWidget* parent = BuildWindow();
    if (!parent)
        g_pMainWindow = this;
    m_bEnded = false;
    m_nResult = IDCANCEL;
    OnInitDialog();
    NameFieldsByLabels(); // a label may have been given its text just now
    if (!m_bEnded) {
        // The first control of the template takes the keyboard, as the Tab order starts there.
        for (const ControlTemplate& control : m_template.controls) {
            QWidget* widget = control.id > 0 ? GetDlgItem(static_cast<UINT>(control.id)) : nullptr;
            if (widget && widget->focusPolicy() != Qt::NoFocus && widget->isEnabled()) {
                widget->setFocus();
                break;
            }
        }
        if (parent) {
            m_pWindow->exec();
            ReturnActivationTo(parent);
        } else {
            // Modal to its owner, and it has none: it blocks no other window, so the
            // window manager sees an ordinary window rather than a modal dialog.
            QEventLoop loop;
            QObject::connect(m_pWindow.get(), &QDialog::finished, &loop, &QEventLoop::quit);
            m_pWindow->show();
            loop.exec(QEventLoop::DialogExec);
        }
    }
    OnDestroy();
    m_controls.clear();
    m_pMenuBar = nullptr;
    m_pWindow.reset();
    if (g_pMainWindow == this)
        g_pMainWindow = nullptr;
    return m_nResult;
}

void CDialog::EndDialog(int result)
{
    m_nResult = result;
    m_bEnded = true;
    if (m_pWindow && m_pWindow->isVisible())
        m_pWindow->done(result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    m_bWritingControls = !saveAndValidate;
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    m_bWritingControls = false;
    if (!saveAndValidate)
        NameFieldsByLabels(); // values read with their labels as they now stand
    return TRUE;
}

QWidget* CDialog::GetDlgItem(UINT id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

BOOL CDialog::OnCmdMsg(UINT id)
{
    if (CCmdTarget::OnCmdMsg(id))
        return TRUE;
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CDialog::LoadAccelTable(int id)
{
    for (const AcceleratorEntry& entry : FindAcceleratorTemplate(id).entries) {
        auto* shortcut =
            new QShortcut(QKeySequence(QString::fromStdString(entry.keys)), m_pWindow.get());
        shortcut->setContext(Qt::WindowShortcut);
        const UINT command = entry.command;
        QObject::connect(shortcut, &QShortcut::activated, shortcut,
                         [this, command] { OnCmdMsg(command); });
    }
}

void CDialog::OnEnterKey()
{
    if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget())) {
        if (button->window() == m_pWindow.get()) {
            button->click();
            return;
        }
    }
    // Otherwise Enter is the default button's command; a disabled default button takes
    // nothing, and a dialog without one takes IDOK.
    for (const ControlTemplate& control : m_template.controls) {
        if (control.kind != ControlKind::DefPushButton)
            continue;
        const QWidget* button = GetDlgItem(static_cast<UINT>(control.id));
        if (button && button->isEnabled())
            OnCmdMsg(static_cast<UINT>(control.id));
        return;
    }
    OnCmdMsg(IDOK);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnClose()
{
    OnCmdMsg(IDCANCEL);
}

void CDialog::OnContextMenu(CWnd*, CPoint) {}

void CDialog::OnDestroy() {}

void DDX_Control(CDataExchange* dx, UINT id, CWnd& control)
{
    if (!control.GetSafeHwnd())
        control.Attach(dx->m_pDlgWnd->GetDlgItem(id), id);
}

void CDialog::RememberShownText(UINT id, const CString& bytes, const QString& shown)
{
    m_shownText[id] = {bytes, shown};
}

const CString* CDialog::UnchangedText(UINT id, const QString& now) const
{
    const auto found = m_shownText.find(id);
    return found != m_shownText.end() && found->second.second == now ? &found->second.first
                                                                     : nullptr;
}

namespace
{

// A multi-line edit's text with every character as it stands: the plain-text export turns
// no-break spaces into spaces, so the raw text is taken, its line breaks made \n.
QString LinesOf(const QPlainTextEdit* edit)
{
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// The text a control shows, and how to show a text; a multi-line edit shows each stored
// CR LF as a line break and gives each typed break back as CR LF.
QString ShownText(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        return LinesOf(text).replace(QLatin1String("\n"), QLatin1String("\r\n"));
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    return {};
}

// Writes only a text that differs, as the framework does, so that an unchanged field keeps
// its selection and caret.
void Show(QWidget* widget, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (line->text() != text)
            line->setText(text);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        const QString lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (LinesOf(edit) != lines)
            edit->setPlainText(lines);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text() != text)
            label->setText(text);
    }
}

} // namespace

void DDX_Text(CDataExchange* dx, UINT id, CString& value)
{
    CDialog* dialog = dx->m_pDlgWnd;
    QWidget* widget = dialog->GetDlgItem(id);
    if (!widget)
        return;
    if (dx->m_bSaveAndValidate) {
        const QString now = ShownText(widget);
        const CString* unchanged = dialog->UnchangedText(id, now);
        value = unchanged ? *unchanged : FromQString(now);
    } else {
        const QString shown = ToQString(value);
        Show(widget, shown);
        dialog->RememberShownText(id, value, ShownText(widget));
    }
}

void DDX_Check(CDataExchange* dx, UINT id, int& value)
{
    auto* box = qobject_cast<QCheckBox*>(dx->m_pDlgWnd->GetDlgItem(id));
    if (!box)
        return;
    if (dx->m_bSaveAndValidate)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}
