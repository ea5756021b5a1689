#pragma once

#include "Button.h"
#include "Dialog.h"

// "Item Details": a new item's name and description, or an existing item's to view and
// change. OK is enabled by a change of either field while the name is not blank; the
// description can be typed into only while there is a name. After OK the name is trimmed
// and the description trimmed, with " " standing for none.
class CItemDetailsDlg : public CDialog
{
public:
    CItemDetailsDlg(CString name, CString desc, CWnd* parent = nullptr);

    CString GetItemName() const { return m_strName; }
    CString GetItemDesc() const { return m_strDesc; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnChangeName();
    void OnChangeDesc();

    CWnd m_editDesc;
    CButton m_btnOK;
    CString m_strName;
    CString m_strDesc;
};
