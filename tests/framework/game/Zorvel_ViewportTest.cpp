// Viewports of a running Game (Xvfb): what they draw, and their saved data.
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"
#include "Core_Startup.h"
#include "FakeInputDevices.h"
#include "GameTestSupport.h"
#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "Lua_ScriptEngine.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Renderer_IRenderer.h"
#include "Zorvel_Camera.h"
#include "Zorvel_Game.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Level.h"
#include "Zorvel_LevelFactory.h"
#include "Zorvel_Viewport.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using GameTest::fakeNow;
using GameTest::FakeClock;

// One level, prepared by the test before the first frame.
class OneLevelFactory : public Zorvel::LevelFactory {
public:
    // Every call hands back the one level the fixture built, whatever the index, so the game
    // always runs that level; a name never resolves to an index.
    explicit OneLevelFactory(Zorvel::Level* level) : level_(level) {}
    uint32_t GetLevelsCount() override { return 1; }
    Zorvel::Level* CreateLevel(uint32_t) override { return level_; }
    void Reset() override {}
    bool GetLevelIndexFromName(const Core::String&, uint32_t&) override { return false; }

private:
    Zorvel::Level* level_;
};

// Copies the written bytes out of the memory file, so two saves can be compared with ==.
std::vector<uint8_t> Bytes(const Core::MemoryFile& file)
{
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

constexpr int kWidth = 160;
constexpr int kHeight = 120;

class ViewportGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake clock starts at 1000 and RunThreeFrames moves it by 16 per frame, so frame
        // timing does not depend on the machine.
        fakeNow = 1000.0;
        previousClock_ = Core::SetClockFunction(FakeClock);
        // The folder name carries the process id, so test processes running in parallel get
        // separate resource roots.
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("zorvel_viewport_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(root_);
        PAL::SetResourceRoot(root_.c_str());
        Script::InitEngine();
        level_ = CORE_NEW Zorvel::Level();
        // levelRef_ holds a counted reference to the level for the fixture's whole life, while the
        // factory keeps only the raw pointer.
        levelRef_ = level_;
        game_ = CORE_NEW Zorvel::Game(CORE_NEW OneLevelFactory(level_),
                                      Engine::ApplicationSettings(kWidth, kHeight), 0);
    }

    void TearDown() override
    {
        // Teardown runs SetUp in reverse. The cameras are released and the game is shut down
        // before the level's reference is dropped, and the script engine stops before the resource
        // root and the folder go.
        cameras_.clear();
        game_.GetAs<Zorvel::Game>()->Shutdown();
        game_ = nullptr;
        levelRef_ = nullptr;
        Script::ShutdownEngine();
        PAL::SetResourceRoot(nullptr);
        std::filesystem::remove_all(root_);
        Core::SetClockFunction(previousClock_);
    }

    Zorvel::Game& Game() { return *game_.GetAs<Zorvel::Game>(); }

    Zorvel::Camera* NewCamera()
    {
        auto* camera = CORE_NEW Zorvel::Camera();
        cameras_.emplace_back(camera);
        return camera;
    }

    Zorvel::Viewport* AddViewport(int x, int y, int w, int h, const Math::Color& clear, Zorvel::Camera* camera)
    {
        auto* viewport = CORE_NEW Zorvel::Viewport(x, y, w, h);
        viewport->SetClearColor(clear);
        viewport->SetCamera(camera);
        level_->AddViewport(viewport);
        return viewport;
    }

    // The first frame only starts the level and the second has the first
    // one's zero duration as its step; the third one updates and draws.
    void RunThreeFrames()
    {
        for (int frame = 0; frame < 3; ++frame) {
            Game().Frame();
            fakeNow += 16.0;
        }
    }

    // The back buffer's RGB at (x, y), counted from the bottom-left corner.
    std::vector<int> Pixel(const std::vector<uint8_t>& pixels, int x, int y)
    {
        // Each pixel takes three bytes and each row holds 160 pixels, so (5, 5) starts at (5 * 160
        // + 5) * 3 = 2415.
        const size_t at = (static_cast<size_t>(y) * kWidth + x) * 3;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }

    FakeInputDevices input_;
    Core::ClockFunction previousClock_ = nullptr;
    std::filesystem::path root_;
    Zorvel::Level* level_ = nullptr;
    Core::ObjectPtr levelRef_;
    Core::ObjectPtr game_;
    std::vector<Core::ObjectPtr> cameras_;
};

