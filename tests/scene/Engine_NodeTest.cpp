/*
 * Exercises the scene-graph node classes Node, Group and TransformationGroup, along with the
 * fixture's scene graph. It also covers the BoundingVolume each node owns, its debug mesh, and the
 * updaters and callback run on update. Most tests hang nodes under the fixture's graph and call
 * UpdateAsCurrent. That call computes each world transform as parent times local and grows each
 * group's world box from its contributing children. The BoundingVolume tests compare world boxes
 * bit for bit against TransformPoint and BoundingBox::Union, so Transform and Merge must match
 * those exactly. HookNode and LogUpdater append to logs that tests compare in order, showing when
 * the attach, detach, node-change and update hooks fire.
 */
#include "Core_Random.h"
#include "Engine_Group.h"
#include "Engine_Mesh.h"
#include "Engine_Node.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Updater.h"
#include "Renderer_Effect.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using SceneTest::TranslationOf;

// Builds a matrix whose only set part is a translation, by calling SetTranslation on a default
// matrix.
Math::Matrix4x4 Translation(float x, float y, float z)
{
    Math::Matrix4x4 m;
    m.SetTranslation(x, y, z);
    return m;
}

// Returns a raw new group. Callers hand it at once to an ObjectPtr, which then owns it.
Engine::TransformationGroup* MakeGroupAt(float x, float y, float z)
{
    auto* group = CORE_NEW Engine::TransformationGroup();
    group->SetLocalTransform(Translation(x, y, z));
    return group;
}

// A node that writes down its attach and detach hooks.
std::vector<std::string> hookLog;

// Appends "attach <tag>" and "detach <tag>" to the shared hookLog. Tests clear the log before use,
// since it is global and outlives each test.
class HookNode : public Engine::Node {
public:
    explicit HookNode(const char* tag) : tag_(tag) {}
    void OnAttach() override { hookLog.push_back(std::string("attach ") + tag_); }
    void OnDetach() override { hookLog.push_back(std::string("detach ") + tag_); }

private:
    // Only the pointer is kept; callers pass string literals, which outlive the node.
    const char* tag_;
};

// An updater that writes down what it is told.
class LogUpdater : public Engine::Updater {
public:
    explicit LogUpdater(std::vector<std::string>* log) : log_(log) {}
    // The new updater writes to the same log, so the updater on a copied node also reports into
    // the test's log.
    LogUpdater* Create() const override { return CORE_NEW LogUpdater(log_); }
    // Logs "node" when given a node and "no node" when given null, which is how detaching shows
    // up.
    void OnNodeChanged(Engine::Node* node) override { log_->push_back(node ? "node" : "no node"); }
    void Update(float dt) override { log_->push_back("update " + std::to_string(dt)); }

private:
    std::vector<std::string>* log_;
};

class SceneNode : public SceneTest::SceneFixture {};

TEST_F(SceneNode, NewNodesHaveTheirDefaultsAndKinds)
{
    Core::ObjectPtr node(CORE_NEW Engine::Node());
    const auto* n = node.GetAs<Engine::Node>();
    EXPECT_TRUE(n->IsVisible());
    EXPECT_TRUE(n->GetContributesToParent());
    EXPECT_TRUE(n->GetReservedFlag());
    EXPECT_FALSE(n->IsShowBoundingBox());
    EXPECT_FALSE(n->IsHUDObject());
    EXPECT_EQ(n->GetParent(), nullptr);
    EXPECT_TRUE(n->GetName().empty());

    Core::ObjectPtr group(CORE_NEW Engine::Group());
    Core::ObjectPtr transform(CORE_NEW Engine::TransformationGroup());
    struct Case {
        const Engine::Node* node;
        int type;
        bool leaf;
        const char* className;
    };
    // Node type numbers per class are 0 for Node, 3 for Group, 4 for TransformationGroup and 5 for
    // the scene graph. The scene graph still reports the class name Engine::Group. Only a plain
    // Node is a leaf.
    for (const Case& c : {Case{n, 0, true, "Engine::Node"}, Case{group.GetAs<Engine::Node>(), 3, false, "Engine::Group"},
                          Case{transform.GetAs<Engine::Node>(), 4, false, "Engine::TransformationGroup"},
                          Case{&graph, 5, false, "Engine::Group"}}) {
        EXPECT_EQ(c.node->GetNodeType(), c.type) << c.className;
        EXPECT_EQ(c.node->IsLeaf(), c.leaf) << c.className;
        EXPECT_STREQ(c.node->GetClassName(), c.className);
    }
}

