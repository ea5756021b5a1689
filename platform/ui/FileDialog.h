#pragma once

#include "CString.h"

#include <QStringList>

class QWidget;

// The framework's file dialog, on Qt's own (non-native) QFileDialog so that it looks and
// answers the same on every desktop: an Open or a Save As dialog over the current folder,
// with the given file types ("JSON (*.json)", …). Save As adds the default extension to a
// name typed without one and asks before replacing a file.
class CFileDialog
{
public:
    CFileDialog(bool openFileDialog, const CString& defaultExtension, const CString& fileName,
                QStringList fileTypes, QWidget* owner);

    void SetTitle(const CString& title) { m_title = title; }
    // IDOK with a file chosen, IDCANCEL otherwise.
    int DoModal();
    // The chosen file's path, in the file system's own bytes.
    CString GetPathName() const { return m_path; }

private:
    bool m_open;
    CString m_defaultExtension, m_fileName, m_title, m_path;
    QStringList m_fileTypes;
    QWidget* m_owner;
};
