#include "SearchDlg.h"

#include "InventoryWalk.h"
#include "ResourceIds.h"
#include "TextCodec.h"
#include "VantryArray.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>

namespace
{

const char kSeparatorRow[] =
    "------------------------------------------------------------------------------------";
constexpr auto kRepaintEvery = std::chrono::milliseconds(40);
constexpr int kItemsBetweenClockChecks = 256;

// A name as shown, padded to the column's width counted in characters as shown, so that
// accented names line up too; a longer name pushes the next columns right.
void AppendColumn(QString& row, const CString& name)
{
    int length = name.GetLength();
    if (HasOnlyAscii(name)) {
        row.append(QLatin1String(name.Bytes().data(), length));
    } else {
        row.append(ToQString(name));
        length = ShownLength(name);
    }
    if (length < CSearchDlg::kColumnWidth)
        row.resize(row.size() + CSearchDlg::kColumnWidth - length, QLatin1Char(' '));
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

QString CSearchDlg::RowPrefix(const CString& account, const CString& character)
{
    QString prefix(QLatin1Char(' '));
    AppendColumn(prefix, account);
    AppendColumn(prefix, character);
    return prefix;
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
    // Cancel, Escape and the close box stop a running walk; the hits found stay.
    if (m_bWalking) {
        m_bStopRequested = true;
        return;
    }
    EndDialog(kEndCancelled);
}

void CSearchDlg::SetWalking(bool walking)
{
    m_bWalking = walking;
    m_bStopRequested = false;
    // The keyword field only stops taking typing, so that it keeps the focus it has.
    static_cast<QLineEdit*>(m_editKeyword.GetSafeHwnd())->setReadOnly(walking);
    for (UINT id : {IDC_SEARCH_IN_DESC, IDC_SEARCH_MATCH_CASE, IDC_SEARCH_RUN})
        GetDlgItem(id)->setEnabled(!walking);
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
    if (m_bWalking || row == LB_ERR || row >= m_nHits)
        return;
    m_chosen = m_pHits[row];
    m_btnSelect.EnableWindow(TRUE);
    m_btnViewEdit.EnableWindow(TRUE);
    m_btnDelete.EnableWindow(TRUE);
    m_btnTransfer.EnableWindow(TRUE);
}

void CSearchDlg::OnSearch()
{
    if (m_bWalking)
        return;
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

    SetWalking(true);
    const bool completed = Walk();
    SetWalking(false);
    m_listResults.AddString(kSeparatorRow);
    CString summary;
    if (completed) {
        summary.Format("Found %d items match keyword \"", m_nHits);
        summary += m_strKeyword + "\"";
    } else {
        summary.Format("Stopped: %d item(s) found so far.", m_nHits);
    }
    m_listResults.AddString(summary);
    OnSelChangeResults(); // a hit chosen while the walk ran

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
        const int grownMax = m_nHitsMax + std::max(kHitGrowth, m_nHitsMax);
        auto grown = std::make_unique<SearchHit[]>(static_cast<size_t>(grownMax));
        std::copy_n(m_pHits.get(), m_nHits, grown.get());
        m_pHits = std::move(grown);
        m_nHitsMax = grownMax;
    }
    m_pHits[m_nHits++] = {acct, character, item};
}

bool CSearchDlg::Walk()
{
    m_lastRepaint = std::chrono::steady_clock::now();
    m_rowPrefixOf = nullptr;
    const SearchKeyword keyword(m_strKeyword);
    const bool completed = WalkInventory(
        *m_pAccounts,
        [this](Acct* acct, Char* character) {
            ShowProgress({acct, character, nullptr}, false);
        },
        [this, &keyword](Acct* acct, Char* character, Item* item) {
            if (item->IsNull()) {
                ShowProgress({acct, character, item}, true);
                MessageBox("nu");
            }
            ShowProgress({acct, character, item}, false);
            if (IsSearchHit(*item, keyword, m_bInDesc, m_bMatchCase)) {
                AddHit(acct, character, item);
                // The account and character columns are the same for all of a character's
                // items, so they are made once for each character with hits.
                if (m_rowPrefixOf != character) {
                    m_rowPrefix = RowPrefix(acct->GetName(), character->GetName());
                    m_rowPrefixOf = character;
                }
                QString row;
                row.reserve(m_rowPrefix.size() + kColumnWidth);
                row.append(m_rowPrefix);
                AppendColumn(row, item->GetName());
                m_pendingRows.append(std::move(row));
            }
            return !m_bStopRequested;
        });
    FlushRows();
    return completed;
}

void CSearchDlg::FlushRows()
{
    m_listResults.AddRows(m_pendingRows);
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
    CString status =
        ShownAsUtf8(at.pAcct->GetName()) + "\\" + ShownAsUtf8(at.pChar->GetName()) + "\\";
    if (at.pItem)
        status += ShownAsUtf8(at.pItem->GetName()) + "\\";
    m_strStatus = status;
    UpdateData(FALSE);
    // Showing new rows lays the whole list out again, so rows go in batches that at least
    // double the list: the whole walk then stays linear.
    if (m_pendingRows.size() >= m_listResults.GetCount())
        FlushRows();
    GetDlgItem(IDC_SEARCH_STATUS)->repaint();
    m_listResults.View()->viewport()->repaint();
    // The user's input is taken here, so that Cancel or Escape can stop the walk; the
    // fields that the walk reads are off until it ends.
    QCoreApplication::processEvents();
}
