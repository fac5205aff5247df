// The text editor driven by injected input: multi-line typing, Enter and
// Backspace, the scroll bars following the text and the caret, and text
// files read into it.
#include "Gui_Caret.h"
#include "Gui_Form.h"
#include "Gui_ScrollBar.h"
#include "Gui_TextEdit.h"
#include "GuiTestSupport.h"

#include "Core_MemoryFile.h"
#include "Engine_BitmapFont.h"
#include "Gui_Paths.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// These are virtual-key codes for Backspace, Tab and Enter, which Press sends for '\b', '\t' and
// '\n'.
constexpr int VkBackspace = 8;
constexpr int VkTab = 9;
constexpr int VkReturn = 13;

class TextEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 200 by 120 editor sits in a form at (100, 100). The scroll bar tests below subtract
        // 16 from both of these sizes.
        form = new GUI::Form();
        form->SetPosition({100, 100});
        form->SetControlSize({500, 400});
        edit = new GUI::TextEdit();
        edit->SetPosition({10, 10});
        edit->SetControlSize({200, 120});
        form->AddControl(edit);
        world.Hud().AddForm(form);
        world.Frame();
        lineHeight = edit->GetFont()->GetLineHeight();
    }

    void Focus()
    {
        const GUI::NRectangle& area = edit->GetRectangle();
        // With y growing upwards, GetTop - 10 lies just inside the editor's top edge, 40 pixels in
        // from the left.
        world.ClickAt(area.GetLeft() + 40, area.GetTop() - 10);
        world.Frame();
    }

    std::string Text() const { return std::string(edit->GetText().c_str()); }

    // Presses each key for one frame (letters as typed, '\n' Enter, '\b'
    // Backspace, '\t' Tab) and writes down the text after each press.
    Log Press(const std::string& keys)
    {
        Log log;
        for (const char c : keys) {
            // Characters other than the three control characters map by the 'a'-to-'A' offset, so
            // only lower-case letters give their key codes.
            const int vk = c == '\n' ? VkReturn : c == '\b' ? VkBackspace : c == '\t' ? VkTab : c - 'a' + 'A';
            world.Key(vk, true);
            world.Frame();
            world.Key(vk, false);
            world.Frame();
            // Each entry is written as text|current line, recorded after the release frame.
            log.push_back(Text() + "|" + std::to_string(edit->GetTextBreaker().GetCurrentLine()));
        }
        return log;
    }

    GuiTest::World world;
    GUI::Form* form = nullptr;
    GUI::TextEdit* edit = nullptr;
    float lineHeight = 0.0f;
};

TEST_F(TextEditTest, TypingEnterAndBackspaceEditTheLines)
{
    Focus();
    ASSERT_TRUE(edit->IsFocusedControl());
    EXPECT_EQ(Press("ab\nc\b\b\ta"),
              (Log{"a|0", "ab|0", "ab\n|1", "ab\nc|1", "ab\n|1", "ab|0", "ab\t|0", "ab\ta|0"}))
        << "Backspace on an empty line returns to the end of the one above; Tab types a tab";
}

TEST_F(TextEditTest, EnterInTheMiddleBreaksTheLineWhereTheCaretIs)
{
    Focus();
    edit->SetText("one\ntwo\nthree");
    EXPECT_EQ(Press("\nx"), (Log{"one\n\ntwo\nthree|1", "one\nx\ntwo\nthree|1"}));
    // A shorter text brings the current line back into it.
    edit->SetText("solo");
    EXPECT_EQ(Press("s"), (Log{"solos|0"}));
}

TEST_F(TextEditTest, ScrollBarsFollowTheTextAndTheCaret)
{
    GUI::ScrollBar* horizontal = edit->GetHorizontalScrollBar();
    GUI::ScrollBar* vertical = edit->GetVerticalScrollBar();
    edit->SetText("short");
    EXPECT_FALSE(horizontal->IsEnabled());
    EXPECT_FALSE(vertical->IsEnabled());
    EXPECT_TRUE(horizontal->GetOwnVisible() && vertical->GetOwnVisible()) << "the bars stay visible";

    const std::string wide(40, 'm');
    edit->SetText(wide.c_str());
    ASSERT_TRUE(horizontal->IsEnabled());
    // The horizontal range is the widest line minus the editor width less 16.
    EXPECT_FLOAT_EQ(horizontal->GetMaximum(), edit->GetTextBreaker().GetMaxLineWidth() - (200 - 16));

    // Typing line after line scrolls the view down with the caret.
    edit->SetText("");
    Focus();
    const int lines = 20;
    for (int i = 0; i < lines; ++i)
        Press("a\n");
    ASSERT_TRUE(vertical->IsEnabled());
    // Twenty presses of "a" and Enter give 21 lines, and the vertical range is their height minus
    // the editor height less 16.
    EXPECT_FLOAT_EQ(vertical->GetMaximum(), lineHeight * (lines + 1) - (120 - 16));
    const GUI::Caret* caret = edit->GetCaret();
    EXPECT_GT(vertical->GetValue(), 0.0f);
    // The caret's bottom y must be no lower than the clip's bottom and its top no higher than the
    // clip's top, each with one pixel of slack.
    EXPECT_GE(caret->GetPosition().y, caret->GetClip().GetBottom() - 1) << "the caret's line is in view";
    EXPECT_LE(caret->GetPosition().y + lineHeight, caret->GetClip().GetTop() + 1);

    // Typing a long line scrolls the view right; Backspace brings it back.
    Press("mmmmmmmmmmmmmmmmmmmmmmmmmmmmmm");
    EXPECT_GT(horizontal->GetValue(), 0.0f);
    EXPECT_LE(caret->GetPosition().x, caret->GetClip().GetRight());
    Press(std::string(30, '\b'));
    EXPECT_EQ(horizontal->GetValue(), 0.0f);
}

