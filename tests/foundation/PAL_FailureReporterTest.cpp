/*
 * Tests the failure reporter: the text formatter and its cut at 511 characters, the mapping from
 * error number to exit code, and the failure check that reports the call site recorded beforehand
 * by ReportCallSite. The death tests run the failing path in a child process with the message box
 * sent to standard error, then match the child's exit code and output. The line reported is one
 * above the recorded one, so 41 appears as Line: 42.
 */
#include "PAL_FailureReporter.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cerrno>
#include <cstdlib>
#include <string>

TEST(PALFailureReporter, FormatsTheFailureText)
{
    EXPECT_EQ(PAL::FormatFailureText("DestroyWindow", 5, "Input/output error", "PAL::Window::Destory",
                                     "PAL_Window.cpp", 42),
              "The \"DestroyWindow\" function failed with error 5: Input/output error\n"
              "Enclosing Function: PAL::Window::Destory\nFile: PAL_Window.cpp\nLine: 42");
}

TEST(PALFailureReporter, CutsTheTextAt511Characters)
{
    const std::string longText(600, 'x');
    const std::string text = PAL::FormatFailureText("f", 1, longText.c_str(), "g", "h", 1);
    // The 600-character error text is cut so that the whole message is 511 characters long, while
    // the prefix in front of it is kept.
    EXPECT_EQ(text.size(), 511u);
    EXPECT_EQ(text.substr(0, 40), "The \"f\" function failed with error 1: xx");
}

TEST(PALFailureReporter, ExitCodeIsTheErrorWhenItFitsElseOne)
{
    // Each pair is error and exit code: 1 to 255 pass through, while 0, negative numbers and
    // anything above 255 give 1; 0x10005 gives 1, not its low byte 5.
    const int cases[][2] = {{5, 5}, {1, 1}, {255, 255}, {256, 1}, {0, 1}, {-3, 1}, {0x10000 + 5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(PAL::FailureExitCode(c[0]), c[1]) << c[0];
}

TEST(PALFailureReporter, SuccessOrAFailureWithoutErrorGoesOn)
{
    PAL::ReportCallSite("close", "Test", 1, "test.cpp");
    // Neither call may end the process: true is passed with no error recorded by this test, and
    // false is passed even though errno holds EIO.
    PAL::CheckWin32Failure(true);
    errno = EIO;
    PAL::CheckWin32Failure(false);
    SUCCEED() << "still running";
}

namespace {

void FailWithErrno(int error)
{
    // Sends the box to standard error, so EXPECT_EXIT can match its text.
    setenv("ZORVEL_MESSAGE_BOX", "stderr", 1);
    PAL::ReportCallSite("DestroyWindow", "PAL::Window::Destory", 41, "PAL_Window.cpp");
    errno = error;
    PAL::CheckWin32Failure(true);
}

void FailWithSDLError()
{
    setenv("ZORVEL_MESSAGE_BOX", "stderr", 1);
    PAL::ReportCallSite("SDL_CreateWindow", "PAL::Window::Window", 9, "PAL_Window.cpp");
    SDL_SetError("No matching visual");
    // errno is cleared so the pending SDL error text is reported; the error number shown is 0 and
    // the exit code falls back to 1.
    errno = 0;
    PAL::CheckWin32Failure(true);
}

} // namespace

TEST(PALFailureReporterDeathTest, ShowsTheErrorBoxAndExitsWithTheErrorCode)
{
    // The threadsafe style re-runs the test binary for each child rather than forking the current
    // process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FailWithErrno(EIO), ::testing::ExitedWithCode(5),
                "Error: The \"DestroyWindow\" function failed with error 5: Input/output error\n"
                "Enclosing Function: PAL::Window::Destory\nFile: PAL_Window.cpp\nLine: 42");
    // 300 does not fit an exit code, so the child exits with 1 while the text still shows 300.
    EXPECT_EXIT(FailWithErrno(300), ::testing::ExitedWithCode(1), "failed with error 300: ");
    EXPECT_EXIT(FailWithSDLError(), ::testing::ExitedWithCode(1),
                "\"SDL_CreateWindow\" function failed with error 0: No matching visual\n"
                "Enclosing Function: PAL::Window::Window\nFile: PAL_Window.cpp\nLine: 10");
}
