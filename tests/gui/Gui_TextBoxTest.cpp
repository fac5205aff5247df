// The caret, the text box and the label driven by injected input: blinking,
// typing with Backspace and key repeat, scrolling, sizing and saving.
#include "Gui_Caret.h"
#include "Gui_Form.h"
#include "Gui_GuiImage.h"
#include "Gui_Label.h"
#include "Gui_TextBox.h"
#include "GuiTestSupport.h"

#include "Core_MemoryFile.h"
#include "Engine_BitmapFont.h"
#include "Gui_Paths.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Keys are injected as virtual-key codes: Backspace is 8, and a letter key's code is its
// upper-case character, so the helpers below turn 'a' into 'A'.
constexpr int VkBack = 8;
// A held left Shift holds Shift too, as on the desktop.
constexpr int VkShift = 16;
// The text box tests press Shift and left Shift together, so the input holds both codes at once.
constexpr int VkLeftShift = 0xA0;
constexpr int VkA = 'A';
constexpr int VkB = 'B';
constexpr int VkC = 'C';

// MeasureString also reports a height, which is dropped; the tests compare caret positions and
// label widths against this width alone.
float Measure(const Engine::BitmapFont* font, const char* text)
{
    float width = 0.0f, height = 0.0f;
    font->MeasureString(text, width, height);
    return width;
}

// --- Caret ---------------------------------------------------------------------------------

TEST(Caret, BlinksEveryHalfSecondAndStaysLitWhileAKeyIsHeld)
{
    GuiTest::World world;
    GUI::Caret caret;
    caret.SetPosition({100, 100});
    caret.SetWidth(2);
    caret.SetHeight(12);
    std::string drawn;
    // Each step runs a world frame before Update, so the caret sees this frame's key state. The
    // phase flips each time half a second builds up, and six steps of 0.3 s give the pattern
    // checked below.
    for (int frame = 0; frame < 6; ++frame) {
        world.Frame();
        caret.Update(0.3f);
        drawn += caret.WasDrawn() ? 'X' : '.';
    }
    EXPECT_EQ(drawn, "X..XX.") << "lit at 0.3, dark at 0.6 and 0.9, lit at 1.2 and 1.5, dark at 1.8";

    // While a key is held, the caret is lit and drawn on every update, whatever the timer reaches.
    world.Key(VkA, true);
    drawn.clear();
    for (int frame = 0; frame < 10; ++frame) {
        world.Frame();
        caret.Update(0.3f);
        drawn += caret.WasDrawn() ? 'X' : '.';
    }
    EXPECT_EQ(drawn, "XXXXXXXXXX");
    world.Key(VkA, false);

    // Inactive: timer and phase stand still.
    world.Frame();
    // This step leaves a timer value to compare. After SetActive(false), further updates neither
    // move it nor flip the phase, so the caret stays lit but is not drawn.
    caret.Update(0.2f);
    const float timer = caret.GetBlinkTimer();
    caret.SetActive(false);
    for (int frame = 0; frame < 5; ++frame)
        caret.Update(0.3f);
    EXPECT_FALSE(caret.WasDrawn());
    EXPECT_EQ(caret.GetBlinkTimer(), timer);
    EXPECT_TRUE(caret.IsLit());
}

// Positions are bottom-left corners with y growing upwards; the clip spans 100..150 on both axes.
// The caret is drawn whenever its 2 by 12 box overlaps the clip even partly: (149, 95) reaches 151
// and 107, so it touches one corner, while (151, 120) and (120, 40) miss it entirely.
TEST(Caret, IsClippedToItsRectangle)
{
    GuiTest::World world;
    GUI::Caret caret;
    caret.SetWidth(2);
    caret.SetHeight(12);
    caret.SetClip(GUI::NRectangle(100, 100, 50, 50));
    struct Case { float x, y; bool drawn; };
    const Case cases[] = {{120, 120, true}, {149, 95, true}, {151, 120, false}, {120, 40, false}};
    for (const Case& c : cases) {
        caret.SetPosition({c.x, c.y});
        // A zero step leaves the blink phase as it is, so only the clip decides whether the caret
        // is drawn.
        caret.Update(0.0f);
        EXPECT_EQ(caret.WasDrawn(), c.drawn) << c.x << ", " << c.y;
    }
}

