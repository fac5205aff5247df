// Particle-system nodes: the mesh they are built with, the camera-facing
// quads they write from the particle records, the item they submit, copies
// and how they are saved.
#include "Core_MemoryFile.h"
#include "Engine_Mesh.h"
#include "Engine_ParticleSystem.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "Internal_RenderQueue.h"
#include "Renderer_ITexture.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Engine::ParticleSystem;

// A texture of a chosen size that only answers questions.
class SizedTexture : public Renderer::ITexture {
public:
    SizedTexture(int32_t width, int32_t height) : width_(width), height_(height) {}
    int32_t GetWidth() const override { return width_; }
    int32_t GetHeight() const override { return height_; }
    int32_t GetFormat() const override { return 0; }
    int32_t GetType() const override { return 1; }
    uint32_t GetHandle() const override { return 7; }
    void Reload() override {}
    void Unload() override {}
    bool HasMipmaps() const override { return false; }
    Core::String GetFileName() const override { return Core::String("particle.png"); }

private:
    int32_t width_;
    int32_t height_;
};

class ParticleSystems : public SceneTest::OneViewportSceneFixture {
protected:
    // One 32 x 16 texture is shared by every system a test builds; its size is the unscaled quad,
    // so a particle at scale 1 reaches 16 units to each side of its x and 8 above and below its y.
    Core::ObjectPtr texture{CORE_NEW SizedTexture(32, 16)};

    // A system of count particles below a transformation group at (x, y, z).
    ParticleSystem& AddSystem(int32_t count, float x = 0.0f, float y = 0.0f, float z = 0.0f)
    {
        // Each system gets its own transformation group under the root, so the (x, y, z) offset
        // reaches the render item as the parent's transform rather than through the particle
        // records.
        auto* holder = CORE_NEW Engine::TransformationGroup();
        Math::Matrix4x4 at;
        at.SetTranslation(x, y, z);
        holder->SetLocalTransform(at);
        graph.AddChild(Core::ObjectPtr(holder));
        auto* system = CORE_NEW ParticleSystem(texture, count);
        system->SetHUDObject(true);   // never culled: these tests look at geometry
        holder->AddChild(Core::ObjectPtr(system));
        return *system;
    }

    // Draws the node and returns the one item it submitted, or null.
    const Engine::RenderItem* Draw(ParticleSystem& system)
    {
        // Updating first gives the nodes current world transforms; clearing afterwards leaves only
        // what this one Render call submits. Screen-space items are checked first because
        // AddSystem marks systems as HUD objects, and the blended list catches systems that are
        // not.
        graph.UpdateAsCurrent(0.016f);
        queue.Clear();
        system.Render();
        if (!queue.GetScreenSpaceItems().empty())
            return &queue.GetScreenSpaceItems().back();
        if (!queue.GetBlendedItems().empty())
            return &queue.GetBlendedItems().back();
        return nullptr;
    }

    // The tests read back the vertex, colour and texture-coordinate arrays that the system
    // rewrites on each draw.
    static const Engine::Mesh& MeshOf(const ParticleSystem& system) { return *system.GetMesh().GetAs<Engine::Mesh>(); }

    // Particle k owns vertices 6k to 6k+5, so the check walks that block and expects every corner
    // to lie flat at z = 0, within 1e-4.
    static void ExpectCorners(const ParticleSystem& system, size_t k, const float (&expected)[6][2])
    {
        for (size_t i = 0; i < 6; ++i) {
            const Math::Vector3& v = MeshOf(system).GetVertex(6 * k + i);
            EXPECT_NEAR(v.x, expected[i][0], 1e-4) << "corner " << i;
            EXPECT_NEAR(v.y, expected[i][1], 1e-4) << "corner " << i;
            EXPECT_NEAR(v.z, 0.0f, 1e-4) << "corner " << i;
        }
    }

    // Scale is reset to 1, so the quad size comes only from the texture.
    static void Place(ParticleSystem& system, size_t k, float x, float y, float rotation)
    {
        Engine::Particle& p = system.GetParticles()[k];
        p.x = x;
        p.y = y;
        p.scaleX = 1.0f;
        p.scaleY = 1.0f;
        p.rotation = rotation;
    }
};

