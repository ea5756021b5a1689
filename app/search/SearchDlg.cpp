#include "SearchDlg.h"

#include "InventoryWalk.h"
#include "ResourceIds.h"
#include "VantryArray.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>

namespace
{

const char kSeparatorRow[] =
    "------------------------------------------------------------------------------------";
constexpr auto kRepaintEvery = std::chrono::milliseconds(40);
constexpr int kItemsBetweenClockChecks = 256;

CString PadColumn(CString name)
{
    while (name.GetLength() < CSearchDlg::kColumnWidth)
        name += ' ';
    return name;
}

} // namespace

CSearchDlg::CSearchDlg(VantryArray* accounts, int* inDesc, int* matchCase, CString* keyword,
                       CWnd* parent)
    : CDialog(IDD_SEARCH, parent), m_pInDesc(inDesc), m_pMatchCase(matchCase),
      m_pAccounts(accounts), m_pKeyword(keyword), m_pHits(std::make_unique<SearchHit[]>(kHitGrowth))
{
    MapNotify(IDC_SEARCH_KEYWORD, EN_SETFOCUS, &CSearchDlg::OnSetFocusKeyword);
    MapCommand(IDC_SEARCH_IN_DESC, &CSearchDlg::OnClickedInDesc);
    MapCommand(IDC_SEARCH_MATCH_CASE, &CSearchDlg::OnClickedMatchCase);
    MapNotify(IDC_SEARCH_RESULTS, LBN_SELCHANGE, &CSearchDlg::OnSelChangeResults);
    MapCommand(IDC_SEARCH_RUN, &CSearchDlg::OnSearch);
    MapCommand(IDC_HIT_SELECT, [this] { EndDialog(IDOK); });
    MapCommand(IDC_HIT_VIEW_EDIT, [this] { EndDialog(IDCANCEL); });
    MapCommand(IDC_HIT_DELETE, [this] { EndDialog(kEndDelete); });
    MapCommand(IDC_HIT_TRANSFER, [this] { EndDialog(kEndTransfer); });
}

CString CSearchDlg::ResultRow(const CString& account, const CString& character, const CString& item)
{
    return " " + PadColumn(account) + PadColumn(character) + PadColumn(item);
}

void CSearchDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SEARCH_KEYWORD, m_editKeyword);
    DDX_Control(dx, IDC_HIT_TRANSFER, m_btnTransfer);
    DDX_Control(dx, IDC_HIT_SELECT, m_btnSelect);
    DDX_Control(dx, IDC_HIT_VIEW_EDIT, m_btnViewEdit);
    DDX_Control(dx, IDC_HIT_DELETE, m_btnDelete);
    DDX_Control(dx, IDC_SEARCH_RESULTS, m_listResults);
    DDX_Text(dx, IDC_SEARCH_KEYWORD, m_strKeyword);
    DDX_Check(dx, IDC_SEARCH_IN_DESC, m_bInDesc);
    DDX_Text(dx, IDC_SEARCH_STATUS, m_strStatus);
    DDX_Check(dx, IDC_SEARCH_MATCH_CASE, m_bMatchCase);
}

BOOL CSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Rows and header in a fixed-width font, so the 20-character columns line up.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(Template().fontPoints);
    m_listResults.View()->setFont(fixed);
    GetDlgItem(IDC_SEARCH_HEADER)->setFont(fixed);

    ClearChoice();
    m_listResults.SetAutoScroll(TRUE);
    m_bInDesc = *m_pInDesc;
    m_bMatchCase = *m_pMatchCase;
    m_strKeyword = *m_pKeyword;
    UpdateData(FALSE);
    return TRUE;
}

void CSearchDlg::OnCancel()
{
    EndDialog(kEndCancelled);
}

void CSearchDlg::ClearChoice()
{
    m_chosen = SearchHit();
    m_btnSelect.EnableWindow(FALSE);
    m_btnViewEdit.EnableWindow(FALSE);
    m_btnDelete.EnableWindow(FALSE);
    m_btnTransfer.EnableWindow(FALSE);
}