TEST_F(SceneNode, DebugMeshIsATranslucentBoxOfTwelveTriangles)
{
    Core::ObjectPtr node(CORE_NEW Engine::Node());
    // Every node has a debug mesh from construction.
    const Core::ObjectPtr meshRef = node.GetAs<Engine::Node>()->GetBoundingVolume().GetDebugMesh();
    const auto* mesh = meshRef.GetAs<Engine::Mesh>();
    ASSERT_NE(mesh, nullptr);
    // The mesh has 8 corner vertices, each with a colour, and 36 indices, which make 12 triangles
    // of 3. It is drawn as one blended group covering indices 0 through 35.
    EXPECT_EQ(mesh->GetVertexCount(), 8u);
    EXPECT_EQ(mesh->GetColorCount(), 8u);
    EXPECT_EQ(mesh->GetIndexCount(), 36u);
    ASSERT_EQ(mesh->GetGroupCount(), 1u);
    EXPECT_EQ(mesh->GetGroup(0).firstIndex, 0);
    EXPECT_EQ(mesh->GetGroup(0).lastIndex, 35);
    EXPECT_EQ(mesh->GetGroup(0).reserved, -1);
    EXPECT_EQ(mesh->GetGroup(0).blended, 1);
    const Math::Color colour = mesh->GetColor(0);
    // Alpha is fixed at 0.5; the other channels are only known to lie within 0..1.
    EXPECT_EQ(colour.a, 0.5f);
    for (float channel : {colour.r, colour.g, colour.b}) {
        EXPECT_GE(channel, 0.0f);
        EXPECT_LE(channel, 1.0f);
    }
    // The boxes start as the cube of half extent 5.
    const Math::BoundingBox& box = node.GetAs<Engine::Node>()->GetBoundingVolume().GetLocalBox();
    // Corner 0 sits at +5 on x and z, and corner 6 at -5 on y and z, on opposite sides of the
    // cube.
    EXPECT_EQ(box.corners[0].x, 5.0f);
    EXPECT_EQ(box.corners[0].z, 5.0f);
    EXPECT_EQ(box.corners[6].y, -5.0f);
    EXPECT_EQ(box.corners[6].z, -5.0f);
}

TEST_F(SceneNode, ANewNodeDrawsItsBoxColourAtOnceThoughTheMeshIsMadeLater)
{
    // After seed 11, the first three values scaled into 0..1 predict the box colour. The fourth
    // raw value is kept to check how many draws a node takes.
    Core::Random::Seed(11);
    float drawn[3];
    for (float& channel : drawn)
        channel = static_cast<float>(Core::Random::Next()) / static_cast<float>(Core::RandomMax);
    const int next = Core::Random::Next();

    Core::Random::Seed(11);
    Core::ObjectPtr node(CORE_NEW Engine::Node());
    // Building a node takes exactly three random values, so the next draw is the fourth. The
    // colour is therefore picked in the constructor.
    EXPECT_EQ(Core::Random::Next(), next);
    auto* n = node.GetAs<Engine::Node>();
    // The box is resized before the mesh is read, and the mesh then shows the new box's corners.
    n->SetSquareBoundingBox(4.0f);
    const Engine::BoundingVolume& original = n->GetBoundingVolume();
    // A copied volume has its own mesh with the same colour and vertices.
    const Engine::BoundingVolume copy(original);
    for (const Engine::BoundingVolume* volume : {&original, &copy}) {
        const Core::ObjectPtr meshRef = volume->GetDebugMesh();
        const auto* mesh = meshRef.GetAs<Engine::Mesh>();
        for (size_t i = 0; i < 8; ++i) {
            const Math::Color colour = mesh->GetColor(i);
            EXPECT_EQ(colour.r, drawn[0]);
            EXPECT_EQ(colour.g, drawn[1]);
            EXPECT_EQ(colour.b, drawn[2]);
            EXPECT_EQ(colour.a, 0.5f);
            // The vertices are the box last set, as if the mesh had followed it.
            EXPECT_EQ(mesh->GetVertex(i).x, original.GetLocalBox().corners[i].x) << i;
            EXPECT_EQ(mesh->GetVertex(i).z, original.GetLocalBox().corners[i].z) << i;
        }
    }
    // The copy's debug mesh is a different object from the original's.
    EXPECT_NE(copy.GetDebugMesh().Get(), original.GetDebugMesh().Get());
}

