/*
 * Saves scene nodes into a MemoryFile and reads them back to check the stream form of
 * Engine::Node, Group and TransformationGroup. Each round trip writes an object and then a fixed
 * marker, reopens the bytes with Reopen, and reads the object before the marker. A matching marker
 * shows the reader consumed exactly what the writer produced. WriteGroupRecord writes group bytes
 * by hand, field by field, so tests can feed self-referencing or oversized child lists that a
 * normal save does not produce. The tests then check which children the loader keeps and whether
 * the file records a failed read.
 */
#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Engine_Group.h"
#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "LeafTestSupport.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using SceneTest::TranslationOf;

using LeafTest::Reopen;

// Writes a fixed 32-bit value right after an object. Reading the same value back at that point
// proves the object's read stopped at its own last byte.
void WriteMarker(Core::File& file) { Core::File::WriteInt32(file, int32_t{0x5ca1ab1e}); }

int32_t ReadMarker(Core::File& file)
{
    int32_t value = 0;
    Core::File::ReadInt32(file, value);
    return value;
}

// Uses the shared scene fixture, whose graph member is the scene graph that some tests hang nodes
// under.
class SceneSaveLoad : public SceneTest::SceneFixture {};

TEST_F(SceneSaveLoad, TheSceneClassesAreRegistered)
{
    for (const char* name : {"Engine::Node", "Engine::Group", "Engine::TransformationGroup"}) {
        // CreateObject builds an object from a class name. The name the object reports must be
        // that same string, because the class name is what the stream carries, as WriteGroupRecord
        // shows.
        Core::ObjectPtr object(Core::CreateObject(name));
        ASSERT_TRUE(object) << name;
        EXPECT_STREQ(object->GetClassName(), name);
    }
}

TEST_F(SceneSaveLoad, GroupWithThreeChildrenRoundTrips)
{
    Core::ObjectPtr source(CORE_NEW Engine::TransformationGroup());
    auto* group = source.GetAs<Engine::TransformationGroup>();
    Math::Matrix4x4 local;
    local.SetTranslation(4.0f, 5.0f, 6.0f);
    group->SetLocalTransform(local);
    group->SetName("layer");
    const char* names[3] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        // The middle child is a Group, so the load must recreate the class that was written and
        // not just a Node.
        Core::ObjectPtr child(i == 1 ? static_cast<Engine::Node*>(CORE_NEW Engine::Group()) : CORE_NEW Engine::Node());
        child.GetAs<Engine::Node>()->SetName(names[i]);
        group->AddChild(child);
    }
    // Each child has one flag moved off its default, so a flag swapped or dropped in the stream
    // would show up below.
    group->GetChild(0).GetAs<Engine::Node>()->SetVisible(false, false);
    group->GetChild(1).GetAs<Engine::Node>()->SetHUDObject(true);
    group->GetChild(2).GetAs<Engine::Node>()->SetContributesToParent(false);
    group->GetChild(2).GetAs<Engine::Node>()->SetShowBoundingBox(true, false);

    Core::MemoryFile written;
    written.WriteObject(group);
    WriteMarker(written);

    // Reopen gives a file that reads the written bytes from the start.
    Core::MemoryFile file = Reopen(written);
    Core::ObjectPtr loaded(file.ReadObjectAs<Engine::TransformationGroup>());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(ReadMarker(file), 0x5ca1ab1e);
    EXPECT_FALSE(file.HasReadFailed());

    auto* copy = loaded.GetAs<Engine::TransformationGroup>();
    EXPECT_EQ(copy->GetName(), "layer");
    EXPECT_EQ(TranslationOf(copy->GetLocalTransform())[1], 5.0f);
    ASSERT_EQ(copy->GetChildCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto* child = copy->GetChild(i).GetAs<Engine::Node>();
        EXPECT_EQ(child->GetName(), names[i]);
        EXPECT_EQ(child->GetParent(), copy);
        // The loaded children are new objects, not the saved ones, yet each names the loaded group
        // as its parent.
        EXPECT_NE(child, group->GetChild(i).Get());
    }
    EXPECT_STREQ(copy->GetChild(1)->GetClassName(), "Engine::Group");
    EXPECT_FALSE(copy->GetChild(0).GetAs<Engine::Node>()->IsVisible());
    EXPECT_TRUE(copy->GetChild(1).GetAs<Engine::Node>()->IsHUDObject());
    EXPECT_FALSE(copy->GetChild(2).GetAs<Engine::Node>()->GetContributesToParent());
    EXPECT_TRUE(copy->GetChild(2).GetAs<Engine::Node>()->IsShowBoundingBox());
    // The reserved flag, which is true by default, is written and read back as well.
    EXPECT_TRUE(copy->GetChild(2).GetAs<Engine::Node>()->GetReservedFlag());
    // Loaded nodes carry fresh debug meshes.
    EXPECT_TRUE(copy->GetChild(0).GetAs<Engine::Node>()->GetBoundingVolume().GetDebugMesh());
}

