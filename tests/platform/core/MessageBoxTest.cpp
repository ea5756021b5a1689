#include "MessageBox.h"
#include "MessageLog.h"

#include <gtest/gtest.h>

namespace
{

TEST(MessageBox, ReachesTheInstalledHandlerWithTheApplicationNameAsCaption)
{
    const CString previousName = AfxGetAppName();
    AfxSetAppName("Hoardwin");
    {
        MessageLog log;
        EXPECT_EQ(AfxMessageBox("Out of Memory", MB_ICONERROR), IDOK);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].text, "Out of Memory");
        EXPECT_EQ(log.Entries()[0].caption, "Hoardwin");
        EXPECT_EQ(log.Entries()[0].type, static_cast<UINT>(MB_ICONERROR));
    }
    AfxSetAppName(previousName);
}

TEST(MessageBox, DefaultsToTheExecutableNameAndCautiousAnswers)
{
    EXPECT_EQ(AfxGetAppName(), CString("PlatformCoreTests"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
    EXPECT_EQ(AfxMessageBox("Delete?", MB_YESNO), IDNO);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("PlatformCoreTests: Save changes?"), std::string::npos);
}

} // namespace
