#pragma once

#include "Button.h"
#include "ChangeNotice.h"
#include "Dialog.h"
#include "EditRules.h"
#include "FrontCall.h"
#include "DataFileName.h"
#include "OpenInventory.h"
#include "InventoryDocument.h"
#include "MultiSelListBox.h"

#include <QIcon>

#include <array>
#include <memory>
#include <vector>

class BrowseWindow;
class GuideWindow;
class ShortcutsWindow;
class UnsavedWork;

// The main window: the accounts, the characters of the current account and the items of
// the current character, a row of icon buttons, a menu bar and context menus. The window
// is declared here once; each part of the program defines its handlers in its own files:
// start-up and shutdown (MainDlg.cpp), selection (MainDlgSelection.cpp), saving and
// leaving (MainDlgSaving.cpp), context menus (MainDlgContextMenu.cpp), backups and unsaved
// work (MainDlgRecovery.cpp), export and import (MainDlgExchange.cpp), the help windows
// (MainDlgHelp.cpp), undo and redo
// (MainDlgUndo.cpp), the lists following the document's changes (MainDlgChanges.cpp), the
// editing commands (app/commands/) and the search (app/search/). The inventory, its history
// and its saved state belong to the document; the window performs commands on it and
// shows what it announces.
class CMainDlg : public CDialog
{
public:
    explicit CMainDlg(CWnd* parent = nullptr);
    ~CMainDlg() override;

    // Marks the inventory as differing from the data file (after a change the history does
    // not hold, which then starts again), or as what the data file holds.
    void SetModified(BOOL modified);
    BOOL IsModified() const { return m_document.IsModified(); }
    InventoryDocument& Document() { return m_document; }
    // The writer of unsaved work against a crash (none before the window is up).
    const UnsavedWork* UnsavedWorkWriter() const { return m_unsavedWork.get(); }
    // The records of the one chosen row of each list (null where there is none).
    Acct* CurrentAccount() const { return m_pCurAcct; }
    Char* CurrentCharacter() const { return m_pCurChar; }
    Item* CurrentItem() const { return m_pCurItem; }
    void UpdateControls();
    // Shows the item list, at the height the user gave the window, while one character is
    // chosen; otherwise ends the window halfway down the list's heading.
    void FitWindowHeight();
    // The window's size with the item list shown (the size it is kept at between runs).
    QSize WholeSize() const;
    void OnSize(int cx, int cy) override;

    // Selection handlers.
    void OnSelChangeAccounts();
    void OnSelChangeCharacters();
    void OnSelChangeItems();

    // Commands.
    void OnSave();
    void OnExit();
    void OnAbout();
    void OnHelpGuide();
    void OnKeyboardShortcuts();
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
    void OnDuplicateItems();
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
    // After each click on the button and the command it runs, the list the command acted
    // on has the keyboard (where it is in sight), not the button or the next one in turn.
    void ReturnKeyboardAfterClicks(QWidget* button, UINT list);

    void OnUndo();
    void OnRedo();
    void OnContextMenu(CWnd* window, CPoint screenPoint) override;
    // The height is fitted again whenever the window manager may have changed the frame.
    void OnWindowPosChanged() override { FitWindowHeight(); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    CMultiSelListBox m_listItems;
    CMultiSelListBox m_listChars;
    CMultiSelListBox m_listAccounts;
    Acct* m_pCurAcct = nullptr;
    Char* m_pCurChar = nullptr;
    Item* m_pCurItem = nullptr;
    // The search dialog opens with what it was left with.
    int m_bSearchInDesc = 0;
    int m_bSearchMatchCase = 0;
    CString m_strSearchKeyword;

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
    VantryArray& Accounts() { return m_document.Accounts(); }
    // The account and character chosen now, by position (-1 where none is).
    doc::Where CurrentPlace() const;
    // The lists filled anew from the inventory with those rows chosen, as if the user had
    // chosen them one list after the other.
    void ShowSelection(const doc::Selection& shown);
    // The rows chosen now.
    doc::Selection ShownSelection();
    // What the document announced, shown: rows added, written anew or removed where the
    // lists show them, or, after an undo or redo, the rows it names chosen.
    void ShowChange(const doc::ChangeNotice& change);
    enum class Level { Accounts, Characters, Items };
    // Rows of a removed record gone from its list; nothing is chosen there or below.
    void ShowRowsRemoved(Level level, const std::vector<int>& positions);
    bool ShowsAccount(int account) const;
    bool ShowsCharacter(doc::Where where);
    // The Save button and the title's marker.
    void ShowModified(bool modified);
    // Unsaved work is kept while the inventory differs from the saved one.
    void KeepOrDropUnsavedWork();
    void FollowDocument();
    void MapShellHandlers();
    void MapEditingHandlers();
    void MapSearchHandlers();
    void MapKeyHandlers();
    // Ends the window with result after asking about unsaved changes; false when the user
    // chose to stay.
    bool EndAfterAskingToSave(int result);
    // Writes the inventory, asking what the data file's rules leave to the user (a file
    // changed by another program, a save without backup); false when it is not on the disk.
    bool WriteInventory();
    CButton& Button(UINT id);
    // After a change that can move records (a slot array that grew), points the current
    // character and item at the records of their selected rows again.
    void RefindCurrentRecords();
    // One of the three delete commands; see DeleteCommands.cpp.
    struct DeleteFamily;
    void DeleteSelectedRecords(const DeleteFamily& family);
    // Why the inventory's rules refused a change, in a box.
    void ShowRefusal(const edit::Refusal& refusal);

    std::array<CButton, 12> m_buttons; // in the order of the buttons' looks (MainDlg.cpp)
    QIcon m_hIcon;
    InventoryDocument m_document;
    // The data file: its lock, load and save, for the document's table.
    OpenInventory m_file{m_document.Accounts(), kDataFileName};
    std::unique_ptr<frontcall::Listener> m_frontCalls; // while the lock is held
    std::unique_ptr<UnsavedWork> m_unsavedWork;
    std::unique_ptr<BrowseWindow> m_browse;
    std::unique_ptr<GuideWindow> m_guide;
    std::unique_ptr<ShortcutsWindow> m_shortcuts;
    // The position of the current account and character.
    int CurrentAccountIndex() const;
    int CurrentCharacterIndex() const;
    void ConnectUndoMenu();
    bool m_itemListShown = true;
    bool m_fitting = false; // FitWindowHeight is changing the window's limits
    int m_wholeClientHeight = 0; // the client area's height with the item list shown
    bool m_bRecoveredAtStart = false; // shown as unsaved changes once the window is up
};
