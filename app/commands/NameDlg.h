#pragma once

#include "Button.h"
#include "Dialog.h"

// Asks for the name of a new account or character, or a new name for one (Rename, which
// starts from the current name). OK is enabled only while the name, trimmed, is not empty;
// GetEnteredName gives it trimmed.
class CNameDlg : public CDialog
{
public:
    explicit CNameDlg(int forAccount, CWnd* parent = nullptr);

    CString GetEnteredName() const { return m_strName; }
    // The dialog renames: its caption says so and the field starts with the current name.
    void SetRenaming(const CString& currentName);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnChangeName();
    void ReadTrimmedName();

    CButton m_btnOK;
    CString m_strLabel;
    CString m_strName;
    int m_bAccount;
    bool m_bRenaming = false;
};