TEST_F(SceneNode, SquareBoundingBoxHasItsCornersInTheFixedOrder)
{
    Core::ObjectPtr node(CORE_NEW Engine::Node());
    auto* n = node.GetAs<Engine::Node>();
    n->SetSquareBoundingBox(2.0f);
    // Size 2 gives x and y from -1 to 1 but z only from -1 to 0. Corners 0 to 3 are the y 1 face
    // and 4 to 7 the y -1 face, each face in the order +x+z, -x+z, -x-z, +x-z.
    const float expected[8][3] = {{1, 1, 0},  {-1, 1, 0},  {-1, 1, -1},  {1, 1, -1},
                                  {1, -1, 0}, {-1, -1, 0}, {-1, -1, -1}, {1, -1, -1}};
    for (int i = 0; i < 8; ++i) {
        const Math::Vector3& local = n->GetBoundingVolume().GetLocalBox().corners[i];
        const Math::Vector3& world = n->GetWorldBox().corners[i];
        EXPECT_EQ(local.x, expected[i][0]) << i;
        EXPECT_EQ(local.y, expected[i][1]) << i;
        EXPECT_EQ(local.z, expected[i][2]) << i;
        // With no parent and no update, the world box equals the local box.
        EXPECT_EQ(world.x, local.x);
        EXPECT_EQ(world.z, local.z);
    }
    // The debug mesh shows the world box.
    const Core::ObjectPtr mesh = n->GetBoundingVolume().GetDebugMesh();
    // Vertex 6 has y -1, matching corner 6.
    EXPECT_EQ(mesh.GetAs<Engine::Mesh>()->GetVertex(6).y, -1.0f);
}

TEST_F(SceneNode, WorldTransformsAreParentTimesLocalDownTheTree)
{
    Core::ObjectPtr outer(MakeGroupAt(5, 0, 0));
    Core::ObjectPtr inner(MakeGroupAt(10, 0, 0));
    Core::ObjectPtr leaf(CORE_NEW Engine::Node());
    graph.AddChild(outer);
    outer.GetAs<Engine::Group>()->AddChild(inner);
    inner.GetAs<Engine::Group>()->AddChild(leaf);

    // Outer at x 5 and inner at x 10 give inner a world x of 5 + 10 = 15.
    graph.UpdateAsCurrent(0.016f);
    const auto world = TranslationOf(inner.GetAs<Engine::Node>()->GetWorldTransform());
    EXPECT_EQ(world[0], 15.0f);
    EXPECT_EQ(world[1], 0.0f);
    // The leaf has no transform of its own, so it takes its parent's world x of 15.
    EXPECT_EQ(TranslationOf(leaf.GetAs<Engine::Node>()->GetWorldTransform())[0], 15.0f);

    // The parent's matrix stands on the left: a turned parent turns the
    // child's offset.
    Math::Matrix4x4 turn;
    turn.SetRotationZ(90.0f);
    // Turning outer by 90 degrees about z, with no translation, carries inner's offset (10, 0) to
    // (0, 10).
    outer.GetAs<Engine::TransformationGroup>()->SetLocalTransform(turn);
    graph.UpdateAsCurrent(0.016f);
    const auto turned = TranslationOf(inner.GetAs<Engine::Node>()->GetWorldTransform());
    EXPECT_NEAR(turned[0], 0.0f, 1e-5f);
    EXPECT_NEAR(turned[1], 10.0f, 1e-5f);
}

TEST_F(SceneNode, TransformationGroupGetTransformUsesTheParentsStoredWorld)
{
    Core::ObjectPtr parent(MakeGroupAt(5, 0, 0));
    Core::ObjectPtr child(MakeGroupAt(0, 3, 0));
    auto* c = child.GetAs<Engine::TransformationGroup>();
    // Without a parent: the local transform alone.
    EXPECT_EQ(TranslationOf(c->GetTransform())[1], 3.0f);
    graph.AddChild(parent);
    parent.GetAs<Engine::Group>()->AddChild(child);
    // After this update, the child's stored world translation is (5, 3, 0).
    graph.UpdateAsCurrent(0.0f);
    // The local transform changes; GetTransform follows at once, the stored
    // world only at the next update.
    c->SetLocalTransform(Translation(0, 7, 0));
    // GetTransform multiplies the parent's stored world by the current local at call time, so (5,
    // 0, 0) and (0, 7, 0) give (5, 7). The stored world keeps y 3 until the next update.
    const auto now = TranslationOf(c->GetTransform());
    EXPECT_EQ(now[0], 5.0f);
    EXPECT_EQ(now[1], 7.0f);
    EXPECT_EQ(TranslationOf(c->GetWorldTransform())[1], 3.0f);
}