// --- Text box ------------------------------------------------------------------------------

class TextBoxTest : public ::testing::Test {
protected:
    // The box is one control of a form placed at (100, 100). The font is read only after the first
    // frame, and the tests measure heights and widths against it.
    void SetUp() override
    {
        form = new GUI::Form();
        form->SetPosition({100, 100});
        form->SetControlSize({400, 200});
        box = new GUI::TextBox();
        box->SetPosition({10, 10});
        box->SetWidth(200);
        form->AddControl(box);
        world.Hud().AddForm(form);
        world.Frame();
        font = box->GetFont();
    }

    // With y growing upwards, GetBottom plus half the height is the box's vertical middle, so the
    // click lands 20 pixels in from the left, inside the box.
    void Focus()
    {
        const GUI::NRectangle& area = box->GetRectangle();
        world.ClickAt(area.GetLeft() + 20, area.GetBottom() + area.GetHeight() / 2);
    }

    // One frame per entry: the keys held in it; the text after each frame
    // that changed it, as "frame:text".
    Log Drive(const std::vector<std::vector<int>>& frames, float dt)
    {
        // Every key is released and the entry's keys pressed again with no frame in between, so a
        // key listed in consecutive entries stays held without a break; the repeat test depends on
        // this. Frame indices in the log count from 0.
        Log log;
        std::string last = Text();
        for (size_t i = 0; i < frames.size(); ++i) {
            world.devices.ReleaseAll();
            for (const int key : frames[i])
                world.Key(key, true);
            world.Frame(dt);
            if (Text() != last) {
                last = Text();
                log.push_back(std::to_string(i) + ":" + last);
            }
        }
        // A closing frame with nothing held lets the next call start clean. Any change in this
        // frame is not logged.
        world.devices.ReleaseAll();
        world.Frame(dt);
        return log;
    }

    // The copy through c_str lets the box's string compare directly with std::string in the logs.
    std::string Text() const { return std::string(box->GetText().c_str()); }

    void Type(const char* letters)
    {
        // Each lower-case letter is held for one frame and released in the next. Only 'a' to 'z'
        // map to their key codes this way.
        for (const char* c = letters; *c != '\0'; ++c)
            Drive({{*c - 'a' + 'A'}, {}}, 0.016f);
    }

    GuiTest::World world;
    GUI::Form* form = nullptr;
    GUI::TextBox* box = nullptr;
    const Engine::BitmapFont* font = nullptr;
};

TEST_F(TextBoxTest, TypingAndBackspaceEditTheEndOfTheText)
{
    EXPECT_EQ(box->GetHeight(), font->GetLineHeight());
    Focus();
    ASSERT_TRUE(box->GetFocused());
    // Frames 0, 2, 4 and 6 change the text when the key goes down. Shift alone in frame 8 types
    // nothing, and Shift with C in frame 9 types "C". Enter (13) in frame 11 and Tab (9) in frame
    // 12 leave the text as it is.
    const Log log = Drive({{VkA}, {}, {VkB}, {}, {VkC}, {}, {VkBack}, {}, {VkShift, VkLeftShift}, {VkShift, VkLeftShift, VkC}, {}, {13}, {9}, {}}, 0.016f);
    EXPECT_EQ(log, (Log{"0:a", "2:ab", "4:abc", "6:ab", "9:abC"})) << "Enter and Tab type nothing";
    const float left = box->GetAbsolutePosition().x;
    // The caret sits one pixel past the measured width of the whole text, counted from the box's
    // left edge.
    EXPECT_EQ(box->GetCaret()->GetPosition().x, left + Measure(font, "abC") + 1) << "the caret follows the end";
    // The caret may be in its dark phase, so the only requirement is that a lit caret is drawn.
    EXPECT_TRUE(box->GetCaret()->WasDrawn() || !box->GetCaret()->IsLit());
}

