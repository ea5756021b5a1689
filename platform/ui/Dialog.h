#pragma once

#include "DialogTemplate.h"
#include "MessageBox.h"
#include "Wnd.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>

#include <map>
#include <memory>

class CDialog;
class CDataExchange;
class QMenuBar;

// The Qt window of a dialog: it hands keys, closing, context-menu requests and changes of
// its place to its CDialog the way the framework's dialog procedure does.
class DialogWindow : public QDialog
{
public:
    DialogWindow(CDialog* owner, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CDialog* m_owner;
};

// Ends a dialog on its code: IDOK from OK or Enter, IDCANCEL from Cancel, Escape or the
// close box; handlers can end it with any code through EndDialog.
class CDialog : public CWnd
{
public:
    CDialog(int templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Builds the window from the template, initialises it and runs it modally; answers
    // the code it ended with. A dialog without a parent is owned by the main window that
    // is running; with none running, it is the program's main window itself: a top-level
    // window of its own that blocks nothing.
    virtual int DoModal();
    // Builds the window and its controls from the template without showing or running it,
    // so that its layout can be read; FALSE when the window exists already.
    BOOL Create();
    void EndDialog(int result);
    // TRUE: controls to members; FALSE: members to controls (edits then send no change
    // notifications).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    QDialog* Window() const { return m_pWindow.get(); }
    QWidget* GetDlgItem(UINT id) const;
    QMenuBar* MenuBar() const { return m_pMenuBar; }
    const DialogTemplate& Template() const { return m_template; }
    // Client-area origin: below the menu bar, in window coordinates.
    int ClientTop() const { return m_nClientTop; }

    BOOL OnCmdMsg(UINT id) override;

    // Called by the window.
    virtual void OnClose();
    virtual void OnContextMenu(CWnd* window, CPoint screenPoint);
    // The window was shown, moved or activated. On a desktop its frame is known only once
    // the window manager has put it around the window, which comes with one of these.
    virtual void OnWindowPosChanged() {}
    // The window's client area (below the menu bar) is now cx by cy pixels. A resizable
    // window's controls follow it by their layouts.
    virtual void OnSize(int cx, int cy);
    // A command from Enter: the focused push button's, or IDOK.
    virtual void OnEnterKey();
    // The table's keys give their commands, by the same route as buttons and menus, while
    // the window is the active one.
    void LoadAccelTable(int id);

    // Data exchange keeps the bytes a text control was filled with, so that text the user
    // did not change goes back byte for byte, even bytes that had to be shown converted.
    void RememberShownText(UINT id, const CString& bytes, const QString& shown);
    // The bytes the control was filled with, when it still shows them; else null.
    const CString* UnchangedText(UINT id, const QString& now) const;

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* dx);
    virtual void OnOK();
    virtual void OnCancel();
    // The window is going; controls still exist.
    virtual void OnDestroy();
    // Puts the controls of a resizable window where their layouts put them for a client
    // area of that size (never smaller than the template's).
    void ArrangeControls(QSize client);
    // The client area's size the template gives, in pixels.
    QSize TemplateClientSize() const { return m_templateClient; }

private:
    // The window with its controls, owned by the parent or the running main window;
    // answers the owner's widget, null for a window of its own.
    QWidget* BuildWindow();
    void CreateControls();
    // The control a template entry describes, of that size in pixels, wired to the
    // dialog's commands and notifications (DialogControls.cpp).
    // Pairs each field with the label that names it.
    void LabelFields(const std::vector<std::pair<const ControlTemplate*, QWidget*>>& made);
    // Each paired field's accessible name: its label's text as it stands; a paired value's:
    // its label's text and its own.
    void NameFieldsByLabels();
    QWidget* MakeControl(const ControlTemplate& control, QSize size);
    QWidget* MakeListBox(const ControlTemplate& control);
    QWidget* MakeButton(const ControlTemplate& control, QSize size);
    QWidget* MakeEdit(const ControlTemplate& control);
    QWidget* MakeCheckBox(const ControlTemplate& control);

    DialogTemplate m_template;
    CWnd* m_pParent;
    std::unique_ptr<DialogWindow> m_pWindow;
    QMenuBar* m_pMenuBar = nullptr;
    int m_nClientTop = 0;
    QSize m_templateClient;
    struct Follower {
        QPointer<QWidget> widget;
        QRect place; // where the template puts it
        ControlLayout layout;
    };
    std::vector<Follower> m_followers;
    std::map<UINT, QWidget*> m_controls;
    std::vector<std::pair<QPointer<QLabel>, QPointer<QWidget>>> m_fieldLabels;
    std::vector<std::pair<QPointer<QLabel>, QPointer<QLabel>>> m_valueLabels;
    std::map<UINT, std::pair<CString, QString>> m_shownText;
    bool m_bEnded = false;
    int m_nResult = IDCANCEL;
    bool m_bWritingControls = false;
};

// What DoDataExchange works with: the direction and the dialog's controls.
class CDataExchange
{
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate)
    {
    }
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Binds a member control object to the dialog's control of that number.
void DDX_Control(CDataExchange* dx, UINT id, CWnd& control);
// An edit's text and a member string. Line breaks are stored as CR LF and shown as breaks.
void DDX_Text(CDataExchange* dx, UINT id, CString& value);
// A check box and a member int (1 checked, 0 not).
void DDX_Check(CDataExchange* dx, UINT id, int& value);

// Pixel size of one dialog unit's base (average character width, character height) for a font.
QSize DialogBaseUnits(const QFont& font);
QRect DialogUnitsToPixels(const QSize& base, int x, int y, int cx, int cy);
