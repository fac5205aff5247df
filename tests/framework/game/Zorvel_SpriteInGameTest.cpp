// Sprites and tile maps in a running game: whether a viewport's camera sees
// a sprite, saved images looked up below the game's resource folders,
// a loaded sprite's collision object taking its actor from the Game, and an
// animation a script made lasting as long as its level.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_DynamicObject.h"
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"
#include "Core_Startup.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "Engine_TileBank.h"
#include "Engine_TileMap.h"
#include "FakeInputDevices.h"
#include "GameTestSupport.h"
#include "TwoViewportFactory.h"
#include "Lua_ClassBinding.h"
#include "Lua_ScriptEngine.h"
#include "PAL_Paths.h"
#include "RawImageFile.h"
#include "Renderer_ITexture.h"
#include "Zorvel_Camera.h"
#include "Zorvel_Game.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Level.h"
#include "Zorvel_Line.h"
#include "Zorvel_LevelFactory.h"
#include "Zorvel_Sprite.h"
#include "Zorvel_SpriteAnimation.h"
#include "Zorvel_TileBank.h"
#include "Zorvel_TileMap.h"
#include "Zorvel_Viewport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using GameTest::fakeNow;
using GameTest::FakeClock;

// Each test gets a new game on the fed clock, started at 1000 ms, with its own resource root. The
// root sits under the gtest temp folder and its name carries the process id, so separate test
// processes do not share files. TearDown undoes SetUp in reverse order.
class SpritesInGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeNow = 1000.0;
        // The previous clock function is kept so TearDown can put it back after the game is gone.
        previousClock_ = Core::SetClockFunction(FakeClock);
        root_ = std::filesystem::path(::testing::TempDir()) / ("zorvel_sprites_in_game_" + std::to_string(getpid()));
        // Sprite images are looked up in Resources/Animations and tile banks in
        // Resources/TileMaps. Elsewhere holds the images whose paths are saved, so the load tests
        // can tell the two folders apart by image width.
        std::filesystem::create_directories(root_ / "Resources" / "Animations");
        std::filesystem::create_directories(root_ / "Resources" / "TileMaps");
        std::filesystem::create_directories(root_ / "Elsewhere" / "TileMaps");
        // Resource lookups resolve under root_ until TearDown clears the root with nullptr.
        PAL::SetResourceRoot(root_.c_str());
        Script::InitEngine();
        factory_ = CORE_NEW TwoViewportFactory();
        // The tests expect viewport 0 to see through camera_ and viewport 1 to have no camera.
        factory_->camera = &camera_;
        game_ = CORE_NEW Zorvel::Game(factory_, Engine::ApplicationSettings(160, 120), 0);
        // One frame runs before any test, and the tests then expect the game to have a current
        // level.
        Game().Frame();
    }

    void TearDown() override
    {
        // The game is shut down and released before the script engine it was made with is closed,
        // and the clock is restored last.
        Game().Shutdown();
        game_ = nullptr;
        Script::ShutdownEngine();
        PAL::SetResourceRoot(nullptr);
        std::filesystem::remove_all(root_);
        Core::SetClockFunction(previousClock_);
    }

    // Dereferences game_ without a check, so it is only valid between SetUp and TearDown.
    Zorvel::Game& Game() { return *game_.GetAs<Zorvel::Game>(); }
    // Frames of 16 ms each on the fed clock.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves before each frame, so every frame sees a 16 ms step; Frames(2)
            // advances 32 ms.
            fakeNow += 16.0;
            Game().Frame();
        }
    }
    Core::String File(const std::filesystem::path& path) const { return Core::String(path.string().c_str()); }

    // A sprite of one frame of the whole image, its transform built.
    Core::ObjectPtr MakeSprite(int width, int height, float x)
    {
        // The file is named by width alone, so two sprites of the same width share, and rewrite,
        // one image (width 200 gives Elsewhere/w200.raw).
        const std::filesystem::path path = root_ / "Elsewhere" / ("w" + std::to_string(width) + ".raw");
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
        // returns a value.
        EXPECT_TRUE(WriteRawImage(path.string(), width, height));
        Core::ObjectPtr sprite(new Zorvel::Sprite(File(path)));
        sprite.GetAs<Zorvel::Sprite>()->MoveToXY(x, 0.0f);
        // The view checks read the built transform, so every move in these tests is followed by
        // RebuildTransform.
        sprite.GetAs<Zorvel::Sprite>()->RebuildTransform();
        return sprite;
    }

    FakeInputDevices input_;
    Core::ClockFunction previousClock_ = nullptr;
    std::filesystem::path root_;
    Zorvel::Camera camera_;
    TwoViewportFactory* factory_ = nullptr;
    Core::ObjectPtr game_;
};

