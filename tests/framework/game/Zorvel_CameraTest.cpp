// The framework camera: its scene camera, the sound listener role, its
// saved body and its script class, with the viewport's camera link.
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"
#include "Engine_Camera.h"
#include "Engine_TransformationGroup.h"
#include "Input_KeyCodeTable.h"
#include "Input_Keyboard.h"
#include "Lua_ClassBinding.h"
#include "Lua_Script.h"
#include "Lua_ScriptEngine.h"
#include "Lua_ScriptHandles.h"
#include "PAL_Paths.h"
#include "Zorvel_Camera.h"
#include "Zorvel_Viewport.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <cstdlib>

namespace {

using Zorvel::Camera;

// Every test starts without a listener: release whatever camera a previous
// test left as the listener.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { ClearListener(); }
    void TearDown() override { ClearListener(); }

    // If a listener exists, a temporary probe camera takes the role and is destroyed at the end of
    // the block. Destroying the listener clears the role (see the last step of
    // FirstCameraBecomesListenerAndReleaseClearsIt), so no listener remains afterwards.
    static void ClearListener()
    {
        if (Camera::ActiveListener() != nullptr) {
            Camera probe;
            probe.MakeActiveListener();
        }
    }
};

// Checks that the scene camera carries the FOV, a near plane of 0.1 and a far plane of 10000, and
// hangs under the camera's scene node. SetFOV reaches the scene camera too, and the default FOV is
// 45.
TEST_F(CameraTest, SceneCameraIsAChildOfTheObjectNodeWithItsPlanes)
{
    Camera camera(60.0f);
    Engine::Camera* scene = camera.SceneCamera();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetFOV(), 60.0f);
    EXPECT_EQ(scene->GetNear(), 0.1f);
    EXPECT_EQ(scene->GetFar(), 10000.0f);
    EXPECT_EQ(scene->GetParent(), camera.SceneNode());

    camera.SetFOV(30.0f);
    EXPECT_EQ(camera.GetFOV(), 30.0f);
    EXPECT_EQ(scene->GetFOV(), 30.0f);

    Camera byDefault;
    EXPECT_EQ(byDefault.GetFOV(), 45.0f);
    EXPECT_EQ(byDefault.SceneCamera()->GetFOV(), 45.0f);
}

TEST_F(CameraTest, FirstCameraBecomesListenerAndReleaseClearsIt)
{
    // The first camera is on the heap and held by an ObjectPtr so that Reset can destroy it later.
    // Built while no listener exists, it takes the role, and the second camera does not.
    auto* first = new Camera();
    Core::ObjectPtr holdFirst(first);
    Camera second;
    EXPECT_TRUE(first->IsActiveListener());
    EXPECT_FALSE(second.IsActiveListener());
    EXPECT_EQ(Camera::ActiveListener(), first);

    second.MakeActiveListener();
    EXPECT_TRUE(second.IsActiveListener());
    EXPECT_FALSE(first->IsActiveListener());

    // Releasing the listener leaves the role empty; it does not pass back to the first camera.
    second.Release();
    EXPECT_EQ(Camera::ActiveListener(), nullptr);
    EXPECT_FALSE(first->IsActiveListener());
    EXPECT_FALSE(second.IsActiveListener());

    // A copy of the listener does not take the role.
    first->MakeActiveListener();
    // Create builds a camera with the same FOV, and the original keeps the listener role.
    Core::ObjectPtr copy(first->Create());
    EXPECT_TRUE(first->IsActiveListener());
    EXPECT_EQ(copy.GetAs<Camera>()->GetFOV(), first->GetFOV());

    // Destroying the listener clears it too.
    holdFirst.Reset();
    EXPECT_EQ(Camera::ActiveListener(), nullptr);
}

