#include "SearchDlg.h"

#include "InventoryWalk.h"
#include "ResourceIds.h"
#include "TextCodec.h"
#include "VantryArray.h"
#include "WindowPlace.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace
{

const char kSeparatorRow[] =
    "------------------------------------------------------------------------------------";
constexpr auto kRepaintEvery = std::chrono::milliseconds(40);
constexpr int kStepsBetweenInputChecks = 4096;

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

// Text whose every character is as wide as a digit in a fixed-pitch font.
bool HasOnlyLatinLetters(const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x0250)
            return false;
    }
    return true;
}

// What a name takes in a row: its column's length in characters as shown, and whether
// it holds only Latin letters.
struct ColumnShape {
    int length;
    bool latin;
};

// Read where the name lies: a walk that finds every item measures two million of them.
ColumnShape ShapeOf(std::string_view name)
{
    if (HasOnlyAscii(name))
        return {std::max(CSearchDlg::kColumnWidth, static_cast<int>(name.size())), true};
    const CString text{std::string(name)};
    return {std::max(CSearchDlg::kColumnWidth, ShownLength(text)),
            HasOnlyLatinLetters(ToQString(text))};
}

} // namespace

CSearchDlg::CSearchDlg(VantryArray* accounts, int* inDesc, int* matchCase, CString* keyword,
                       CWnd* parent)
    : CDialog(IDD_SEARCH, parent), m_pInDesc(inDesc), m_pMatchCase(matchCase),
      m_pAccounts(accounts), m_pKeyword(keyword)
{
    GrowHits(kHitGrowth);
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

QString CSearchDlg::HitRow(int hit) const
{
    const SearchHit& at = m_pHits[hit];
    QString row;
    row.reserve(1 + 3 * kColumnWidth);
    row.append(QLatin1Char(' '));
    AppendColumn(row, at.pAcct->GetName());
    AppendColumn(row, at.pChar->GetName());
    AppendColumn(row, at.pItem->GetName());
    return row;
}

QString CSearchDlg::SpokenHitRow(int hit) const
{
    const SearchHit& at = m_pHits[hit];
    return ToQString(at.pAcct->GetName()) + QStringLiteral(", ") + ToQString(at.pChar->GetName()) +
           QStringLiteral(", ") + ToQString(at.pItem->GetName());
}

void CSearchDlg::TakeColumnsOf(const SearchHit& hit)
{
    // The account and character columns are the same for all of a character's hits.
    if (m_prefix.character != hit.pChar) {
        const ColumnShape account = ShapeOf(hit.pAcct->GetName().Bytes());
        const ColumnShape character = ShapeOf(hit.pChar->GetName().Bytes());
        m_prefix = {hit.pChar, 1 + account.length + character.length,
                    account.latin && character.latin};
    }
}

void CSearchDlg::MeasureHitRow(int row)
{
    const SearchHit& hit = m_pHits[static_cast<size_t>(row)];
    TakeColumnsOf(hit);
    const ColumnShape item = ShapeOf(hit.pItem->NameView());
    if (m_fixedPitch && m_prefix.latin && item.latin) {
        m_widestLatinRow = std::max(m_widestLatinRow, m_prefix.length + item.length);
    } else {
        const int pixels = m_listResults.View()->fontMetrics().horizontalAdvance(HitRow(row));
        m_widestOtherRow = std::max(m_widestOtherRow, pixels);
    }
}

void CSearchDlg::MeasureHitRows(int firstRow, int rows, int longestAsciiName)
{
    TakeColumnsOf(m_pHits[static_cast<size_t>(firstRow)]);
    if (longestAsciiName >= 0 && m_fixedPitch && m_prefix.latin) {
        m_widestLatinRow =
            std::max(m_widestLatinRow, m_prefix.length + std::max(kColumnWidth, longestAsciiName));
        return;
    }
    for (int row = firstRow; row < firstRow + rows; ++row)
        MeasureHitRow(row);
}

void CSearchDlg::ShowHitRows()
{
    if (m_nHitsShown == m_nHits)
        return;
    m_nHitsShown = m_nHits;
    // Measured as a run of digits: the font's advance need not be a whole pixel.
    const int widestLatin = m_widestLatinRow > 0
                                ? m_listResults.View()->fontMetrics().horizontalAdvance(
                                      QString(m_widestLatinRow, QLatin1Char('0')))
                                : 0;
    m_listResults.ShowRowsMadeOnDemand(
        m_nHits, [this](int row) { return HitRow(row); }, std::max(widestLatin, m_widestOtherRow),
        [this](int row) { return SpokenHitRow(row); });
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
    windowplace::RestoreSize(Window(), windowplace::kSearchDialog);
    // Rows and header in a fixed-width font, so the 20-character columns line up.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(Template().fontPoints);
    m_listResults.View()->setFont(fixed);
    GetDlgItem(IDC_SEARCH_HEADER)->setFont(fixed);
    // The line of dashes below the hits is no row to a screen reader.
    m_listResults.View()->Model()->SetSeparatorText(QString::fromLatin1(kSeparatorRow));

    ClearChoice();
    m_listResults.SetAutoScroll(TRUE);
    m_bInDesc = *m_pInDesc;
    m_bMatchCase = *m_pMatchCase;
    m_strKeyword = *m_pKeyword;
    UpdateData(FALSE);
    return TRUE;
}

void CSearchDlg::OnDestroy()
{
    windowplace::KeepSize(windowplace::kSearchDialog, Window()->size());
    CDialog::OnDestroy();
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
    CString summary;
    if (completed) {
        summary.Format("Found %d items match keyword \"", m_nHits);
        summary += m_strKeyword + "\"";
    } else {
        summary.Format("Stopped: %d item(s) found so far.", m_nHits);
    }
    // The last hits, the separator and the summary go in as one step, with one scroll to
    // the end.
    m_listResults.SetAutoScroll(FALSE);
    ShowHitRows();
    m_listResults.AddString(kSeparatorRow);
    m_listResults.AddString(summary);
    m_listResults.SetAutoScroll(TRUE);
    m_listResults.SetTopIndex(m_listResults.GetCount() - 1);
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

void CSearchDlg::GrowHits(int capacity)
{
    m_pHits.Reserve(static_cast<size_t>(capacity), static_cast<size_t>(m_nHits));
    m_nHitsMax = capacity;
}

long long CSearchDlg::GrownCapacity(long long capacity)
{
    return capacity + std::max<long long>(kHitGrowth, capacity);
}

void CSearchDlg::ReserveForEveryItem()
{
    const long long items = m_pAccounts->CountItems();
    long long capacity = m_nHitsMax;
    while (capacity < items)
        capacity = GrownCapacity(capacity);
    m_pHits.Reserve(static_cast<size_t>(capacity), static_cast<size_t>(m_nHits));
}

void CSearchDlg::CountHit()
{
    if (m_nHits == m_nHitsMax)
        GrowHits(static_cast<int>(GrownCapacity(m_nHitsMax)));
    ++m_nHits;
}

void CSearchDlg::AddHit(Acct* acct, Char* character, Item* item)
{
    m_pHits[static_cast<size_t>(m_nHits)] = {acct, character, item}; // room for every item
    CountHit();
}

bool CSearchDlg::Walk()
{
    m_lastRepaint = std::chrono::steady_clock::now();
    m_nHitsShown = 0;
    m_widestLatinRow = 0;
    m_widestOtherRow = 0;
    m_prefix = ColumnsOf();
    m_fixedPitch = QFontInfo(m_listResults.View()->font()).fixedPitch();
    ReserveForEveryItem();
    const SearchKeyword keyword(m_strKeyword);
    // The helper writes into the room, which therefore must not move while it runs.
    MatchAhead ahead(*m_pAccounts, keyword, m_bInDesc, m_bMatchCase, &m_pHits[0]);
    const auto& characters = ahead.Characters();
    return ahead.Walk(
        [&](size_t k) {
            ShowProgress({characters[k].acct, characters[k].character, nullptr}, false);
        },
        [&](size_t k) { return WalkCharacter(characters[k], keyword); },
        [&](size_t k) {
            TakeMatched(ahead, k);
            return !m_bStopRequested;
        },
        [&](size_t k) {
            ShowProgress({characters[k].acct, characters[k].character, nullptr}, false);
            return !m_bStopRequested;
        });
}

bool CSearchDlg::WalkCharacter(const MatchAhead::Character& at, const SearchKeyword& keyword)
{
    for (int i = at.from; i < at.from + at.count; ++i) {
        Item* item = at.character->GetSingleItem(i);
        if (item->IsNull()) {
            ShowProgress({at.acct, at.character, item}, true);
            MessageBox("nu");
        }
        ShowProgress({at.acct, at.character, item}, false);
        if (IsSearchHit(*item, keyword, m_bInDesc, m_bMatchCase)) {
            AddHit(at.acct, at.character, item);
            MeasureHitRow(m_nHits - 1);
        }
        if (m_bStopRequested)
            return false;
    }
    return true;
}

void CSearchDlg::TakeMatched(const MatchAhead& ahead, size_t character)
{
    const MatchAhead::Character& at = ahead.Characters()[character];
    const MatchAhead::Found& found = ahead.Matched(character);
    const size_t first = static_cast<size_t>(m_nHits);
    // No hit before the character's can lie past its first item's place, so the hits only
    // ever move down (for a hit on every item, not at all).
    if (found.hits > 0 && at.firstItem != first)
        std::memmove(&m_pHits[first], &m_pHits[at.firstItem], found.hits * sizeof(SearchHit));
    for (size_t hit = 0; hit < found.hits; ++hit)
        CountHit();
    if (found.hits > 0)
        MeasureHitRows(static_cast<int>(first), static_cast<int>(found.hits),
                       found.asciiNames ? static_cast<int>(found.longestName) : -1);
    // Its items count towards the next look at the user's input as if walked here.
    if (at.count > 0) {
        m_nSinceInputCheck += at.count - 1;
        ShowProgress({at.acct, at.character, at.character->GetSingleItem(at.from + at.count - 1)},
                     false);
    }
}

void CSearchDlg::ShowProgress(const SearchHit& at, bool force)
{
    if (!force && ++m_nSinceInputCheck < kStepsBetweenInputChecks)
        return;
    m_nSinceInputCheck = 0;
    const auto now = std::chrono::steady_clock::now();
    if (force || now - m_lastRepaint >= kRepaintEvery) {
        m_lastRepaint = now;
        CString status =
            ShownAsUtf8(at.pAcct->GetName()) + "\\" + ShownAsUtf8(at.pChar->GetName()) + "\\";
        if (at.pItem)
            status += ShownAsUtf8(at.pItem->GetName()) + "\\";
        m_strStatus = status;
        UpdateData(FALSE);
        // The list places its rows by arithmetic: showing every hit so far costs the same
        // for ten rows as for a million.
        ShowHitRows();
        GetDlgItem(IDC_SEARCH_STATUS)->repaint();
        m_listResults.View()->viewport()->repaint();
    }
    // The user's input is taken every few thousand steps, however fast they go, so that
    // Cancel or Escape can stop the walk; the fields that the walk reads are off until it
    // ends.
    QCoreApplication::processEvents();
}
