// Levels with layers inside a running Game (Xvfb): the scene graph, the
// frame's passes, the sound listener's depth, the Game's grid aid and the
// "Level" and "Layer" script methods, driven from the main script state.
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionLayer.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"
#include "Core_Startup.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "FakeInputDevices.h"
#include "GameTestSupport.h"
#include "Lua_ClassBinding.h"
#include "Lua_LibraryScripts.h"
#include "Lua_ScriptEngine.h"
#include "Math_Circle2D.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Sound_Engine.h"
#include "Zorvel_Camera.h"
#include "Zorvel_Game.h"
#include "Zorvel_GameObject.h"
#include "WavFile.h"
#include "Zorvel_Jukebox.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Level.h"
#include "Zorvel_LevelFactory.h"
#include "Zorvel_Line.h"
#include "Zorvel_Viewport.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>

namespace {

using Zorvel::GameObject;
using Zorvel::Layer;
using Zorvel::Level;

using GameTest::fakeNow;
using GameTest::FakeClock;

// Gives the Game a single level that starts empty, so each test builds its own layers; no level
// name resolves to an index because GetLevelIndexFromName always returns false.
class PlainFactory : public Zorvel::LevelFactory {
public:
    uint32_t GetLevelsCount() override { return 1; }
    Level* CreateLevel(uint32_t) override { return CORE_NEW Level(); }
    void Reset() override {}
    bool GetLevelIndexFromName(const Core::String&, uint32_t&) override { return false; }
};

class LevelLayers : public ::testing::Test {
protected:
    // The steps run in dependency order: the clock and script engine come first, then the resource
    // root, then the class bindings. The Game and its level are built last and exposed to scripts
    // as the global "level".
    void SetUp() override
    {
        // The fake time is set before the clock is swapped, so the first read already gives 1000
        // ms. The previous clock function is kept so TearDown can put it back.
        fakeNow = 1000.0;
        previousClock_ = Core::SetClockFunction(FakeClock);
        Script::InitEngine();
        const std::string root = FindProjectResourceRoot();
        // If no resource root is found, this ends SetUp before game_ is created; TearDown allows
        // for that.
        ASSERT_FALSE(root.empty());
        PAL::SetResourceRoot(root.c_str());
        main_ = Script::MainState();
        // Binding these classes is what makes GameObject.new, Layer:new, Viewport.new and
        // JukeBox:new resolve in the test scripts.
        Script::RunLibraryScripts(main_);
        Script::ClassBinding<GameObject>::Register(main_);
        Script::ClassBinding<Level>::Register(main_);
        Script::ClassBinding<Layer>::Register(main_);
        Script::ClassBinding<Zorvel::Viewport>::Register(main_);
        Script::ClassBinding<Zorvel::JukeBox>::Register(main_);
        game_ = CORE_NEW Zorvel::Game(CORE_NEW PlainFactory(), Engine::ApplicationSettings(160, 120), 0);
        Frame(); // creates and starts the level
        Frame();
        // The level is only checked after both frames have run.
        ASSERT_NE(level(), nullptr);
        // Every script run through DoMain, FailMain or Number reaches the level through this
        // global.
        level()->PushToScript(main_);
        lua_setglobal(main_, "level");
    }

    void TearDown() override
    {
        // game_ is still null when SetUp stopped at the resource-root assertion, so Shutdown is
        // skipped in that case.
        if (game_.Get() != nullptr)
            game()->Shutdown();
        game_ = nullptr;
        // The script engine is shut down only after the Game is gone. The clock is restored last
        // because Shutdown may still read the time.
        Script::ShutdownEngine();
        PAL::SetResourceRoot(nullptr);
        Core::SetClockFunction(previousClock_);
    }

    Zorvel::Game* game() const { return game_.GetAs<Zorvel::Game>(); }
    // This reads the Game's current level on every call. Tests that release the level keep calling
    // it and still get an object back, now emptied.
    Level* level() const { return game()->CurrentLevel(); }

    // One frame of 16 ms.
    void Frame()
    {
        game()->Frame();
        // Time advances after the frame, so each frame reads the time that the previous step left.
        // Frames fall 16 ms apart: 1000, 1016, and so on.
        fakeNow += 16.0;
    }