TEST_F(SceneSaveLoad, SubtreeBelowTheSceneGraphIsSavedWithoutIt)
{
    Core::ObjectPtr layer(CORE_NEW Engine::TransformationGroup());
    Core::ObjectPtr object(CORE_NEW Engine::TransformationGroup());
    Core::ObjectPtr leaf(CORE_NEW Engine::Node());
    // The subtree layer, object, leaf hangs below the fixture's graph and is updated once before
    // saving.
    graph.AddChild(layer);
    layer.GetAs<Engine::Group>()->AddChild(object);
    object.GetAs<Engine::Group>()->AddChild(leaf);
    leaf.GetAs<Engine::Node>()->SetName("leaf");
    graph.UpdateAsCurrent(0.0f);

    // Saving the innermost node writes its ancestors in full, up to the
    // layer; the scene graph itself is never written.
    Core::MemoryFile written;
    written.WriteObject(leaf.Get());
    WriteMarker(written);
    // After the leaf, which already carried its ancestors, the layer is written again.
    written.WriteObject(layer.Get());
    WriteMarker(written);

    Core::MemoryFile file = Reopen(written);
    Core::ObjectPtr loadedLeaf(file.ReadObjectAs<Engine::Node>());
    EXPECT_EQ(ReadMarker(file), 0x5ca1ab1e);
    // The reads share one leaf object: further down, the layer's grandchild is the very object
    // read first.
    Core::ObjectPtr loadedLayer(file.ReadObjectAs<Engine::TransformationGroup>());
    EXPECT_EQ(ReadMarker(file), 0x5ca1ab1e);
    EXPECT_FALSE(file.HasReadFailed());
    // Nothing is left after the second marker, so no scene-graph bytes were written anywhere.
    EXPECT_EQ(file.GetRemaining(), 0u);

    ASSERT_TRUE(loadedLeaf);
    ASSERT_TRUE(loadedLayer);
    auto* l = loadedLayer.GetAs<Engine::TransformationGroup>();
    // The layer's parent was the scene graph, which was not written, so the loaded layer has no
    // parent.
    EXPECT_EQ(l->GetParent(), nullptr);
    ASSERT_EQ(l->GetChildCount(), 1u);
    auto* o = l->GetChild(0).GetAs<Engine::Group>();
    EXPECT_EQ(o->GetParent(), l);
    ASSERT_EQ(o->GetChildCount(), 1u);
    EXPECT_EQ(o->GetChild(0).Get(), loadedLeaf.Get());
    EXPECT_EQ(loadedLeaf.GetAs<Engine::Node>()->GetParent(), o);
    EXPECT_EQ(loadedLeaf.GetAs<Engine::Node>()->GetName(), "leaf");
    // The scene graph's own Save writes nothing at all.
    Core::MemoryFile direct;
    graph.Save(&direct);
    EXPECT_EQ(direct.GetLength(), 0);
}

// The bytes of a group whose only child is a reference to a group of the
// given id, written field by field.
void WriteGroupRecord(Core::File& file, uint32_t id, uint32_t childId, bool childInFull)
{
    // A byte of 1, the class name and the id begin each object. The child branch below writes the
    // same three fields when it only refers to a group.
    Core::File::WriteByte(file, uint8_t{1});
    Core::File::WriteString(file, "Engine::Group");
    Core::File::WriteInt32(file, id);
    // A default-constructed matrix is written as the stored transform. The next byte is the zero
    // meaning no parent.
    Core::File::WriteMatrix4x4(file, Math::Matrix4x4());
    Core::File::WriteByte(file, uint8_t{0}); // no parent
    for (int flag = 0; flag < 5; ++flag)
        Core::File::WriteByte(file, uint8_t{1});
    // An empty name follows the five flag bytes, then a child count of 1.
    Core::File::WriteString(file, "");
    Core::File::WriteInt32(file, uint32_t{1});
    // With childInFull, the child is written as a whole group whose own child refers back to id,
    // so the two groups hold each other. Otherwise only the child's reference header is written,
    // and when childId equals id it names the group itself.
    if (childInFull) {
        WriteGroupRecord(file, childId, id, false);
    } else {
        Core::File::WriteByte(file, uint8_t{1});
        Core::File::WriteString(file, "Engine::Group");
        Core::File::WriteInt32(file, childId);
    }
}