TEST_F(TextBoxTest, BackspaceInAnEmptyBoxRemovesItsLineAndTheNextFrameAddsOne)
{
    Focus();
    // Drive adds a frame with nothing held after the Backspace frame, which is where the line
    // comes back.
    Drive({{VkBack}}, 0.016f);
    EXPECT_EQ(box->GetTextBreaker().GetLineCount(), 1u) << "removed, then added again in the next frame";
    EXPECT_EQ(box->GetText(), "");
    // Holding Backspace without the closing frame shows the state in between: no line at all, and
    // still empty text.
    world.Key(VkBack, true);
    world.Frame();
    EXPECT_EQ(box->GetTextBreaker().GetLineCount(), 0u);
    EXPECT_EQ(box->GetText(), "");
    world.Key(VkBack, false);
    world.Frame();
    EXPECT_EQ(box->GetTextBreaker().GetLineCount(), 1u);
    EXPECT_EQ(box->GetTextBreaker().GetCurrentLine(), 0u);
}

TEST_F(TextBoxTest, AHeldKeyRepeatsAfterHalfASecondEverySecondFrame)
{
    Focus();
    // 64 frames a second: the hold reaches 0.5 s in frame 32; a repeat
    // needs more than 0.03 s, two frames.
    std::vector<std::vector<int>> frames(40, std::vector<int>{VkA});
    // With 1/64 s frames the hold reaches 0.5 s in frame 32, and from then on every second frame
    // adds one more "a".
    const Log log = Drive(frames, 1.0f / 64.0f);
    EXPECT_EQ(log, (Log{"0:a", "32:aa", "34:aaa", "36:aaaa", "38:aaaaa"}));

    // While Shift is held the held key is Shift, which types nothing.
    box->SetText("");
    std::vector<std::vector<int>> shifted(40, std::vector<int>{VkShift, VkLeftShift, VkA});
    // Frame 0 presses Shift alone, so A arrives while Shift is already held. A types once in frame
    // 1 and never repeats in the 38 frames that follow.
    shifted[0] = {VkShift, VkLeftShift};
    EXPECT_EQ(Drive(shifted, 1.0f / 64.0f), (Log{"1:A"}));
}

TEST_F(TextBoxTest, TheViewJumpsByHalfTheWidthWhenTheEndLeavesIt)
{
    Focus();
    world.Frame();
    // The caret's clip width is the visible window that the scroll offset moves across.
    const float window = box->GetCaret()->GetClip().GetWidth();
    ASSERT_GT(window, 100.0f);
    std::string typed;
    // Typing stops at the first jump, with a cap of 200 letters so the loop always ends.
    while (box->GetScrollOffset() == 0.0f && typed.size() < 200) {
        Type("m");
        typed += 'm';
    }
    ASSERT_GT(box->GetScrollOffset(), 0.0f);
    const float end = Measure(font, typed.c_str());
    // After a jump, the end of the text sits half the box width inside the window's right edge.
    EXPECT_FLOAT_EQ(end - box->GetScrollOffset(), window - box->GetWidth() / 2) << "half the box inside the edge";
    const float right = box->GetAbsolutePosition().x + box->GetWidth();
    // The caret stays at least 2 pixels inside the box's right edge.
    EXPECT_LE(box->GetCaret()->GetPosition().x, right - 2);
    for (size_t i = 0; i < typed.size(); ++i) {
        // One Backspace is sent per typed letter, which empties the text and must bring the offset
        // back to 0.
        Drive({{VkBack}, {}}, 0.016f);
    }
    EXPECT_EQ(box->GetText(), "");
    EXPECT_EQ(box->GetScrollOffset(), 0.0f);
}

