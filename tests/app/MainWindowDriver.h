#pragma once

#include "MainDlg.h"

#include <QStringList>

#include <string>
#include <utility>
#include <vector>

// Drives the main window as a user does, and reads what it shows.

// An inventory as accounts of characters of item names (each description "d").
using CharSpec = std::pair<std::string, std::vector<std::string>>;
using AcctSpec = std::pair<std::string, std::vector<CharSpec>>;
void WriteInventory(const char* path, const std::vector<AcctSpec>& accounts);

// Al: Bob (Sword, Shield, Axe), Cy; Bo; Cat: Dan (Gem).
void WriteSampleInventory(const char* path);

// Accounts A0 … A19 of 64 characters of 120 items each, 153,600 items whose names agree on
// their first 40 bytes, in no order: sorting them by name takes longer than a frame.
// Character names are unique in the inventory, as the window makes them.
void WriteLongSortInventory(const char* path);

// The main window's lists, found by their names as a user's tools find them.
CMultiSelListBox& AccountList(CMainDlg& dlg);
CMultiSelListBox& CharacterList(CMainDlg& dlg);
CMultiSelListBox& ItemList(CMainDlg& dlg);

QStringList Rows(CListBox& list);
// The centre of the part of a row in sight, in the list widget's coordinates.
QPoint RowCentre(CListBox& list, int row);
// Mouse gestures on a row, through the window as a user makes them; a click with Ctrl or
// Shift when asked.
void ClickRow(CListBox& list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void RightClickRow(CListBox& list, int row);
void DoubleClickRow(CListBox& list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The command buttons that are enabled, by number.
std::vector<UINT> EnabledButtons(CMainDlg& dlg);
// Triggers the menu-bar entry of that command (after checking it is enabled).
void ChooseMenuCommand(CMainDlg& dlg, UINT command);
// Runs a command the way a user reaches it: a click on its button while that is enabled,
// otherwise its menu-bar entry (menu entries are never disabled).
void RunCommand(CMainDlg& dlg, UINT command);
bool IsEnabled(CMainDlg& dlg, UINT button);
// Chooses the File menu's entry and, in the file dialog it opens (captioned caption), types
// the name over what the field holds and presses Enter.
void ChooseFile(CMainDlg& dlg, const QString& entry, const QString& caption,
                const QString& fileName);
// New Account from its button, the name typed into its dialog and OK clicked.
void CreateAccount(CMainDlg& dlg, const QString& name);
// In the transfer dialog: chooses the destination by its rows and clicks OK.
void TransferTo(QWidget* transferDialog, int accountRow, int characterRow);
