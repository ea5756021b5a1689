#pragma once

#include "BackupContents.h"
#include "Backups.h"
#include "Button.h"
#include "Dialog.h"
#include "ExtentListBox.h"

#include <memory>
#include <string>
#include <vector>

// "Restore from Backup": the backups of the data file, newest first, each with its date
// and time, what it holds (or that it is damaged) and its size; ends with IDOK and the
// backup chosen. Every backup is listed at once; what one holds is filled in when read.
class CRestoreDlg : public CDialog
{
public:
    explicit CRestoreDlg(std::vector<backups::Entry> newestFirst, CWnd* parent = nullptr);

    const backups::Entry& GetChosen() const { return m_entries[static_cast<size_t>(m_chosen)]; }

    // One row: "2026-12-17 09:30:00   3 accounts, 5 characters, 12 items   1.2 KB", with
    // the contents given.
    static CString Describe(const backups::Entry& entry, const CString& contents);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

private:
    void OnSelChangeList();
    void ShowContents(std::size_t index, const CString& contents);

    std::vector<backups::Entry> m_entries;
    CExtentListBox m_list; // scrolls across to the end of its longest row
    CButton m_btnRestore;
    int m_chosen = -1;
    std::unique_ptr<BackupContents> m_reading;
};
