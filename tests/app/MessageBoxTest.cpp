/*
 * Raises message boxes and compares what appeared, and the code returned, with what the flags call
 * for. Each MessageBoxAnswer is made before the call that raises its box, because that call
 * returns only once the box is closed; what it recorded is read afterwards through Seen(). One
 * test runs a table of flag combinations, the others cover long texts and boxes raised through
 * AfxMessageBox.
 */
#include "GuiTest.h"
#include "MessageBoxes.h"

#include <gtest/gtest.h>

namespace
{

struct BoxCase {
    const char* name;
    UINT type;
    QMessageBox::StandardButton press;
    bool escapeFirst;
    QMessageBox::Icon icon;
    QStringList buttons;
    QString defaultButton;
    // True only where Escape must leave the box open: here the Yes/No box, which has no Cancel to
    // stand for it. Rows that send no Escape hold false.
    bool stayedAfterEscape;
    // An Escape that closes the box decides this, not press: the Yes/No/Cancel row names Yes as
    // its press and still expects IDCANCEL.
    int answer;
};

TEST(MessageBoxes, FlagsGiveTheIconButtonsDefaultAndEscapeOfTheFramework)
{
    const BoxCase cases[] = {
        {"OK, error icon",
         MB_OK | MB_ICONERROR,
         QMessageBox::Ok,
         false,
         QMessageBox::Critical,
         {"OK"},
         "OK",
         false,
         IDOK},
        {"OK escaped",
         MB_OK,
         QMessageBox::Ok,
         true,
         QMessageBox::NoIcon,
         {"OK"},
         "OK",
         false,
         IDOK},
        {"Yes/No, Yes",
         MB_YESNO | MB_ICONQUESTION,
         QMessageBox::Yes,
         false,
         QMessageBox::Question,
         {"No", "Yes"},
         "Yes",
         false,
         IDYES},
        {"Yes/No cannot be escaped",
         MB_YESNO | MB_ICONEXCLAMATION,
         QMessageBox::No,
         true,
         QMessageBox::Warning,
         {"No", "Yes"},
         "Yes",
         true,
         IDNO},
        {"Yes/No, second default",
         MB_YESNO | MB_DEFBUTTON2,
         QMessageBox::No,
         false,
         QMessageBox::NoIcon,
         {"No", "Yes"},
         "No",
         false,
         IDNO},
        {"Yes/No/Cancel escaped is Cancel",
         MB_YESNOCANCEL | MB_ICONQUESTION,
         QMessageBox::Yes,
         true,
         QMessageBox::Question,
         {"Cancel", "No", "Yes"},
         "Yes",
         false,
         IDCANCEL},
    };
    for (const BoxCase& c : cases) {
        MessageBoxAnswer answer(c.press, c.escapeFirst);
        // A box that took the text for rich text would lose the tags, so the markup must come back
        // unchanged.
        const int result = ShowMessageBox(nullptr, "Text <b>kept</b> & plain", "Caption", c.type);
        const SeenMessageBox& seen = answer.Seen();
        ASSERT_TRUE(seen.seen) << c.name;
        EXPECT_EQ(result, c.answer) << c.name;
        EXPECT_EQ(seen.text, "Text <b>kept</b> & plain") << c.name;
        EXPECT_EQ(seen.caption, "Caption") << c.name;
        EXPECT_EQ(seen.icon, c.icon) << c.name;
        EXPECT_EQ(seen.buttons, c.buttons) << c.name;
        EXPECT_EQ(seen.defaultButton, c.defaultButton) << c.name;
        EXPECT_EQ(seen.stayedAfterEscape, c.stayedAfterEscape) << c.name;
    }
}

TEST(MessageBoxes, TextTallerThanTheScreenScrollsAndKeepsEveryLine)
{
    CString text = "Delete these accounts?\n";
    for (int i = 0; i < 255; ++i) {
        CString line;
        line.Format("\nAccount number %d", i);
        text += line;
    }
    MessageBoxAnswer answer(QMessageBox::No);
    EXPECT_EQ(ShowMessageBox(nullptr, text, "Hoardwin", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_TRUE(answer.Seen().scrolls);
    // The heading, a blank line and 255 account lines, 257 in all, must come back: scrolling may
    // not cost any.
    EXPECT_EQ(answer.Seen().text, QString::fromUtf8(text.GetString()));

    MessageBoxAnswer shortAnswer(QMessageBox::Ok);
    ShowMessageBox(nullptr, "Short", "Hoardwin", MB_OK);
    EXPECT_FALSE(shortAnswer.Seen().scrolls);
}

TEST(MessageBoxes, LibraryMessagesCarryTheProgramName)
{
    MessageBoxAnswer answer(QMessageBox::Ok);
    AfxMessageBox("No enough memory.");
    EXPECT_EQ(answer.Seen().caption, "Hoardwin");
    EXPECT_EQ(answer.Seen().icon, QMessageBox::NoIcon);
    EXPECT_EQ(answer.Seen().text, "No enough memory.");
}

} // namespace