TEST_F(SpritesInGame, ViewportSeesSpritesThatReachIntoItsViewVolume)
{
    ASSERT_NE(Game().CurrentLevel(), nullptr);
    Core::ObjectPtr dotHold = MakeSprite(2, 2, 0.0f);
    auto* dot = dotHold.GetAs<Zorvel::Sprite>();
    // Only viewport 0 has a camera. Indices 7 and -1 name no viewport, and the camera object is
    // not a viewport, so each of these answers false.
    EXPECT_TRUE(dot->IsInViewportAt(0));
    EXPECT_TRUE(dot->IsInViewport(Game().ViewportAt(0)));
    EXPECT_FALSE(dot->IsInViewportAt(1)) << "a viewport without camera";
    EXPECT_FALSE(dot->IsInViewportAt(7));
    EXPECT_FALSE(dot->IsInViewportAt(-1));
    EXPECT_FALSE(dot->IsInViewport(&camera_)) << "not a viewport";

    // The first x where the dot leaves the view, found by halving.
    float inside = 0.0f, outside = 100000.0f;
    // Invariant: the dot is seen at inside and not at outside. Sixty halvings shrink the
    // 100000-unit gap to far below float precision, so the two end as neighbouring floats at the
    // view's edge.
    for (int i = 0; i < 60; ++i) {
        const float middle = (inside + outside) / 2.0f;
        dot->MoveToXY(middle, 0.0f);
        dot->RebuildTransform();
        (dot->IsInViewportAt(0) ? inside : outside) = middle;
    }
    // If the dot had been seen at every tried x, outside would still be 100000 and there would be
    // no edge to test against.
    ASSERT_LT(outside, 100000.0f);
    // Fifty units past the edge is clearly out of view for a 2-by-2 dot.
    dot->MoveToXY(outside + 50.0f, 0.0f);
    dot->RebuildTransform();
    EXPECT_FALSE(dot->IsInViewportAt(0));
    // A wide sprite whose centre is outside but whose quad straddles the edge.
    Core::ObjectPtr wideHold = MakeSprite(200, 2, outside + 50.0f);
    EXPECT_TRUE(wideHold.GetAs<Zorvel::Sprite>()->IsInViewportAt(0));
    // Marking the sprite as a HUD object does not stop this viewport from counting it as seen.
    wideHold.GetAs<Zorvel::Sprite>()->SetHUDObject(true);
    EXPECT_TRUE(wideHold.GetAs<Zorvel::Sprite>()->IsInViewportAt(0));
}

TEST_F(SpritesInGame, ScriptsAskByViewportObjectOrIndex)
{
    lua_State* L = Script::MainState();
    // Both classes are bound before any object is pushed, so the script can call their methods.
    Script::ClassBinding<Zorvel::Sprite>::Register(L);
    Script::ClassBinding<Zorvel::Viewport>::Register(L);
    Core::ObjectPtr hold = MakeSprite(2, 2, 0.0f);
    hold.GetAs<Zorvel::Sprite>()->PushToScript(L);
    lua_setglobal(L, "sprite");
    Game().ViewportAt(0)->PushToScript(L);
    lua_setglobal(L, "shown");
    Game().ViewportAt(1)->PushToScript(L);
    lua_setglobal(L, "blind");
    // A viewport can be passed as an object, an integer index or a numeric string ('0' counts as
    // index 0). On failure the error message is left on the stack top and streamed into the
    // assertion.
    ASSERT_EQ(luaL_dostring(L, "assert(sprite:IsInViewport(shown) == true) "
                               "assert(sprite:IsInViewport(blind) == false) "
                               "assert(sprite:IsInViewport(0) == true and sprite:IsInViewport('0') == true) "
                               "assert(sprite:IsInViewport(1) == false)"),
              0)
        << lua_tostring(L, -1);
}

