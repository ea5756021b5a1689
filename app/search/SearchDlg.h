#pragma once

#include "AlignedPages.h"
#include "Button.h"
#include "Dialog.h"
#include "ExtentListBox.h"
#include "MatchAhead.h"

#include <QString>

#include <chrono>

class VantryArray;

// "Search Item": finds items anywhere in the inventory by a whole-word keyword, lists each
// hit as a row of account, character and item, and ends with what the user wants done
// with the hit chosen. It only reads the inventory; a second thread shares the matching
// (MatchAhead) while the walk runs. The keyword of the last search and the two options live
// in the main window and outlast the dialog.
class CSearchDlg : public CDialog
{
public:
    // End codes besides IDOK (Select) and IDCANCEL (View/Edit).
    enum : int { kEndDelete = 3, kEndTransfer = 4, kEndCancelled = -1 };
    // The hit array starts with this many slots and grows by at least as many, doubling,
    // so that a search with hundreds of thousands of hits takes linear time.
    static constexpr int kHitGrowth = 5;
    static constexpr int kColumnWidth = 20;

    CSearchDlg(VantryArray* accounts, int* inDesc, int* matchCase, CString* keyword,
               CWnd* parent = nullptr);

    Acct* GetChosenAcct() const { return m_chosen.pAcct; }
    Char* GetChosenChar() const { return m_chosen.pChar; }
    Item* GetChosenItem() const { return m_chosen.pItem; }
    int GetHitCount() const { return m_nHits; }
    int GetHitCapacity() const { return m_nHitsMax; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnCancel() override;

private:
    void OnSetFocusKeyword();
    void OnClickedInDesc();
    void OnClickedMatchCase();
    void OnSelChangeResults();
    void OnSearch();

    void ClearChoice();
    // While the walk runs, only stopping it is possible: the keyword, the options and
    // Search take nothing.
    void SetWalking(bool walking);
    // Answers false when the user stopped it.
    bool Walk();
    // One character's items, matched here; answers false when the user stopped the walk.
    bool WalkCharacter(const MatchAhead::Character& at, const SearchKeyword& keyword);
    // Takes the hits the helper found in a character as the walk's next hits.
    void TakeMatched(const MatchAhead& ahead, size_t character);
    void GrowHits(int capacity);
    // The capacity after the next growth: by the capacity, at least kHitGrowth.
    static long long GrownCapacity(long long capacity);
    // Counts one more hit (already written at the count), growing the capacity as needed.
    void CountHit();
    // Room for the capacity a hit on every item would reach, so that the walk never moves
    // the hits it has found.
    void ReserveForEveryItem();
    void AddHit(Acct* acct, Char* character, Item* item);
    // The status line shows where the walk is; it is repainted at most every few tens of
    // milliseconds, with its rows, so that painting never bounds the walk. The user's input
    // is taken here.
    void ShowProgress(const SearchHit& at, bool force);
    // The list shows the hits found so far; their rows are made only when they come into
    // sight, from the hit array.
    void ShowHitRows();
    // A result row is a blank, then the three names each padded to 20 characters.
    QString HitRow(int hit) const;
    // The hit as a screen reader reads it: "account, character, item".
    QString SpokenHitRow(int hit) const;
    // Keeps the width of the widest row, worked out without making the row where the font
    // allows it.
    void MeasureHitRow(int row);
    // The same for rows of one character; where their item names are all plain ASCII,
    // longestAsciiName is the length of the longest (else -1).
    void MeasureHitRows(int firstRow, int rows, int longestAsciiName);
    void TakeColumnsOf(const SearchHit& hit);

    CWnd m_editKeyword;
    CButton m_btnTransfer;
    CButton m_btnSelect;
    CButton m_btnViewEdit;
    CButton m_btnDelete;
    CExtentListBox m_listResults;
    CString m_strKeyword;
    int m_bInDesc = 0;
    CString m_strStatus;
    int m_bMatchCase = 0;
    int* m_pInDesc;
    int* m_pMatchCase;
    VantryArray* m_pAccounts;
    CString* m_pKeyword;
    int m_nHits = 0;
    int m_nHitsMax = 0;
    // Room is reserved for a hit on every item before a walk, so the walk never moves a hit.
    PageArray<SearchHit> m_pHits;
    SearchHit m_chosen;

    bool m_bWalking = false;
    bool m_bStopRequested = false;
    int m_nHitsShown = 0;
    // The widest row: of those in Latin letters, its length (each letter as wide as a digit
    // in a fixed-pitch font); of the others, its width in pixels, measured.
    int m_widestLatinRow = 0;
    int m_widestOtherRow = 0;
    bool m_fixedPitch = false;
    struct ColumnsOf {
        const Char* character = nullptr;
        int length = 0; // characters as shown
        bool latin = true;
    } m_prefix;
    std::chrono::steady_clock::time_point m_lastRepaint;
    int m_nSinceInputCheck = 0;
};
