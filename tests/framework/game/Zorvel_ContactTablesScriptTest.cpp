// Contact records reach a level's script as tables: objects of a layer of
// the running level collide in the Game's frame, and the level script's
// "Update" of the next frame reads the records of that step through the
// objects' script methods: two sprites in geometric and in rectangle mode,
// a circle against a static segment and a static circle, and bodies against
// a collision tile map in rectangle and hot-spot mode.
#include "ProjectResources.h"
#include "RawImageFile.h"
#include "SavedGameTestSupport.h"

#include "CollisionGameSupport.h"

#include "Collision2D_CollisionResults.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_TileMap.h"
#include "Lua_LibraryScripts.h"
#include "Lua_Script.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Sprite.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using savedgame::SavedGameFixture;

// The level script: in every update, the tables of the contacts that the
// last collision step recorded, kept in globals once there are any.
const char* const LevelScript = R"(
function Read()
  if first:GetNumberOfCollidedSprites(true) > 0 then
    geometric = first:GetCollidedSpriteData(0, true)
    geometricPast = first:GetCollidedSpriteData(1, true) == nil
    geometricAsRectangle = first:GetCollidedSpriteData(0, false) == nil
  end
  if third:GetNumberOfCollidedSprites(false) > 0 then
    rectangle = third:GetCollidedSpriteData(0, false)
  end
  if ball:GetNumberOfCollidedLineSegments() > 0 then
    segment = ball:GetCollidedLineSegmentData(0)
    segmentPast = ball:GetCollidedLineSegmentData(1) == nil
  end
  if disc:GetNumberOfCollidedCircles() > 0 then
    circle = disc:GetCollidedCircleData(0)
    circlePast = disc:GetCollidedCircleData(-1) == nil
  end
  if box:GetNumberOfCollidedTileMaps() > 0 then
    boxMap = box:GetCollidedTileMapData(0)
    boxNewInColumn2 = box:GetTileMapNewEntries_UsingBoundingRectangle(-1, 2, 0, 0, 0, 0)
    boxNewOtherId = box:GetTileMapNewEntries_UsingBoundingRectangle(5, -1, -1, 0, 0, 0)
    boxStaticBottom = box:GetTileMapStaticEntries_UsingBoundingRectangle(6, -1, 0, 6, 0, 0)
    boxStaticFrom1 = box:GetTileMapStaticEntries_UsingBoundingRectangle(-1, -1, -1, 0, 0, 1)
    boxNoContact = box:GetTileMapStaticEntries_UsingBoundingRectangle(-1, -1, -1, 0, 1, 0)
    boxTooFew = select("#", box:GetTileMapNewEntries_UsingBoundingRectangle(-1, -1, -1, 0, 0))
  end
  if spot:GetNumberOfCollidedTileMaps() > 0 then
    spotMap = spot:GetCollidedTileMapData(0)
    spotNew = spot:GetTileMapNewEntries_UsingHotSpot(6, 0, 6, 2, 1, 0, 0)
    spotOtherHotSpot = spot:GetTileMapNewEntries_UsingHotSpot(-1, 1, -1, -1, 0, 0, 0)
    spotOtherSide = spot:GetTileMapNewEntries_UsingHotSpot(-1, -1, -1, -1, 2, 0, 0)
  end
  noMap = first:GetCollidedTileMapData(0) == nil
end

function Update(dt)
  if first == nil then return end
  local ok, err = pcall(Read)
  if not ok then failure = tostring(err) end
end
)";

// Fixture for a running level with one layer and a script whose Update saves tables of contact
// records in globals; each test calls Collide and then reads those globals through Value and Text.
class LevelContactTables : public SavedGameFixture {
protected:
    void SetUp() override
    {
        SavedGameFixture::SetUp();
        // The collision library's record builders, as the game runs them.
        const std::string project = FindProjectResourceRoot();
        ASSERT_FALSE(project.empty());
        PAL::SetResourceRoot(project.c_str());
        Script::RunLibraryScripts(Script::MainState());
        PAL::SetResourceRoot(root_.c_str());
        // These bindings give the objects pushed by Publish the script methods that the level
        // script calls.
        Script::ClassBinding<Zorvel::GameObject>::Register(Script::MainState());
        Script::ClassBinding<Zorvel::Sprite>::Register(Script::MainState());
        std::filesystem::create_directories(root_ / "Resources" / "Animations");
        ASSERT_TRUE(WriteRawImage((root_ / "Resources" / "Animations" / "ball.raw").string(), 8, 8));
        // The script file is written before Start, since the level loads "Contacts.lua" from this
        // Scripts folder.
        std::ofstream(root_ / "Resources" / "Scripts" / "Contacts.lua") << LevelScript;

        Start();
        layer_ = new Zorvel::Layer(0.0f);
        Level()->AddLayer(layer_);
        Level()->SetScriptFile("Contacts.lua");
        Level()->AttachScript();
        BuildScene();
        // Until Publish below sets the globals, the script's Update returns early because first is
        // nil, so these two frames read nothing.
        NextFrame(); // the layer attaches every object
        NextFrame();
        // Each name must exist in the layer by now; Publish fails the test for any object that is
        // missing.
        for (const char* name : {"first", "second", "third", "fourth", "ball", "disc", "box", "spot", "map"})
            Publish(name);
    }