    // A new layer at z in the current level.
    Layer* AddLayer(float z)
    {
        Layer* layer = CORE_NEW Layer(z);
        // The level gives layers their indices in the order they are added: the first is 0, the
        // next 1.
        level()->AddLayer(layer);
        return layer;
    }

    void DoMain(const std::string& code)
    {
        // On a script error, the message on top of the stack goes into a non-fatal failure. The
        // stack is then cleared so later global reads start from an empty stack.
        if (luaL_dostring(main_, code.c_str()) != 0) {
            ADD_FAILURE() << code << ": " << lua_tostring(main_, -1);
            lua_settop(main_, 0);
        }
    }

    // Runs code that must raise a script error.
    void FailMain(const std::string& code)
    {
        EXPECT_NE(luaL_dostring(main_, code.c_str()), 0) << code;
        // Clearing the stack drops the error message that luaL_dostring left behind.
        lua_settop(main_, 0);
    }

    double Number(const char* expression)
    {
        // The value comes back through the global "result". lua_tonumber turns anything that is
        // not a number into 0. That is why a select('#', ...) count of 0 means the call returned
        // no values at all, not a nil.
        DoMain(std::string("result = ") + expression);
        lua_getglobal(main_, "result");
        const double value = lua_tonumber(main_, -1);
        lua_pop(main_, 1);
        return value;
    }

    FakeInputDevices input_;
    Core::ClockFunction previousClock_ = nullptr;
    lua_State* main_ = nullptr;
    // TearDown clears this reference explicitly after Shutdown.
    Core::ObjectPtr game_;
};

TEST_F(LevelLayers, LayersGetTheirIndexAndHangUnderTheSceneGraphUntilTheLevelIsReleased)
{
    Layer* back = AddLayer(-10.0f);
    Layer* front = AddLayer(5.0f);
    front->SetName("Front");
    // Indices follow the order of adding, not z order. The back layer, added first, is 0 even
    // though its z is lower.
    EXPECT_EQ(back->Index(), 0);
    EXPECT_EQ(front->Index(), 1);
    EXPECT_EQ(level()->LayerAt(1), front);
    // An index one past the last layer gives nullptr, not an error.
    EXPECT_EQ(level()->LayerAt(2), nullptr);
    EXPECT_EQ(level()->LayerByName("Front"), front);
    EXPECT_EQ(game()->SceneGraph()->GetChildCount(), 2u);
    // Each layer hangs its Group under the scene graph, and child 1 is the layer with index 1.
    EXPECT_EQ(game()->SceneGraph()->GetChild(1).Get(), static_cast<Core::Object*>(front->Group()));
    GameObject* object = CORE_NEW GameObject();
    front->InsertGameObject(object, false, nullptr);
    // The object shows up in the layer's group only after a frame has run.
    Frame();
    EXPECT_EQ(front->Group()->GetChildCount(), 1u);
    // Release empties the level's layers and also takes their groups out of the scene graph.
    level()->Release();
    EXPECT_EQ(level()->LayerCount(), 0u);
    EXPECT_EQ(game()->SceneGraph()->GetChildCount(), 0u);
}

TEST_F(LevelLayers, ObjectsLeaveAndRenameThroughTheGame)
{
    Layer* layer = AddLayer(0.0f);
    GameObject* object = CORE_NEW GameObject();
    // The extra reference keeps the object alive after the layer releases it, so IsReleased can
    // still be read.
    Core::ObjectPtr keep = object;
    layer->InsertGameObject(object, false, nullptr);
    Frame();
    object->ChangeName("Hero");
    EXPECT_EQ(layer->FindGameObject("Hero"), object);
    // Destruction is deferred: the layer still counts the object until the next frame removes it.
    object->RequestDestroy();
    EXPECT_EQ(layer->GameObjectCount(), 1u);
    Frame();
    EXPECT_EQ(layer->GameObjectCount(), 0u);
    EXPECT_TRUE(object->IsReleased());
}

TEST_F(LevelLayers, TheListenerTakesTheDepthOfTheListeningCamerasLayer)
{
    // An earlier active listener is released first, so the new camera becomes the active listener,
    // which the assertion confirms.
    if (Zorvel::Camera* old = Zorvel::Camera::ActiveListener())
        old->Release();
    Layer* layer = AddLayer(12.5f);
    auto* camera = CORE_NEW Zorvel::Camera();
    ASSERT_TRUE(camera->IsActiveListener());
    camera->MoveToXY(3.0f, 4.0f);
    layer->InsertGameObject(camera, false, nullptr);
    Frame();
    const Math::Vector3 listener = game()->SoundEngine()->GetListenerPosition();
    EXPECT_EQ(listener.x, 3.0f);
    EXPECT_EQ(listener.y, 4.0f);
    // x and y come from the camera. z is the layer's z order of 12.5, not a camera coordinate.
    EXPECT_EQ(listener.z, 12.5f);
    ALfloat x = 0, y = 0, z = 0;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 4.0f);
    EXPECT_EQ(z, 12.5f) << "OpenAL's listener is at the listening camera";
}