TEST_F(SceneNode, TransformationGroupsMadeAndCopiedKeepTheirLocalTransformOnOneLine)
{
    // The class's own allocation knows no alignment: its pool blocks must
    // give what the local transform asks for.
    std::vector<Core::ObjectPtr> groups;
    // The loop makes 300 groups and 300 copies by Create, interleaved, so both allocation paths
    // are checked many times.
    for (int i = 0; i < 300; ++i) {
        groups.emplace_back(MakeGroupAt(static_cast<float>(i), 0, 0));
        groups.emplace_back(groups.back().GetAs<Engine::TransformationGroup>()->Create());
    }
    for (const Core::ObjectPtr& group : groups) {
        const auto* g = group.GetAs<Engine::TransformationGroup>();
        // The local transform's address must be a multiple of 64 bytes.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&g->GetLocalTransform()) % 64, 0u);
    }
    // Index 598 is the copy of the group made at x 299, so a copy keeps its local transform.
    EXPECT_EQ(TranslationOf(groups[598].GetAs<Engine::TransformationGroup>()->GetLocalTransform())[0], 299.0f);
}

TEST_F(SceneNode, GroupBoxesTakeInContributingChildrenOnly)
{
    Core::ObjectPtr layer(CORE_NEW Engine::TransformationGroup());
    Core::ObjectPtr right(MakeGroupAt(100, 0, 0));
    Core::ObjectPtr left(MakeGroupAt(-100, 0, 0));
    // Left is marked as not contributing, so its cube around x -100 must stay out of the layer's
    // box.
    left.GetAs<Engine::Node>()->SetContributesToParent(false);
    graph.AddChild(layer);
    layer.GetAs<Engine::Group>()->AddChild(right);
    layer.GetAs<Engine::Group>()->AddChild(left);

    graph.UpdateAsCurrent(0.0f);
    const Math::BoundingBox& box = layer.GetAs<Engine::Node>()->GetWorldBox();
    // Its own cube of half extent 5 and the right child's cube around x 100.
    EXPECT_EQ(box.corners[0].x, 105.0f);
    EXPECT_EQ(box.corners[1].x, -5.0f);
    EXPECT_EQ(box.corners[0].y, 5.0f);
    // The scene graph's box grows by the layer in turn.
    EXPECT_EQ(graph.GetWorldBox().corners[0].x, 105.0f);
}

TEST_F(SceneNode, MergeMakesTheBoxAroundBothVolumes)
{
    Engine::BoundingVolume a;
    Engine::BoundingVolume b;
    // The checks fit MakeBox's arguments being half width, half height, top z and bottom z. Box a
    // spans x ±1, y ±1, z -1..0; box b spans x ±2, y ±0.5, z 2..3. The merge gives x ±2, y ±1, z
    // -1..3, with centre z 1.
    a.SetLocalBox(Engine::BoundingVolume::MakeBox(1, 1, 0, -1));
    b.SetLocalBox(Engine::BoundingVolume::MakeBox(2, 0.5f, 3, 2));
    a.Merge(b);
    const Math::BoundingBox& box = a.GetWorldBox();
    EXPECT_EQ(box.corners[0].x, 2.0f);
    EXPECT_EQ(box.corners[0].y, 1.0f);
    EXPECT_EQ(box.corners[0].z, 3.0f);
    EXPECT_EQ(box.corners[6].x, -2.0f);
    EXPECT_EQ(box.corners[6].y, -1.0f);
    EXPECT_EQ(box.corners[6].z, -1.0f);
    EXPECT_EQ(box.center.z, 1.0f);
    // The local box is left alone.
    EXPECT_EQ(a.GetLocalBox().corners[0].x, 1.0f);
}