    // Two sprites of radius 5 in geometric mode at y 200, two in rectangle
    // mode at y 300, a ball of radius 4 under a static segment, another
    // under a static circle, and over a map of 8 x 4 cells of 32 at (0, 0)
    // with cells (2, 0) and (6, 2) used (id 6), a body in rectangle mode
    // and one with a single hot spot. All of it lies inside the layer's
    // default grid.
    void BuildScene()
    {
        auto* round = new Collision2D::CollisionFrame();
        round->SetBoundingRectangle(Collision2D::ZorRect(5, -5, 5, -5), true);
        round->AddCircle(Math::Point2D(0, 0), 5, 7, true);
        Collision2D::CollisionActor* sprites = savedgame::AddOneFrameActor(Game(), round);
        // Each pair starts 30 apart with radius 5, so there is a 20 gap; type 1 gives geometric
        // records for first and second, type 0 gives rectangle records for third and fourth.
        first_ = MakeSprite("first", 300.0f, 200.0f, sprites, 1);
        second_ = MakeSprite("second", 330.0f, 200.0f, sprites, 1);
        third_ = MakeSprite("third", 300.0f, 300.0f, sprites, 0);
        fourth_ = MakeSprite("fourth", 330.0f, 300.0f, sprites, 0);

        auto* ballFrame = new Collision2D::CollisionFrame();
        ballFrame->SetBoundingRectangle(Collision2D::ZorRect(4, -4, 4, -4), true);
        // Radius 4 with user id 21; the tests read 21 back as myCircleUserId of both the segment
        // contact and the circle contact.
        ballFrame->AddCircle(Math::Point2D(0, 0), 4, 21, true);
        ball_ = MakeBody("ball", 450.0f, 330.0f, savedgame::AddOneFrameActor(Game(), ballFrame), 1);
        // Segment from right to left: its front faces down, towards the ball.
        segmentId_ = layer_->AddStaticSegment(Math::Vector2D(480.0f, 350.0f), Math::Vector2D(420.0f, 350.0f), 0, 31);
        auto* discFrame = new Collision2D::CollisionFrame();
        discFrame->SetBoundingRectangle(Collision2D::ZorRect(4, -4, 4, -4), true);
        discFrame->AddCircle(Math::Point2D(0, 0), 4, 21, true);
        disc_ = MakeBody("disc", 550.0f, 330.0f, savedgame::AddOneFrameActor(Game(), discFrame), 1);
        // The static circle's bottom is at 358 - 6 = 352, and the disc's top starts at 334; moving
        // to 350 takes the top to 354, so the two touch when the disc's centre is at 348.
        circleId_ = layer_->AddStaticCircle(Math::Vector2D(550.0f, 358.0f), 6.0f, 0, 41);

        auto* boxFrame = new Collision2D::CollisionFrame();
        // This rectangle reaches 10 to the right and 10 to the left of the centre and 5 up and
        // down, so at (50, 10) it spans x 40..60 and y 5..15, inside row 0 and short of column 2
        // at 64.
        boxFrame->SetBoundingRectangle(Collision2D::ZorRect(5, -10, 10, -5), true);
        box_ = MakeBody("box", 50.0f, 10.0f, savedgame::AddOneFrameActor(Game(), boxFrame), 0);
        auto* spotFrame = new Collision2D::CollisionFrame();
        spotFrame->SetBoundingRectangle(Collision2D::ZorRect(2, -2, 2, -2), true);
        spotFrame->AddHotSpot(Math::Point2D(0, 0), true);
        // At x 180 the hot spot is in column 5 (160..192) of row 2 (64..96); the move to 200 takes
        // it into column 6, where cell (6, 2) is used.
        spot_ = MakeBody("spot", 180.0f, 74.0f, savedgame::AddOneFrameActor(Game(), spotFrame), 0);
        // With checking by bounding rectangle switched off, this body's tile-map contacts come
        // from its hot spot, which is what the hot-spot test reads.
        spot_->DynamicCollisionObject()->SetBoundingRectangleCheckingTileMap(false);

        auto* map = new Collision2D::TileMap();
        ASSERT_TRUE(map->ReadInformationText("C: 8\nR: 4\nSize:32\nNumberTiles:1\n\nt\nAnim:1\nDurations: 1\n"
                                             "Images:      0\nIds:6\n\nPlacedCells:2\n(2,0,0)\n(6,2,0)\n"));
        // 4 rows of 32 give a height of 128 and 8 columns of 32 give a width of 256, starting at
        // 0.
        map->SetBoundingRectangle(128.0f, 0.0f, 256.0f, 0.0f);
        auto* owner = new Zorvel::GameObject();
        owner->ChangeName("map");
        // A zero collision id would mean the map was never added to the layer's collision layer.
        ASSERT_NE(owner->AddCollision(map, layer_->CollisionLayerIndex()), 0u);
        layer_->InsertGameObject(owner, false, nullptr);
        // With the map at the origin, cell column c starts at x 32 * c, which is where the
        // expected 64 and 192 come from.
        ASSERT_EQ(map->GetPosition(), Math::Point2D(0.0f, 0.0f));
    }

