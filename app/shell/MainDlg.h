#pragma once

#include "Button.h"
#include "Dialog.h"
#include "InstanceLock.h"
#include "MultiSelListBox.h"
#include "VantryArray.h"

#include <QIcon>

#include <array>
#include <memory>
#include <vector>

class BrowseWindow;
class QUndoStack;
class UnsavedWork;
namespace undo
{
class Change;
struct Selection;
} // namespace undo

// The main window: the accounts, the characters of the current account and the items of
// the current character, a row of icon buttons, a menu bar and context menus. The window
// is declared here once; each part of the program defines its handlers in its own files:
// start-up and shutdown (MainDlg.cpp), selection (MainDlgSelection.cpp), saving and
// leaving (MainDlgSaving.cpp), context menus (MainDlgContextMenu.cpp), backups and unsaved
// work (MainDlgRecovery.cpp), export and import (MainDlgExchange.cpp), the editing
// commands (app/commands/) and the search (app/search/).
class CMainDlg : public CDialog
{
public:
    explicit CMainDlg(CWnd* parent = nullptr);
    ~CMainDlg() override;

    void SetModified(BOOL modified);
    BOOL IsModified() const { return m_bModified; }
    void UpdateControls();
    void FitWindowHeight();

    // Selection handlers.
    void OnSelChangeAccounts();
    void OnSelChangeCharacters();
    void OnSelChangeItems();

    // Commands.
    void OnSave();
    void OnExit();
    void OnAbout();
    void OnRestoreBackup();
    void OnExport();
    void OnImport();
    // The browse window over every item; one at a time, beside this window.
    void OnAllItems();
    BrowseWindow* GetBrowseWindow() const { return m_browse.get(); }

    // The editing commands and the search; their handlers live with their dialogs.
    void OnNewAccount();
    void OnNewCharacter();
    void OnRenameAccount();
    void OnRenameCharacter();
    void OnAddItem();
    void OnEditItem();
    void OnDeleteAccounts();
    void OnDeleteCharacters();
    void OnRemoveItems();
    void OnTransfer();
    // Transfer To… opening on the account of that row (-1: none chosen).
    void TransferWithDialog(int accountRow);
    // The selected items of the current character move to destination (which has room).
    void MoveSelectedItemsTo(Char* destination);
    // Items dragged from the item list onto a character of the current account, or onto
    // an account (whose character the transfer dialog then asks for).
    void AcceptItemDrops();
    void OnItemsDroppedOnCharacter(int row);
    void OnSearchItem();
    // Shows the current account, character and item (all set) as the one selected row of
    // each list.
    void SelectSearchHit();

    void OnClose() override;
    void OnEnterKey() override;

    // Undo and redo. A change that can be undone is recorded after it was made; any other
    // change ends the history (it cannot be undone past).
    void OnUndo();
    void OnRedo();
    void RecordChange(undo::Change* change);
    QUndoStack& UndoStack() const { return *m_undo; }
    // After an undo or redo: the account and character of the change chosen, its items
    // selected.
    void ShowRecords(int account, int character, const std::vector<int>& items);
    // The lists filled anew from the inventory with those rows chosen, as if the user had
    // chosen them one list after the other.
    void ShowSelection(const undo::Selection& shown);
    // The rows chosen now.
    undo::Selection ShownSelection();
    void OnContextMenu(CWnd* window, CPoint screenPoint) override;
    // The height is fitted again whenever the window manager may have changed the frame.
    void OnWindowPosChanged() override { FitWindowHeight(); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

public:
    CMultiSelListBox m_listItems;
    CMultiSelListBox m_listChars;
    CMultiSelListBox m_listAccounts;
    VantryArray m_accounts;
    BOOL m_bModified = FALSE;
    Acct* m_pCurAcct = nullptr;
    Char* m_pCurChar = nullptr;
    Item* m_pCurItem = nullptr;
    int m_bSearchInDesc = 0;
    int m_bSearchMatchCase = 0;
    CString m_strSearchKeyword;

private:
    void LockDataFile(BOOL lock);
    void LoadInventory();
    // At start: offers the unsaved work of an earlier run, when there is any.
    void OfferUnsavedWork();
    // From then on: keeps unsaved work against a crash or the end of the session.
    void KeepUnsavedWork();
    // The accounts of `from` take the place of the table's, and `from` holds the replaced
    // ones; false (said) when memory ran out and nothing changed.
    bool ReplaceInventory(VantryArray& from);
    // Replaces the inventory with `from` as one change that can be undone.
    bool ReplaceInventoryUndoably(std::unique_ptr<VantryArray> from, const QString& change);
    // After the inventory was replaced: the accounts listed with nothing chosen, and the
    // change to be saved.
    void ShowReplacedInventory();
    void MapShellHandlers();
    void MapEditingHandlers();
    void MapSearchHandlers();
    void MapKeyHandlers();
    // Ends the window with result after asking about unsaved changes; false when the user
    // chose to stay.
    bool EndAfterAskingToSave(int result);
    // Writes the inventory; false when it is not on the disk.
    bool WriteInventory();
    // Where the data file is no longer the one read or last saved here, asks whether to
    // replace it; the other program's version is kept as a backup either way.
    bool ReplacingWhatWasRead();
    CButton& Button(UINT id);
    // After a change that can move records (a slot array that grew), points the current
    // character and item at the records of their selected rows again.
    void RefindCurrentRecords();
    // One of the three delete commands; see DeleteCommands.cpp.
    struct DeleteFamily;
    void DeleteSelectedRecords(const DeleteFamily& family);

    std::array<CButton, 12> m_buttons; // the command buttons 1000 ... 1011, by number
    QIcon m_hIcon;
    InstanceLock m_lockFile;
    // A data file that could not be read completely is kept aside before anything can
    // replace it; while that could not be done, saving is refused.
    bool m_bBackupPending = false;
    std::unique_ptr<UnsavedWork> m_unsavedWork;
    std::unique_ptr<BrowseWindow> m_browse;
    std::unique_ptr<QUndoStack> m_undo;
    bool m_bChangeRecorded = false; // the change being marked was recorded for undo
    bool m_bUndoing = false;
    // The position of the current account and character, for recording a change.
    int CurrentAccountIndex() const;
    int CurrentCharacterIndex() const;
    void ConnectUndoMenu();
    // The unsaved-changes flag as the history says, once a step is complete.
    void AfterUndoOrRedo();
    bool m_bRecoveredAtStart = false; // shown as unsaved changes once the window is up
};