TEST_F(SceneNode, TransformMovesTheLocalBoxHoweverItWasSet)
{
    Engine::BoundingVolume fresh;
    Engine::BoundingVolume set;
    set.SetLocalBox(Engine::BoundingVolume::MakeBox(1, 2, 3, -4));
    Engine::BoundingVolume source;
    source.SetLocalBox(Engine::BoundingVolume::MakeBox(6, 7, 8, 9));
    // A copy takes the box as it is at that moment; resetting source afterwards does not reach
    // copied.
    Engine::BoundingVolume copied(source);
    source.SetLocalBox(Engine::BoundingVolume::MakeBox(1, 1, 1, 1));
    Engine::BoundingVolume redrawn;
    redrawn.SetLocalBox(Engine::BoundingVolume::MakeBox(1, 1, 1, 1));
    // The case list expects the default cube here, so CreateDebugMesh replaces the local box set
    // just before it.
    redrawn.CreateDebugMesh(Math::Color(1, 1, 1, 1));
    // Corners that are no box of MakeBox's order: each is moved as it is.
    Math::BoundingBox uneven;
    for (int i = 0; i < 8; ++i) {
        const float f = static_cast<float>(i);
        // Corner coordinates are i, 10 - i and i squared, which no extents could produce.
        uneven.corners[i] = Math::Vector3(f, 10.0f - f, f * f);
    }
    Engine::BoundingVolume unevenVolume;
    unevenVolume.SetLocalBox(uneven);
    // Corners of MakeBox's order but for one coordinate.
    Math::BoundingBox almost = Engine::BoundingVolume::MakeBox(1, 2, 3, -4);
    almost.corners[7].z = 5.0f;
    Engine::BoundingVolume almostVolume;
    almostVolume.SetLocalBox(almost);
    // A copy must keep the one corner that breaks MakeBox's order.
    Engine::BoundingVolume almostCopied(almostVolume);
    const struct {
        const char* name;
        Engine::BoundingVolume* volume;
        Math::BoundingBox local;
    } cases[] = {
        {"new", &fresh, Engine::BoundingVolume::MakeBox(5, 5, 5, -5)},
        {"set", &set, Engine::BoundingVolume::MakeBox(1, 2, 3, -4)},
        {"copied", &copied, Engine::BoundingVolume::MakeBox(6, 7, 8, 9)},
        {"new debug mesh", &redrawn, Engine::BoundingVolume::MakeBox(5, 5, 5, -5)},
        {"uneven", &unevenVolume, uneven},
        {"all but one corner aligned", &almostVolume, almost},
        {"copied, all but one corner aligned", &almostCopied, almost},
    };
    Math::Matrix4x4 move;
    move.SetTranslation(10.0f, 20.0f, 30.0f);
    // A pure translation by (10, 20, 30) must add exactly that to every corner of every case.
    for (const auto& c : cases) {
        c.volume->Transform(move);
        for (int i = 0; i < 8; ++i) {
            const Math::Vector3& world = c.volume->GetWorldBox().corners[i];
            const Math::Vector3& local = c.local.corners[i];
            EXPECT_EQ(world.x, local.x + 10.0f) << c.name << " corner " << i;
            EXPECT_EQ(world.y, local.y + 20.0f) << c.name << " corner " << i;
            EXPECT_EQ(world.z, local.z + 30.0f) << c.name << " corner " << i;
        }
    }
    // Under any matrix each corner is the one TransformPoint gives, bit for
    // bit.
    Math::Matrix4x4 turned;
    // Several entries are set by hand, including negative zeros and a value of 1e7, and the result
    // is compared by memcmp. Any corner computed other than as TransformPoint computes it shows as
    // a bit difference.
    turned.SetRotationZ(-47.0f);
    turned.m[0] *= 3.0f;
    turned.m[9] = -0.0f;
    turned.m[12] = 1.0e7f;
    turned.m[14] = -0.0f;
    for (const auto& c : cases) {
        c.volume->Transform(turned);
        for (int i = 0; i < 8; ++i) {
            const Math::Vector3 expected = Math::Matrix4x4::TransformPoint(turned, c.local.corners[i]);
            // memcmp is used rather than == so that the sign of zero counts.
            EXPECT_EQ(std::memcmp(&c.volume->GetWorldBox().corners[i], &expected, sizeof expected), 0)
                << c.name << " corner " << i;
        }
    }
}

// Every float of two boxes, bit for bit.
void ExpectSameBox(const Math::BoundingBox& a, const Math::BoundingBox& b)
{
    // Centre and corners are compared as raw bytes.
    EXPECT_EQ(std::memcmp(&a.center, &b.center, sizeof a.center), 0);
    EXPECT_EQ(std::memcmp(a.corners, b.corners, sizeof a.corners), 0);
    for (int i = 0; i < 6; ++i) {
        const Math::Plane& p = a.planes[i];
        const Math::Plane& q = b.planes[i];
        // Only the named plane floats are compared, copied into flat arrays, so no other bytes of
        // Plane enter the comparison.
        const float left[10] = {p.point.x, p.point.y, p.point.z, p.normal.x, p.normal.y, p.normal.z, p.a, p.b, p.c, p.d};
        const float right[10] = {q.point.x, q.point.y, q.point.z, q.normal.x, q.normal.y, q.normal.z, q.a, q.b, q.c, q.d};
        EXPECT_EQ(std::memcmp(left, right, sizeof left), 0) << "plane " << i;
    }
}