    Zorvel::Sprite* MakeSprite(const char* name, float x, float y, Collision2D::CollisionActor* actor,
                               uint8_t collisionType)
    {
        auto* sprite = new Zorvel::Sprite(Core::String((root_ / "Resources" / "Animations" / "ball.raw").c_str()));
        sprite->ChangeName(name);
        sprite->MoveToXY(x, y);
        savedgame::AttachBodyAndInsert(sprite, layer_, actor, collisionType);
        return sprite;
    }

    Zorvel::GameObject* MakeBody(const char* name, float x, float y, Collision2D::CollisionActor* actor,
                                 uint8_t collisionType)
    {
        auto* object = new Zorvel::GameObject();
        object->ChangeName(name);
        object->MoveToXY(x, y);
        auto* body = new Collision2D::DynamicObject();
        body->SetCollisionType(collisionType);
        body->SetCanCollid(0, 1);
        body->AddCollisionData(actor, 0, 0);
        // EXPECT is used here rather than ASSERT because gtest's ASSERT can only return from a
        // void function, and this one returns the object.
        EXPECT_NE(object->AddCollision(body, layer_->CollisionLayerIndex()), 0u);
        layer_->InsertGameObject(object, false, nullptr);
        return object;
    }

    lua_State* Thread() { return Level()->GetScript()->GetThread(); }

    // The object of the layer named name as the script global of that name.
    void Publish(const char* name)
    {
        Zorvel::GameObject* object = layer_->FindGameObject(Core::String(name));
        ASSERT_NE(object, nullptr) << name;
        object->PushToScript(Thread());
        // lua_setglobal pops the pushed object and leaves it as the global of the same name, which
        // the script then uses.
        lua_setglobal(Thread(), name);
    }

    // The value of a script expression in the level script's globals, as a
    // number (NaN when it is not one).
    double Value(const std::string& expression)
    {
        const std::string code = "return " + expression;
        // On failure the error message is reported and cleared from the stack, and NaN is
        // returned, which makes any EXPECT_EQ on the result fail.
        if (luaL_dostring(Thread(), code.c_str()) != 0) {
            ADD_FAILURE() << expression << ": " << lua_tostring(Thread(), -1);
            lua_settop(Thread(), 0);
            return std::nan("");
        }
        // A boolean comes back as 1 or 0, which is how the tests compare flags such as
        // geometricPast with 1.
        const double value = lua_isnumber(Thread(), -1) ? lua_tonumber(Thread(), -1)
                             : lua_isboolean(Thread(), -1) ? lua_toboolean(Thread(), -1)
                                                           : std::nan("");
        lua_settop(Thread(), 0);
        return value;
    }
    std::string Text(const std::string& expression)
    {
        const std::string code = "return tostring(" + expression + ")";
        // tostring turns a nil into "nil", so a missing table can be told apart from a failed
        // chunk, which gives "error"; the string is copied before lua_settop pops the value it
        // points into.
        std::string text = luaL_dostring(Thread(), code.c_str()) == 0 ? lua_tostring(Thread(), -1) : "error";
        lua_settop(Thread(), 0);
        return text;
    }

