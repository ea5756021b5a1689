#include "AccountImage.h"
#include "AccountImageFile.h"
#include "Bytes.h"
#include "CArchive.h"
#include "GuiTest.h"
#include "InventoryWalk.h"
#include "MainWindowDriver.h"
#include "MatchAhead.h"
#include "MatchWholeWord.h"
#include "ResourceIds.h"
#include "SearchDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

TEST(MatchWholeWord, FindsTheKeywordOnlyAsAWholeWord)
{
    struct Case {
        const char* text;
        const char* keyword;
        int matchCase;
        // Byte index of the first occurrence that stands as a whole word, or -1 when there is
        // none.
        int expected;
    };
    // A letter or digit next to an occurrence rules it out, and the scan goes on: in "Broadsword
    // sword" the one at 5 follows a "d", so the answer is 11. Hyphen and underscore separate
    // words. The rule looks at the neighbour even when the keyword starts with a sign, so "+5" is
    // not found in "Sword+5". An "s" after an apostrophe is no word of its own in "John's", while
    // the capital one in "JOHN'S" is found at 5 when case counts.
    const Case cases[] = {
        {"Long Sword", "SWORD", 0, 5},
        {"sword", "SWORD", 0, 0},
        {"Long Sword", "Sword", 1, 5},
        {"long sword", "Sword", 1, -1},
        {"Swordfish", "sword", 0, -1},
        {"Broadsword", "sword", 0, -1},
        {"sword2", "sword", 0, -1},
        {"Sword-of-Fire", "sword", 0, 0},
        {"sword_2", "sword", 0, 0},
        {"Broadsword sword", "sword", 0, 11},
        {"xab yab ab", "ab", 0, 8},
        {"s", "s", 0, 0},
        {"it's s", "s", 0, 5},
        {"John's", "s", 0, -1},
        {"John's bag", "s", 0, -1},
        {"John's bag", "S", 0, -1},
        {"JOHN'S", "S", 1, 5},
        {"JOHN'S", "s", 1, -1},
        {"a long sword here", "long sword", 0, 2},
        {"a long  sword", "long sword", 0, -1},
        {"longsword", "long sword", 0, -1},
        {"Sword +5", "+5", 0, 6},
        {"Sword+5", "+5", 0, -1},
        {"axe", "axes", 0, -1},
        {"Axe", "axe", 0, 0},
        {"", "a", 0, -1},
        {"caf\xC3\xA9 latte", "caf", 0, 0}, // bytes above 127 separate words
        {"\xC3\xA9p\xC3\xA9\x65 x", "x", 0, 7},
        {"sword sword", "sword", 0, 0},
        // The window skips ahead by its last byte: occurrences just past a near miss.
        {"swordsword sword", "sword", 0, 11},
        {"abcabcabd abcabd", "abcabd", 0, 10},
        {"ABCABCABD ABCABD", "abcabd", 0, 10},
        {"xxSWORd Sword", "sworD", 0, 8},
        {"xxSWORd Sword", "Sword", 1, 8},
        {"aaaa aaa", "aaa", 0, 5},
        // Texts long enough to be compared sixteen bytes at a time (30 dots lead each).
        {".............................. swords SWORD", "sword", 0, 38},
        {".............................. {x [x", "[x", 0, 34}, // "{" is no "[" in another case
        {".............................. sword Sword", "Sword", 1, 37},
        {"..............................ZZZZZZZZZZZZZZZZZZZ Ab", "ab", 0, 50},
        {".............................. xab yab ab", "ab", 0, 39},
        {".............................. John's", "s", 0, -1},
        {".............................. swordsword", "sword", 0, -1},
    };
    for (const Case& c : cases) {
        const CString text = c.text, keyword = c.keyword;
        EXPECT_EQ(MatchWholeWord(text, 0, keyword, c.matchCase), c.expected)
            << '"' << c.text << "\" / \"" << c.keyword << "\" case " << c.matchCase;
        const WholeWordFinder finder(c.keyword, c.matchCase != 0); // made once, used again
        EXPECT_EQ(finder.Find(c.text), c.expected);
        // A space separates words, so doubling the text must change nothing: a first hit keeps its
        // index and a text without one still gives -1. A hit that ended the text now has a space
        // after it instead, and the same finder is used a second time.
        EXPECT_EQ(finder.Find(std::string(c.text) + " " + c.text), c.expected);
        EXPECT_EQ(text, CString(c.text)) << "the caller's text never changes";
    }
    // The search starts at index 1, past the word at 0, yet the result still counts from the
    // beginning of the text. A start below zero, or one equal to the length as in the last call,
    // finds nothing.
    EXPECT_EQ(MatchWholeWord("sword sword", 1, "sword", 0), 6);
    EXPECT_EQ(MatchWholeWord("sword", -1, "sword", 0), -1);
    EXPECT_EQ(MatchWholeWord("sword", 5, "sword", 0), -1);
}

