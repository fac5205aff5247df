// What the simpler widgets do, read from their state and from the screen
// objects they hand to the render queue: the string render context, the
// label, the picture box, the group box, and a modal form's own children.
#include "Engine_BitmapFont.h"
#include "Engine_StringRenderContext.h"
#include "Gui_Form.h"
#include "Gui_GroupBox.h"
#include "Gui_GuiImage.h"
#include "Gui_Label.h"
#include "Gui_Paths.h"
#include "Gui_PictureBox.h"
#include "GuiTestSupport.h"
#include "Internal_RenderQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

bool IsIdentity(const Math::Matrix4x4& matrix)
{
    const Math::Matrix4x4 identity = Math::Matrix4x4::Identity();
    return std::memcmp(matrix.m, identity.m, sizeof identity.m) == 0;
}

// Checks every getter against a freshly built context's answers. `when` names the step in each
// failure message, so the check after construction and the check after Reset can be told apart.
void ExpectAnswersAsNew(const Engine::StringRenderContext& context, const std::string& when)
{
    EXPECT_EQ(context.GetKind(), 1) << when;
    EXPECT_EQ(context.GetVertices(), nullptr) << when;
    EXPECT_EQ(context.GetTexCoords(), nullptr) << when;
    EXPECT_EQ(context.GetIndices(), nullptr) << when;
    EXPECT_EQ(context.GetIndexCount(), 0) << when;
    EXPECT_FALSE(context.GetTexture()) << when;
    EXPECT_FALSE(context.GetEffect()) << when;
    // A new context has neither a texture nor an effect; the test below shows that IsValid needs
    // both.
    EXPECT_FALSE(context.IsValid()) << when << ": not drawable";
    EXPECT_TRUE(context.IsVisible()) << when;
    EXPECT_EQ(context.GetDepth(), 0.0f) << when;
    const Math::Color color = context.GetColor();
    // The default colour is opaque black.
    EXPECT_EQ(std::vector<float>({color.r, color.g, color.b, color.a}), std::vector<float>({0, 0, 0, 1})) << when;
    EXPECT_TRUE(IsIdentity(context.GetWorldMatrix())) << when;
    EXPECT_TRUE(IsIdentity(context.GetTextureMatrix())) << when;
    EXPECT_EQ(context.GetPrimitiveType(), 4) << when;
}

TEST(StringRenderContext, AnswersItsFieldsAndAResetMakesItNewAgain)
{
    Engine::StringRenderContext context;
    ExpectAnswersAsNew(context, "new");

    // Any engine objects stand in for the font's texture and the effect.
    const Core::ObjectPtr texture(new Engine::StringRenderContext());
    const Core::ObjectPtr effect(new Engine::StringRenderContext());
    // Setting only the texture leaves the context invalid. Adding the effect then makes IsValid
    // true.
    context.Texture = texture;
    EXPECT_FALSE(context.IsValid()) << "a texture without an effect";
    context.Effect = effect;
    EXPECT_TRUE(context.IsValid());
    // One quad: four corners and two triangles that share corners 0 and 2.
    context.Positions = {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}};
    context.TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    context.Indices = {0, 1, 2, 0, 2, 3};
    context.TextColor = Math::Color(0.25f, 0.5f, 0.75f, 0.5f);
    context.Depth = 3.5f;
    context.Visible = false;
    context.WorldMatrix.SetTranslation(4, 5, 0);
    context.TextureMatrix.SetScale(2, 2, 1);

    EXPECT_EQ(context.GetTexture().Get(), texture.Get());
    EXPECT_EQ(context.GetEffect().Get(), effect.Get());
    EXPECT_EQ(context.GetVertices(), context.Positions.data());
    // The tex-coord getter points at the first float of the first pair, so the pairs read as one
    // flat array. Index 7 is the second float of the fourth pair {0, 1}, which is 1.
    EXPECT_EQ(context.GetTexCoords(), &context.TexCoords[0].first);
    EXPECT_EQ(context.GetTexCoords()[7], 1.0f) << "pairs laid out one after the other";
    EXPECT_EQ(context.GetIndices(), context.Indices.data());
    EXPECT_EQ(context.GetIndexCount(), 6);
    EXPECT_EQ(context.GetColor().b, 0.75f);
    EXPECT_EQ(context.GetDepth(), 3.5f);
    EXPECT_FALSE(context.IsVisible());
    // The x translation is read from m[12] and the x scale from m[0], where SetTranslation and
    // SetScale put them.
    EXPECT_EQ(context.GetWorldMatrix().m[12], 4.0f);
    EXPECT_EQ(context.GetTextureMatrix().m[0], 2.0f);
    // PrepareDraw leaves buffers that are already filled as they are.
    context.PrepareDraw();
    EXPECT_EQ(context.GetIndexCount(), 6) << "preparing changes nothing";

    // Reset empties the buffers and drops the texture and effect references. Afterwards only
    // `texture` holds the texture object, so its count is 1.
    context.Reset();
    ExpectAnswersAsNew(context, "reset");
    EXPECT_EQ(texture.Get()->GetReferenceCount(), 1) << "the texture was released";
}

class Widgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new GUI::Form();
        form->SetName("form");
        form->SetPosition({100, 100}); // client area from (108, 108)
        form->SetControlSize({600, 400});
        world.Hud().AddForm(form);
        // A frame runs before each test, so the form is laid out before any objects are counted.
        world.Frame();
    }

    /// Runs a frame and returns what was handed to the render queue in it.
    std::vector<const Core::Object*> Submitted()
    {
        // Clearing first means the list holds only what this one frame submitted, with nothing
        // left over from earlier frames.
        world.Queue().ClearScreenObjects();
        world.Frame();
        std::vector<const Core::Object*> objects;
        for (const Core::ObjectPtr& object : world.Queue().GetScreenObjects())
            objects.push_back(object.Get());
        return objects;
    }

    // Matches by address, so only the very object counts.
    static bool Contains(const std::vector<const Core::Object*>& objects, const Core::Object* object)
    {
        return std::find(objects.begin(), objects.end(), object) != objects.end();
    }

    GuiTest::World world;
    GUI::Form* form = nullptr;
};

// The label sizes itself to its text, one line high, and lays the text into
// its string context: one quad of four corners and two triangles per glyph,
// with the font's texture, above the label's depth.
TEST_F(Widgets, ALabelSizesItselfToItsTextAndFillsItsStringContext)
{
    // Counts the form's own objects as a baseline, so later counts measure only what the widget
    // adds.
    const size_t formOnly = Submitted().size();
    auto* label = new GUI::Label();
    label->SetPosition({20, 30});
    form->AddControl(label);
    const Engine::BitmapFont* font = label->GetFont();
    ASSERT_NE(font, nullptr);
    // A new, empty label is 0 wide and one font line high, and by default it draws only its text.
    EXPECT_EQ(label->GetWidth(), 0.0f);
    EXPECT_EQ(label->GetHeight(), font->GetLineHeight());
    EXPECT_TRUE(label->GetShowOnlyText());

    label->SetText("ab c");
    float width = 0.0f, height = 0.0f;
    // The width is measured with the label's own font, so the label's width must equal it exactly.
    font->MeasureString("ab c", width, height);
    EXPECT_GT(width, 0.0f);
    EXPECT_EQ(label->GetWidth(), width);
    // With a line break, the width follows the font's measure of both lines while the height stays
    // at one line.
    label->SetText("ab\r\nlonger line");
    font->MeasureString("ab\r\nlonger line", width, height);
    EXPECT_EQ(label->GetWidth(), width) << "as the font measures the lines";
    EXPECT_EQ(label->GetHeight(), font->GetLineHeight()) << "one line high whatever the text";
    // A width set by hand holds until the next SetText, which measures the text again.
    label->SetWidth(300);
    EXPECT_EQ(label->GetWidth(), 300.0f) << "a size set holds until the next text";
    label->SetText("ab c");
    font->MeasureString("ab c", width, height);
    EXPECT_EQ(label->GetWidth(), width);

    label->SetTextModulationColor({0.2f, 0.4f, 0.6f, 1.0f});
    const std::vector<const Core::Object*> objects = Submitted();
    Engine::StringRenderContext& text = label->GetTextContext();
    ASSERT_TRUE(Contains(objects, &text));
    EXPECT_EQ(objects.size(), formOnly + 1u) << "only the text: no background";
    // "ab c" lays glyphs for a, b and c only. Three quads of 6 indices give 18 indices, and 4
    // corners each give 12 positions.
    EXPECT_EQ(text.GetIndexCount(), 3 * 6) << "three glyphs; the space lays none";
    ASSERT_EQ(text.Positions.size(), 3u * 4u);
    // The second glyph's indices are the first quad's {0, 1, 2, 0, 2, 3} shifted by its 4 corners.
    EXPECT_EQ(std::vector<uint16_t>(text.Indices.begin() + 6, text.Indices.begin() + 12),
              std::vector<uint16_t>({4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(text.GetTexture().Get(), font->GetTexture().Get());
    EXPECT_TRUE(text.IsValid());
    // The text is drawn 0.1 above the label's depth.
    EXPECT_EQ(text.GetDepth(), label->GetDepth() + 0.1f);
    EXPECT_EQ(text.GetColor().g, 0.4f);
    const Math::Vector2D at = label->GetAbsolutePosition();
    // Positions[0] is the first corner of the first glyph. Positions[8] is the first corner of the
    // third glyph, at index 2 × 4.
    EXPECT_GE(text.Positions[0].x, at.x - 1.0f);
    EXPECT_LT(text.Positions[8].x, at.x + label->GetWidth()) << "the last glyph starts inside the label";

    // Disabling replaces the set colour with grey, written as bytes divided by 255. The change
    // shows after the next frame.
    label->SetEnabled(false);
    Submitted();
    const Math::Color disabled = text.GetColor();
    EXPECT_EQ(std::vector<float>({disabled.r, disabled.g, disabled.b}),
              std::vector<float>({172.0f / 255.0f, 168.0f / 255.0f, 153.0f / 255.0f}));

    // With an empty text the context is neither submitted nor visible.
    label->SetText("");
    EXPECT_FALSE(Contains(Submitted(), &text)) << "an empty text is not drawn";
    EXPECT_FALSE(text.IsVisible());
}

// With showOnlyText off the skin image lies behind the text, at exactly the
// label's size, and follows it when the text changes.
TEST_F(Widgets, ALabelsBackgroundFollowsItsSize)
{
    auto* label = new GUI::Label();
    form->AddControl(label);
    label->SetText("one");
    const size_t textOnly = Submitted().size();
    // Turning showOnlyText off adds nine objects to each frame.
    label->SetShowOnlyText(false);
    EXPECT_EQ(Submitted().size(), textOnly + 9u) << "the nine parts of the background";
    auto* image = label->GetSkinImage().GetAs<GUI::GuiImage>();
    ASSERT_NE(image, nullptr);
    // The image's size follows the label's new size at once on SetText. Its position is checked
    // only after a frame has run.
    label->SetText("a much longer text");
    EXPECT_EQ(image->GetWidth(), label->GetWidth());
    EXPECT_EQ(image->GetHeight(), label->GetHeight());
    Submitted();
    EXPECT_EQ(image->GetPosition(), label->GetAbsolutePosition());
}

// A new picture box draws its frame only; a picture adds one object over
// the frame's centre part. showOnlyPicture leaves the picture alone; a new
// size reaches the frame in the next frame.
TEST_F(Widgets, APictureBoxDrawsItsFrameAndThePictureInIt)
{
    const size_t formOnly = Submitted().size();
    auto* picture = new GUI::PictureBox();
    picture->SetPosition({20, 30});
    form->AddControl(picture);
    EXPECT_FALSE(picture->GetTabStop());
    EXPECT_FALSE(picture->GetPictureTexture());
    // The frame alone accounts for nine objects, and there is no picture texture until SetPicture
    // is called.
    EXPECT_EQ(Submitted().size(), formOnly + 9u) << "the frame alone";

    const Core::String name = GUI::GetImagePathFromName("Gray.png");
    picture->SetPicture(name);
    // The path is stored as it was given, and the texture is present right after the call.
    EXPECT_EQ(picture->GetPicture(), name) << "kept as given";
    EXPECT_TRUE(picture->GetPictureTexture());
    EXPECT_EQ(Submitted().size(), formOnly + 9u + 1u) << "and the picture";
    picture->SetShowOnlyPicture(true);
    // formOnly + 1 means the frame's nine objects are gone and only the picture remains.
    EXPECT_EQ(Submitted().size(), formOnly + 1u) << "the picture without its frame";

    // The new size reaches the frame image only after Submitted runs a frame.
    picture->SetControlSize({120, 90});
    auto* frame = picture->GetSkinImage().GetAs<GUI::GuiImage>();
    ASSERT_NE(frame, nullptr);
    Submitted();
    EXPECT_EQ(frame->GetWidth(), 120.0f);
    EXPECT_EQ(frame->GetHeight(), 90.0f);
    EXPECT_EQ(frame->GetPosition(), picture->GetAbsolutePosition());
}

// A group box's frame lies one line below its top; the title gap covers the
// top part beside the title; showOnlyControls draws only the children,
// which are placed from the group's own corner.
TEST_F(Widgets, AGroupBoxFramesItsChildrenUnderItsTitle)
{
    const size_t formOnly = Submitted().size();
    auto* group = new GUI::GroupBox();
    group->SetPosition({20, 30});
    form->AddControl(group);
    group->SetControlSize({200, 100});
    auto* frame = group->GetFrameImage().GetAs<GUI::GuiImage>();
    auto* gap = group->GetTitleGapImage().GetAs<GUI::GuiImage>();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(gap, nullptr);
    // The frame image uses frame 0 of its skin and the title gap uses frame 1. The gap starts at
    // the group's full height of 100.
    EXPECT_EQ(frame->GetFrame(), 0u);
    EXPECT_EQ(gap->GetFrame(), 1u);
    EXPECT_EQ(frame->GetWidth(), 200.0f);
    EXPECT_EQ(gap->GetHeight(), 100.0f);

    const float lineHeight = group->GetFont()->GetLineHeight();
    EXPECT_GT(Submitted().size(), formOnly);
    // After a frame, the frame image is one line height shorter than the group, so it starts one
    // line below the group's top.
    EXPECT_EQ(frame->GetHeight(), 100.0f - lineHeight);
    EXPECT_EQ(frame->GetPosition(), group->GetAbsolutePosition());
    // The top part and the untitled gap width are recorded before any title is set, so they can be
    // compared later.
    const GUI::TRectangle top = frame->GetPart(1);
    const float untitledGap = gap->GetWidth();

    group->SetText("Title");
    std::vector<const Core::Object*> objects = Submitted();
    EXPECT_TRUE(Contains(objects, &group->GetTextContext()));
    float width = 0.0f, height = 0.0f;
    group->GetFont()->MeasureString("Title", width, height);
    // For example, a title 30 wide with an untitled gap 150 wide puts the gap at the top part's
    // left + 34, and the gap is then 117 wide.
    EXPECT_EQ(gap->GetPosition().x, top.GetLeft() + width + 4.0f) << "beside the title";
    EXPECT_EQ(gap->GetWidth(), untitledGap - width - 3.0f);

    // The child's (10, 15) is added straight onto the group's absolute position.
    auto* child = new GUI::Control({10, 15}, {20, 20});
    group->AddControl(child);
    EXPECT_EQ(child->GetAbsolutePosition(), group->GetAbsolutePosition() + Math::Vector2D(10, 15))
        << "no client offset";
    group->SetShowOnlyControls(true);
    objects = Submitted();
    // With showOnlyControls the count drops back to the baseline, and the title's context is no
    // longer submitted.
    EXPECT_EQ(objects.size(), formOnly) << "nothing of the group's own";
    EXPECT_FALSE(Contains(objects, &group->GetTextContext()));
}

// A modal form blocks every control but itself and its direct children: its
// own children take clicks, a control of another form only makes it blink.
TEST_F(Widgets, AModalFormsOwnChildrenTakeClicks)
{
    GuiTest::EventLog log;
    auto* inside = new GUI::Control({10, 10}, {50, 50}); // (118, 118) to (168, 168)
    form->AddControl(inside);
    log.Watch(*inside, "inside");
    auto* other = new GUI::Form();
    other->SetPosition({800, 100});
    world.Hud().AddForm(other);
    auto* outside = new GUI::Control({10, 10}, {50, 50}); // (818, 118) to (868, 168)
    other->AddControl(outside);
    log.Watch(*outside, "outside");
    // The form is made modal, and a frame runs before the HUD reports it as the modal form.
    form->SetModal(true);
    world.Frame();
    ASSERT_EQ(world.Hud().GetModalForm(), form);

    // Settle moves the pointer, and Take throws away the events so far, so only the click's events
    // are checked.
    world.Settle(140, 140);
    log.Take();
    world.Click();
    EXPECT_EQ(log.TakeWithoutMotion(), (Log{"inside:MouseDown0", "inside:Click", "inside:MouseClick", "inside:MouseUp0"}));
    EXPECT_FALSE(form->IsBlinking());
    // One second of 0.1-second frames passes between the two clicks.
    for (int i = 0; i < 10; ++i)
        world.Frame(0.1f);

    world.Settle(840, 140);
    log.Take();
    world.Click();
    // The click on the other form delivers nothing to its control. The modal form blinks and stays
    // the active form.
    EXPECT_EQ(log.TakeWithoutMotion(), Log{});
    EXPECT_TRUE(form->IsBlinking());
    EXPECT_EQ(world.Hud().GetActiveForm(), form);
}

} // namespace