    void NextFrame() { RunFrame(10); }

    // Every mover moves into its contact in one frame; the step of that
    // frame records the contacts and the next frame's level update reads
    // them.
    void Collide()
    {
        first_->MoveToXY(325.0f, 200.0f);
        third_->MoveToXY(325.0f, 300.0f);
        ball_->MoveToXY(450.0f, 348.0f);
        disc_->MoveToXY(550.0f, 350.0f);
        box_->MoveToXY(60.0f, 10.0f);
        spot_->MoveToXY(200.0f, 74.0f);
        NextFrame();
        // Copied right after the contact frame, because the step of the next frame writes new
        // records; box and spot are checked only through the script tables.
        for (Zorvel::GameObject* object : std::vector<Zorvel::GameObject*>{first_, third_, ball_, disc_})
            recorded_[object] = *object->GetCollisionResults().Results();
        NextFrame();
        // failure is set only when pcall catches an error raised by Read, so "nil" means every
        // read in the script succeeded.
        EXPECT_EQ(Text("failure"), "nil");
    }

    // An object's records as the step of the contacts left them.
    const Collision2D::CollisionResults& Results(Zorvel::GameObject* object) { return recorded_.at(object); }

    Zorvel::Layer* layer_ = nullptr;
    Zorvel::Sprite* first_ = nullptr;
    Zorvel::Sprite* second_ = nullptr;
    Zorvel::Sprite* third_ = nullptr;
    Zorvel::Sprite* fourth_ = nullptr;
    Zorvel::GameObject* ball_ = nullptr;
    Zorvel::GameObject* disc_ = nullptr;
    Zorvel::GameObject* box_ = nullptr;
    Zorvel::GameObject* spot_ = nullptr;
    uint32_t segmentId_ = 0;
    uint32_t circleId_ = 0;
    std::map<Zorvel::GameObject*, Collision2D::CollisionResults> recorded_;
};

TEST_F(LevelContactTables, TwoSpritesReadTheirGeometricAndRectangleContacts)
{
    Collide();
    // The "and" gives the className only when the table exists, and "nil" otherwise.
    ASSERT_EQ(Text("geometric and geometric.className"), "DGEO_C");
    EXPECT_EQ(Value("geometric.id"), static_cast<int32_t>(second_->CollisionId()));
    // first has radius 5 and touches second's rim at 325 when its centre is at 320.
    EXPECT_FLOAT_EQ(Value("geometric.contactPosition.X"), 320.0f) << "first where it touches second";
    EXPECT_FLOAT_EQ(Value("geometric.contactPosition.Y"), 200.0f);
    EXPECT_EQ(Value("geometric.currentCirclesNumber"), 1);
    // The script table has a slot for every buffer entry, not only the currentCirclesNumber
    // entries that are in use.
    EXPECT_EQ(Value("#geometric.circles"), Value("geometric.buffer_Circles")) << "every record held";
    // Script tables count from 1, so circles[1].contactPoint[1] is the C record's
    // circles[0].contactPoint[0].
    EXPECT_FLOAT_EQ(Value("geometric.circles[1].contactPoint[1].X"), 325.0f) << "second's rim, facing first";
    EXPECT_FLOAT_EQ(Value("geometric.circles[1].contactPoint[1].Y"), 200.0f);
    // The normal points from second back towards first, along -x.
    EXPECT_FLOAT_EQ(Value("geometric.circles[1].normal[1].X"), -1.0f);
    EXPECT_FLOAT_EQ(Value("geometric.circles[1].normal[1].Y"), 0.0f);
    const Collision2D::CIR_C& record = Results(first_).objectContacts[0].circles[0];
    EXPECT_FLOAT_EQ(Value("geometric.circles[1].penetrationDistance"), record.penetrationDistance);
    EXPECT_EQ(Value("geometric.circles[1].userId"), 7);
    EXPECT_EQ(Value("geometric.circles[1].myCircleUserId[1]"), 7);
    EXPECT_EQ(Value("geometric.circles[1].numberOfIntersectedPoints"), 1);
    EXPECT_EQ(Value("geometricPast"), 1) << "an index past this step's contacts gives nil";
    EXPECT_EQ(Value("geometricAsRectangle"), 1);

    ASSERT_EQ(Text("rectangle and rectangle.className"), "BRECT_C");
    EXPECT_EQ(Value("rectangle.id"), static_cast<int32_t>(fourth_->CollisionId()));
    const Collision2D::BRECT_C& box = Results(third_).rectangleContacts[0];
    EXPECT_FLOAT_EQ(Value("rectangle.rectangleIntersection.left"), box.rectangleIntersection.left);
    EXPECT_FLOAT_EQ(Value("rectangle.rectangleIntersection.right"), box.rectangleIntersection.right);
    EXPECT_FLOAT_EQ(Value("rectangle.rectangleIntersection.top"), box.rectangleIntersection.top);
    EXPECT_FLOAT_EQ(Value("rectangle.rectangleIntersection.bottom"), box.rectangleIntersection.bottom);
    // fourth sits at 330 with a half-width of 5, so its left edge is at 325.
    EXPECT_FLOAT_EQ(Value("rectangle.rectangleIntersection.left"), 325.0f) << "fourth's left edge";
    EXPECT_FLOAT_EQ(Value("rectangle.rectangleIntersection.right"), Value("rectangle.contactPosition.X") + 5.0)
        << "third's right edge where it touched";
    // Both rows are at y 300 with a half-height of 5, which gives 305 and 295.
    EXPECT_FLOAT_EQ(Value("rectangle.rectangleIntersection.top"), 305.0f);
    EXPECT_FLOAT_EQ(Value("rectangle.rectangleIntersection.bottom"), 295.0f);
    EXPECT_FLOAT_EQ(Value("rectangle.contactPosition.Y"), 300.0f);
    EXPECT_EQ(Value("noMap"), 1) << "a sprite without tile-map contacts gets nil";
}