TEST_F(TextBoxTest, AnUnfocusedBoxIgnoresTheKeyboardAndSizesStayOneLineHigh)
{
    box->SetText("kept");
    world.Hud().SetFocusedControl(nullptr);
    Drive({{VkA}, {}}, 0.016f);
    EXPECT_EQ(box->GetText(), "kept");
    const float timer = box->GetCaret()->GetBlinkTimer();
    for (int i = 0; i < 3; ++i)
        world.Frame(0.1f);
    // Only the timer is checked. Frames that advanced the caret would change it.
    EXPECT_EQ(box->GetCaret()->GetBlinkTimer(), timer) << "the caret is neither advanced nor drawn";

    // The height ignores the request and stays one font line.
    box->SetHeight(300);
    EXPECT_EQ(box->GetHeight(), font->GetLineHeight());
    box->SetWidth(150);
    // Resizing the box resizes its skin image to the new width and to one line's height.
    const auto* image = box->GetSkinImage().GetAs<GUI::GuiImage>();
    EXPECT_EQ(image->GetWidth(), 150.0f);
    EXPECT_EQ(image->GetHeight(), font->GetLineHeight());
    // The text width limit is clamped to the box width: 151 becomes 150, while 80 is kept.
    box->SetTextWidthLimit(151);
    EXPECT_EQ(box->GetTextWidthLimit(), 150.0f);
    box->SetTextWidthLimit(80);
    EXPECT_EQ(box->GetTextWidthLimit(), 80.0f);

    // A shorter text leaves the current line inside the text.
    Focus();
    box->SetText("one\ntwo\nthree");
    // The current line is still 0 from the one-line text, so the "b" lands at the end of "one".
    Drive({{VkB}}, 0.016f);
    EXPECT_EQ(box->GetText(), "oneb\ntwo\nthree");
}

// --- Label ---------------------------------------------------------------------------------

TEST(Label, SizesItselfToItsTextAndFont)
{
    GuiTest::World world;
    auto* form = new GUI::Form();
    auto* label = new GUI::Label();
    form->AddControl(label);
    world.Hud().AddForm(form);
    const Engine::BitmapFont* font = label->GetFont();
    // Without text the label has width 0 but is one line high. It shows only text and is skipped
    // by tab focus.
    EXPECT_EQ(label->GetWidth(), 0.0f);
    EXPECT_EQ(label->GetHeight(), font->GetLineHeight());
    EXPECT_TRUE(label->GetShowOnlyText());
    EXPECT_FALSE(label->GetTabStop());

    label->SetText("Hello");
    EXPECT_EQ(label->GetWidth(), Measure(font, "Hello"));
    label->SetText("a\nwider line");
    EXPECT_EQ(label->GetHeight(), font->GetLineHeight()) << "one line high whatever the text";
    const auto* image = label->GetSkinImage().GetAs<GUI::GuiImage>();
    EXPECT_EQ(image->GetWidth(), label->GetWidth());
    // An explicit size overrides the measured width until the next SetText measures again.
    label->SetControlSize({300, 40});
    EXPECT_EQ(label->GetWidth(), 300.0f) << "holds until the next text";
    label->SetText("Hello");
    EXPECT_EQ(label->GetWidth(), Measure(font, "Hello"));
}

// --- Saved games -----------------------------------------------------------------------------

TEST_F(TextBoxTest, SavedBoxAndLabelLoadBackToTheSameBytes)
{
    auto* label = new GUI::Label();
    label->SetText("Name:");
    // A label that shows more than its text is saved along with the form, so both settings go
    // through the round trip.
    label->SetShowOnlyText(false);
    form->AddControl(label);
    form->SetName("form");
    box->SetName("box");
    label->SetName("label");
    Focus();
    Type("abc");
    Core::MemoryFile saved;
    world.Hud().Save(saved);
    // kept holds the forms' pointers for the rest of the test while Clear empties the Hud.
    const std::vector<Core::ObjectPtr> kept = world.Hud().GetForms();
    world.Hud().Clear();
    Core::MemoryFile file(saved.GetData(), saved.GetLength());
    ASSERT_TRUE(world.Hud().Load(file));
    Core::MemoryFile again;
    world.Hud().Save(again);
    // Loading and then saving again must give the same bytes, so every saved field is read back.
    EXPECT_EQ(std::string(again.GetData(), again.GetData() + again.GetLength()),
              std::string(saved.GetData(), saved.GetData() + saved.GetLength()));
    auto* loaded = world.Hud().GetForm("form");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetControl("box")->GetText(), "abc");
    EXPECT_EQ(loaded->GetControl("label")->GetText(), "Name:");
    // About 40 cut lengths, each at least one byte apart and starting at 0, must all fail to load.
    // A frame and render after each one must still run.
    for (int cut = 0; cut < saved.GetLength(); cut += std::max(1, saved.GetLength() / 40)) {
        world.Hud().Clear();
        Core::MemoryFile part(saved.GetData(), cut);
        EXPECT_FALSE(world.Hud().Load(part)) << cut;
        world.FrameAndRender();
    }
}

} // namespace