TEST_F(LevelLayers, ShowCollisionGridAddsALinePerGridLine)
{
    Layer* layer = AddLayer(0.0f);
    // The grid has origin (10, 0), size 640 by 480 and cells of 100.
    layer->SetCollisionProperties(Math::Vector2D(10.0f, 0.0f), 640, 480, 100);
    game()->ShowCollisionGrid(0);
    // No layer has index 7. Only layer 0's lines appear, so this call adds nothing.
    game()->ShowCollisionGrid(7); // no such layer
    Frame();
    std::vector<GameObject*> objects;
    layer->CollectGameObjects(objects);
    // Widths are rounded up to whole cells. 640/100 = 6.4 gives 7 columns, which need 8 vertical
    // lines. 480/100 = 4.8 gives 5 rows, which need 6 horizontal lines.
    ASSERT_EQ(objects.size(), 8u + 6u);
    auto* firstVertical = dynamic_cast<Zorvel::Line*>(objects.front());
    ASSERT_NE(firstVertical, nullptr);
    EXPECT_EQ(firstVertical->Start(), Math::Vector2D(10.0f, 0.0f));
    // Vertical lines span the rounded-up height of 5 cells × 100 = 500.
    EXPECT_EQ(firstVertical->End(), Math::Vector2D(10.0f, 500.0f));
    auto* lastHorizontal = dynamic_cast<Zorvel::Line*>(objects.back());
    EXPECT_EQ(lastHorizontal->Start(), Math::Vector2D(10.0f, 500.0f));
    // The last horizontal line lies at y = 500 and runs from x = 10 to 10 + 7 × 100 = 710.
    EXPECT_EQ(lastHorizontal->End(), Math::Vector2D(710.0f, 500.0f));
}

TEST_F(LevelLayers, LevelScriptsFindLayersByIndexOrName)
{
    // Layer:new(i) takes the z order i, so layer i also has z i.
    DoMain("for i = 0, 2 do local l = Layer:new(i); l:SetName('L' .. i); level:AddLayer(l) end");
    EXPECT_EQ(level()->LayerCount(), 3u);
    EXPECT_EQ(Number("level:GetLayersCount()"), 3.0);
    EXPECT_EQ(level()->LayerAt(2)->ZOrder(), 2.0f);
    // A fractional index is truncated, so 1.9 selects layer 1.
    EXPECT_EQ(Number("level:GetLayer(1.9):GetIndex()"), 1.0);
    // A numeric string is read as an index, not as a name.
    EXPECT_EQ(Number("level:GetLayer('2'):GetZOrder()"), 2.0);
    EXPECT_EQ(Number("level:GetLayer('L0'):GetIndex()"), 0.0);
    EXPECT_EQ(Number("select('#', level:GetLayer(-1))"), 0.0);
    EXPECT_EQ(Number("select('#', level:GetLayer(3))"), 0.0);
    EXPECT_EQ(Number("select('#', level:GetLayer('none'))"), 0.0);
    // A table is neither an index nor a name, so the call raises a script error.
    FailMain("level:GetLayer({})");
}

