#include "RestoreDlg.h"

#include "Counts.h"
#include "ResourceIds.h"
#include "WindowPlace.h"

#include <QFontDatabase>

#include <ctime>
#include <sys/stat.h>

namespace
{

// What a backup not yet read shows in place of what it holds.
const char kReading[] = "   reading\u2026";

} // namespace

CRestoreDlg::CRestoreDlg(std::vector<backups::Entry> newestFirst, CWnd* parent)
    : CDialog(IDD_RESTORE, parent), m_entries(std::move(newestFirst))
{
    MapNotify(IDC_BACKUP_LIST, LBN_SELCHANGE, &CRestoreDlg::OnSelChangeList);
    MapNotify(IDC_BACKUP_LIST, LBN_DBLCLK, [this] { OnOK(); });
}

CString CRestoreDlg::Describe(const backups::Entry& entry, const CString& contents)
{
    std::tm local{};
    localtime_r(&entry.when, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    CString row = when;
    // A sequence of 2 puts " (2)" after the time; 1 or less adds nothing.
    if (entry.sequence > 1) {
        CString sequence;
        sequence.Format(" (%d)", entry.sequence);
        row += sequence;
    }
    row += contents;
    struct stat info {
    };
    if (::stat(entry.path.c_str(), &info) == 0)
        row += CString("   " + text::SizeOfFile(static_cast<long long>(info.st_size)));
    return row;
}

void CRestoreDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BACKUP_LIST, m_list);
    DDX_Control(dx, IDOK, m_btnRestore);
}

BOOL CRestoreDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    windowplace::RestoreSize(Window(), windowplace::kRestoreDialog);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(Template().fontPoints);
    m_list.View()->setFont(fixed);
    for (const backups::Entry& entry : m_entries)
        m_list.AddString(Describe(entry, BackupContents::Known(entry).value_or(kReading)));
    m_reading = std::make_unique<BackupContents>(
        m_entries,
        [this](std::size_t index, const CString& contents) { ShowContents(index, contents); });
    return TRUE;
}

void CRestoreDlg::ShowContents(std::size_t index, const CString& contents)
{
    const int row = static_cast<int>(index);
    // Deleting the row takes its highlight along, so the chosen row is selected again below.
    m_list.DeleteString(row);
    m_list.InsertString(row, Describe(m_entries[index], contents));
    if (row == m_chosen)
        m_list.SetCurSel(row);
}

void CRestoreDlg::OnDestroy()
{
    m_reading.reset();
    windowplace::KeepSize(windowplace::kRestoreDialog, Window()->size());
    CDialog::OnDestroy();
}

void CRestoreDlg::OnSelChangeList()
{
    m_chosen = m_list.GetCurSel();
    m_btnRestore.EnableWindow(m_chosen != LB_ERR);
}

void CRestoreDlg::OnOK()
{
    // GetChosen indexes without a check, so IDOK must never be answered with nothing selected, as
    // on a double click beside the rows.
    if (m_chosen < 0 || m_chosen >= static_cast<int>(m_entries.size()))
        return;
    EndDialog(IDOK);
}
