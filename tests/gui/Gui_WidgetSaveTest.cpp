// Every widget saved with the HUD and loaded back: the same state, the same
// bytes when saved again, a picture path that leaves the resource folders
// dropped, and skins and cursors saved relative to the resource root.
#include "Core_MemoryFile.h"
#include "Gui_Button.h"
#include "Gui_CheckBox.h"
#include "Gui_Cursor.h"
#include "Gui_GuiImage.h"
#include "Gui_Form.h"
#include "Gui_GroupBox.h"
#include "Gui_ListBox.h"
#include "Gui_Paths.h"
#include "Gui_PictureBox.h"
#include "Gui_ProgressBar.h"
#include "Gui_RadioButton.h"
#include "Gui_ScrollBar.h"
#include "GuiTestSupport.h"
#include "ProjectResources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <class T>
T* Named(GUI::Control* form, const char* name)
{
    // dynamic_cast gives null when the named control is of another type, so the ASSERT_NE checks
    // catch a wrong type.
    return dynamic_cast<T*>(form->GetControl(Core::String(name)));
}

template <class T>
T* Add(GUI::Form* form, T* control, const char* name, float y)
{
    // Names the control and places it at x 10 and the given y. It returns the typed pointer, so a
    // setter can be chained on.
    control->SetName(name);
    control->SetPosition({10, y});
    form->AddControl(control);
    return control;
}

std::string Bytes(const Core::MemoryFile& file)
{
    // Copies exactly GetLength bytes into a string, for exact comparison and for substring search.
    return std::string(file.GetData(), file.GetData() + file.GetLength());
}

TEST(WidgetSave, EveryWidgetComesBackAsItWasSaved)
{
    GuiTest::World world;
    auto* form = new GUI::Form();
    form->SetName("widgets");
    form->SetControlSize({400, 600});
    auto* list = Add(form, new GUI::ListBox(), "list", 10);
    list->SetControlSize({120, 3 * list->GetItemHeight()});
    for (const char* name : {"a", "b", "c", "d", "e"})
        list->AddItem(new GUI::ListItem(name, form));
    list->GetScrollBar()->SetValue(2);
    auto* bar = Add(form, new GUI::ScrollBar(1), "bar", 100);
    bar->SetValue(30);
    Add(form, new GUI::ProgressBar(), "progress", 200)->SetValue(60);
    Add(form, new GUI::CheckBox(), "check", 300)->SetChecked(true);
    Add(form, new GUI::RadioButton(), "radio", 320);
    auto* picture = Add(form, new GUI::PictureBox(), "picture", 340);
    picture->SetPicture(GUI::GetImagePathFromName("Gray.png"));
    picture->SetShowOnlyPicture(true);
    auto* group = Add(form, new GUI::GroupBox(), "group", 420);
    group->AddControl(new GUI::CheckBox());
    world.Hud().AddForm(form);
    // Two frames run before saving; the radio button is checked by the first update.
    world.Frame();
    world.Frame();

    Core::MemoryFile saved;
    world.Hud().Save(saved);
    const Core::ObjectPtr keep(form); // its textures stay cached
    // Clear removes the forms. Loading then reads from a fresh MemoryFile built over the same
    // saved bytes.
    world.Hud().Clear();
    Core::MemoryFile file(saved.GetData(), saved.GetLength());
    ASSERT_TRUE(world.Hud().Load(file));
    GUI::Control* loaded = world.Hud().GetForm("widgets");
    ASSERT_NE(loaded, nullptr);
    // The loaded form is a new object, not the original.
    ASSERT_NE(loaded, form);

    auto* loadedList = Named<GUI::ListBox>(loaded, "list");
    ASSERT_NE(loadedList, nullptr);
    ASSERT_EQ(loadedList->GetItemsCount(), 5u);
    EXPECT_EQ(loadedList->GetItem(4)->GetName(), "e");
    EXPECT_EQ(loadedList->GetSelectedData(), loaded) << "the item's object is the loaded form";
    ASSERT_NE(loadedList->GetScrollBar(), nullptr);
    EXPECT_EQ(loadedList->GetScrollBar()->GetParent(), loadedList);
    EXPECT_FLOAT_EQ(loadedList->GetScrollBar()->GetValue(), 2);
    EXPECT_FLOAT_EQ(Named<GUI::ScrollBar>(loaded, "bar")->GetValue(), 30);
    EXPECT_EQ(Named<GUI::ScrollBar>(loaded, "bar")->GetOrientation(), 1);
    EXPECT_FLOAT_EQ(Named<GUI::ProgressBar>(loaded, "progress")->GetValue(), 60);
    EXPECT_EQ(Named<GUI::ProgressBar>(loaded, "progress")->GetBlockCount(), 4u);
    EXPECT_TRUE(Named<GUI::CheckBox>(loaded, "check")->GetChecked());
    EXPECT_TRUE(Named<GUI::RadioButton>(loaded, "radio")->GetChecked()) << "checked by the first update";
    auto* loadedPicture = Named<GUI::PictureBox>(loaded, "picture");
    EXPECT_EQ(loadedPicture->GetPicture(), GUI::GetImagePathFromName("Gray.png"));
    EXPECT_TRUE(loadedPicture->GetShowOnlyPicture());
    EXPECT_TRUE(loadedPicture->GetPictureTexture());
    EXPECT_EQ(Named<GUI::GroupBox>(loaded, "group")->GetControlsCount(), 1u);

    Core::MemoryFile again;
    world.Hud().Save(again);
    // Saving the loaded HUD again gives identical bytes, so the round trip neither loses nor adds
    // anything.
    EXPECT_EQ(Bytes(again), Bytes(saved));
    world.Frame(); // the loaded widgets update and draw
}