// "GetLayer" and "GetViewport" read their argument alike: a number or a
// numeric string is an index, any other string a name, and anything else
// raises the usual argument error.
TEST_F(LevelLayers, LayersAndViewportsAreLookedUpAlike)
{
    DoMain("for i = 0, 2 do\n"
           "  local l = Layer:new(i); l:SetName('N' .. i); level:AddLayer(l)\n"
           "  local v = Viewport.new(); v:SetName('N' .. i); level:AddViewport(v)\n"
           "end");
    // Both methods go through the same found, missing and wrong-argument cases.
    for (const char* get : {"GetLayer", "GetViewport"}) {
        const std::string call = std::string("level:") + get;
        struct Case { std::string argument; const char* name; };
        const Case found[] = {{"1.9", "N1"}, {"'2'", "N2"}, {"'N0'", "N0"}};
        for (const Case& c : found) {
            DoMain("name = " + call + "(" + c.argument + "):GetName()");
            lua_getglobal(main_, "name");
            EXPECT_STREQ(lua_tostring(main_, -1), c.name) << get << " " << c.argument;
            lua_pop(main_, 1);
        }
        for (const char* missing : {"-1", "3", "'none'"})
            EXPECT_EQ(Number(("select('#', " + call + "(" + missing + "))").c_str()), 0.0) << get << " " << missing;
        // A table, a boolean and a userdata such as the level itself must all raise errors.
        for (const char* wrong : {"{}", "true", "level"})
            FailMain(call + "(" + wrong + ")");
    }
}

TEST_F(LevelLayers, ScriptsSeeObjectsByNameAtOnceAndAmongAllAtTheNextPass)
{
    AddLayer(0.0f);
    AddLayer(1.0f);
    DoMain("a = GameObject.new(); a:SetName('Coin'); level:GetLayer(1):AddGameObject(a)\n"
           "b = GameObject.new(); b:SetName('Coin'); level:GetLayer(0):AddGameObject(b)\n"
           "c = GameObject.new(); level:GetLayer(0):AddGameObject(c)");
    // Objects added from a script are still pending: the layer's count and GetGameObjects stay
    // empty until the next frame.
    EXPECT_EQ(Number("level:GetLayer(0):GetGameObjectsCount()"), 0.0);
    EXPECT_EQ(Number("#level:GetGameObjects()"), 0.0);
    EXPECT_EQ(Number("#level:GetGameObjectsByName('Coin')"), 2.0);
    // The name lookup already sees pending objects. Its first match is b, in layer 0, even though
    // a was added first.
    EXPECT_EQ(Number("level:GetGameObjectsByName('Coin')[1]:GetID()"), Number("b:GetID()"));
    EXPECT_EQ(Number("select('#', level:GetGameObjectsByName())"), 0.0);
    // After this frame the three objects are attached, and GetGameObjects with a name filters to
    // the two coins.
    Frame();
    EXPECT_EQ(Number("#level:GetGameObjects()"), 3.0);
    EXPECT_EQ(Number("#level:GetGameObjects('Coin')"), 2.0);
    EXPECT_EQ(Number("#level:GetLayer(0):GetGameObjects()"), 2.0);
    // Removal shows at once in the name lookup, while GetGameObjects still counts 3 until the next
    // pass.
    DoMain("level:GetLayer(0):RemoveGameObject(b)");
    EXPECT_EQ(Number("#level:GetGameObjectsByName('Coin')"), 1.0);
    EXPECT_EQ(Number("#level:GetGameObjects()"), 3.0);
}

TEST_F(LevelLayers, LayerScriptsSetThePlaneAndReadItBack)
{
    DoMain("l = Layer.new(); level:AddLayer(l); l:SetScale(2, 3); l:SetRotation(45); l:SetZOrder(-4)\n"
           "l:SetScale(9)");
    Layer* layer = level()->LayerAt(0);
    EXPECT_EQ(layer->ZOrder(), -4.0f);
    EXPECT_EQ(layer->Rotation(), 45.0f);
    EXPECT_EQ(Number("l:GetScale().X"), 2.0);
    EXPECT_EQ(Number("l:GetScale().Y"), 3.0);
    EXPECT_EQ(Number("l:GetCollisionId()"), layer->CollisionLayerIndex());
    EXPECT_EQ(layer->CollisionLayerIndex(), 0);
    // A plain table and CreateColor are both accepted as colors. GetCollisionDataColor returns the
    // second argument, whose G is 0.5.
    DoMain("l:SetCollisionDataColor({R = 1, G = 0, B = 0, A = 1}, CreateColor(0, 0.5, 0, 1))");
    EXPECT_EQ(Number("l:GetCollisionDataColor().G"), 0.5);
    EXPECT_EQ(Number("l:GetLayerPartitionColor().A"), 1.0);
    // A z order that is not numeric raises a script error.
    FailMain("l:SetZOrder('deep')");
    DoMain("layerCollision = l:GetLayerCollision()");
    EXPECT_EQ(Number("type(layerCollision) == 'userdata' and 1 or 0"), 1.0);
}