TEST_F(CameraTest, SaveAndLoadKeepTheFieldOfView)
{
    auto* camera = new Camera(70.0f);
    Core::ObjectPtr hold(camera);
    camera->ChangeName("eye");

    // A GetRemaining of 0 after ReadObject shows the load consumed exactly the bytes the save
    // wrote.
    Core::MemoryFile file;
    file.WriteObject(camera);
    Core::MemoryFile in(file.GetData(), file.GetLength());
    Core::ObjectPtr read(in.ReadObject());
    auto* loaded = read.GetAs<Camera>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetFOV(), 70.0f);
    EXPECT_EQ(loaded->SceneCamera()->GetFOV(), 70.0f);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST_F(CameraTest, ListenerIsSavedAsReferenceAndRestored)
{
    auto* camera = new Camera(50.0f);
    Core::ObjectPtr hold(camera);
    ASSERT_TRUE(camera->IsActiveListener());

    Core::MemoryFile file;
    // Only a reference to the listener is written. Releasing the camera afterwards proves that
    // LoadActiveListener, not leftover state, sets the role again, with FOV 50.
    Camera::SaveActiveListener(file);
    camera->Release();
    ASSERT_EQ(Camera::ActiveListener(), nullptr);

    Core::MemoryFile in(file.GetData(), file.GetLength());
    Camera::LoadActiveListener(in);
    Camera* restored = Camera::ActiveListener();
    ASSERT_NE(restored, nullptr);
    Core::ObjectPtr holdRestored(restored);
    EXPECT_EQ(restored->GetFOV(), 50.0f);

    // A null reference leaves no listener.
    Core::MemoryFile none;
    ASSERT_EQ(Camera::ActiveListener(), restored);
    // Releasing the listener first makes the saved reference a null one.
    restored->Release();
    Camera::SaveActiveListener(none);
    Core::MemoryFile inNone(none.GetData(), none.GetLength());
    // The probe, built while no listener exists, becomes the listener. Loading the null reference
    // must therefore clear an existing listener, not just find none.
    Camera probe;
    Camera::LoadActiveListener(inNone);
    EXPECT_EQ(Camera::ActiveListener(), nullptr);
}

// A keyboard whose held keys the test chooses.
class HeldKeys : public Input::Keyboard {
public:
    // The test fills this set. IsPressed and AnyKey answer from it; every other query reports
    // nothing.
    std::set<int> held;
    void Update() override {}
    bool IsPressed(int keyCode) const override { return held.count(keyCode) != 0; }
    bool IsTriggered(int) const override { return false; }
    bool IsDown(int) const override { return false; }
    bool IsUp(int) const override { return false; }
    bool AnyKey() const override { return !held.empty(); }
    bool GetPressed(int&) const override { return false; }
    bool GetTriggered(int&) const override { return false; }
    char GetKeyAsChar(int) const override { return 0; }
    void Reset() override {}
    void EndWait() override {}
    void SetNetworkState(const void*, unsigned) override {}
    void GetNetworkState(const void*& data, unsigned& size) override { data = nullptr; size = 0; }
    bool GetFrameInput(std::vector<unsigned char>&, std::vector<Input::KeyState>&) override { return false; }
    void SetFrameInput(const std::vector<unsigned char>&, const std::vector<Input::KeyState>&) override {}
    void SetReplayStopKey(int) override {}
    int GetReplayStopKey() const override { return 0; }
};