TEST_F(LevelContactTables, ACircleReadsItsContactsWithAStaticSegmentAndAStaticCircle)
{
    Collide();
    ASSERT_EQ(Text("segment and segment.className"), "LNS_C");
    const Collision2D::LNS_C& record = Results(ball_).staticLineSegmentContacts[0];
    EXPECT_EQ(Value("segment.id"), record.id);
    // The record's id is the id that AddStaticSegment returned.
    EXPECT_EQ(static_cast<uint32_t>(record.id), segmentId_);
    EXPECT_EQ(Value("segment.userId"), 31);
    EXPECT_EQ(Value("segment.numberOfIntersectedPoints"), record.numberOfIntersectedPoints);
    ASSERT_GE(record.numberOfIntersectedPoints, 1);
    EXPECT_FLOAT_EQ(Value("segment.contactPoint[1].X"), 450.0f) << "straight above the ball";
    EXPECT_FLOAT_EQ(Value("segment.contactPoint[1].Y"), 350.0f);
    EXPECT_FLOAT_EQ(Value("segment.normal[1].X"), 0.0f);
    // The segment's front faces down, towards the ball, along -y.
    EXPECT_FLOAT_EQ(Value("segment.normal[1].Y"), -1.0f);
    EXPECT_FLOAT_EQ(Value("segment.penetrationDistance"), record.penetrationDistance);
    EXPECT_FLOAT_EQ(Value("segment.contactPosition.Y"), record.contactPosition.y);
    EXPECT_EQ(Value("segment.myCircleUserId[1]"), 21);
    // The script table always holds all four point slots, even though numberOfIntersectedPoints
    // may be smaller.
    EXPECT_EQ(Value("#segment.contactPoint"), 4);
    EXPECT_EQ(Value("segmentPast"), 1);

    // The disc ran up into the static circle above it: they touch where
    // the disc's centre is at 348.
    ASSERT_EQ(Text("circle and circle.className"), "CIR_C");
    const Collision2D::CIR_C& touch = Results(disc_).staticCircleContacts[0];
    EXPECT_EQ(static_cast<uint32_t>(touch.id), circleId_);
    EXPECT_EQ(Value("circle.id"), touch.id);
    EXPECT_EQ(Value("circle.userId"), 41);
    EXPECT_EQ(Value("circle.myCircleUserId[1]"), 21);
    EXPECT_NEAR(Value("circle.contactPoint[1].X"), 550.0f, 1e-3);
    // 352 is the static circle's bottom, 358 - 6, directly above the disc's centre at x 550.
    EXPECT_NEAR(Value("circle.contactPoint[1].Y"), 352.0f, 1e-3);
    EXPECT_NEAR(Value("circle.normal[1].X"), 0.0f, 1e-4);
    EXPECT_NEAR(Value("circle.normal[1].Y"), -1.0f, 1e-4);
    EXPECT_FLOAT_EQ(Value("circle.penetrationDistance"), touch.penetrationDistance);
    EXPECT_EQ(Value("circlePast"), 1);
}