TEST_F(SceneNode, MergesGiveTheBoxUnionWouldGiveAfterEveryStep)
{
    Engine::BoundingVolume merged;
    // The -0.0 bound, and the moves by -size[0], put signed zeros into the boxes, which the
    // bitwise check then sees.
    merged.SetLocalBox(Engine::BoundingVolume::MakeBox(1, 1, -0.0f, -1));
    Math::BoundingBox expected = merged.GetWorldBox();
    const float sizes[4][4] = {{2, 0.5f, 3, 2}, {0.25f, 4, 0, -0.0f}, {7, 7, -3, -9}, {0.5f, 0.5f, 0.5f, 0.25f}};
    for (const auto& size : sizes) {
        Engine::BoundingVolume other;
        other.SetLocalBox(Engine::BoundingVolume::MakeBox(size[0], size[1], size[2], size[3]));
        Math::Matrix4x4 move;
        move.SetTranslation(size[1], -size[0], 0.5f);
        other.Transform(move);
        merged.Merge(other);
        // After each merge, the centre, corners and six planes must equal Union of the previous
        // result and the other volume's world box, with a last argument of 0.
        expected = Math::BoundingBox::Union(expected, other.GetWorldBox(), 0.0f);
        ExpectSameBox(merged.GetWorldBox(), expected);
    }
    // A move keeps the planes of the merged box.
    Math::Matrix4x4 shift;
    shift.SetTranslation(100, 0, 0);
    // Merging a volume with itself must equal Union of the box with itself.
    merged.Merge(merged);
    expected = Math::BoundingBox::Union(expected, expected, 0.0f);
    // The shift comes after the merge. Only the planes are compared afterwards, and they must stay
    // those of the unshifted union.
    merged.Transform(shift);
    EXPECT_EQ(std::memcmp(merged.GetWorldBox().planes, expected.planes, sizeof expected.planes), 0);
}

TEST_F(SceneNode, ChildListAddsRemovesAndDetaches)
{
    hookLog.clear();
    Core::ObjectPtr groupRef(CORE_NEW Engine::Group());
    auto* group = groupRef.GetAs<Engine::Group>();
    Core::ObjectPtr a(CORE_NEW HookNode("a"));
    Core::ObjectPtr b(CORE_NEW HookNode("b"));

    // A null pointer is ignored.
    group->AddChild(Core::ObjectPtr());
    EXPECT_EQ(group->GetChildCount(), 0u);
    group->AddChild(a);
    group->AddChild(b);
    // The same node may be added twice. It is listed twice, and attach runs each time.
    group->AddChild(a);
    ASSERT_EQ(group->GetChildCount(), 3u);
    EXPECT_EQ(a.GetAs<Engine::Node>()->GetParent(), group);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"attach a", "attach b", "attach a"}));

    // RemoveChild removes only the first match, leaving b and then the second a. The node a keeps
    // its parent because it is still listed.
    group->RemoveChild(a);
    ASSERT_EQ(group->GetChildCount(), 2u);
    EXPECT_EQ(group->GetChild(0).Get(), b.Get());
    EXPECT_EQ(group->GetChild(1).Get(), a.Get());
    EXPECT_EQ(a.GetAs<Engine::Node>()->GetParent(), group);

    Core::ObjectPtr stranger(CORE_NEW Engine::Node());
    // Removing a node that is not a child changes nothing.
    group->RemoveChild(stranger);
    EXPECT_EQ(group->GetChildCount(), 2u);

    hookLog.clear();
    group->RemoveAllChildren();
    EXPECT_EQ(group->GetChildCount(), 0u);
    // RemoveAllChildren detaches the children in list order. It leaves each child's parent pointer
    // set, as b shows.
    EXPECT_EQ(hookLog, (std::vector<std::string>{"detach b", "detach a"}));
    EXPECT_EQ(b.GetAs<Engine::Node>()->GetParent(), group);
}