TEST_F(CameraTest, FreeCameraMovesAndTurnsWithHeldKeys)
{
    constexpr int Up = 33;
    constexpr int Right = 34;
    // R is the letter key LetterA + 17. One call with R held zeroes the camera's move before the
    // Up steps start.
    const int r = Input::KeyCode::LetterA + ('R' - 'A');
    HeldKeys keys;
    Input::Keyboard* previous = Input::Keyboard::GetInstance();
    Input::Keyboard::SetInstance(&keys);
    Camera camera;
    const Math::Matrix4x4* m = &camera.SceneNode()->GetLocalTransform();

    keys.held = {r};
    camera.MoveFromKeyboard();
    keys.held = {Up};
    // Ten calls with Up held move the translation (m[12], m[13], m[14]) to z = -40, which is 4
    // units along -z per call, with x and y unchanged.
    for (int i = 0; i < 10; ++i)
        camera.MoveFromKeyboard();
    EXPECT_EQ(m->m[12], 0.0f);
    EXPECT_EQ(m->m[13], 0.0f);
    EXPECT_EQ(m->m[14], -40.0f);

    // A turn shows from the next call on; R resets the move at once.
    keys.held = {Right, r};
    camera.MoveFromKeyboard();
    EXPECT_EQ(m->m[14], 0.0f);
    EXPECT_EQ(m->m[0], 1.0f);
    keys.held = {Right};
    camera.MoveFromKeyboard();
    const Math::Matrix4x4 afterFirstTurn = *m;
    EXPECT_EQ(afterFirstTurn.m[0], 1.0f) << "the reset removed the turn";
    camera.MoveFromKeyboard();
    EXPECT_NEAR(m->m[0], std::cos(4.0 * 3.14159265358979 / 180.0), 1e-5);
    keys.held.clear();
    camera.MoveFromKeyboard();
    EXPECT_NEAR(m->m[0], std::cos(8.0 * 3.14159265358979 / 180.0), 1e-5);

    // Puts back the keyboard instance that was in place before the test.
    Input::Keyboard::SetInstance(previous);
}

class CameraScript : public CameraTest {
protected:
    // Each test gets a fresh engine with Camera and Viewport registered. TearDown shuts the engine
    // down before the base class clears the listener.
    void SetUp() override
    {
        CameraTest::SetUp();
        Script::InitEngine();
        main_ = Script::MainState();
        Script::ClassBinding<Camera>::Register(main_);
        Script::ClassBinding<Zorvel::Viewport>::Register(main_);
    }
    void TearDown() override
    {
        Script::ShutdownEngine();
        CameraTest::TearDown();
    }
    void DoMain(const std::string& code)
    {
        // On a Lua error, the code and Lua's message are reported and the stack is emptied, so
        // later calls start from an empty stack.
        if (luaL_dostring(main_, code.c_str()) != 0) {
            ADD_FAILURE() << code << ": " << lua_tostring(main_, -1);
            lua_settop(main_, 0);
        }
    }
    // The object a main-state global holds; the test owns it from then on.
    template <typename T>
    std::unique_ptr<T> TakeGlobal(const char* name)
    {
        lua_getglobal(main_, name);
        // dynamic_cast yields null when the global holds no T, so the returned pointer is empty.
        auto* object = dynamic_cast<T*>(Script::ToCoreObject(main_, -1));
        lua_pop(main_, 1);
        return std::unique_ptr<T>(object);
    }
    std::string MainString(const char* code)
    {
        // Lua's tostring makes booleans "true" or "false", nil "nil", and 30 "30".
        DoMain(std::string("result = tostring(") + code + ")");
        lua_getglobal(main_, "result");
        std::string value = lua_tostring(main_, -1);
        lua_pop(main_, 1);
        return value;
    }
    lua_State* main_ = nullptr;
};

