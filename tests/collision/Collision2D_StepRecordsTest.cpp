// The records of the collision step stay what they were: seeded mixed
// scenes (circles, rectangles, polygons, hot spots, turning and resting
// bodies, static circles and segments, a tile map) run a number of steps,
// and the layer's saved bytes after every step are hashed and compared with
// the values the step gave when the table was written. Any change of a
// record, a count, a scratch value that is saved or the order of contacts
// changes the hash.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_CollisionLayer.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Collision2D_TileMap.h"
#include "Core_Allocation.h"
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <ios>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Collision2D;
using Math::Point2D;

// 10 x 8 cells of 16 with an animated tile and a still one: a row, a
// column and two corners are used.
const std::string MapText = "C: 10\nR: 8\nSize:16\nNumberTiles:2\n\n"
                            "Tile 0\nAnim:2\nDurations: 0.02 0.03\nImages:      4 5\nIds:3 7\n\n"
                            "Tile 1\nAnim:1\nDurations: 1\nImages:      9\nIds:12\n\n"
                            "PlacedCells:19\n(0,3,0)\n(1,3,1)\n(2,3,0)\n(3,3,1)\n(4,3,0)\n(5,3,1)\n(6,3,0)\n(7,3,1)\n(8,3,0)\n(9,3,1)\n(5,0,1)\n(5,1,1)\n(5,2,1)\n(5,4,1)\n(5,5,1)\n(5,6,1)\n(5,7,1)\n(0,0,0)\n(9,7,1)\n";

// FNV-1a over bytes, folded into a running value.
uint64_t Fold(uint64_t hash, const uint8_t* bytes, size_t length)
{
    for (size_t k = 0; k < length; ++k) {
        hash ^= bytes[k];
        hash *= 1099511628211ull;
    }
    return hash;
}

// One seeded scene: a layer over a 240 x 240 world with every kind of body
// and static shape, moved for a number of steps.
class MixedScene {
public:
    explicit MixedScene(uint32_t seed) : random(seed)
    {
        CollisionLayer::ResetNumbering();
        TileMap::ResetIdCounter();
        StaticCollisionCircle::ResetIdCounter();
        StaticCollisionLineSegment::ResetIdCounter();
        layerRef = Core::ObjectPtr(CORE_NEW CollisionLayer());
        layer = layerRef.GetAs<CollisionLayer>();
        layer->SetGrid(Point2D(0, 0), 240, 240, 8, 8, 30);
        const int bodies = 30 + static_cast<int>(seed % 4) * 10;
        for (int k = 0; k < bodies; ++k)
            AddBody();
        for (int k = 0; k < 12; ++k)
            AddStaticShape();
        auto* map = CORE_NEW TileMap();
        map->ReadInformationText(MapText);
        map->SetBoundingRectangle(128, 0, 160, 0);
        layer->AddObject(map, Point2D(Unit() * 80.0f, Unit() * 80.0f));
    }
    ~MixedScene()
    {
        layerRef = nullptr;
        CollisionActor::DeleteAll(actors);
    }

    // Moves every body, runs the collision step and hashes the saved layer.
    uint64_t Step(uint64_t hash)
    {
        ++steps;
        for (Body& body : moving) {
            if (steps % 7 == 0)
                body.velocity = Point2D(-body.velocity.x, -body.velocity.y);
            body.object->SetPosition(body.object->pose.position + body.object->pose.center + body.velocity);
            body.object->SetOrientation(body.object->pose.orientation + body.turn);
        }
        layer->Update(0.016f, CollisionEngine::GetMaximumInterpolationValue());
        for (DynamicObject* body : all) {
            const CollisionResults& r = body->collisionResults;
            const int32_t used[] = {r.rectangleContactsUsed, r.objectContactsUsed, r.staticCircleContactsUsed,
                                    r.staticLineSegmentContactsUsed, r.tileMapContactsUsed};
            for (size_t k = 0; k < contacts.size(); ++k)
                contacts[k] += used[k];
        }
        Core::MemoryFile file;
        layer->Save(&file);
        return Fold(hash, file.GetData(), static_cast<size_t>(file.GetLength()));
    }

    /// Records in use after the steps so far, per list: rectangle, object,
    /// static circle, static segment and tile-map contacts.
    std::array<int64_t, 5> contacts{};

private:
    struct Body {
        DynamicObject* object;
        Point2D velocity;
        float turn;
    };

