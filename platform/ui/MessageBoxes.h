#pragma once

#include "CString.h"
#include "MessageBox.h"

class QWidget;

// A real QMessageBox from the framework's flags: icon, buttons (OK; Yes/No; Yes/No/Cancel),
// the default button (the first, or the second or third with MB_DEFBUTTON2/3) and Escape (Cancel where
// there is one, OK for a lone OK; a Yes/No question cannot be escaped). The text is shown
// exactly, as plain text; one taller than the screen scrolls, so the buttons stay in reach.
// Answers IDOK, IDYES, IDNO or IDCANCEL.
int ShowMessageBox(QWidget* owner, const CString& text, const CString& caption, UINT type);

// The same box with its first two buttons labelled for the question ("&Replace Inventory"
// for Yes, …); the answers stay IDYES, IDNO and IDCANCEL. An empty label keeps the standard
// one; a labelled button shows no icon, as the style's Yes and No icons would not fit it.
struct AnswerLabels {
    CString first, second;
};
int ShowMessageBox(QWidget* owner, const CString& text, const CString& caption, UINT type,
                   const AnswerLabels& labels);

// Sends every AfxMessageBox to ShowMessageBox, owned by the active window.
void InstallMessageBoxHandler();