TEST_F(ViewportGame, EachViewportClearsItsRectangleAndOneWithoutCameraIsUntouched)
{
    level_->SetClearBackBuffer(true);
    level_->SetClearColor(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
    // The bottom-left and bottom-right quarters get cameras; the top half has none.
    AddViewport(0, 0, 80, 60, Math::Color(1.0f, 0.0f, 0.0f, 1.0f), NewCamera());
    AddViewport(80, 0, 80, 60, Math::Color(0.0f, 1.0f, 0.0f, 1.0f), NewCamera());
    AddViewport(0, 60, 160, 60, Math::Color(1.0f, 1.0f, 0.0f, 1.0f), nullptr);

    RunThreeFrames();
    // Rows of 160 x 3 bytes need no padding.
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth * kHeight * 3), 7);
    // The buffer is filled with 7 first, so any bytes that ReadPixels leaves unwritten stand out.
    Game().GetRenderer()->ReadPixels(pixels);

    const std::vector<int> red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    EXPECT_EQ(Pixel(pixels, 5, 5), red);
    // (79, 59) is the red rectangle's last pixel and (80, 0) is the green one's first, so these
    // checks sit right on the rectangles' edges.
    EXPECT_EQ(Pixel(pixels, 79, 59), red);
    EXPECT_EQ(Pixel(pixels, 80, 0), green);
    EXPECT_EQ(Pixel(pixels, 155, 55), green);
    // No camera: the level's own clear colour stays.
    EXPECT_EQ(Pixel(pixels, 10, 60), blue);
    EXPECT_EQ(Pixel(pixels, 150, 110), blue);
}

TEST_F(ViewportGame, TheHudDrawsItsFormsInTheScreenPassOverTheViewports)
{
    AddViewport(0, 0, 160, 120, Math::Color(1.0f, 0.0f, 0.0f, 1.0f), NewCamera());
    // The form's skins come from the project's resources.
    PAL::SetResourceRoot(FindProjectResourceRoot().c_str());
    // The resource root points at the project only while the form is built and added, and is then
    // set back to the test's folder.
    auto* form = new GUI::Form();
    form->SetPosition({0, -150}); // caption from y 74 to 106, client area below
    Game().HUD()->AddForm(form);
    PAL::SetResourceRoot(root_.c_str());

    RunThreeFrames();
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth * kHeight * 3), 7);
    Game().GetRenderer()->ReadPixels(pixels);
    // The active form's caption: the white skin tinted with its colour.
    EXPECT_EQ(Pixel(pixels, 120, 90), (std::vector<int>{2, 106, 254}));
    // Its client area shows the grey picture; above the form the viewport.
    EXPECT_EQ(Pixel(pixels, 120, 40), (std::vector<int>{128, 128, 128}));
    // y 112 lies above the caption's top at 106, so the viewport's red shows there.
    EXPECT_EQ(Pixel(pixels, 120, 112), (std::vector<int>{255, 0, 0}));
}

TEST_F(ViewportGame, SavedViewportsShareTheirCameraAndFindTheBackgroundBelowTheLevelFolder)
{
    // The loaded background is looked for in a folder named after this level.
    level_->SetName("Menu");
    RunThreeFrames();
    Zorvel::Camera* camera = NewCamera();
    Core::ObjectPtr first(CORE_NEW Zorvel::Viewport(1, -2, 30, 40));
    Core::ObjectPtr second(CORE_NEW Zorvel::Viewport(0, 0, 10, 10));
    auto* a = first.GetAs<Zorvel::Viewport>();
    auto* b = second.GetAs<Zorvel::Viewport>();
    a->SetName("main");
    a->SetCamera(camera);
    a->SetClearColor(Math::Color(0.25f, 0.5f, 0.75f, 1.0f));
    // A Windows-style path: only its file name survives loading, placed under Resources/Viewports
    // Backgrounds/ and the level's name.
    a->SetBackground("C:\\Art\\Old Place\\sky.png");
    b->SetCamera(camera);

    Core::MemoryFile file;
    file.WriteObject(a);
    file.WriteObject(b);
    const std::vector<uint8_t> written = Bytes(file);

    // MemoryFile takes the length as an int, hence the cast.
    Core::MemoryFile in(written.data(), static_cast<int>(written.size()));
    Core::ObjectPtr loadedA(in.ReadObjectAs<Zorvel::Viewport>());
    Core::ObjectPtr loadedB(in.ReadObjectAs<Zorvel::Viewport>());
    ASSERT_FALSE(in.HasReadFailed());
    auto* la = loadedA.GetAs<Zorvel::Viewport>();
    auto* lb = loadedB.GetAs<Zorvel::Viewport>();
    ASSERT_TRUE(la != nullptr && lb != nullptr);
    EXPECT_EQ(la->GetName(), "main");
    EXPECT_EQ(la->X(), 1);
    EXPECT_EQ(la->Y(), -2);
    EXPECT_EQ(la->Width(), 30);
    EXPECT_EQ(la->Height(), 40);
    EXPECT_EQ(la->GetClearColor().g, 0.5f);
    // The camera's body was written once: both point to one new camera.
    ASSERT_NE(la->GetCameraObject(), nullptr);
    EXPECT_NE(la->GetCameraObject(), camera);
    EXPECT_EQ(la->GetCameraObject(), lb->GetCameraObject());
    // Takes a counted reference to the loaded camera for the rest of the test.
    Core::ObjectPtr loadedCamera(la->GetCameraObject());

    EXPECT_EQ(la->GetBackground(), (root_ / "Resources" / "Viewports Backgrounds" / "Menu" / "sky.png").string().c_str());
    EXPECT_EQ(lb->GetBackground(), "");

    // Saving the loaded pair again gives the same bytes.
    Core::MemoryFile again;
    again.WriteObject(la);
    again.WriteObject(lb);
    // The second save must match the first byte for byte, even though the loaded background now
    // names a full path under the test's root.
    EXPECT_EQ(Bytes(again), written);
}