TEST(WidgetSave, APicturePathOutsideTheResourcesIsDropped)
{
    GuiTest::World world;
    auto* form = new GUI::Form();
    form->SetName("form");
    // The picture is given a path outside the resource folders. After the round trip it is empty
    // and has no texture.
    Add(form, new GUI::PictureBox(), "picture", 10)->SetPicture("/nonexistent/outside.png");
    world.Hud().AddForm(form);
    world.Frame();
    Core::MemoryFile saved;
    world.Hud().Save(saved);
    world.Hud().Clear();
    Core::MemoryFile file(saved.GetData(), saved.GetLength());
    ASSERT_TRUE(world.Hud().Load(file));
    auto* picture = Named<GUI::PictureBox>(world.Hud().GetForm("form"), "picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetPicture(), "");
    EXPECT_FALSE(picture->GetPictureTexture());
}

// A saved game names its skins and cursors from the resource root on, so it
// holds nothing of the folder the game was installed in.
TEST(WidgetSave, SkinsAndCursorsAreSavedRelativeToTheResourceRoot)
{
    GuiTest::World world;
    auto* form = new GUI::Form();
    form->SetName("form");
    Add(form, new GUI::Button(), "button", 10);
    world.Hud().AddForm(form);
    world.Frame();
    Core::MemoryFile saved;
    world.Hud().Save(saved);
    const std::string bytes = Bytes(saved);
    const std::string root = FindProjectResourceRoot();
    // The failure message shows up to 120 bytes from the point where the root was found.
    EXPECT_EQ(bytes.find(root), std::string::npos) << "the installation's folder is not saved: "
                                                    << bytes.substr(std::min(bytes.find(root), bytes.size()), 120);
    // The paths are stored with backslashes, starting from the Resources folder.
    EXPECT_NE(bytes.find("\\Resources\\Skins\\DefaultButtonSkin\\DefaultButtonSkin"), std::string::npos);
    EXPECT_NE(bytes.find("\\Resources\\Cursors\\Arrow.png"), std::string::npos);

    world.Hud().Clear();
    Core::MemoryFile file(saved.GetData(), saved.GetLength());
    ASSERT_TRUE(world.Hud().Load(file));
    auto* button = Named<GUI::Button>(world.Hud().GetForm("form"), "button");
    ASSERT_NE(button, nullptr);
    const auto* image = button->GetSkinImage().GetAs<GUI::GuiImage>();
    ASSERT_NE(image, nullptr);
    // Once loaded back, the stored names resolve to this installation's paths.
    EXPECT_EQ(image->GetName(), GUI::GetSkinPathFromName("DefaultButtonSkin"));
    const auto* cursor = button->GetCursor().GetAs<GUI::Cursor>();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetImagePath(), GUI::GetCursorPathFromName("Arrow.png"));
}

// Games saved before held the absolute paths of the installation that saved
// them: the skin and the cursor are found in this installation's folders.
TEST(WidgetSave, SkinsAndCursorsOfOlderSavesWithAbsolutePathsAreFoundHere)
{
    GuiTest::World world;
    const std::string old = "/old/install/Resources";

    // A 75 x 25 skin is saved in the current format to learn how its name is laid out in bytes.
    GUI::GuiImage skin(GUI::GetSkinPathFromName("DefaultButtonSkin"), 75, 25);
    Core::MemoryFile current;
    skin.Save(&current);
    Core::MemoryFile rest(current.GetData(), current.GetLength());
    Core::String savedName;
    // The first field read back is the skin's name.
    Core::File::ReadString(rest, savedName);
    EXPECT_EQ(savedName, "\\Resources\\Skins\\DefaultButtonSkin\\DefaultButtonSkin");
    Core::MemoryFile olderSkin;
    Core::File::WriteString(olderSkin, Core::String((old + "/Skins/DefaultButtonSkin/DefaultButtonSkin").c_str()));
    // The name field is taken as 4 bytes ahead of its characters plus the characters themselves,
    // so a 10-character name spans 14 bytes.
    const size_t nameBytes = 4 + savedName.size();
    // The older stream is the absolute name followed by the rest of the current bytes, unchanged.
    olderSkin.Write(current.GetData() + nameBytes, static_cast<int>(current.GetLength() - nameBytes));
    // Loads into an image built with an empty name and a different size, so its name and frame
    // count can only come from the stream.
    GUI::GuiImage loadedSkin("", 32, 32);
    loadedSkin.Load(&olderSkin);
    EXPECT_EQ(loadedSkin.GetName(), GUI::GetSkinPathFromName("DefaultButtonSkin"));
    EXPECT_EQ(loadedSkin.GetFrameCount(), skin.GetFrameCount());

    Core::MemoryFile olderCursor;
    // The cursor stream is written as a hot spot followed by an absolute image path.
    Core::File::WriteVector2D(olderCursor, Math::Vector2D(0.0f, 32.0f));
    Core::File::WriteString(olderCursor, Core::String((old + "/Cursors/Arrow.png").c_str()));
    GUI::Cursor loadedCursor("");
    loadedCursor.Load(&olderCursor);
    EXPECT_EQ(loadedCursor.GetImagePath(), GUI::GetCursorPathFromName("Arrow.png"));
    // The hot spot's y is read back as 32, next to the path that was mapped into this
    // installation.
    EXPECT_FLOAT_EQ(loadedCursor.GetHotSpot().y, 32.0f);
}

} // namespace