TEST_F(TextEditTest, AnUnfocusedEditorIgnoresKeys)
{
    edit->SetText("kept");
    world.Hud().SetFocusedControl(nullptr);
    Press("ab\n");
    EXPECT_EQ(Text(), "kept");
    const float timer = edit->GetCaret()->GetBlinkTimer();
    for (int i = 0; i < 3; ++i)
        world.FrameAndRender(0.1f);
    EXPECT_EQ(edit->GetCaret()->GetBlinkTimer(), timer) << "the caret is neither advanced nor drawn";
}

// Scripts are the game's own code: the editor reads the path it is given,
// from any folder and in the engine's path form, but never a folder or a
// device, and only up to its limit.
TEST_F(TextEditTest, TextFilesAreReadFromTheGivenPathAndOnlyUpToTheLimit)
{
    namespace fs = std::filesystem;
    // The process id makes the folder name unique to this run. The resource root is pointed at it
    // so that GetFormsPath resolves inside it.
    const fs::path root = fs::temp_directory_path() / ("gui_textedit_" + std::to_string(::getpid()));
    fs::create_directories(root / "Resources" / "Forms");
    fs::create_directories(root / "Notes");
    const auto write = [](const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    write(root / "Resources" / "Forms" / "three.txt", "one\r\ntwo\r\nthree");
    // big.txt is 10 bytes over the limit; its read result is checked after the table.
    write(root / "Resources" / "Forms" / "big.txt", std::string(GUI::TextEdit::MaxFileSize + 10, 'a'));
    // A two-byte character across the limit, and nothing but line feeds.
    write(root / "Resources" / "Forms" / "split.txt", std::string(GUI::TextEdit::MaxFileSize - 1, 'a') + "\xC3\xA9z");
    write(root / "Resources" / "Forms" / "feeds.txt", std::string(GUI::TextEdit::MaxFileSize + 10, '\n'));
    write(root / "outside.txt", "outside");
    write(root / "Notes" / "notes.txt", "notes");
    write(root / "Resources" / "Forms" / "empty.txt", "");
    PAL::SetResourceRoot(root.c_str());
    const std::string forms = GUI::GetFormsPath().c_str();

    // "before" shows which failed reads leave the previous text in place.
    edit->SetText("before");
    struct Case { std::string path; bool read; std::string text; };
    // Missing files, folders and the device are refused with the text kept. Paths outside the
    // forms folder, with "..", or with backslashes are read. CRLF becomes LF. A character split by
    // the limit is dropped along with what follows it.
    const Case cases[] = {
        {forms + "/missing.txt", false, "before"},
        {forms, false, "before"},
        {"/dev/zero", false, "before"},
        {(root / "outside.txt").string(), true, "outside"},
        {forms + "/../../Notes/notes.txt", true, "notes"},
        {root.string() + "\\Resources\\Forms\\three.txt", true, "one\ntwo\nthree"},
        {root.string() + "\\Notes", false, "one\ntwo\nthree"},
        {forms + "/empty.txt", true, ""},
        {forms + "/split.txt", true, std::string(GUI::TextEdit::MaxFileSize - 1, 'a')},
        {forms + "/feeds.txt", true, std::string(GUI::TextEdit::MaxFileSize, '\n')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edit->SetTextFromFile(c.path.c_str()), c.read) << c.path;
        EXPECT_EQ(Text(), c.text) << c.path;
    }
    EXPECT_TRUE(edit->SetTextFromFile((forms + "/big.txt").c_str()));
    EXPECT_EQ(edit->GetText().size(), GUI::TextEdit::MaxFileSize);

    // Restores the project's resource root so later tests resolve their paths as before, then
    // deletes the temporary tree.
    PAL::SetResourceRoot(FindProjectResourceRoot().c_str());
    fs::remove_all(root);
}

TEST_F(TextEditTest, SavedEditorLoadsBackToTheSameBytes)
{
    form->SetName("form");
    edit->SetName("edit");
    Focus();
    Press("ab\ncd");
    Core::MemoryFile saved;
    world.Hud().Save(saved);
    const std::vector<Core::ObjectPtr> kept = world.Hud().GetForms();
    world.Hud().Clear();
    Core::MemoryFile file(saved.GetData(), saved.GetLength());
    ASSERT_TRUE(world.Hud().Load(file));
    // dynamic_cast yields null if the loaded control is not a TextEdit, and the assertion stops
    // the test there.
    auto* loaded = dynamic_cast<GUI::TextEdit*>(world.Hud().GetForm("form")->GetControl("edit"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetText(), "ab\ncd");
    // The current line is restored from the save as well as the text.
    EXPECT_EQ(loaded->GetTextBreaker().GetCurrentLine(), 1u);
    Core::MemoryFile again;
    world.Hud().Save(again);
    EXPECT_EQ(std::string(again.GetData(), again.GetData() + again.GetLength()),
              std::string(saved.GetData(), saved.GetData() + saved.GetLength()));
    // As in the text box test, about 40 truncated copies must each fail to load, with a frame and
    // render after each.
    for (int cut = 0; cut < saved.GetLength(); cut += std::max(1, saved.GetLength() / 40)) {
        world.Hud().Clear();
        Core::MemoryFile part(saved.GetData(), cut);
        EXPECT_FALSE(world.Hud().Load(part)) << cut;
        world.FrameAndRender();
    }
}

} // namespace