    float Unit() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random); }
    float Between(float low, float high) { return low + (high - low) * Unit(); }

    // A frame of one of five kinds: a circle, two circles, a polygon of
    // segments, a box of segments and a circle, or hot spots only.
    CollisionFrame* MakeFrame()
    {
        auto* frame = new CollisionFrame();
        const float size = Between(3.0f, 9.0f);
        frame->SetBoundingRectangle(ZorRect(size, -size, size, -size), false);
        const uint32_t userId = static_cast<uint32_t>(random() % 50);
        switch (random() % 5) {
        case 0: frame->AddCircle(Point2D(0, 0), size, userId, false); break;
        case 1:
            frame->AddCircle(Point2D(-size / 2, 0), size / 2, userId, false);
            frame->AddCircle(Point2D(size / 2, 0), size / 2, userId + 1, false);
            break;
        case 2: {
            const Point2D corners[] = {{-size, -size}, {size, -size / 2}, {size / 2, size}, {-size, size / 3}};
            for (int k = 0; k < 4; ++k)
                frame->AddLineSegment(corners[k], corners[(k + 1) % 4], userId + static_cast<uint32_t>(k), false);
            break;
        }
        case 3:
            frame->AddLineSegment(Point2D(-size, -size), Point2D(size, -size), userId, false);
            frame->AddLineSegment(Point2D(size, -size), Point2D(size, size), userId + 1, false);
            frame->AddCircle(Point2D(0, size / 2), size / 3, userId + 2, false);
            break;
        default:
            frame->AddHotSpot(Point2D(0, -size), false);
            frame->AddHotSpot(Point2D(size, 0), false);
            break;
        }
        return frame;
    }

    void AddBody()
    {
        auto* animation = new CollisionAnimation();
        animation->AddFrame(MakeFrame());
        actors.push_back(new CollisionActor());
        actors.back()->AddAnimation(animation);
        auto* body = CORE_NEW DynamicObject();
        body->AddCollisionData(actors.back(), 0, 0);
        const uint8_t z = static_cast<uint8_t>(random() % 3);
        body->SetZCollision(z);
        for (uint8_t other = 0; other < 3; ++other)
            body->SetCanCollid(other, random() % 4 != 0 ? 1 : 0);
        body->SetCollisionType(random() % 4 == 0 ? 0 : 1);
        body->SetCollisionThickness(random() % 2 == 0 ? 0.0f : Between(0.0f, 2.0f));
        body->SetUpdateOnIdle(random() % 3 == 0);
        body->SetBoundingRectangleCheckingTileMap(random() % 2 == 0);
        if (random() % 4 == 0)
            body->SetCenter(Point2D(Between(-2, 2), Between(-2, 2)));
        const Point2D at(Between(10, 230), Between(10, 230));
        const float angle = random() % 2 == 0 ? 0.0f : Between(0, 360);
        layer->AddObject(body, at);
        all.push_back(body);
        body->SetOldPosition(at);
        body->SetOrientation(angle);
        body->SetOldOrientation(angle);
        if (random() % 5 == 0)
            return; // at rest
        const float speed = Between(0.5f, 6.0f), heading = Between(0.0f, 6.2831853f);
        moving.push_back({body, Point2D(speed * std::cos(heading), speed * std::sin(heading)),
                          random() % 3 == 0 ? Between(-15.0f, 15.0f) : 0.0f});
    }

    void AddStaticShape()
    {
        const Point2D a(Between(0, 240), Between(0, 240));
        if (random() % 2 == 0) {
            auto* segment = CORE_NEW StaticCollisionLineSegment();
            segment->SetLineSegment(Math::LineSegment2D(a, a + Point2D(Between(-60, 60), Between(-60, 60))));
            layer->AddObject(segment, Point2D());
        } else {
            auto* circle = CORE_NEW StaticCollisionCircle();
            circle->SetCircle(Math::Circle2D(a, Between(4, 25)));
            layer->AddObject(circle, Point2D());
        }
    }

    std::mt19937 random;
    Core::ObjectPtr layerRef;
    CollisionLayer* layer = nullptr;
    std::vector<CollisionActor*> actors;
    std::vector<Body> moving;
    std::vector<DynamicObject*> all;
    int steps = 0;
};

TEST(CollisionStepRecords, SixteenMixedScenesSaveTheSameBytesEveryStep)
{
    // The hash of the saved layer after each of 40 steps, per seed.
    const uint64_t expected[16] = {
        0x96f1e776dae24213ull, 0x738b3bb5c59be884ull, 0x552757e4b9681b93ull, 0x06af9459c39bc58eull,
        0x96f7aa99c3dbeee2ull, 0x9e1f210924184aa7ull, 0xc6f38f605398512bull, 0x1416fa306a2e135eull,
        0x59d73c87525da476ull, 0x210d015660224aa7ull, 0xf8f1b0d3bb3b5f02ull, 0x3badc82973f69885ull,
        0xa8930d9f1b277e19ull, 0xb7d765b778cacdeeull, 0xbb05d2ef3cd16f02ull, 0x9ee5194802893d98ull,
    };
    const int32_t maximum = CollisionEngine::GetMaximumInterpolationValue();
    CollisionEngine::RestoreMaximumInterpolationValue(20);
    std::array<int64_t, 5> contacts{};
    for (uint32_t seed = 0; seed < 16; ++seed) {
        MixedScene scene(seed);
        uint64_t hash = 14695981039346656037ull;
        for (int step = 0; step < 40; ++step)
            hash = scene.Step(hash);
        for (size_t k = 0; k < contacts.size(); ++k)
            contacts[k] += scene.contacts[k];
        EXPECT_EQ(hash, expected[seed]) << "seed " << seed << ": 0x" << std::hex << hash << "ull";
    }
    CollisionEngine::RestoreMaximumInterpolationValue(maximum);
    for (size_t k = 0; k < contacts.size(); ++k)
        EXPECT_GT(contacts[k], 20) << "the scenes make contacts of kind " << k << ": " << contacts[k];
}

} // namespace