TEST_F(SceneNode, VisibilityReachesTheSubtreeOnlyWhenRecursive)
{
    Core::ObjectPtr groupRef(CORE_NEW Engine::Group());
    auto* group = groupRef.GetAs<Engine::Group>();
    Core::ObjectPtr inner(CORE_NEW Engine::Group());
    Core::ObjectPtr leaf(CORE_NEW Engine::Node());
    group->AddChild(inner);
    inner.GetAs<Engine::Group>()->AddChild(leaf);

    // Without recursion only the group changes; with it, the whole subtree takes the new value.
    group->SetVisible(false, false);
    EXPECT_FALSE(group->IsVisible());
    EXPECT_TRUE(leaf.GetAs<Engine::Node>()->IsVisible());
    group->SetVisible(false, true);
    EXPECT_FALSE(inner.GetAs<Engine::Node>()->IsVisible());
    EXPECT_FALSE(leaf.GetAs<Engine::Node>()->IsVisible());
    group->SetVisible(true, true);
    EXPECT_TRUE(leaf.GetAs<Engine::Node>()->IsVisible());
    // Bounding box display spreads through the subtree the same way when recursive.
    group->SetShowBoundingBox(true, true);
    EXPECT_TRUE(leaf.GetAs<Engine::Node>()->IsShowBoundingBox());
}

TEST_F(SceneNode, FindByNameSearchesSelfThenChildrenDepthFirst)
{
    Core::ObjectPtr rootRef(CORE_NEW Engine::Group());
    auto* root = rootRef.GetAs<Engine::Group>();
    Core::ObjectPtr first(CORE_NEW Engine::Group());
    Core::ObjectPtr deep(CORE_NEW Engine::Node());
    Core::ObjectPtr second(CORE_NEW Engine::Node());
    root->AddChild(first);
    root->AddChild(second);
    first.GetAs<Engine::Group>()->AddChild(deep);
    root->SetName("root");
    deep.GetAs<Engine::Node>()->SetName("target");
    second.GetAs<Engine::Node>()->SetName("target");

    // The node itself is checked first, then its children depth first in list order. So deep,
    // under first, is found before second, though both are named target.
    EXPECT_EQ(root->FindByName("target").Get(), deep.Get());
    second.GetAs<Engine::Node>()->SetName("root");
    // root matches its own name before second is reached.
    EXPECT_EQ(root->FindByName("root").Get(), root);
    // Matching is case sensitive, and a missing name gives an empty pointer.
    EXPECT_FALSE(root->FindByName("Target"));
    EXPECT_FALSE(root->FindByName("nothing"));
}

TEST_F(SceneNode, CopiesAreDeepAndAdoptTheirChildren)
{
    Core::ObjectPtr source(MakeGroupAt(1, 2, 3));
    auto* s = source.GetAs<Engine::TransformationGroup>();
    Core::ObjectPtr a(CORE_NEW Engine::Node());
    Core::ObjectPtr b(CORE_NEW Engine::Node());
    s->AddChild(a);
    s->AddChild(b);
    graph.AddChild(source);
    b.GetAs<Engine::Node>()->SetName("b");

    // Create copies each child as a new node parented to the copy and keeps the source's parent.
    // The source's children stay with the source.
    Core::ObjectPtr copyRef(s->Create());
    auto* copy = copyRef.GetAs<Engine::TransformationGroup>();
    ASSERT_EQ(copy->GetChildCount(), 2u);
    EXPECT_NE(copy->GetChild(0).Get(), a.Get());
    EXPECT_EQ(copy->GetChild(0).GetAs<Engine::Node>()->GetParent(), copy);
    EXPECT_EQ(copy->GetChild(1).GetAs<Engine::Node>()->GetParent(), copy);
    EXPECT_EQ(copy->GetChild(1).GetAs<Engine::Node>()->GetName(), "b");
    EXPECT_EQ(copy->GetParent(), &graph);
    EXPECT_EQ(TranslationOf(copy->GetLocalTransform())[2], 3.0f);
    EXPECT_EQ(s->GetChildCount(), 2u);
    EXPECT_EQ(a.GetAs<Engine::Node>()->GetParent(), s);
    // A copy takes its own default node effect and its own debug mesh.
    EXPECT_NE(copy->GetNodeEffect().Get(), s->GetNodeEffect().Get());
    // The copy's own node effect still reports blended.
    EXPECT_TRUE(copy->GetNodeEffect().GetAs<Renderer::Effect>()->IsBlended());
    EXPECT_NE(copy->GetBoundingVolume().GetDebugMesh().Get(), s->GetBoundingVolume().GetDebugMesh().Get());
}