TEST_F(CameraScript, ConstructorAndFieldOfViewMethods)
{
    // Both call forms construct a camera. Being made first, a becomes the listener and b does not.
    DoMain("a = Camera.new() b = Camera:new(60)");
    auto a = TakeGlobal<Camera>("a");
    auto b = TakeGlobal<Camera>("b");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->IsScripted());
    EXPECT_EQ(a->GetFOV(), 45.0f);
    EXPECT_EQ(b->GetFOV(), 60.0f);

    EXPECT_EQ(MainString("a:IsActiveListener()"), "true");
    EXPECT_EQ(MainString("b:IsActiveListener()"), "false");
    DoMain("b:MakeActiveListener()");
    EXPECT_TRUE(b->IsActiveListener());

    // SetFOV with no argument leaves the FOV at 30. A string argument raises an error, both for
    // SetFOV and for new, and settop then drops the error message.
    DoMain("b:SetFOV(30) b:SetFOV()");
    EXPECT_EQ(MainString("b:GetFOV()"), "30");
    EXPECT_EQ(b->SceneCamera()->GetFOV(), 30.0f);
    EXPECT_NE(luaL_dostring(main_, "b:SetFOV('wide')"), 0);
    lua_settop(main_, 0);
    EXPECT_NE(luaL_dostring(main_, "c = Camera:new('wide')"), 0);
    lua_settop(main_, 0);

    // Inherited game object methods work on the camera.
    DoMain("a:SetPositionX(12)");
    EXPECT_EQ(MainString("a:GetPositionX()"), "12");
}

TEST_F(CameraScript, CloneIsACameraThatIsNotTheListener)
{
    // The clone copies FOV 80 but not the listener role, which stays with a.
    DoMain("a = Camera:new(80) copy = a:Clone()");
    auto a = TakeGlobal<Camera>("a");
    auto copy = TakeGlobal<Camera>("copy");
    ASSERT_TRUE(a && copy);
    EXPECT_NE(a.get(), copy.get());
    EXPECT_EQ(MainString("copy:GetFOV()"), "80");
    EXPECT_EQ(MainString("copy:IsActiveListener()"), "false");
    EXPECT_TRUE(a->IsActiveListener());
}

TEST_F(CameraScript, CloneOfScriptedCameraRunsTheScriptOnTheCopy)
{
    // mkdtemp gives a unique folder. The script records self:GetID(), so finding the copy's Id in
    // the copy's script thread shows the clone ran the script with self bound to the copy.
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvel-camera-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    const std::filesystem::path file = std::filesystem::path(folder) / "Resources" / "Scripts" / "Eye.lua";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "runs = (runs or 0) + 1 seenId = self:GetID()\n";
    PAL::SetResourceRoot(folder.c_str());

    DoMain("a = Camera:new(80) a:SetScript('Eye.lua') a:RunScript() copy = a:Clone()");
    auto a = TakeGlobal<Camera>("a");
    auto copy = TakeGlobal<Camera>("copy");
    ASSERT_TRUE(a && copy);
    ASSERT_NE(copy->GetScript(), nullptr);
    lua_State* thread = copy->GetScript()->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, "seenId");
    EXPECT_EQ(lua_tonumber(thread, -1), static_cast<double>(copy->Id()));
    lua_pop(thread, 1);

    // The objects are destroyed before the resource root is reset and the folder removed.
    a.reset();
    copy.reset();
    PAL::SetResourceRoot(nullptr);
    std::filesystem::remove_all(folder);
}

TEST_F(CameraScript, ViewportShowsTheCameraItIsGiven)
{
    // SetCamera(5) leaves the camera as it was, which is why same is still true. Before any
    // SetCamera, GetCamera returns nil.
    DoMain("v = Viewport.new() none = v:GetCamera() c = Camera.new() v:SetCamera(c) v:SetCamera(5) "
           "same = v:GetCamera():GetID() == c:GetID() other = Viewport.new()");
    auto viewport = TakeGlobal<Zorvel::Viewport>("v");
    auto camera = TakeGlobal<Camera>("c");
    auto other = TakeGlobal<Zorvel::Viewport>("other");
    ASSERT_TRUE(viewport && camera && other);
    EXPECT_EQ(viewport->GetCameraObject(), camera.get());
    EXPECT_EQ(MainString("none"), "nil");
    EXPECT_EQ(MainString("same"), "true");

    // Anything other than a camera is not taken.
    DoMain("v:SetCamera(other)");
    EXPECT_EQ(viewport->GetCameraObject(), camera.get());
}

} // namespace