TEST_F(LevelLayers, AddCollisionDataFollowsItsArgumentRules)
{
    DoMain("l = Layer.new(); level:AddLayer(l)\n"
           "l:AddCollisionData({X = 1, Y = 2}, 5, 258.7)\n"
           "l:AddCollisionData({X = 1, Y = 2}, '7.5', -1, 12.9)\n"
           "l:AddCollisionData({X = 1, Y = 2}, 'wide', 1)\n"
           "l:AddCollisionData({X = 1, Y = 2}, 5)\n"
           "l:AddCollisionData(5, 5, 1)\n"
           "l:AddCollisionData({X = 0, Y = 0}, {X = 10, Y = 0}, 3, 4)");
    Collision2D::CollisionLayer* collision = level()->LayerAt(0)->CollisionLayer();
    // The two circles checked sit in slots 1 and 2 of the layer's three circle slots.
    ASSERT_EQ(collision->StaticCircleSlots(), 3u);
    EXPECT_EQ(collision->StaticCircleAt(1)->GetZ_Collision(), 2);
    EXPECT_EQ(collision->StaticCircleAt(1)->GetUserId(), 0u);
    EXPECT_EQ(collision->StaticCircleAt(2)->GetCircle()->radius, 7.5f);
    EXPECT_EQ(collision->StaticCircleAt(2)->GetZ_Collision(), 255);
    EXPECT_EQ(collision->StaticCircleAt(2)->GetUserId(), 12u);
    ASSERT_EQ(collision->StaticSegmentSlots(), 2u);
    EXPECT_EQ(collision->StaticSegmentAt(1)->GetUserId(), 4u);
    FailMain("l:AddCollisionData({X = 'a', Y = 2}, 5, 1)");
}

TEST_F(LevelLayers, ScriptGridsAlwaysUseCellsOfOneHundred)
{
    DoMain("l = Layer.new(); level:AddLayer(l)\n"
           "l:SetCollisionProperties({X = 0, Y = 0}, 640.9, 480, 10)\n"
           "l:SetLayerPartitionColor({R = 0, G = 0, B = 1, A = 1})\n"
           "l:SetVisibleLayerPartition(true)");
    Layer* layer = level()->LayerAt(0);
    EXPECT_EQ(layer->GridCellSize(), 100);
    EXPECT_EQ(layer->GridWidth(), 640);
    EXPECT_EQ(Number("l:GetVisibleLayerPartition() and 1 or 0"), 1.0);
    Frame();
    std::vector<GameObject*> objects;
    layer->CollectGameObjects(objects);
    // Here the 6 horizontal lines come before the 8 vertical ones: 640 rounds up to 7 columns and
    // 480 to 5 rows.
    ASSERT_EQ(objects.size(), 6u + 8u);
    for (int i = 0; i < 6; ++i) {
        auto* line = dynamic_cast<Zorvel::Line*>(objects[i]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Start(), Math::Vector2D(0.0f, 100.0f * i));
        // Horizontal lines run 7 × 100 = 700 wide from x = 0.
        EXPECT_EQ(line->End(), Math::Vector2D(700.0f, 100.0f * i));
    }
    for (int j = 0; j < 8; ++j) {
        auto* line = dynamic_cast<Zorvel::Line*>(objects[6 + j]);
        EXPECT_EQ(line->Start(), Math::Vector2D(100.0f * j, 0.0f));
        EXPECT_EQ(line->End(), Math::Vector2D(100.0f * j, 500.0f));
    }
    // The lines take the partition color set above, whose blue is 1.
    EXPECT_EQ(objects[0]->ModulationColor().b, 1.0f);
}