TEST_F(ParticleSystems, TheMeshHasSixFixedCornersPerParticle)
{
    ParticleSystem& system = AddSystem(3);
    ASSERT_EQ(system.GetParticleCount(), 3u);
    const Engine::Particle& p = system.GetParticles()[2];
    // On a newly built system, position, scale, rotation, red and alpha are expected to add up to
    // 0.
    EXPECT_EQ(p.x + p.scaleX + p.rotation + p.red + p.alpha, 0.0f);
    const Engine::Mesh& mesh = MeshOf(system);
    // Three particles times six corners gives 18 of each array, all in one blended group covering
    // indices 0 to 17.
    ASSERT_EQ(mesh.GetVertexCount(), 18u);
    ASSERT_EQ(mesh.GetColorCount(), 18u);
    ASSERT_EQ(mesh.GetIndexCount(), 18u);
    ASSERT_EQ(mesh.GetTexCoordCount(), 18u);
    ASSERT_EQ(mesh.GetGroupCount(), 1u);
    EXPECT_EQ(mesh.GetGroup(0).firstIndex, 0);
    EXPECT_EQ(mesh.GetGroup(0).lastIndex, 17);
    EXPECT_EQ(mesh.GetGroup(0).blended, 1);
    // The pattern repeats per particle as two three-corner halves: the third and fourth entries
    // are both (1,1), and the sixth repeats the first.
    const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    // Indices are the identity, and before any draw every vertex colour is opaque with red 0.
    for (size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(mesh.GetIndex(i), i);
        EXPECT_EQ(mesh.GetTexCoord(i).u, uv[i % 6][0]);
        EXPECT_EQ(mesh.GetTexCoord(i).v, uv[i % 6][1]);
        EXPECT_EQ(mesh.GetColor(i).a, 1.0f);
        EXPECT_EQ(mesh.GetColor(i).r, 0.0f);
    }
}

TEST_F(ParticleSystems, QuadCornersFollowPositionScaleAndRotation)
{
    // Identity view: a 32 x 16 texture at scale 1 is a 32 x 16 quad.
    struct Case {
        const char* what;
        float rotation;
        Math::Vector3 scale;
        float corners[6][2];
    };
    // For "unturned", half extents 16 and 8 around (100, 50) give x from 84 to 116 and y from 42
    // to 58; "doubled" makes them 32 and 4, so x runs 68 to 132 and y runs 46 to 54; zero scale
    // folds all six corners onto the particle's position.
    const Case cases[] = {
        {"unturned", 0.0f, {1, 1, 0}, {{84, 42}, {116, 42}, {116, 58}, {116, 58}, {84, 58}, {84, 42}}},
        // (-16, -8) turns to (8, -16) before it is moved.
        {"turned 90", 90.0f, {1, 1, 0}, {{108, 34}, {108, 66}, {92, 66}, {92, 66}, {92, 34}, {108, 34}}},
        {"doubled", 0.0f, {2, 0.5f, 0}, {{68, 46}, {132, 46}, {132, 54}, {132, 54}, {68, 54}, {68, 46}}},
        {"collapsed", 0.0f, {0, 0, 0}, {{100, 50}, {100, 50}, {100, 50}, {100, 50}, {100, 50}, {100, 50}}},
    };
    // Each case adds a new system to the same graph; Draw renders only the system passed to it, so
    // systems from earlier cases do not touch the mesh being checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystem& system = AddSystem(1);
        Place(system, 0, 100.0f, 50.0f, c.rotation);
        system.GetParticles()[0].scaleX = c.scale.x;
        system.GetParticles()[0].scaleY = c.scale.y;
        ASSERT_NE(Draw(system), nullptr);
        ExpectCorners(system, 0, c.corners);
    }
}

TEST_F(ParticleSystems, QuadsTurnWithTheCameraButIgnoreItsPosition)
{
    ParticleSystem& system = AddSystem(1);
    Place(system, 0, 100.0f, 50.0f, 0.0f);
    // A view turned by 90 degrees about z and moved: the quad is turned back
    // by the inverse turn; the camera's position plays no part.
    Math::Matrix4x4 turn, move, view;
    turn.SetRotationZ(90.0f);
    move.SetTranslation(5.0f, -7.0f, 300.0f);
    // The view combines a move with a 90 degree turn; only the turn reaches the quad, so (-16, -8)
    // turned by -90 degrees becomes (-8, 16), and the first corner lands at (92, 66), the point
    // reflection through (100, 50) of the turned-90 case.
    move.Multiply(turn, view);
    renderer.SetViewMatrix(view);
    ASSERT_NE(Draw(system), nullptr);
    const float expected[6][2] = {{92, 66}, {92, 34}, {108, 34}, {108, 34}, {108, 66}, {92, 66}};
    ExpectCorners(system, 0, expected);
}

TEST_F(ParticleSystems, ColoursAreWrittenToAllSixVertices)
{
    ParticleSystem& system = AddSystem(2);
    Engine::Particle& p = system.GetParticles()[1];
    p.red = 0.25f;
    p.green = 0.5f;
    p.blue = 0.75f;
    p.alpha = 0.0f;
    ASSERT_NE(Draw(system), nullptr);
    // Particle 1 owns vertices 6 to 11; its colour, including an alpha of 0, is copied unchanged
    // to each of them.
    for (size_t i = 6; i < 12; ++i) {
        const Math::Color& c = MeshOf(system).GetColor(i);
        EXPECT_EQ(c.r, 0.25f);
        EXPECT_EQ(c.g, 0.5f);
        EXPECT_EQ(c.b, 0.75f);
        EXPECT_EQ(c.a, 0.0f);
    }
}