TEST_F(SpritesInGame, SpritesAreFoundByIdInTheLevelsLayersAndShowTheirShapesThere)
{
    auto* first = CORE_NEW Zorvel::Layer();
    auto* second = CORE_NEW Zorvel::Layer();
    Game().CurrentLevel()->AddLayer(first);
    Game().CurrentLevel()->AddLayer(second);
    Core::ObjectPtr spriteHold = MakeSprite(2, 2, 0.0f);
    auto* sprite = spriteHold.GetAs<Zorvel::Sprite>();
    Core::ObjectPtr plainHold(new Zorvel::GameObject());
    // The sprite goes into the second layer and a plain GameObject into the first, so the id
    // search must cross layers and skip objects that are not sprites.
    second->InsertGameObject(sprite, false, nullptr);
    first->InsertGameObject(plainHold.GetAs<Zorvel::GameObject>(), false, nullptr);
    // Both layers run one update pass before the lookups.
    first->UpdateObjects(0.0f);
    second->UpdateObjects(0.0f);
    EXPECT_EQ(Zorvel::Sprite::FindSpriteById(sprite->Id()), sprite);
    EXPECT_EQ(Zorvel::Sprite::FindSpriteInLayer(second, sprite->Id()), sprite);
    // A valid id that belongs to a non-sprite gives null, the same as the unknown id 9999.
    EXPECT_EQ(Zorvel::Sprite::FindSpriteById(plainHold.GetAs<Zorvel::GameObject>()->Id()), nullptr);
    EXPECT_EQ(Zorvel::Sprite::FindSpriteById(9999), nullptr);

    // The bounding-rectangle display joins the sprite's layer at its next
    // pass.
    Game().CollisionEngine()->AddLayer();
    // One actor with one animation of one frame, whose rectangle runs from -1 to 1. It is the
    // game's first collision asset, so actor index 0 names it.
    auto* actor = new Collision2D::CollisionActor();
    auto* animation = new Collision2D::CollisionAnimation();
    auto* frame = new Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(Collision2D::ZorRect{-1, -1, 1, 1}, false);
    animation->AddFrame(frame);
    actor->AddAnimation(animation);
    Game().AddCollisionAsset(actor);
    // AddCollision reports failure as 0.
    ASSERT_NE(sprite->AddCollision(new Collision2D::DynamicObject(), 0), 0u);
    sprite->DynamicCollisionObject()->AddCollisionData(actor, 0, 0);
    sprite->ChangeCollisionActorIndex(0);
    sprite->SetBoundingRectangleVisible(true);
    const uint32_t before = second->GameObjectCount();
    // The existing comment says the display joins at the sprite layer's next pass. Two passes are
    // run, and afterwards the layer holds four more objects, one of them the rectangle's edge 0.
    second->UpdateObjects(0.0f);
    second->UpdateObjects(0.0f);
    EXPECT_EQ(second->GameObjectCount(), before + 4);
    EXPECT_EQ(sprite->BoundingRectangleEdge(0)->OwningLayer(), second);
}