TEST_F(ViewportGame, AViewportWhoseCameraIsDeletedHasNoCamera)
{
    RunThreeFrames();
    auto* layer = CORE_NEW Zorvel::Layer(0.0f);
    level_->AddLayer(layer);
    auto* camera = CORE_NEW Zorvel::Camera();
    // The camera lives in the layer, so its destruction goes through the layer during a frame.
    layer->InsertGameObject(camera, false, nullptr);
    Zorvel::Viewport* viewport = AddViewport(0, 0, 80, 60, Math::Color(1.0f, 0.0f, 0.0f, 1.0f), camera);
    RunThreeFrames();
    EXPECT_EQ(viewport->GetCameraObject(), camera);
    // After RequestDestroy the camera stays the viewport's until the following frames, in which
    // the layer drops it.
    camera->RequestDestroy();
    RunThreeFrames(); // the layer drops the camera, then the viewport draws
    EXPECT_EQ(viewport->GetCameraObject(), nullptr);
    Core::MemoryFile file;
    file.WriteObject(viewport);
    // Reloading must succeed with no camera, so a cleared camera is saved as none rather than
    // making the read fail.
    Core::MemoryFile in(file.GetData(), file.GetLength());
    Core::ObjectPtr loaded(in.ReadObjectAs<Zorvel::Viewport>());
    EXPECT_FALSE(in.HasReadFailed());
    ASSERT_NE(loaded.GetAs<Zorvel::Viewport>(), nullptr);
    EXPECT_EQ(loaded.GetAs<Zorvel::Viewport>()->GetCameraObject(), nullptr) << "saved without a camera";
}

TEST_F(ViewportGame, ABackgroundNameThatLeavesItsFolderIsNotLoaded)
{
    // A level named ".." would put the background folder at Resources/Viewports Backgrounds/..,
    // outside Viewports Backgrounds, so loading leaves the background empty.
    level_->SetName("..");
    RunThreeFrames();
    Core::ObjectPtr viewport(CORE_NEW Zorvel::Viewport(0, 0, 10, 10));
    viewport.GetAs<Zorvel::Viewport>()->SetBackground("sky.png");
    Core::MemoryFile file;
    file.WriteObject(viewport.Get());
    const std::vector<uint8_t> written = Bytes(file);
    Core::MemoryFile in(written.data(), static_cast<int>(written.size()));
    Core::ObjectPtr loaded(in.ReadObjectAs<Zorvel::Viewport>());
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_EQ(loaded.GetAs<Zorvel::Viewport>()->GetBackground(), "");
}

TEST_F(ViewportGame, MasterGainIsClampedAndTheWindowKeepsTitleAndIcon)
{
    struct Case { float given; float kept; };
    // Gains are clamped to the range 0 through 10: 12 becomes 10 and -1 becomes 0, while 2.5 and
    // 10 stay as given.
    for (const Case& c : {Case{12.0f, 10.0f}, Case{-1.0f, 0.0f}, Case{2.5f, 2.5f}, Case{10.0f, 10.0f}}) {
        Game().SetMasterGain(c.given);
        EXPECT_EQ(Game().MasterGain(), c.kept) << c.given;
        // The value starts at -1, so a call that writes nothing fails the check.
        ALfloat listenerGain = -1.0f;
        alGetListenerf(AL_GAIN, &listenerGain);
        EXPECT_EQ(listenerGain, c.kept) << "OpenAL's listener has the master gain";
    }
    Game().SetWindowTitle("Nocterra test");
    EXPECT_EQ(Game().GetWindowTitle(), "Nocterra test");
    // The icon path is kept as given, even though no such file exists.
    Game().SetWindowIcon("\\Resources\\missing.ico");
    EXPECT_EQ(Game().GetWindowIcon(), "\\Resources\\missing.ico");
}

TEST(GameNames, ExecutableNameLosesOnlyAnExactExeExtension)
{
    struct Case { const char* name; const char* stripped; };
    // Stripping is case-sensitive and applies only to a trailing ".exe": ".EXE" and "a.exe.bak"
    // stay as they are, and ".exe" alone leaves an empty name.
    for (const Case& c : {Case{"Nocterra.exe", "Nocterra"}, Case{"Nocterra.EXE", "Nocterra.EXE"},
                          Case{"nocterra", "nocterra"}, Case{".exe", ""}, Case{"a.exe.bak", "a.exe.bak"}})
        EXPECT_EQ(Zorvel::Game::StripExeExtension(c.name), c.stripped) << c.name;
    EXPECT_FALSE(Zorvel::Game::ExecutableName().empty());
    // The running test executable's name has no ".exe" ending, so both names are expected to
    // match.
    EXPECT_EQ(Zorvel::Game::ExecutableNameNoExtension(), Zorvel::Game::ExecutableName());
}

} // namespace
