#include "MessageBox.h"
#include "MessageLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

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

// A handler replaced while another thread is inside it lives until that call returns: what
// it holds is not destroyed under it.
TEST(MessageBox, AHandlerReplacedWhileAThreadRunsItLivesUntilItReturns)
{
    struct Held {
        explicit Held(std::atomic<bool>& flag) : gone(&flag) {}
        ~Held() { *gone = true; }
        std::atomic<bool>* gone;
    };
    std::atomic<bool> heldGone{false};
    std::promise<void> entered, mayReturn;
    std::shared_future<void> release = mayReturn.get_future().share();
    auto held = std::make_shared<Held>(heldGone);
    MessageHandler previous = AfxSetMessageHandler(
        [held = std::move(held), &entered, release](const CString&, const CString&, UINT) {
            entered.set_value();
            release.wait();
            return held->gone->load() ? -1 : IDOK; // what it holds is still there
        });
    int answer = 0;
    std::thread asking([&] { answer = AfxMessageBox("from a worker"); });
    entered.get_future().wait();
    AfxSetMessageHandler(previous); // the replaced handler is let go here...
    mayReturn.set_value();          // ...while the worker is still inside it
    asking.join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(heldGone) << "let go once the call returned";
}

} // namespace
