// Encoded collision ids: the fields they pack, how their low 16 bits are
// classified, and ids whose index would leave its kind's range.
#include "Collision2D_CollisionId.h"
#include "Collision2D_MainCollisionObject.h"
#include "Core_MemoryFile.h"
#include "Core_Object.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Collision2D;

// Checks how collision ids are packed and read back. The kind-and-index value fills the low 16
// bits, z the next byte and layer the top byte, so 536 with layer 2 and z 7 packs to 0x02070218.
// ClassifyCollisionId splits the low bits into a kind and an offset from that kind's base.
// MakeCollisionId returns 0 for any index outside its kind's range. A last test checks that a main
// collision object saves only its kind.
TEST(CollisionId, EncodesAndDecodesItsThreeFields)
{
    struct Case {
        uint32_t kindAndIndex;
        uint8_t layer, z;
        uint32_t id;
    };
    // The 9530 row sets both bytes to 255, giving 0xFFFF253A because 0x253A is 9530. The 65535 row
    // shows the low field may use all 16 bits.
    const Case cases[] = {
        {536, 2, 7, 536u | (7u << 16) | (2u << 24)},
        {9530, 255, 255, 0xFFFF253Au},
        {9535, 0, 0, 9535u},
        {65535, 128, 1, 0x8001FFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindAndIndex);
        EXPECT_EQ(EncodeCollisionId(c.kindAndIndex, c.layer, c.z), c.id);
        uint32_t kindAndIndex = 0;
        uint8_t layer = 0, z = 0;
        DecodeCollisionId(c.id, kindAndIndex, layer, z);
        EXPECT_EQ(kindAndIndex, c.kindAndIndex);
        EXPECT_EQ(layer, c.layer);
        EXPECT_EQ(z, c.z);
    }
}

TEST(CollisionId, LowBitsClassifyByTheKindRanges)
{
    struct Case {
        uint32_t id;
        CollisionKind kind;
        uint32_t index;
        bool namesAnObject;
    };
    // Bases read off these rows: circles 535, segments 3535, the reserved kinds 6535 and 7535,
    // tile maps 8535, dynamic objects 9535. The index is the low bits minus the base, e.g. 9530 −
    // 8535 = 995. Index 0 of any kind, and both reserved kinds, name no object.
    const Case cases[] = {
        {0, CollisionKind::None, 0, false},
        {534, CollisionKind::None, 0, false},
        {535, CollisionKind::StaticCircle, 0, false},
        {536, CollisionKind::StaticCircle, 1, true},
        {3534, CollisionKind::StaticCircle, 2999, true},
        {3535 + 4, CollisionKind::StaticSegment, 4, true},
        {6534, CollisionKind::StaticSegment, 2999, true},
        {6536, CollisionKind::ReservedKind4, 1, false},
        {7600, CollisionKind::ReservedKind5, 65, false},
        {8536, CollisionKind::TileMap, 1, true},
        {0xFFFF253Au, CollisionKind::TileMap, 995, true},
        {9535, CollisionKind::DynamicObject, 0, false},
        {65535, CollisionKind::DynamicObject, 56000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ClassifiedCollisionId parts = ClassifyCollisionId(c.id);
        EXPECT_EQ(parts.kind, c.kind);
        EXPECT_EQ(parts.index, c.index);
        EXPECT_EQ(NamesAnObject(parts), c.namesAnObject);
    }
}

TEST(CollisionId, IndicesBeyondTheirRangeAreRefused)
{
    struct Case {
        CollisionKind kind;
        uint32_t index;
        uint32_t lowBits; // 0: refused
    };
    // Range tops: circles and segments reach 2999, tile maps 999, and dynamic objects 56000, since
    // 9535 + 56000 = 65535 fills the 16-bit field. One past each top, dynamic index 0, and the
    // kinds without objects all give 0.
    const Case cases[] = {
        {CollisionKind::StaticCircle, 2999, 3534},     {CollisionKind::StaticCircle, 3000, 0},
        {CollisionKind::StaticSegment, 2999, 6534},    {CollisionKind::StaticSegment, 3000, 0},
        {CollisionKind::TileMap, 999, 9534},           {CollisionKind::TileMap, 1000, 0},
        {CollisionKind::DynamicObject, 56000, 65535},  {CollisionKind::DynamicObject, 56001, 0},
        {CollisionKind::DynamicObject, 0, 0},          {CollisionKind::ReservedKind4, 1, 0},
        {CollisionKind::None, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const uint32_t id = MakeCollisionId(c.kind, c.index, 255, 255);
        // With layer and z both 255, every accepted id carries 0xFFFF0000 above its low bits.
        EXPECT_EQ(id, c.lowBits == 0 ? 0u : (c.lowBits | 0xFFFF0000u));
        if (id != 0) {
            EXPECT_EQ(ClassifyCollisionId(id).kind, c.kind) << "decodes as its own kind";
        }
    }
    // 65536 needs a seventeenth bit, so the id comes back 0 even with nonzero layer and z.
    EXPECT_EQ(EncodeCollisionId(65536, 1, 1), 0u) << "would spill into the z byte";
}

TEST(MainCollisionObject, SavesOnlyItsKindAndForgetsTheOwnerOnLoad)
{
    // The derived record gives its kind through the base constructor; Clone and Save are then
    // reached through the base.
    struct Record : MainCollisionObject {
        explicit Record(int32_t kind) : MainCollisionObject(kind) {}
    };
    // A live engine object stands for the game object: the record names its
    // owner by address and liveness and never reads it.
    Core::Object standIn;
    auto* owner = reinterpret_cast<Zorvel::GameObject*>(&standIn);
    Record saved(ObjectKindStaticLineSegment);
    saved.SetOwner(owner);
    // The clone keeps both the kind and the owner pointer.
    const std::unique_ptr<MainCollisionObject> clone(saved.Clone());
    EXPECT_EQ(clone->GetObjectKind(), ObjectKindStaticLineSegment);
    EXPECT_EQ(clone->GetOwner(), owner);

    Core::MemoryFile file;
    saved.Save(file);
    // Four bytes: the kind alone, with nothing written for the owner.
    EXPECT_EQ(file.GetLength(), 4);
    MainCollisionObject loaded;
    EXPECT_EQ(loaded.GetObjectKind(), ObjectKindUnset);
    // The owner is set before Load so the test can see Load clear it to null.
    loaded.SetOwner(owner);
    loaded.Load(file);
    EXPECT_EQ(loaded.GetObjectKind(), ObjectKindStaticLineSegment);
    EXPECT_EQ(loaded.GetOwner(), nullptr);
}

} // namespace
