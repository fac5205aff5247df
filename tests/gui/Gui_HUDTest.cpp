// The HUD: cursors, the system cursor, clearing, and the GUI in a saved
// game (a whole round trip, and every cut of one).
#include "Core_MemoryFile.h"
#include "Engine_TextCharge.h"
#include "Gui_Button.h"
#include "Gui_Cursor.h"
#include "Gui_CursorManager.h"
#include "Gui_Form.h"
#include "Gui_Graphics.h"
#include "Gui_TextBox.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// AddForm adds a named form without running a frame. FormNames lists the HUD's forms in order,
// each followed by a space, and CurrentCursor reads the cursor manager's current cursor.
class HudTest : public ::testing::Test {
protected:
    GUI::Form* AddForm(const char* name, const Math::Vector2D& at)
    {
        auto* form = new GUI::Form();
        form->SetName(name);
        form->SetPosition(at);
        world.Hud().AddForm(form);
        return form;
    }

    std::string FormNames() const
    {
        std::string out;
        for (const Core::ObjectPtr& form : world.Hud().GetForms())
            out += std::string(form.GetAs<GUI::Control>()->GetName().c_str()) + " ";
        return out;
    }

    GUI::Cursor* CurrentCursor() const
    {
        return world.Hud().GetCursorManager()->GetCursor().GetAs<GUI::Cursor>();
    }

    GuiTest::World world;
};

TEST_F(HudTest, TheCursorIsTheControlsOverAControlAndTheDefaultOrNoneElsewhere)
{
    GUI::Form* form = AddForm("f", {100, 100});
    // The form gets its own cursor. Over nothing with the cursor hidden there is no cursor,
    // showing it gives the default arrow, and over the form its cursor shows even when hidden.
    const Core::ObjectPtr special = GUI::MakeCursor("EditCursor.png", {16, 16});
    form->SetCursor(special);
    world.Hud().ShowCursor(false);
    world.MoveMouse(900, 600);
    world.Frame();
    EXPECT_EQ(CurrentCursor(), nullptr) << "over nothing, with the cursor hidden";
    world.Hud().ShowCursor(true);
    world.Frame();
    ASSERT_NE(CurrentCursor(), nullptr);
    // Compares the last nine characters of the image path, the length of "Arrow.png".
    EXPECT_EQ(CurrentCursor()->GetImagePath().substr(CurrentCursor()->GetImagePath().size() - 9), "Arrow.png");
    world.Hud().ShowCursor(false);
    world.MoveMouse(200, 200);
    world.Frame();
    world.Frame();
    EXPECT_EQ(CurrentCursor(), special.Get()) << "over a control its own cursor shows whatever the flag says";
}

TEST_F(HudTest, LeavingTheWindowShowsTheSystemCursorOnceAndComingBackHidesItOnce)
{
    world.Frame();
    const int before = world.devices.showCursorCalls;
    const int counter = world.devices.cursorCounter;
    // x -50 takes the mouse outside the window. The system cursor's counter must then be at least
    // zero after at least one more show call, and coming back must return it to exactly its
    // earlier negative value.
    world.devices.MoveCursor(-50, 300);
    world.Frame();
    world.Frame();
    EXPECT_GE(world.devices.cursorCounter, 0) << "shown";
    const int afterLeaving = world.devices.showCursorCalls;
    EXPECT_GT(afterLeaving, before);
    world.MoveMouse(300, 300);
    world.Frame();
    world.Frame();
    EXPECT_EQ(world.devices.cursorCounter, counter) << "hidden again";
    EXPECT_LT(world.devices.cursorCounter, 0);
}