void CSearchDlg::OnSetFocusKeyword()
{
    m_strStatus = "ready";
    auto* field = static_cast<QLineEdit*>(m_editKeyword.GetSafeHwnd());
    field->setSelection(0, std::min(3, static_cast<int>(field->text().size())));
    UpdateData(FALSE);
}

void CSearchDlg::OnClickedInDesc()
{
    UpdateData(TRUE);
    *m_pInDesc = m_bInDesc;
}

void CSearchDlg::OnClickedMatchCase()
{
    UpdateData(TRUE);
    *m_pMatchCase = m_bMatchCase;
}

void CSearchDlg::OnSelChangeResults()
{
    ClearChoice();
    const int row = m_listResults.GetCurSel();
    if (row == LB_ERR || row >= m_nHits)
        return;
    m_chosen = m_pHits[row];
    m_btnSelect.EnableWindow(TRUE);
    m_btnViewEdit.EnableWindow(TRUE);
    m_btnDelete.EnableWindow(TRUE);
    m_btnTransfer.EnableWindow(TRUE);
}

void CSearchDlg::OnSearch()
{
    UpdateData(TRUE);
    m_strKeyword.TrimLeft();
    m_strKeyword.TrimRight();
    if (m_strKeyword.IsEmpty())
        return;
    *m_pKeyword = m_strKeyword;
    m_listResults.ResetContent();
    m_nHits = 0;
    ClearChoice();
    m_strStatus.Empty();
    UpdateData(FALSE);

    Walk();
    m_listResults.AddString(kSeparatorRow);
    CString summary;
    summary.Format("Found %d items match keyword \"", m_nHits);
    m_listResults.AddString(summary + m_strKeyword + "\"");

    m_strStatus = "done";
    auto* field = static_cast<QLineEdit*>(m_editKeyword.GetSafeHwnd());
    if (!field->hasFocus()) {
        // Gaining the focus runs the focus rule; where the window is not active the focus
        // event comes later or never, so the rule runs here.
        field->setFocus();
        if (!field->hasFocus())
            OnSetFocusKeyword();
    }
    field->selectAll();
    UpdateData(FALSE);
}

void CSearchDlg::AddHit(Acct* acct, Char* character, Item* item)
{
    if (m_nHits == m_nHitsMax) {
        auto grown = std::make_unique<SearchHit[]>(static_cast<size_t>(m_nHitsMax) + kHitGrowth);
        std::copy_n(m_pHits.get(), m_nHits, grown.get());
        m_pHits = std::move(grown);
        m_nHitsMax += kHitGrowth;
    }
    m_pHits[m_nHits++] = {acct, character, item};
}

void CSearchDlg::Walk()
{
    m_lastRepaint = std::chrono::steady_clock::now();
    WalkInventory(
        *m_pAccounts,
        [this](Acct* acct, Char* character) {
            ShowProgress({acct, character, nullptr}, false);
        },
        [this](Acct* acct, Char* character, Item* item) {
            if (item->IsNull()) {
                ShowProgress({acct, character, item}, true);
                MessageBox("nu");
            }
            ShowProgress({acct, character, item}, false);
            if (IsSearchHit(*item, m_strKeyword, m_bInDesc, m_bMatchCase)) {
                AddHit(acct, character, item);
                m_pendingRows.push_back(
                    ResultRow(acct->GetName(), character->GetName(), item->GetName()));
            }
        });
    FlushRows();
}

void CSearchDlg::FlushRows()
{
    m_listResults.AddStrings(m_pendingRows);
    m_pendingRows.clear();
}

void CSearchDlg::ShowProgress(const SearchHit& at, bool force)
{
    if (!force && ++m_nSinceClockCheck < kItemsBetweenClockChecks)
        return;
    m_nSinceClockCheck = 0;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - m_lastRepaint < kRepaintEvery)
        return;
    m_lastRepaint = now;
    CString status = at.pAcct->GetName() + "\\" + at.pChar->GetName() + "\\";
    if (at.pItem)
        status += at.pItem->GetName() + "\\";
    m_strStatus = status;
    UpdateData(FALSE);
    FlushRows();
    // Painted at once, without taking other input: the walk takes none.
    GetDlgItem(IDC_SEARCH_STATUS)->repaint();
    m_listResults.View()->viewport()->repaint();
}