TEST_F(ParticleSystems, TheItemCarriesTextureBlendFactorsAndParticleFlag)
{
    ParticleSystem& system = AddSystem(4, 10.0f, 20.0f, -3.0f);
    // Both factors are set to 1, which tells them apart from the source factor of 6 that an
    // untouched system reports in the copy test.
    system.SetSrcBlendFactor(1);
    system.SetDstBlendFactor(1);
    const Engine::RenderItem* item = Draw(system);
    ASSERT_NE(item, nullptr);
    // The item draws the system's own mesh through its single group 0, with the shared texture.
    EXPECT_EQ(item->mesh, system.GetMesh());
    EXPECT_EQ(item->meshGroupIndex, 0);
    EXPECT_EQ(item->texture, texture);
    EXPECT_EQ(item->primitiveType, 4);
    EXPECT_EQ(item->blendSource, 1);
    EXPECT_EQ(item->blendDestination, 1);
    EXPECT_TRUE(item->particle);
    EXPECT_TRUE(item->screenSpace);
    EXPECT_EQ(item->effect, queue.GetParticleEffect());
    // Local coordinates: positions are in the parent's frame.
    EXPECT_EQ(SceneTest::TranslationOf(item->worldTransform), (std::array<float, 3>{10.0f, 20.0f, -3.0f}));

    // World coordinates: only the parent's depth is kept.
    system.SetUseLocalCoordinates(false);
    item = Draw(system);
    ASSERT_NE(item, nullptr);
    Math::Matrix4x4 expected;
    // With world coordinates, only the parent's z of -3 survives, at element 14 of an otherwise
    // identity matrix; x 10 and y 20 are dropped.
    expected.m[14] = -3.0f;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(item->worldTransform.m[i], expected.m[i]) << i;
}

TEST_F(ParticleSystems, ANonHUDSystemIsFiledWithTheBlendedItems)
{
    ParticleSystem& system = AddSystem(1);
    // Without the HUD flag the item lands among the blended items, which Draw checks second, and
    // its screenSpace flag is false.
    system.SetHUDObject(false);
    const Engine::RenderItem* item = Draw(system);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(queue.GetBlendedItems().size(), 1u);
    EXPECT_FALSE(item->screenSpace);
}

TEST_F(ParticleSystems, AHiddenSystemSubmitsNothing)
{
    ParticleSystem& system = AddSystem(1);
    // Hiding the node stops Render from queuing anything, so Draw finds both lists empty and
    // returns null.
    system.SetVisible(false, false);
    EXPECT_EQ(Draw(system), nullptr);
}

TEST_F(ParticleSystems, ACopyDrawsIntoItsOwnMeshAndSharesTheTexture)
{
    ParticleSystem& source = AddSystem(1);
    Place(source, 0, 100.0f, 50.0f, 0.0f);
    ASSERT_NE(Draw(source), nullptr);
    // The copy gets its own particle array and mesh but the same texture object; it is attached
    // beside the source under the same transformation group, so the graph update in Draw reaches
    // it.
    Core::ObjectPtr copyRef(source.Create());
    auto& copy = *copyRef.GetAs<ParticleSystem>();
    graph.GetChild(0).GetAs<Engine::Group>()->AddChild(copyRef);
    EXPECT_EQ(copy.GetTexture(), source.GetTexture());
    EXPECT_NE(copy.GetMesh(), source.GetMesh());
    EXPECT_NE(copy.GetParticles(), source.GetParticles());
    EXPECT_EQ(copy.GetParticles()[0].x, 100.0f);

    copy.GetParticles()[0].x = 500.0f;
    copy.SetSrcBlendFactor(2);
    ASSERT_NE(Draw(copy), nullptr);
    // Setting the copy's source factor to 2 leaves the source at 6; the source's first corner
    // stays at 100 - 16 = 84, while the copy's moves to 500 - 16 = 484.
    EXPECT_EQ(source.GetSrcBlendFactor(), 6);
    EXPECT_NEAR(MeshOf(source).GetVertex(0).x, 84.0f, 1e-4);
    EXPECT_NEAR(MeshOf(copy).GetVertex(0).x, 484.0f, 1e-4);
}

TEST_F(ParticleSystems, ANegativeCountMakesAnEmptySystem)
{
    ParticleSystem& system = AddSystem(-5);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_EQ(system.GetParticles(), nullptr);
    EXPECT_EQ(MeshOf(system).GetVertexCount(), 0u);
    // Zero particles leave no records and no vertices, yet the system still submits an item.
    ASSERT_NE(Draw(system), nullptr);
}

TEST_F(ParticleSystems, SavedItComesBackAsAPlainNode)
{
    ParticleSystem& system = AddSystem(2);
    system.SetName("sparks");
    Core::MemoryFile out;
    // Writing and then reading through a memory file yields an Engine::Node rather than a
    // ParticleSystem; the name is what is checked to survive.
    out.WriteObject(&system);
    Core::MemoryFile in(out.GetData(), out.GetLength());
    Core::ObjectPtr back(in.ReadObject());
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->GetClassName(), "Engine::Node");
    EXPECT_EQ(dynamic_cast<ParticleSystem*>(back.Get()), nullptr);
    EXPECT_EQ(back.GetAs<Engine::Node>()->GetName(), Core::String("sparks"));
}

} // namespace
