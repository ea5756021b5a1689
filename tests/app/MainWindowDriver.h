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

QStringList Rows(CListBox& list);
// A click on a row, with Ctrl or Shift when asked.
void ClickRow(CListBox& list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void DoubleClickRow(CListBox& list, int row);
// The command buttons that are enabled, by number.
std::vector<UINT> EnabledButtons(CMainDlg& dlg);
bool IsEnabled(CMainDlg& dlg, UINT button);
