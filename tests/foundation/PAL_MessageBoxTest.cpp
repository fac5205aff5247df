/*
 * Tests the message box in the mode chosen by setting ZORVEL_MESSAGE_BOX to "stderr", where a box
 * prints to standard error and answers at once. The fixture records the variable's previous value
 * and whether it was set in SetUp, then restores or removes it in TearDown, so the environment is
 * the same after each test.
 */
#include "Core_String.h"
#include "PAL_MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Answers every box on standard error for the duration of a test.
class PALMessageBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* mode = std::getenv("ZORVEL_MESSAGE_BOX");
        // setenv may invalidate the pointer getenv returned, so the value is copied before the
        // change.
        saved_ = mode ? mode : "";
        hadMode_ = mode != nullptr;
        setenv("ZORVEL_MESSAGE_BOX", "stderr", 1);
    }

    void TearDown() override
    {
        if (hadMode_)
            setenv("ZORVEL_MESSAGE_BOX", saved_.c_str(), 1);
        else
            unsetenv("ZORVEL_MESSAGE_BOX");
    }

private:
    std::string saved_;
    bool hadMode_ = false;
};

} // namespace

TEST_F(PALMessageBox, ButtonSetsAndTheirDefaultAnswers)
{
    using namespace PAL::MessageBoxButton;
    struct Case { int set; std::vector<int> buttons; };
    // Known sets map to their buttons in order; a lone Yes, 0 and 999 are not among them and fall
    // back to OK alone.
    const Case cases[] = {
        {OK, {OK}},
        {OK + Cancel, {OK, Cancel}},
        {Abort + Retry + Ignore, {Abort, Retry, Ignore}},
        {Yes + No, {Yes, No}},
        {Yes + No + Cancel, {Yes, No, Cancel}},
        {Retry + Cancel, {Retry, Cancel}},
        {Cancel + TryAgain + Continue, {Cancel, TryAgain, Continue}},
        {Yes, {OK}},
        {0, {OK}},
        {999, {OK}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PAL::GetMessageBoxButtons(c.set), c.buttons) << c.set;
        ::testing::internal::CaptureStderr();
        const int answer = PAL::ShowMessageBox(Core::String("Caption"), Core::String("Text"),
                                               PAL::MessageBoxIcon::Question, c.set);
        ::testing::internal::GetCapturedStderr();
        // In this mode the answer is always the set's first button.
        EXPECT_EQ(answer, c.buttons.front()) << c.set;
    }
}

TEST_F(PALMessageBox, StandardErrorModeWritesCaptionAndText)
{
    ::testing::internal::CaptureStderr();
    PAL::ShowMessageBox(Core::String("Script Error"), Core::String("x.lua:3: '=' expected"),
                        PAL::MessageBoxIcon::Error, PAL::MessageBoxButton::OK);
    // The output is the caption, a colon and a space, the text, then a newline.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Script Error: x.lua:3: '=' expected\n");
}
