/*
 * Runs Qt's file dialog modally with the settings given to the constructor and keeps the chosen
 * path. A title must be set before DoModal, and the path is meaningful only after it answers IDOK,
 * since a cancelled run leaves the stored path as it was.
 */
#include "FileDialog.h"

#include "MessageBox.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>

CFileDialog::CFileDialog(bool openFileDialog, const CString& defaultExtension,
                         const CString& fileName, QStringList fileTypes, QWidget* owner)
    : m_open(openFileDialog), m_defaultExtension(defaultExtension), m_fileName(fileName),
      m_fileTypes(std::move(fileTypes)), m_owner(owner)
{
}

int CFileDialog::DoModal()
{
    QFileDialog dialog(m_owner, ToQString(m_title), QDir::currentPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(m_open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(m_fileTypes);
    dialog.setDefaultSuffix(QString::fromUtf8(m_defaultExtension.GetString()));
    // A name typed without an extension takes that of the file type chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& fileType) {
                         // In "JSON (*.json)" the star is at 6, the text from 8 on is "json)", and
                         // cutting at the first blank or bracket leaves "json". A type with
                         // several patterns gives its first, and one without "*.", such as "All
                         // (*)", leaves the suffix unchanged.
                         const qsizetype star = fileType.indexOf(QStringLiteral("*."));
                         if (star >= 0)
                             dialog.setDefaultSuffix(
                                 fileType.mid(star + 2).section(QRegularExpression("[ )]"), 0, 0));
                     });
    if (!m_fileName.IsEmpty())
        dialog.selectFile(QString::fromLocal8Bit(m_fileName.GetString()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    m_path = CString(QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString());
    return IDOK;
}