// The widgets of the search dialog, by number.
struct SearchForm {
    // The form only borrows the dialog and looks its widgets up afresh on each call, so it must
    // not be used after the dialog is gone.
    explicit SearchForm(QWidget* d) : dialog(d) {}
    QLineEdit* Keyword() const { return Find<QLineEdit>("keywordField"); }
    QCheckBox* InDesc() const { return Find<QCheckBox>("searchInDescriptionsBox"); }
    QCheckBox* MatchCase() const { return Find<QCheckBox>("matchCaseBox"); }
    QString Status() const { return Find<QLabel>("searchStatus")->text(); }
    CListBox& Results()
    {
        // Attached again on each call, and the same member is returned, so a reference kept by a
        // script stays good for as long as the form lives.
        results.Attach(Find<QWidget>("hitList"), IDC_SEARCH_RESULTS);
        return results;
    }
    QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
    // Not the opposite of ActionsDisabled(): when the four buttons disagree both answer false, so
    // a test of either one also demands that the four change together.
    bool ActionsEnabled() const
    {
        return Button("selectHitButton")->isEnabled() && Button("viewEditHitButton")->isEnabled() &&
               Button("deleteHitButton")->isEnabled() && Button("transferHitButton")->isEnabled();
    }
    bool ActionsDisabled() const
    {
        return !Button("selectHitButton")->isEnabled() &&
               !Button("viewEditHitButton")->isEnabled() &&
               !Button("deleteHitButton")->isEnabled() && !Button("transferHitButton")->isEnabled();
    }
    // Types the keyword over the field's text and clicks "Search", or presses Enter in the
    // field.
    void Search(const QString& keyword, bool withEnter = false)
    {
        // Selects the old keyword so that the typed one replaces it instead of being added to it.
        PressKeyIn(Keyword(), Qt::Key_A, Qt::ControlModifier);
        TypeText(dialog, keyword);
        if (withEnter)
            PressKey(dialog, Qt::Key_Return);
        else
            Click(Button("searchButton"));
    }
    // findChild matches both the type and the object name and gives null when nothing fits, so
    // these names must be kept in step with the ones the dialog sets.
    template <typename W> W* Find(const char* name) const
    {
        return dialog->findChild<W*>(QString::fromLatin1(name));
    }

    QWidget* dialog;
    CListBox results;
};

// m_folder is built before the constructor's body runs, so the working folder is in place when the
// inventory is written.
class Search : public ::testing::Test
{
protected:
    Search()
    {
        // "sword" has five hits here, in walk order: Ann's Sword and Long Sword, Annie's Sword,
        // then Cy's sword and Sword, which differ only in case. "Bob" is also the beginning of
        // "Bobby", the account before it, so finding an account by prefix would pick the wrong
        // one. Tests below rely on these positions.
        WriteInventory("vantry.dat",
                       {{"Bobby", {{"Ann", {"Sword", "Long Sword", "Shield"}}}},
                        {"Bob", {{"Annie", {"Sword", "Bow"}}, {"Cy", {"sword", "Sword"}}}},
                        {"AnAccountNameOf24Chars!", {{"Dee", {"Axe"}}}}});
    }

    // Runs one search dialog from the main window with script, answering nothing else.
    static void RunSearch(CMainDlg& dlg, std::function<void(SearchForm&)> script)
    {
        // Must exist before the click below, which does not return until the search dialog has
        // closed. Each script therefore ends by closing it, with Cancel, an action button or
        // close().
        DialogScript search("Search Item", [script](QWidget* d) {
            SearchForm form(d);
            script(form);
        });
        ClickControl(dlg, IDC_SEARCH_ITEM);
        EXPECT_TRUE(search.Seen());
    }

    WorkingFolder m_folder;
};