TEST_F(SceneNode, UpdatersAreAttachedOnceCopiedAndDetachedAtTheEnd)
{
    std::vector<std::string> log;
    Core::ObjectPtr updater(CORE_NEW LogUpdater(&log));
    {
        Core::ObjectPtr node(CORE_NEW Engine::Node());
        auto* n = node.GetAs<Engine::Node>();
        n->AttachUpdater(updater.GetAs<Engine::Updater>());
        // Attaching the same updater again keeps the count at 1.
        n->AttachUpdater(updater.GetAs<Engine::Updater>());
        EXPECT_EQ(n->GetUpdaterCount(), 1u);
        EXPECT_EQ(updater.GetAs<Engine::Updater>()->GetNode(), n);
        n->UpdateUpdaters(0.5f);

        // The copy gets a new updater through the updater's Create, and that updater is attached
        // to the copy.
        Core::ObjectPtr copy(n->Create());
        ASSERT_EQ(copy.GetAs<Engine::Node>()->GetUpdaterCount(), 1u);
        EXPECT_NE(copy.GetAs<Engine::Node>()->GetUpdater(0).Get(), updater.Get());
        EXPECT_EQ(copy.GetAs<Engine::Node>()->GetUpdater(0).GetAs<Engine::Updater>()->GetNode(),
                  copy.GetAs<Engine::Node>());
    }
    EXPECT_EQ(updater.GetAs<Engine::Updater>()->GetNode(), nullptr);
    // The expected log runs: "node" on attach, the 0.5 update, "node" for the copy's new updater,
    // then "no node" once for each updater as the copy and the node are destroyed at the end of
    // the block.
    EXPECT_EQ(log, (std::vector<std::string>{"node", "update 0.500000", "node", "no node", "no node"}));
}

TEST_F(SceneNode, NodeWithoutUpdatersUpdatesAndCopiesWithNone)
{
    std::vector<std::string> log;
    Core::ObjectPtr updater(CORE_NEW LogUpdater(&log));
    Core::ObjectPtr node(CORE_NEW Engine::Node());
    auto* n = node.GetAs<Engine::Node>();
    EXPECT_EQ(n->GetUpdaterCount(), 0u);
    // With no updaters, both calls do nothing, and the copy starts with none.
    n->UpdateUpdaters(0.5f);
    n->Update(0.5f);
    Core::ObjectPtr copy(n->Create());
    EXPECT_EQ(copy.GetAs<Engine::Node>()->GetUpdaterCount(), 0u);

    // The first updater attached to the copy is its only one.
    copy.GetAs<Engine::Node>()->AttachUpdater(updater.GetAs<Engine::Updater>());
    // Attaching to the copy leaves the source without updaters; only the copy's update reaches the
    // log.
    EXPECT_EQ(copy.GetAs<Engine::Node>()->GetUpdaterCount(), 1u);
    EXPECT_EQ(n->GetUpdaterCount(), 0u);
    copy.GetAs<Engine::Node>()->UpdateUpdaters(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"node", "update 0.250000"}));
}

// Globals that CountingCallback fills in, reset by the test before the update it checks.
int callbackCalls = 0;
float callbackStep = 0.0f;
const Engine::Node* callbackNode = nullptr;

// Records the call count, step and node so the test can inspect them after the update.
void CountingCallback(const Core::ObjectPtr& node, float dt)
{
    ++callbackCalls;
    callbackStep = dt;
    callbackNode = node.GetAs<Engine::Node>();
}

TEST_F(SceneNode, UpdateCallbackRunsFirstWithTheNodeAndTheStep)
{
    Core::ObjectPtr group(CORE_NEW Engine::TransformationGroup());
    Core::ObjectPtr leaf(CORE_NEW Engine::Node());
    graph.AddChild(group);
    group.GetAs<Engine::Group>()->AddChild(leaf);
    // Only the leaf has the callback, so a count of 1 means it ran once during one update, with
    // that update's step.
    leaf.GetAs<Engine::Node>()->SetUpdateCallback(&CountingCallback);
    callbackCalls = 0;
    graph.UpdateAsCurrent(0.25f);
    EXPECT_EQ(callbackCalls, 1);
    EXPECT_EQ(callbackStep, 0.25f);
    EXPECT_EQ(callbackNode, leaf.Get());
    // A copy keeps the callback.
    Core::ObjectPtr copy(leaf.GetAs<Engine::Node>()->Create());
    // Create copies the callback pointer.
    EXPECT_EQ(copy.GetAs<Engine::Node>()->GetUpdateCallback(), &CountingCallback);
}

} // namespace