TEST_F(SpritesInGame, LoadedSpriteImagesComeFromTheAnimationsFolder)
{
    // The same file name is written in two folders with different widths: 32 under Animations and
    // 64 under Elsewhere.
    ASSERT_TRUE(WriteRawImage((root_ / "Resources" / "Animations" / "hero.raw").string(), 32, 8));
    ASSERT_TRUE(WriteRawImage((root_ / "Elsewhere" / "hero.raw").string(), 64, 8));
    Core::ObjectPtr hold(new Zorvel::Sprite(File(root_ / "Elsewhere" / "hero.raw")));
    Core::MemoryFile saved;
    saved.WriteObject(hold.Get());
    Core::MemoryFile in(saved.GetData(), saved.GetLength());
    Core::ObjectPtr loaded(in.ReadObjectAs<Zorvel::Sprite>());
    ASSERT_TRUE(loaded);
    const Core::ObjectPtr animation = loaded.GetAs<Zorvel::Sprite>()->EngineSprite()->GetAnimation(0);
    const Core::ObjectPtr texture = animation.GetAs<Engine::SpriteAnimation>()->GetTexture();
    ASSERT_TRUE(texture);
    // A width of 32, not 64, shows the loaded sprite read its image from the Animations folder,
    // not from the saved path.
    EXPECT_EQ(texture.GetAs<Renderer::ITexture>()->GetWidth(), 32);
    Core::MemoryFile again;
    again.WriteObject(loaded.Get());
    // Saving the loaded sprite again gives the same bytes, so the folder lookup does not change
    // what is saved.
    EXPECT_EQ(std::vector<uint8_t>(again.GetData(), again.GetData() + again.GetLength()),
              std::vector<uint8_t>(saved.GetData(), saved.GetData() + saved.GetLength()));
}

TEST_F(SpritesInGame, LoadedTileMapBankComesFromTheResourcesFolder)
{
    ASSERT_TRUE(WriteRawImage((root_ / "Resources" / "TileMaps" / "t.raw").string(), 128, 128));
    // Again two widths tell the folders apart: 128 under Resources/TileMaps and 256 under
    // Elsewhere/TileMaps.
    ASSERT_TRUE(WriteRawImage((root_ / "Elsewhere" / "TileMaps" / "t.raw").string(), 256, 256));
    Core::ObjectPtr bank(new Zorvel::TileBank(File(root_ / "Elsewhere" / "TileMaps" / "t.raw")));
    Core::ObjectPtr hold(new Zorvel::TileMap(2, 2, bank.GetAs<Zorvel::TileBank>()));
    Core::MemoryFile saved;
    saved.WriteObject(hold.Get());
    Core::MemoryFile in(saved.GetData(), saved.GetLength());
    Core::ObjectPtr loaded(in.ReadObjectAs<Zorvel::TileMap>());
    ASSERT_TRUE(loaded);
    const Core::ObjectPtr loadedBank = loaded.GetAs<Zorvel::TileMap>()->TileNode()->GetTileBank();
    const Core::ObjectPtr texture = loadedBank.GetAs<Engine::TileBank>()->GetTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture.GetAs<Renderer::ITexture>()->GetWidth(), 128);
}