TEST_F(LevelLayers, ASavedLevelReadsBackItsLayersAndSavesToTheSameBytes)
{
    level()->SetName("Cave");
    level()->SetClearColor(Math::Color(0.1f, 0.2f, 0.3f, 1.0f));
    level()->SetClearBackBuffer(true);
    Layer* back = AddLayer(-3.0f);
    Layer* front = AddLayer(4.0f);
    front->SetName("Front");
    for (Layer* layer : {back, front}) {
        GameObject* object = CORE_NEW GameObject();
        object->ChangeName("Thing");
        layer->InsertGameObject(object, false, nullptr);
    }
    // A frame runs first so that both objects are attached before the level is saved.
    Frame();
    Core::MemoryFile saved;
    saved.WriteObject(level());
    Core::MemoryFile reading(saved.GetData(), saved.GetLength());
    Core::ObjectPtr copyRef = reading.ReadObject();
    ASSERT_FALSE(reading.HasReadFailed());
    auto* copy = dynamic_cast<Level*>(copyRef.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Cave");
    EXPECT_TRUE(copy->ClearBackBuffer());
    ASSERT_EQ(copy->LayerCount(), 2u);
    EXPECT_EQ(copy->LayerAt(1)->Index(), 1);
    EXPECT_EQ(copy->LayerByName("Front")->ZOrder(), 4.0f);
    EXPECT_EQ(copy->LayerAt(1)->FindGameObject("Thing")->OwningLayer(), copy->LayerAt(1));
    // The read copy adds its two layer groups next to the level's own two, giving 4 scene graph
    // children.
    EXPECT_EQ(game()->SceneGraph()->GetChildCount(), 4u);
    Core::MemoryFile again;
    again.WriteObject(copy);
    ASSERT_EQ(again.GetLength(), saved.GetLength());
    // Saving the copy again must give the same length and the same bytes.
    EXPECT_EQ(std::memcmp(again.GetData(), saved.GetData(), saved.GetLength()), 0);
    // Releasing the copy takes its layer groups back out of the scene graph.
    copy->Release();
}

TEST_F(LevelLayers, TheJukeBoxIsUpdatedEveryFrameSavedWithTheLevelAndFadedOutOnRelease)
{
    // With no jukebox, GetJukeBox still returns exactly one value, a nil.
    EXPECT_EQ(Number("select('#', level:GetJukeBox())"), 1.0);
    // An argument that is not a jukebox, such as 7, is ignored without an error, and none is
    // created.
    DoMain("none = level:GetJukeBox() == nil level:CreateJukeBox(7)");
    EXPECT_EQ(Number("none and 1 or 0"), 1.0);
    EXPECT_EQ(level()->GetJukeBox(), nullptr);

    TemporaryFolder sounds;
    const std::string track = sounds / "track.wav";
    // The test writes a 10-second WAV tone into a temporary folder so the jukebox has a real track
    // to play.
    ASSERT_TRUE(WriteBytes(track, MakeWav(WavLayout(), Pcm16(Tone(10 * 44100, 1, 441.0, 44100, 0.5)))));
    DoMain("level:CreateJukeBox(JukeBox:new('" + track +
           "')) same = level:GetJukeBox() == level:GetJukeBox() "
           "level:GetJukeBox():SetFadeTime(0.5) level:GetJukeBox():PlayMusic()");
    // The extra reference keeps the jukebox alive after the level releases it, so its state can be
    // read.
    Core::ObjectPtr music(level()->GetJukeBox());
    auto* jukeBox = music.GetAs<Zorvel::JukeBox>();
    ASSERT_NE(jukeBox, nullptr);
    ASSERT_EQ(jukeBox->GetVolume(), 0.0f);
    // A fade time of 0.5 s ramps the volume by 2 per second. Two frames of 16 ms give 0.032 s × 2
    // = 0.064.
    Frame();
    Frame();
    // Each frame's update ramps the fade-in: 2 per second.
    EXPECT_NEAR(jukeBox->GetVolume(), 0.064f, 1e-4f);

    Core::MemoryFile saved;
    saved.WriteObject(level());
    Core::MemoryFile reading(saved.GetData(), saved.GetLength());
    Core::ObjectPtr copyRef = reading.ReadObject();
    auto* copy = dynamic_cast<Level*>(copyRef.Get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetJukeBox(), nullptr);
    // The read copy builds its own jukebox instead of sharing this one.
    EXPECT_NE(copy->GetJukeBox(), jukeBox);
    copy->Release();

    level()->Release();
    // Releasing the level switches the jukebox off and clears its track to −1, while a fading
    // source remains.
    EXPECT_FALSE(jukeBox->IsOn());
    EXPECT_EQ(jukeBox->GetCurrentTrack(), -1);
    EXPECT_NE(jukeBox->FadingSource(), nullptr) << "the last track fades out";
    EXPECT_EQ(level()->GetJukeBox(), nullptr);
    // A nil argument is accepted without raising an error.
    DoMain("level:CreateJukeBox(nil)");
}

} // namespace