TEST_F(Search, ListsAlignedHitsWithSeparatorAndSummary)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        RunSearch(dlg, [](SearchForm& f) {
            EXPECT_TRUE(f.ActionsDisabled());
            f.Search("  sWORD ");
            EXPECT_EQ(f.Keyword()->text(), "sWORD") << "the field shows the keyword trimmed";
            EXPECT_EQ(f.Keyword()->selectedText(), "sWORD");
            EXPECT_EQ(f.Status(), "ready") << "a click on Search ends with the focus rule";
            const QStringList rows = Rows(f.Results());
            // Five hits, the separator in row 5 and the summary in row 6.
            ASSERT_EQ(rows.size(), 7);
            EXPECT_EQ(rows[0], " Bobby               Ann                 Sword               ");
            EXPECT_EQ(rows[1], " Bobby               Ann                 Long Sword          ");
            EXPECT_EQ(rows[4], " Bob                 Cy                  Sword               ");
            EXPECT_EQ(rows[5], QString(84, '-'));
            EXPECT_EQ(rows[6], "Found 5 items match keyword \"sWORD\"");
            f.Search("sword", true);
            EXPECT_EQ(f.Status(), "done") << "Enter in the field keeps the focus there";
            EXPECT_EQ(f.Keyword()->selectedText(), "sword");

            f.Search("axe");
            // The account name is longer than its 20-character column, so the character's name
            // follows it without a gap.
            EXPECT_EQ(Rows(f.Results())[0],
                      " AnAccountNameOf24Chars!Dee                 Axe                 ")
                << "a long name pushes the next columns right, never cut";
            EXPECT_EQ(f.Find<QLabel>("hitListHeading")->text(),
                      " Account             Character           Item");
            ClickButton(f.dialog, "Cancel");
        });
    });
}

TEST_F(Search, BlankKeywordDoesNothingAndOptionsAndKeywordAreRemembered)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        RunSearch(dlg, [](SearchForm& f) {
            f.Search("   ");
            // Not even the separator and summary appear: a keyword that is blank once trimmed
            // starts no search.
            EXPECT_EQ(Rows(f.Results()).size(), 0);
            Click(f.MatchCase());
            Click(f.InDesc());
            f.Search("shield");
            ClickButton(f.dialog, "Cancel");
        });
        // Opened again, the dialog shows what it was left with.
        RunSearch(dlg, [](SearchForm& f) {
            EXPECT_EQ(f.Keyword()->text(), "shield");
            EXPECT_TRUE(f.MatchCase()->isChecked());
            EXPECT_TRUE(f.InDesc()->isChecked());
            // The keyword and the two options outlive the dialog, the hits do not.
            EXPECT_TRUE(Rows(f.Results()).isEmpty());
            f.Search("shield");
            // The only shield is Ann's "Shield", which the remembered match case option now rules
            // out.
            EXPECT_EQ(Rows(f.Results()).last(), "Found 0 items match keyword \"shield\"")
                << "match case is on";
            f.dialog->close();
        });
    });
}

TEST_F(Search, ChoosingRowsEnablesActionsOnlyForHits)
{
    // Eleven hits fill rows 0 to 10, which puts the separator in row 11 and the summary in row 12,
    // 13 rows together.
    std::vector<std::string> gems(11, "gem");
    WriteInventory("vantry.dat", {{"Al", {{"Bob", gems}}}});
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        RunSearch(dlg, [](SearchForm& f) {
            f.Search("gem");
            CListBox& results = f.Results();
            EXPECT_EQ(results.GetCount(), 13);
            ClickRow(results, 10);
            EXPECT_TRUE(f.ActionsEnabled());
            ClickRow(results, 11); // separator
            EXPECT_TRUE(f.ActionsDisabled());
            // Back to a hit first, so that the actions are on again and the click on the summary
            // is what must turn them off. The same is done before the repeated search below.
            ClickRow(results, 3);
            ClickRow(results, 12); // summary
            EXPECT_TRUE(f.ActionsDisabled());
            ClickRow(results, 3);
            f.Search("gem");
            EXPECT_TRUE(f.ActionsDisabled()) << "a new search clears the choice";
            ClickButton(f.dialog, "Cancel");
        });
    });
}