TEST_F(HudTest, ClearLeavesAnEmptyGuiWithTheDefaultCursor)
{
    AddForm("f", {0, 0});
    world.MoveMouse(100, 100);
    // Two frames let the form become the hovered control. Clear must then drop that hover along
    // with the forms, registered controls and active form, while still leaving a cursor.
    world.Frame();
    world.Frame();
    ASSERT_NE(world.Hud().GetHoveredControl(), nullptr);
    world.Hud().Clear();
    world.Frame();
    EXPECT_TRUE(world.Hud().GetForms().empty());
    EXPECT_TRUE(world.Hud().GetRegisteredControls().empty());
    EXPECT_EQ(world.Hud().GetHoveredControl(), nullptr);
    EXPECT_EQ(world.Hud().GetActiveForm(), nullptr);
    ASSERT_NE(CurrentCursor(), nullptr);
}

TEST_F(HudTest, ActivatingAFormBringsItToTheFrontAtTheNextUpdate)
{
    AddForm("back", {0, 0});
    AddForm("front", {600, 0});
    world.Frame();
    // Forms are listed back to front, with the last added at the front; by the time ClickAt
    // returns, clicking the back form has made it active and moved it to the end of the list.
    EXPECT_EQ(FormNames(), "back front ");
    world.ClickAt(100, 100);
    EXPECT_EQ(FormNames(), "front back ");
    EXPECT_EQ(world.Hud().GetActiveForm()->GetName(), "back");
}

// Two forms, a button, a modal form, and the close button of a loaded form.
class HudSaveTest : public HudTest {
protected:
    void SetUp() override
    {
        // The saved state has "first", and "second" holding a button "ok". second is modal and the
        // mouse is settled over it at (450, 150), so the hovered control is part of what is saved.
        AddForm("first", {20, 20});
        GUI::Form* second = AddForm("second", {400, 100});
        auto* button = new GUI::Button();
        button->SetName("ok");
        button->SetText("OK");
        second->AddControl(button);
        second->SetText("Second");
        second->SetModal(true);
        world.MoveMouse(450, 150);
        world.Frame();
        world.Frame();
        world.Hud().Save(saved);
        // Held on, the saved forms keep their textures in the cache while
        // the loops below load and clear copies of them.
        kept = world.Hud().GetForms();
    }

    Core::MemoryFile saved;
    std::vector<Core::ObjectPtr> kept;
};