TEST_F(SpritesInGame, LoadedSpriteOwnsItsCollisionObjectWithTheGamesActor)
{
    Collision2D::CollisionEngine& engine = *Game().CollisionEngine();
    engine.AddLayer();
    auto* actor = new Collision2D::CollisionActor();
    // A different actor is added first, so the actor under test sits at index 1 and a load that
    // took index 0 would fail the check below.
    Game().AddCollisionAsset(new Collision2D::CollisionActor());
    Game().AddCollisionAsset(actor);
    Core::ObjectPtr hold = MakeSprite(4, 4, 0.0f);
    auto* sprite = hold.GetAs<Zorvel::Sprite>();
    ASSERT_NE(sprite->AddCollision(new Collision2D::DynamicObject(), 0), 0u);
    sprite->ChangeCollisionActorIndex(1);
    Core::MemoryFile saved;
    saved.WriteObject(sprite);
    Core::MemoryFile in(saved.GetData(), saved.GetLength());
    Core::ObjectPtr loadedHold(in.ReadObjectAs<Zorvel::Sprite>());
    auto* loaded = loadedHold.GetAs<Zorvel::Sprite>();
    ASSERT_NE(loaded, nullptr);
    Collision2D::DynamicObject* object = loaded->DynamicCollisionObject();
    ASSERT_NE(object, nullptr);
    // The loaded sprite has its own dynamic object, owned by the loaded sprite, with the game's
    // actor at the saved index 1.
    EXPECT_EQ(object->GetOwner(), loaded);
    EXPECT_EQ(object->GetCollisionActor(), actor);

    // An index that names no asset attaches none.
    loaded->ChangeCollisionActorIndex(5);
    Core::MemoryFile second;
    second.WriteObject(loaded);
    object->AddCollisionData(nullptr, 0, 0);
    Core::MemoryFile secondIn(second.GetData(), second.GetLength());
    Core::ObjectPtr third(secondIn.ReadObjectAs<Zorvel::Sprite>());
    EXPECT_EQ(object->GetCollisionActor(), nullptr);
    // The original sprite's collision is removed before its holder goes out of scope.
    sprite->RemoveCollision();
}

} // namespace

// A level's script builds sprites from one animation all level long, even
// while no sprite built from it is left, whichever constructor made it; the
// level's end lets it go.
TEST_F(SpritesInGame, AnAnimationAScriptMadeLastsAsLongAsItsLevel)
{
    lua_State* L = Script::MainState();
    Script::ClassBinding<Zorvel::Sprite>::Register(L);
    Script::ClassBinding<Zorvel::SpriteAnimation>::Register(L);
    Script::ClassBinding<Zorvel::Layer>::Register(L);
    // The image lies in the Animations folder, where loaded sprites look for their images.
    const std::filesystem::path image = root_ / "Resources" / "Animations" / "dot.raw";
    ASSERT_TRUE(WriteRawImage(image.string(), 2, 2));
    // A layer of the current level as the script's "layer".
    const auto addLayer = [&] {
        // Each case adds a new layer, because the previous case's RestartLevel ended the level
        // that held its layer.
        auto* layer = CORE_NEW Zorvel::Layer(0.0f);
        Game().CurrentLevel()->AddLayer(layer);
        layer->PushToScript(L);
        lua_setglobal(L, "layer");
    };
    // Empties the Lua stack whether or not the code ran, so an error message never outlives its
    // report. ADD_FAILURE is not fatal; the caller decides whether to stop through the returned
    // bool.
    const auto runs = [L](const std::string& code) {
        const bool ran = luaL_dostring(L, code.c_str()) == 0;
        if (!ran)
            ADD_FAILURE() << code << ": " << lua_tostring(L, -1);
        lua_settop(L, 0);
        return ran;
    };
    const struct {
        std::string made;
        int frames;
    } cases[] = {
        {"SpriteAnimation('" + image.string() + "', 1, 1, 0)", 1},
        {"SpriteAnimation()", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        addLayer();
        const std::string frames = std::to_string(c.frames);
        ASSERT_TRUE(runs("dot = " + c.made + " first = Sprite(dot) layer:AddGameObject(first)"));
        Frames(1);
        // Once first is removed and dropped, no sprite built from dot is left, and the two frames
        // after this let that show.
        ASSERT_TRUE(runs("layer:RemoveGameObject(first) first = nil"));
        Frames(2);
        // The animation is still usable after those frames, and its frame count is unchanged.
        EXPECT_TRUE(runs("second = Sprite(dot) layer:AddGameObject(second) assert(dot:GetFramesCount() == " + frames +
                         ")"));

        // Ending the level lets dot go: reading its frame count afterwards raises an error, so
        // luaL_dostring returns non-zero.
        Game().RestartLevel();
        Frames(2);
        EXPECT_NE(luaL_dostring(L, "return dot:GetFramesCount()"), 0) << "the animation outlived its level";
        // Pops the error message that the failed call left.
        lua_settop(L, 0);
    }
}