// A second thread matches the characters from the last while the walk goes from the first.
// Whichever matched a character, or a run of a long one's items, the hits come in walk
// order and each nameless item is told of once, where the walk meets it: the rows are those
// of one walk, search after search.
TEST_F(Search, HitsComeInWalkOrderWhicheverThreadMatchedThem)
{
    VantryArray table;
    for (int a = 0; a < 8; ++a) {
        Acct acct(("Acct " + std::to_string(a)).c_str());
        for (int c = 0; c < 30; ++c) {
            Char character(("Char " + std::to_string(c)).c_str());
            for (int i = 0; i < (a + c) % 5 * 13; ++i) {
                const bool gem = (a * 31 + c * 7 + i) % 3 == 0;
                character.AddItem(
                    Item(((gem ? "gem " : "rock ") + std::to_string(i)).c_str(), "d"));
            }
            acct.AddChar(character);
        }
        table.Add(&acct);
    }
    // Last, a character of several runs, made from its record as a load makes it (item by
    // item, a character grows by three).
    constexpr int kLongItems = 3 * MatchAhead::kRunItems + 5;
    exchange::AccountImageFile image(std::size_t{24} * kLongItems + 64);
    {
        CArchive out(&image, CArchive::store);
        out << CString("Acct long") << 1 << CString("Char long") << kLongItems;
        for (int i = 0; i < kLongItems; ++i)
            out << CString(((i % 3 == 0 ? "gem " : "rock ") + std::to_string(i)).c_str())
                << CString("d");
        out.Close();
    }
    Acct empty;
    ASSERT_TRUE(table.Add(&empty));
    LoadAccountImage(image, *table[8]);
    // A nameless item near each end, so that each thread meets one, and one in a long
    // character's run.
    table[0]->GetSingleChar(1)->GetSingleItem(0)->SetNull();
    table[7]->GetSingleChar(29)->GetSingleItem(2)->SetNull();
    table[8]->GetSingleChar(0)->GetSingleItem(MatchAhead::kRunItems + 1)->SetNull();
    QStringList expected;
    const auto column = [](const CString& name) {
        return QString::fromLatin1(name.Bytes().c_str()).leftJustified(CSearchDlg::kColumnWidth);
    };
    WalkInventory(
        table, [](Acct*, Char*) {},
        [&](Acct* acct, Char* character, Item* item) {
            if (item->GetName().Bytes().rfind("gem ", 0) == 0)
                expected << " " + column(acct->GetName()) + column(character->GetName()) +
                                column(item->GetName());
        });
    ASSERT_GT(expected.size(), 300);

    int inDesc = 0, matchCase = 0;
    CString keyword = "gem";
    CSearchDlg search(&table, &inDesc, &matchCase, &keyword);
    EveryMessageBox boxes;
    RunInsideModal(search, [&] {
        SearchForm form(search.Window());
        for (int round = 1; round <= 3; ++round) {
            Click(form.Button("searchButton"));
            QStringList rows = Rows(form.Results());
            ASSERT_EQ(rows.size(), expected.size() + 2);
            EXPECT_EQ(rows.takeLast(),
                      QString("Found %1 items match keyword \"gem\"").arg(expected.size()));
            rows.removeLast(); // the separator
            EXPECT_EQ(rows, expected) << "round " << round;
            ASSERT_EQ(boxes.Seen().size(), 3u * round);
            EXPECT_EQ(boxes.Seen().back().text, "nu");
        }
    });
}

// Five slots at first, then doubling, so that many hits take linear time.
TEST_F(Search, HitArrayStartsWithFiveSlotsAndDoubles)
{
    // Pairs of items and the capacity they must lead to. Five hits just fill the first array; 6,
    // 11 and 21 are each one more than 5, 10 and 20 slots hold, so each forces one more doubling.
    for (const auto& [items, capacity] :
         std::vector<std::pair<int, int>>{{5, 5}, {6, 10}, {11, 20}, {21, 40}}) {
        WriteInventory("vantry.dat", {{"Al", {{"Bob", std::vector<std::string>(items, "gem")}}}});
        VantryArray table;
        table.LoadData("vantry.dat");
        int inDesc = 0, matchCase = 0;
        CString keyword = "gem";
        CSearchDlg search(&table, &inDesc, &matchCase, &keyword);
        RunInsideModal(search, [&] {
            SearchForm form(search.Window());
            Click(form.Button("searchButton"));
            EXPECT_EQ(search.GetHitCount(), items);
            // Read while the dialog is still running, right after its search, so it is the
            // capacity that this number of hits led to.
            EXPECT_EQ(search.GetHitCapacity(), capacity);
            EXPECT_EQ(Rows(form.Results()).size(), items + 2);
        });
    }
}

