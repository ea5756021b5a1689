#include "TransferDlg.h"

#include "EditRules.h"
#include "ResourceIds.h"
#include "TextCodec.h"
#include "VantryArray.h"
#include "WindowPlace.h"

// The accounts and the source character are kept as pointers, so both must outlive the dialog.
CTransferDlg::CTransferDlg(CString source, VantryArray* accounts, int items, Char* fromChar,
                           CWnd* parent)
    : CDialog(IDD_TRANSFER, parent), m_strSource(std::move(source)), m_pAccounts(accounts),
      m_nItems(items), m_pFromChar(fromChar)
{
    MapNotify(IDC_TO_ACCOUNTS, LBN_SELCHANGE, &CTransferDlg::OnSelChangeToAccounts);
    MapNotify(IDC_TO_CHARS, LBN_SELCHANGE, &CTransferDlg::OnSelChangeToChars);
}

void CTransferDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TO_CHARS, m_listToChars);
    DDX_Control(dx, IDC_TO_ACCOUNTS, m_listToAccounts);
    DDX_Control(dx, IDOK, m_btnOK);
    DDX_Text(dx, IDC_FROM_PATH, m_strFrom);
    DDX_Text(dx, IDC_TO_PATH, m_strTo);
}

BOOL CTransferDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    windowplace::RestoreSize(Window(), windowplace::kTransferDialog);
    m_strFrom = m_strSource;
    UpdateData(FALSE);
    for (int i = 0; i < m_pAccounts->GetCount(); ++i)
        m_listToAccounts.AddString((*m_pAccounts)[i]->GetName());
    if (m_nPreselected >= 0 && m_nPreselected < m_pAccounts->GetCount()) {
        m_listToAccounts.SetCurSel(m_nPreselected);
        OnSelChangeToAccounts();
    }
    return TRUE;
}

void CTransferDlg::OnDestroy()
{
    windowplace::KeepSize(windowplace::kTransferDialog, Window()->size());
    CDialog::OnDestroy();
}

void CTransferDlg::OnSelChangeToAccounts()
{
    // The old choice is dropped before the row is read, so an early return cannot leave OK enabled
    // or a character of another account chosen.
    m_btnOK.EnableWindow(FALSE);
    m_listToChars.ResetContent();
    m_pToChar = nullptr;
    m_pToAcct = nullptr;
    const int row = m_listToAccounts.GetCurSel();
    if (row == LB_ERR)
        return;
    m_pToAcct = (*m_pAccounts)[row];
    for (int j = 0; j < m_pToAcct->GetCount(); ++j)
        m_listToChars.AddString(m_pToAcct->GetSingleChar(j)->GetName());
    m_strToPrefix = ShownAsUtf8(m_pToAcct->GetName()) + "\\";
    m_strTo = m_strToPrefix;
    UpdateData(FALSE);
}

void CTransferDlg::OnSelChangeToChars()
{
    m_btnOK.EnableWindow(FALSE);
    m_pToChar = nullptr;
    // Starts again from the account's prefix; otherwise each further choice would add its name to
    // the last one.
    m_strTo = m_strToPrefix;
    const int row = m_listToChars.GetCurSel();
    if (row == LB_ERR || !m_pToAcct)
        return;
    m_pToChar = m_pToAcct->GetSingleChar(row);
    const edit::Where to{m_listToAccounts.GetCurSel(), row};
    // A destination that cannot take the items says why, beside its name and in full where
    // the pointer or a screen reader asks.
    std::string why;
    const char* mark = "";
    // The source is tested first, so it gets its own reason even when it is full as well.
    if (m_pToChar == m_pFromChar) {
        why = "The items are this character's already.";
        mark = " (where they are)";
    } else if (const edit::Verdict full = edit::RefuseMove(*m_pAccounts, m_nItems, to, "to move")) {
        why = full->text;
        mark = " (full)";
    }
    const QString reason = QString::fromStdString(why);
    // Set on each choice, so an empty reason also clears the one left by a refused character.
    if (QWidget* toPath = GetDlgItem(IDC_TO_PATH)) {
        toPath->setToolTip(reason);
        toPath->setAccessibleDescription(reason);
    }
    m_strTo += ShownAsUtf8(m_pToChar->GetName()) + mark;
    // A refused character is forgotten again, so GetDestination returns only one that can take the
    // items.
    if (why.empty())
        m_btnOK.EnableWindow(TRUE);
    else
        m_pToChar = nullptr;
    UpdateData(FALSE);
}