TEST_F(LevelContactTables, BodiesReadTheirTileMapCellsInRectangleAndHotSpotMode)
{
    Collide();
    // Rectangle mode: the right edge went from 60 to 70, into cell (2, 0).
    ASSERT_EQ(Text("boxMap and boxMap.className"), "TMAP_C");
    EXPECT_EQ(Value("boxMap.currentNewIdsNumber"), 1);
    EXPECT_EQ(Value("#boxMap.newEntries"), Value("boxMap.buffer_NewIds"));
    EXPECT_EQ(Value("boxMap.newEntries[1].id"), 6);
    EXPECT_EQ(Value("boxMap.newEntries[1].cellX"), 2);
    EXPECT_EQ(Value("boxMap.newEntries[1].cellY"), 0);
    EXPECT_EQ(Value("boxMap.newEntries[1].collisionSide"), 1);
    // 54 is the centre x at which the right edge, 10 past the centre, meets the cell's left side
    // at 2 * 32 = 64.
    EXPECT_FLOAT_EQ(Value("boxMap.newEntries[1].position.X"), 54.0f) << "64 - (70 - 60)";
    EXPECT_FLOAT_EQ(Value("boxMap.newEntries[1].position.Y"), 10.0f);
    EXPECT_FLOAT_EQ(Value("boxMap.newEntries[1].normal.X"), -1.0f);
    EXPECT_FLOAT_EQ(Value("boxMap.newEntries[1].normal.Y"), 0.0f);
    // Then the static edges: the top (side 3) and the bottom (side 6) lie
    // in row 0 and reach cell (2, 0).
    EXPECT_EQ(Value("boxMap.currentStaticIdsNumber"), 2);
    EXPECT_EQ(Value("boxMap.staticEntries[1].collisionSide"), 3);
    EXPECT_EQ(Value("boxMap.staticEntries[2].collisionSide"), 6);
    EXPECT_EQ(Value("boxMap.staticEntries[2].cellX"), 2);
    // Each call returns the 0-based indexes of the matching entries: column 2 matches new entry 0,
    // id 5 matches nothing, side 6 matches static entry 1 (the bottom), and starting from 1 also
    // gives 1.
    EXPECT_EQ(Text("table.concat(boxNewInColumn2, ',')"), "0");
    EXPECT_EQ(Text("table.concat(boxNewOtherId, ',')"), "");
    EXPECT_EQ(Text("table.concat(boxStaticBottom, ',')"), "1");
    EXPECT_EQ(Text("table.concat(boxStaticFrom1, ',')"), "1");
    EXPECT_EQ(Text("table.concat(boxNoContact, ',')"), "") << "no second tile-map contact";
    EXPECT_EQ(Value("boxTooFew"), 0) << "five numbers give no result at all";

    // Hot-spot mode: the hot spot went from x 180 to 200, into cell (6, 2).
    ASSERT_EQ(Text("spotMap and spotMap.className"), "TMAP_C");
    EXPECT_EQ(Value("spotMap.currentNewIdsNumber"), 1);
    EXPECT_EQ(Value("spotMap.newEntries[1].cellX"), 6);
    EXPECT_EQ(Value("spotMap.newEntries[1].cellY"), 2);
    EXPECT_EQ(Value("spotMap.newEntries[1].collisionSide"), 1);
    EXPECT_EQ(Value("spotMap.newEntries[1].hotSpotIndex"), 0);
    // 192 = 6 * 32 is the left side of column 6; a hot spot has no extent, so the contact position
    // is the cell's edge itself.
    EXPECT_FLOAT_EQ(Value("spotMap.newEntries[1].position.X"), 192.0f);
    EXPECT_FLOAT_EQ(Value("spotMap.newEntries[1].position.Y"), 74.0f);
    EXPECT_FLOAT_EQ(Value("spotMap.newEntries[1].normal.X"), -1.0f);
    EXPECT_EQ(Text("table.concat(spotNew, ',')"), "0");
    // Hot spot 1 does not exist on this body and side 2 was not crossed, so both queries come back
    // empty.
    EXPECT_EQ(Text("table.concat(spotOtherHotSpot, ',')"), "");
    EXPECT_EQ(Text("table.concat(spotOtherSide, ',')"), "");
}

} // namespace