// The results scroll across exactly the widest row (plus the margin), whether its letters
// are Latin ones, as wide as the fixed-pitch font's digits, or of another alphabet.
TEST_F(Search, ResultsScrollAcrossTheWidestRow)
{
    const std::string accented = "gem \xC3\x89p\xC3\xA9" + std::string(80, 'e');
    const std::string greek = "gem " + std::string(60, 'g');
    const std::string longGreek =
        "gem \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1" + std::string(95, 'g');
    // The second set has the longest name, partly in another alphabet, so the widest row is not
    // the same kind in both. The first set also has a name ending in a lone byte above 127, which
    // is not complete UTF-8 and must still be measured as it is shown.
    for (const auto& names : std::vector<std::vector<std::string>>{
             {"gem", accented, greek, "gem \xE9"}, {"gem", accented, longGreek}}) {
        WriteInventory("vantry.dat", {{"Al", {{"Bob", names}}}});
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            RunSearch(dlg, [&](SearchForm& f) {
                f.Search("gem");
                const QStringList rows = Rows(f.Results());
                ASSERT_EQ(rows.size(), static_cast<qsizetype>(names.size() + 2));
                // Measured in pixels with the list's own font over all rows, separator and summary
                // included. Counting characters would not do, because letters of another alphabet
                // may have a different width.
                int widest = 0;
                for (const QString& row : rows)
                    widest =
                        std::max(widest, f.Results().View()->fontMetrics().horizontalAdvance(row));
                EXPECT_EQ(f.Results().GetHorizontalExtent(), widest + 6);
                ClickButton(f.dialog, "Cancel");
            });
        });
    }
}

// A search with very many hits can be stopped by Cancel or Escape while it runs: the walk
// ends, the hits found so far stay listed and can be acted on, and the dialog stays open.
TEST_F(Search, CancelOrEscapeStopsARunningSearchKeepingItsHits)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "under ThreadSanitizer the stop arrives before the walk's first hit";
#endif
    // Enough items that the search is still running when the stop reaches it.
    constexpr int kItems = 200000;
    // The file is put together by hand: the header, one account, one character and the item count,
    // followed by a name and a one-blank description for each item. The count written here must
    // equal the number of pairs appended below.
    Bytes file = Concat({StoredHeader(), LittleEndian32(1), StoredString("Al"), LittleEndian32(1),
                         StoredString("Bob"), LittleEndian32(kItems)});
    const Bytes gem = Concat({StoredString("gem"), StoredString(" ")});
    for (int i = 0; i < kItems; ++i)
        file.insert(file.end(), gem.begin(), gem.end());
    WriteFileBytes("vantry.dat", file);
    VantryArray table;
    ASSERT_EQ(table.LoadData("vantry.dat"), 1);
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Cancel");
        int inDesc = 0, matchCase = 0;
        CString keyword = "gem";
        CSearchDlg search(&table, &inDesc, &matchCase, &keyword);
        RunInsideModal(search, [&] {
            SearchForm form(search.Window());
            // The user stops the search once it is seen running (the keyword is read-only
            // then), not before: on a real display, waiting for the Search button to come
            // into sight takes events too.
            bool searchReturned = false;
            // Looks again on each turn of the event loop until the keyword field turns read-only,
            // and only then sends the key or click. It gets its turns during the search because
            // the search lets events through. If the search has already returned it does nothing,
            // so that a late Cancel cannot close the dialog.
            std::function<void()> stopWhenRunning = [&] {
                if (searchReturned)
                    return;
                if (!form.Keyword()->isReadOnly()) {
                    QTimer::singleShot(0, stopWhenRunning);
                    return;
                }
                if (byEscape)
                    PressKey(search.Window(), Qt::Key_Escape);
                else
                    ClickButton(search.Window(), "Cancel");
            };
            // Queued before the click, because the click comes back only when the search has
            // ended.
            QTimer::singleShot(0, stopWhenRunning);
            Click(form.Button("searchButton"));
            searchReturned = true;
            // The queued function refers to local variables of this block, so it must have run
            // before they go out of scope.
            QCoreApplication::processEvents(); // a stop still pending ends here
            const int found = search.GetHitCount();
            // Strictly between none and all: a stop that came before the first hit, or after the
            // last one, would not show that a running search was interrupted.
            EXPECT_GT(found, 0);
            EXPECT_LT(found, kItems);
            const QStringList rows = Rows(form.Results());
            ASSERT_EQ(rows.size(), found + 2);
            EXPECT_EQ(rows.back(), QString("Stopped: %1 item(s) found so far.").arg(found));
            // While a search runs, Cancel and Escape end the search alone. The checks after this
            // one make sure the dialog is back in its normal state, with the keyword editable and
            // Search enabled.
            EXPECT_TRUE(search.Window()->isVisible());
            EXPECT_FALSE(form.Keyword()->isReadOnly());
            EXPECT_TRUE(form.Button("searchButton")->isEnabled());
            // Rows count from 0, so this is the last hit, right above the separator.
            ClickRow(form.Results(), found - 1);
            EXPECT_TRUE(form.ActionsEnabled());
        });
    }
}