TEST_F(SceneSaveLoad, AFileThatMakesTheTreeLoopLosesTheLoopingChild)
{
    // A group that holds itself, and two groups that hold each other.
    for (const bool twoGroups : {false, true}) {
        Core::MemoryFile file;
        // When twoGroups is false, group 1 holds a reference to id 1. When it is true, group 1
        // holds group 2 in full, and group 2 refers back to 1.
        WriteGroupRecord(file, 1, twoGroups ? 2 : 1, twoGroups);
        Core::ObjectPtr loaded(file.ReadObjectAs<Engine::Group>());
        ASSERT_TRUE(loaded);
        auto* group = loaded.GetAs<Engine::Group>();
        if (twoGroups) {
            // The inner group does not take its own ancestor.
            ASSERT_EQ(group->GetChildCount(), 1u);
            EXPECT_EQ(group->GetChild(0).GetAs<Engine::Group>()->GetChildCount(), 0u);
        } else {
            // A group listed as its own child is dropped, leaving it with none.
            EXPECT_EQ(group->GetChildCount(), 0u);
        }
        // The tree can be walked.
        graph.AddChild(loaded);
        // Updating and searching through the scene graph walks the whole loaded tree, which must
        // be free of loops for these calls to return.
        graph.UpdateAsCurrent(0.0f);
        EXPECT_FALSE(graph.FindByName("missing"));
        // The children are removed so the second pass starts from an empty graph.
        graph.RemoveAllChildren();
    }
}

TEST_F(SceneSaveLoad, HostileChildListsAreRefused)
{
    // A child count far beyond the bytes that follow.
    Core::MemoryFile file;
    Core::File::WriteByte(file, uint8_t{1});
    Core::File::WriteString(file, "Engine::Group");
    Core::File::WriteInt32(file, uint32_t{1});
    Core::File::WriteMatrix4x4(file, Math::Matrix4x4());
    Core::File::WriteByte(file, uint8_t{0});
    for (int flag = 0; flag < 5; ++flag)
        Core::File::WriteByte(file, uint8_t{1});
    Core::File::WriteString(file, "");
    // A child count of 0xFFFFFFF0 is followed by a single byte, so the bytes run out long before
    // the count does.
    Core::File::WriteInt32(file, uint32_t{0xFFFFFFF0u});
    Core::File::WriteByte(file, uint8_t{0});
    Core::ObjectPtr loaded(file.ReadObjectAs<Engine::Group>());
    ASSERT_TRUE(loaded);
    // The group still loads, with no children, and the file records the failed read.
    EXPECT_EQ(loaded.GetAs<Engine::Group>()->GetChildCount(), 0u);
    EXPECT_TRUE(file.HasReadFailed());

    // Children that are null or not nodes are left out.
    Core::MemoryFile mixed;
    Core::File::WriteByte(mixed, uint8_t{1});
    Core::File::WriteString(mixed, "Engine::Group");
    Core::File::WriteInt32(mixed, uint32_t{1});
    Core::File::WriteMatrix4x4(mixed, Math::Matrix4x4());
    Core::File::WriteByte(mixed, uint8_t{0});
    for (int flag = 0; flag < 5; ++flag)
        Core::File::WriteByte(mixed, uint8_t{1});
    Core::File::WriteString(mixed, "");
    Core::File::WriteInt32(mixed, uint32_t{2});
    // Two children follow. The first is a zero byte, which the loader takes as a null child. The
    // second is a reference to a class named Object, which is not a node.
    Core::File::WriteByte(mixed, uint8_t{0});
    Core::File::WriteByte(mixed, uint8_t{1});
    Core::File::WriteString(mixed, "Object");
    Core::File::WriteInt32(mixed, uint32_t{2});
    Core::ObjectPtr group(mixed.ReadObjectAs<Engine::Group>());
    ASSERT_TRUE(group);
    EXPECT_EQ(group.GetAs<Engine::Group>()->GetChildCount(), 0u);
    // Null and non-node children are skipped without marking the read as failed, unlike the short
    // count above.
    EXPECT_FALSE(mixed.HasReadFailed());
}

} // namespace
