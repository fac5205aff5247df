// Numbers in a saved GUI that no running game holds, loaded through the
// Game's load: the GUI gallery's list saved, one of its values changed in
// the file, and the file loaded. A value the list's setters would not take
// (not a number, an infinity, a negative first row) fails the load, which
// leaves the running game as it was; a finite value outside its range is
// brought into it as the setter would.
#include "Core_Startup.h"
#include "FakeInputDevices.h"
#include "GameTestSupport.h"
#include "GuiGalleryFactory.h"
#include "Lua_ScriptEngine.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Zorvel_Game.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int WindowWidth = 640;
constexpr int WindowHeight = 480;

using GameTest::fakeNow;
using GameTest::FakeClock;

class SavedGuiValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        fakeNow = 1000.0;
        previousClock_ = Core::SetClockFunction(FakeClock);
        const std::string project = FindProjectResourceRoot();
        ASSERT_FALSE(project.empty()) << "the project's Resources folder was not found";
        // A root of the test's own (saved games go below it) over the
        // project's resources.
        root_ = std::filesystem::path(::testing::TempDir()) / ("zorvel_gui_values_" + std::to_string(getpid()));
        std::filesystem::create_directories(root_);
        std::filesystem::create_directory_symlink(std::filesystem::path(project) / "Resources", root_ / "Resources");
        PAL::SetResourceRoot(root_.c_str());
        Script::InitEngine();
        input_.SetClientArea(0, 0, WindowWidth, WindowHeight);
        input_.MoveCursor(WindowWidth - 1, WindowHeight - 1);
        game_ = CORE_NEW Zorvel::Game(CORE_NEW GuiGalleryFactory(WindowWidth, WindowHeight),
                                      Engine::ApplicationSettings(WindowWidth, WindowHeight), 0);
        Frames(3);
    }

    void TearDown() override
    {
        if (game_.Get() != nullptr)
            game_.GetAs<Zorvel::Game>()->Shutdown();
        game_ = nullptr;
        Script::ShutdownEngine();
        PAL::SetResourceRoot(nullptr);
        if (!root_.empty())
            std::filesystem::remove_all(root_);
        if (previousClock_ != nullptr)
            Core::SetClockFunction(previousClock_);
    }

    Zorvel::Game& Game() { return *game_.GetAs<Zorvel::Game>(); }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Game().Frame();
            fakeNow += 16.0;
        }
    }

    // The gallery's list (the ComboBox holds another one, further down).
    GUI::ListBox* List()
    {
        GUI::HUD* hud = GUI::HUD::Instance();
        GUI::Control* form = hud != nullptr ? hud->GetForm(size_t{0}) : nullptr;
        for (size_t i = 0; form != nullptr && i < form->GetControlsCount(); ++i)
            if (auto* list = dynamic_cast<GUI::ListBox*>(form->GetControl(i)))
                return list;
        return nullptr;
    }

    // Scrolls the list to a row and lets it draw there.
    void ScrollTo(float row)
    {
        GUI::ListBox* list = List();
        ASSERT_NE(list, nullptr);
        list->GetScrollBar()->SetValue(row);
        Frames(2);
    }

    std::vector<char> Saved(const std::string& name)
    {
        Game().RequestSave(name.c_str());
        Frames(1);
        std::ifstream in(root_ / "Saves" / name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void Load(const std::string& name, const std::vector<char>& bytes)
    {
        std::ofstream(root_ / "Saves" / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Game().RequestLoad(name.c_str());
        Frames(3);
    }

    // The one place where a 4-byte field reads first in one file and second
    // in the other (the files differ in that field's value).
    template <class T>
    static size_t FieldAt(const std::vector<char>& a, const std::vector<char>& b, T first, T second)
    {
        size_t found = std::string::npos;
        for (size_t at = 0; at + sizeof(T) <= a.size() && at + sizeof(T) <= b.size(); ++at) {
            T x{}, y{};
            std::memcpy(&x, a.data() + at, sizeof(T));
            std::memcpy(&y, b.data() + at, sizeof(T));
            if (x == first && y == second) {
                EXPECT_EQ(found, std::string::npos) << "the field is not found in one place only";
                found = at;
            }
        }
        return found;
    }

    template <class T>
    static std::vector<char> With(std::vector<char> bytes, size_t at, T value)
    {
        std::memcpy(bytes.data() + at, &value, sizeof(T));
        return bytes;
    }

    FakeInputDevices input_;
    Core::ClockFunction previousClock_ = nullptr;
    std::filesystem::path root_;
    Core::ObjectPtr game_;
};

TEST_F(SavedGuiValues, AListWhoseValuesItsSettersRefuseDoesNotLoad)
{
    ScrollTo(2.0f);
    const std::vector<char> two = Saved("two");
    ScrollTo(4.0f);
    const std::vector<char> four = Saved("four");
    ASSERT_EQ(two.size(), four.size());
    // The list's first row shown (an int) and its scroll bar's value (a float).
    const size_t firstRow = FieldAt<int32_t>(two, four, 2, 4);
    const size_t value = FieldAt<float>(two, four, 2.0f, 4.0f);
    ASSERT_NE(firstRow, std::string::npos);
    ASSERT_NE(value, std::string::npos);

    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"first row INT_MIN", With<int32_t>(four, firstRow, INT_MIN)},
        {"first row -1", With<int32_t>(four, firstRow, -1)},
        {"value NaN", With<float>(four, value, nan)},
        {"value +infinity", With<float>(four, value, infinity)},
        {"value -infinity", With<float>(four, value, -infinity)},
    };
    for (const Case& row : cases) {
        ScrollTo(1.0f); // the state a refused load keeps
        Load("damaged", row.bytes);
        GUI::ListBox* list = List();
        ASSERT_NE(list, nullptr) << row.what;
        EXPECT_EQ(list->GetScrollBar()->GetValue(), 1.0f) << row.what << ": the game is as it was";
        Frames(2); // draws the list, which the refused values would overflow
    }
    // The file itself loads.
    ScrollTo(1.0f);
    Load("whole", four);
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->GetScrollBar()->GetValue(), 4.0f);
}

TEST_F(SavedGuiValues, AListValueOutsideItsRangeLoadsAsItsSetterTakesIt)
{
    ScrollTo(2.0f);
    const std::vector<char> two = Saved("two");
    ScrollTo(4.0f);
    const std::vector<char> four = Saved("four");
    const size_t value = FieldAt<float>(two, four, 2.0f, 4.0f);
    ASSERT_NE(value, std::string::npos);
    const float maximum = List()->GetScrollBar()->GetMaximum();
    ASSERT_GT(maximum, 4.0f - 1e-3f);

    const std::pair<float, float> cases[] = {{-1.0f, 0.0f}, {1e9f, maximum}, {3e38f, maximum}};
    for (const auto& [saved, loaded] : cases) {
        ScrollTo(1.0f);
        Load("out_of_range", With<float>(four, value, saved));
        ASSERT_NE(List(), nullptr) << saved;
        EXPECT_EQ(List()->GetScrollBar()->GetValue(), loaded) << saved;
        Frames(2);
    }
}

} // namespace