// The first arrow in a list with nothing selected takes the row at the caret, row 0, as a
// list box does: with one hit, that hit, never the separator.
TEST_F(Search, FirstArrowChoosesTheFirstHit)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        RunSearch(dlg, [](SearchForm& f) {
            // "sword" has several hits and "axe" just one, so with "axe" row 1 is already the
            // separator. The first arrow must still take row 0, and the second then moves on to
            // row 1 in both cases.
            for (const char* keyword : {"sword", "axe"}) {
                f.Search(keyword);
                f.Results().View()->setFocus(Qt::TabFocusReason);
                PressKey(f.dialog, Qt::Key_Down);
                EXPECT_EQ(f.Results().GetCurSel(), 0) << keyword;
                EXPECT_TRUE(f.ActionsEnabled()) << keyword;
                PressKey(f.dialog, Qt::Key_Down);
                EXPECT_EQ(f.Results().GetCurSel(), 1) << "then arrows move as usual";
            }
            ClickButton(f.dialog, "Cancel");
        });
    });
}

// With "Search item description." on, an item is found by its description alone, and an
// item that matches by name and description is listed once.
TEST_F(Search, DescriptionsCountOnlyWhenAskedAndEachItemOnce)
{
    {
        VantryArray table;
        Acct al("Al");
        Char bob("Bob");
        // Only the description has the word, so this item turns up once descriptions are searched
        // too. The next one has it in both places and would make a fifth row if it were listed
        // twice.
        bob.AddItem(Item("Plain", "a shiny sword here"));
        bob.AddItem(Item("Sword", "the sword of old"));
        bob.AddItem(Item("Bare")); // no description: one blank
        al.AddChar(bob);
        table.Add(&al);
        ASSERT_EQ(table.SaveData("vantry.dat"), 1);
    }
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        RunSearch(dlg, [](SearchForm& f) {
            f.Search("sword");
            // One hit with the separator and the summary.
            EXPECT_EQ(Rows(f.Results()).size(), 3) << "by name only: Sword";
            Click(f.InDesc());
            f.Search("sword");
            const QStringList rows = Rows(f.Results());
            ASSERT_EQ(rows.size(), 4);
            EXPECT_TRUE(rows[0].contains("Plain"));
            EXPECT_TRUE(rows[1].contains("Sword"));
            EXPECT_EQ(rows[3], "Found 2 items match keyword \"sword\"");
            // The blank that stands for "no description" is never a hit, whatever the
            // keyword that could touch it.
            for (const QString& keyword : {QString("_"), QString("."), QString(QChar(0x00A0))}) {
                f.Search(keyword);
                // The separator is compared with itself, so what counts here is that there are
                // exactly two rows and that the second reports no hits.
                EXPECT_EQ(Rows(f.Results()),
                          QStringList({Rows(f.Results()).front(),
                                       "Found 0 items match keyword \"" + keyword + "\""}));
            }
            ClickButton(f.dialog, "Cancel");
        });
    });
}

