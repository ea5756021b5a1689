/*
 * Runs the item dialog by passing text between two member strings and the fields: UpdateData(TRUE)
 * reads the fields, UpdateData(FALSE) fills them. The change handlers only switch controls on and
 * off, while OnOK settles the final strings that the caller reads after DoModal.
 */
#include "ItemDetailsDlg.h"

#include "Item.h"
#include "ResourceIds.h"

CItemDetailsDlg::CItemDetailsDlg(CString name, CString desc, CWnd* parent)
    : CDialog(IDD_ITEM_DETAILS, parent), m_strName(std::move(name)), m_strDesc(std::move(desc))
{
    MapNotify(IDC_ITEM_NAME, EN_CHANGE, &CItemDetailsDlg::OnChangeName);
    MapNotify(IDC_ITEM_DESC, EN_CHANGE, &CItemDetailsDlg::OnChangeDesc);
}

void CItemDetailsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ITEM_DESC, m_editDesc);
    DDX_Control(dx, IDOK, m_btnOK);
    DDX_Text(dx, IDC_ITEM_NAME, m_strName);
    DDX_Text(dx, IDC_ITEM_DESC, m_strDesc);
}

BOOL CItemDetailsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_editDesc.EnableWindow(!m_strName.IsEmpty());
    // The stored blank description is shown as an empty field; OnOK turns an empty one back into
    // it.
    if (m_strDesc == Item::kBlankDesc)
        m_strDesc.Empty();
    UpdateData(FALSE);
    return TRUE;
}

void CItemDetailsDlg::OnChangeName()
{
    UpdateData(TRUE);
    // Only the member is trimmed and nothing is written back, so spaces are not removed from the
    // field while the user is typing.
    m_strName.TrimLeft();
    m_strName.TrimRight();
    const BOOL named = !m_strName.IsEmpty();
    m_btnOK.EnableWindow(named);
    m_editDesc.EnableWindow(named);
}

void CItemDetailsDlg::OnChangeDesc()
{
    m_btnOK.EnableWindow(TRUE);
}

void CItemDetailsDlg::OnOK()
{
    UpdateData(TRUE);
    m_strName.TrimLeft();
    m_strName.TrimRight();
    m_strDesc.TrimLeft();
    m_strDesc.TrimRight();
    if (m_strDesc.IsEmpty())
        m_strDesc = Item::kBlankDesc;
    EndDialog(IDOK);
}