TEST_F(HudSaveTest, SaveThenLoadGivesTheSameForms)
{
    // The form names, modal form and hovered control are noted before Clear and must be the same
    // after loading from a copy of the saved bytes.
    const std::string names = FormNames();
    const Core::String modal = world.Hud().GetModalForm()->GetName();
    const Core::String hovered = world.Hud().GetHoveredControl()->GetName();
    world.Hud().Clear();
    Core::MemoryFile file(saved.GetData(), saved.GetLength());
    ASSERT_TRUE(world.Hud().Load(file));
    EXPECT_EQ(FormNames(), names);
    EXPECT_EQ(world.Hud().GetModalForm()->GetName(), modal);
    EXPECT_EQ(world.Hud().GetHoveredControl()->GetName(), hovered);
    auto* second = dynamic_cast<GUI::Form*>(world.Hud().GetForm("second"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetControl("ok")->GetText(), "OK");
    EXPECT_EQ(second->GetControl("ok")->GetParent(), second);

    // Saving the loaded GUI gives the same bytes.
    Core::MemoryFile again;
    world.Hud().Save(again);
    // The lengths are compared first, so a size difference stops the test before the byte
    // comparison.
    ASSERT_EQ(again.GetLength(), saved.GetLength());
    EXPECT_EQ(std::string(again.GetData(), again.GetData() + again.GetLength()),
              std::string(saved.GetData(), saved.GetData() + saved.GetLength()));

    // The loaded close button still closes its form.
    GUI::Button* close = second->GetCloseButton();
    ASSERT_NE(close, nullptr);
    const GUI::NRectangle& area = close->GetRectangle();
    world.ClickAt(area.GetLeft() + area.GetWidth() / 2, area.GetBottom() + area.GetHeight() / 2);
    world.Frame();
    EXPECT_EQ(FormNames(), "first ");
    EXPECT_EQ(world.Hud().GetModalForm(), nullptr);
}

TEST_F(HudSaveTest, EveryCutOfASavedGuiLoadsAsAFailureAndLeavesAWorkingHud)
{
    const int length = saved.GetLength();
    // Every prefix, from empty up to one byte short, must fail to load; the frames after each load
    // check the HUD still updates after a failure.
    for (int cut = 0; cut < length; ++cut) {
        world.Hud().Clear();
        Core::MemoryFile file(saved.GetData(), cut);
        EXPECT_FALSE(world.Hud().Load(file)) << cut;
        world.Frame();
        world.Frame();
    }
}

TEST_F(HudSaveTest, FlippedBytesNeverBreakTheHud)
{
    const int length = saved.GetLength();
    std::vector<char> bytes(saved.GetData(), saved.GetData() + length);
    // Every fifth byte in turn is flipped with a fixed mask, one at a time, and each damaged copy
    // is loaded. Load's result is not checked, only that the frames after it run; at the end the
    // undamaged bytes must still load.
    for (int at = 0; at < length; at += 5) {
        std::vector<char> damaged = bytes;
        damaged[static_cast<size_t>(at)] = static_cast<char>(damaged[static_cast<size_t>(at)] ^ 0x5A);
        world.Hud().Clear();
        Core::MemoryFile file(damaged.data(), length);
        world.Hud().Load(file);
        world.Frame();
        world.Frame();
    }
    world.Hud().Clear();
    Core::MemoryFile file(bytes.data(), length);
    EXPECT_TRUE(world.Hud().Load(file)) << "the undamaged file still loads";
}

// A GUI saved while a form below no HUD had its text box registered, as
// games saved before wrote it: the text box and its form come back
// belonging to no loaded form, and nothing holds them, so they go with the
// file that brought them, their texts' charge with them.
TEST_F(HudSaveTest, ControlsBelowNoLoadedFormGoWithTheFileThatBroughtThem)
{
    Core::ObjectPtr form(new GUI::Form());
    auto* box = new GUI::TextBox();
    // The text is MaxTextBytes long, so its charge against the text budget is large enough to
    // measure.
    box->SetText(Core::String(Core::MaxTextBytes, 'x'));
    form.GetAs<GUI::Form>()->AddControl(box);
    Core::MemoryFile older;
    // The layout is written by hand: three counts, the registered text box as an object, a zero
    // count, eight null objects, two flag bytes, a number, then the graphics, the cursor manager
    // and a zero vector.
    for (const uint32_t count : {0u, 0u, 1u}) // no forms, none to remove, the text box registered
        Core::File::WriteInt32(older, count);
    older.WriteObject(box);
    Core::File::WriteInt32(older, 0u); // none to destroy
    for (int i = 0; i < 8; ++i)        // the cursor and the shared controls
        older.WriteObject(nullptr);
    Core::File::WriteByte(older, true);
    Core::File::WriteByte(older, false);
    Core::File::WriteInt32(older, 0.0f);
    world.Hud().GetGraphics()->Save(older);
    world.Hud().GetCursorManager()->Save(&older);
    Core::File::WriteVector2D(older, Math::Vector2D(0.0f, 0.0f));
    // Dropping the local reference and clearing the HUD leaves the file as the only source of the
    // text box.
    form.Reset();
    world.Hud().Clear();

    // The budget is read before loading. It must rise while the file is in scope and fall back to
    // this value once the file is destroyed at the closing brace.
    const uint64_t texts = Engine::TextCharge::TextBudgetUsed();
    {
        Core::MemoryFile file(older.GetData(), older.GetLength());
        ASSERT_TRUE(world.Hud().Load(file));
        EXPECT_TRUE(world.Hud().GetRegisteredControls().empty());
        EXPECT_GT(Engine::TextCharge::TextBudgetUsed(), texts) << "the text box was read";
    }
    EXPECT_EQ(Engine::TextCharge::TextBudgetUsed(), texts);
    // A frame after the unowned controls are gone checks the HUD still updates.
    world.Frame();
}

} // namespace