// An item without a name among a character's items (only a damaged or foreign file holds
// one) is reported with "nu"; the walk then goes on to the items after it.
TEST_F(Search, ANamelessItemIsReportedAndTheWalkGoesOn)
{
    // Two items are stored: one with an empty name and the description "x", then the sword the
    // walk must still reach.
    WriteFileBytes("vantry.dat",
                   Concat({StoredHeader(), LittleEndian32(1), StoredString("Al"), LittleEndian32(1),
                           StoredString("Bob"), LittleEndian32(2), StoredString(""),
                           StoredString("x"), StoredString("sword"), StoredString("d")}));
    CMainDlg dlg;
    EveryMessageBox boxes;
    RunInsideModal(dlg, [&] {
        RunSearch(dlg, [](SearchForm& f) {
            f.Search("sword");
            const QStringList rows = Rows(f.Results());
            ASSERT_EQ(rows.size(), 3);
            EXPECT_TRUE(rows[0].contains("sword"));
            ClickButton(f.dialog, "Cancel");
        });
    });
    // Read after the window has closed, so this covers the whole run: one nameless item met by one
    // search gives one box.
    ASSERT_EQ(boxes.Seen().size(), 1);
    EXPECT_EQ(boxes.Seen()[0].text, "nu");
}

TEST_F(Search, SelectShowsExactlyTheHitsOwnRows)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        // Accounts 0 and 2 are chosen beforehand, so Select has a choice of two to drop and must
        // leave only account 1.
        ClickRow(AccountList(dlg), 0);
        ClickRow(AccountList(dlg), 2, Qt::ControlModifier);
        const std::vector<UINT> before = EnabledButtons(dlg);
        RunSearch(dlg, [](SearchForm& f) {
            f.Search("sword");
            ClickRow(f.Results(), 4); // Bob\Cy, the second of two "Sword"-named items
            ClickButton(f.dialog, "Select");
        });
        EXPECT_EQ(AccountList(dlg).GetSelectedRows(), std::vector<int>{1}) << "Bob, not Bobby";
        EXPECT_EQ(Rows(CharacterList(dlg)), (QStringList{"Annie", "Cy"}));
        EXPECT_EQ(CharacterList(dlg).GetSelectedRows(), std::vector<int>{1});
        EXPECT_EQ(Rows(ItemList(dlg)), (QStringList{"sword", "Sword"}));
        EXPECT_EQ(ItemList(dlg).GetSelectedRows(), std::vector<int>{1});
        // Compares the item itself and not its name: Cy has two items whose names differ only in
        // case.
        EXPECT_EQ(dlg.CurrentItem(),
                  dlg.Document().Accounts()[1]->GetSingleChar(1)->GetSingleItem(1));
        EXPECT_TRUE(IsEnabled(dlg, IDC_VIEW_ITEM));
        EXPECT_TRUE(IsEnabled(dlg, IDC_REMOVE_ITEMS));
        EXPECT_TRUE(IsEnabled(dlg, IDC_TRANSFER));
        // Select turns on the item buttons checked above but must leave these four as they were
        // before the search.
        for (UINT kept : {IDC_ADD_ITEM, IDC_DELETE_CHARS, IDC_NEW_CHAR, IDC_DELETE_ACCOUNTS}) {
            const bool wasEnabled = std::find(before.begin(), before.end(), kept) != before.end();
            EXPECT_EQ(IsEnabled(dlg, kept), wasEnabled) << kept;
        }
    });
}

TEST_F(Search, DeleteViewEditAndTransferActOnTheHit)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        // Makes a script that picks hit 4, Cy's "Sword", and then presses the given action. The
        // blocks below share one window, so each one starts from the inventory the block before it
        // left.
        auto pickSecondSwordOfCy = [](const char* action) {
            return [action](SearchForm& f) {
                f.Search("sword");
                ClickRow(f.Results(), 4);
                ClickButton(f.dialog, action);
            };
        };
        {
            // The answer must be waiting before the search starts, since the question comes up
            // before RunSearch returns.
            MessageBoxAnswer no(QMessageBox::No);
            RunSearch(dlg, pickSecondSwordOfCy("Delete"));
            EXPECT_EQ(no.Seen().text, "Removing items:\n\nSword\n\nAre you sure?");
            EXPECT_EQ(dlg.CurrentCharacter()->GetCount(), 2);
            // Even with the deletion refused, the main window has moved to the hit's row.
            EXPECT_EQ(ItemList(dlg).GetSelectedRows(), std::vector<int>{1});
        }
        {
            MessageBoxAnswer yes(QMessageBox::Yes);
            RunSearch(dlg, pickSecondSwordOfCy("Delete"));
            EXPECT_EQ(Rows(ItemList(dlg)), QStringList{"sword"});
            // The lower-case one is left, so the hit's own item was removed and not the first with
            // a similar name.
            EXPECT_EQ(dlg.CurrentCharacter()->GetSingleItem(0)->GetName(), CString("sword"));
        }
        {
            DialogScript details("Item Details", [](QWidget* d) {
                auto* name = d->findChild<QLineEdit*>(QStringLiteral("itemNameField"));
                EXPECT_EQ(name->text(), "Long Sword");
                PressKeyIn(name, Qt::Key_A, Qt::ControlModifier);
                TypeInto(name, "Great Sword");
                ClickButton(d, "OK");
            });
            RunSearch(dlg, [](SearchForm& f) {
                f.Search("long sword");
                ClickRow(f.Results(), 0);
                ClickButton(f.dialog, "View/Edit");
            });
            // The new name stands in the old one's place in the middle, so the item was changed
            // where it is and not added at the end.
            EXPECT_EQ(Rows(ItemList(dlg)), (QStringList{"Sword", "Great Sword", "Shield"}));
            EXPECT_TRUE(details.Seen());
        }
        {
            DialogScript transfer("Transfer Items", [](QWidget* d) {
                // The transfer starts from the character that owns the hit, Ann of Bobby, though
                // Cy of Bob was worked on earlier.
                EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("fromPath"))->text(), "Bobby\\Ann");
                ClickButton(d, "Cancel");
            });
            RunSearch(dlg, [](SearchForm& f) {
                f.Search("shield");
                ClickRow(f.Results(), 0);
                ClickButton(f.dialog, "Transfer To...");
            });
            EXPECT_TRUE(transfer.Seen());
            EXPECT_EQ(ItemList(dlg).GetSelectedRows(), std::vector<int>{2});
        }
    });
}

} // namespace

// The framework's list box brings a row it selects into sight: after Select, the hit's
// account, character and item are each in the visible part of their list.
TEST(SearchSelect, BringsTheHitsRowsIntoSight)
{
    // This test is outside the fixture, so it needs a working folder of its own before it writes
    // the file.
    WorkingFolder folder;
    std::vector<AcctSpec> accounts;
    for (int a = 0; a < 255; ++a) {
        std::vector<CharSpec> characters;
        // Only the last account has 64 characters, and only its last character has 128 items, the
        // last of which is the Needle. The single hit is thus at account 254, character 63, item
        // 127, the last row of each list and far below what a list shows at first.
        for (int c = 0; c < (a == 254 ? 64 : 1); ++c) {
            std::vector<std::string> items;
            for (int i = 0; i < (c == 63 ? 128 : 1); ++i)
                items.push_back(c == 63 && i == 127 ? "Needle" : "Hay " + std::to_string(i));
            // Adding 100 gives each number three digits, so the names are in the same order as
            // text and as numbers.
            characters.push_back({"Char " + std::to_string(100 + c), items});
        }
        accounts.push_back({"Acct " + std::to_string(100 + a), characters});
    }
    WriteInventory("vantry.dat", accounts);
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        DialogScript search("Search Item", [](QWidget* d) {
            SearchForm f(d);
            f.Search("needle");
            ClickRow(f.Results(), 0);
            ClickButton(f.dialog, "Select");
        });
        ClickControl(dlg, IDC_SEARCH_ITEM);
        ASSERT_TRUE(search.Seen());
        // Handles events still waiting, such as layout, before positions are read.
        QCoreApplication::processEvents();
        const std::pair<CListBox*, int> chosen[] = {
            {&AccountList(dlg), 254}, {&CharacterList(dlg), 63}, {&ItemList(dlg), 127}};
        for (const auto& [list, row] : chosen) {
            ASSERT_EQ(list->GetSelectedRows(), std::vector<int>{row});
            QAbstractItemView* view = list->View();
            // visualRect gives the row in viewport coordinates, so a row scrolled out of sight
            // lies outside the viewport's rectangle. contains() asks for the whole row, and one
            // that is partly cut off fails too.
            const QRect shown = view->visualRect(view->model()->index(row, 0));
            EXPECT_TRUE(view->viewport()->rect().contains(shown))
                << view->objectName().toStdString() << ": row " << row << " at " << shown.y()
                << ", the list shows 0 to " << view->viewport()->height();
        }
    });
}
