/*
 * Checks Engine::Mesh against a recording renderer, reading the renderer's call log to see what
 * drawing and array setup send. The fixture makes that renderer current and builds a fresh mesh
 * for each test. The tests cover the empty defaults, drawing a group's inclusive index range,
 * which arrays SetupArrays binds or nulls, deep copies made by Create, and Clear releasing effect
 * references. Each test fills the mesh with the Add calls before driving the renderer, since the
 * log holds only what the mesh sent.
 */
#include "Engine_Mesh.h"
#include "Renderer_Effect.h"
#include "Renderer_EffectBuilders.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Members are built in declaration order: gl first, then the renderer made current, then the mesh.
// The references renderer and mesh point into objects that the ObjectPtr members keep alive for
// the whole test.
class SceneMesh : public ::testing::Test {
protected:
    SceneTest::NoOpGL gl;
    Core::ObjectPtr rendererRef = SceneTest::MakeCurrentRecordingRenderer();
    SceneTest::RecordingRenderer& renderer = *rendererRef.GetAs<SceneTest::RecordingRenderer>();
    Core::ObjectPtr meshRef{CORE_NEW Engine::Mesh()};
    Engine::Mesh& mesh = *meshRef.GetAs<Engine::Mesh>();
};

TEST_F(SceneMesh, NewMeshIsEmptyTriangles)
{
    EXPECT_EQ(mesh.GetGroupCount(), 0u);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_EQ(mesh.GetColorCount(), 0u);
    EXPECT_EQ(mesh.GetTexCoordCount(), 0u);
    EXPECT_EQ(mesh.GetIndexCount(), 0u);
    EXPECT_EQ(mesh.GetEffectCount(), 0u);
    // A new mesh reports primitive type 4, the same value SetupArrays later pushes to the
    // renderer.
    EXPECT_EQ(mesh.GetPrimitiveType(), 4);
    // Reserving sets capacity only; the vertex count stays 0.
    mesh.ReserveVertices(100);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
}

TEST_F(SceneMesh, GroupDrawsItsInclusiveIndexRange)
{
    // The MeshGroup fields are in the order firstIndex, lastIndex, reserved, blended, as the
    // getters here and in the node tests bear out.
    mesh.AddGroup(Engine::MeshGroup{2, 7, -1, 1});
    EXPECT_EQ(mesh.GetGroup(0).firstIndex, 2);
    EXPECT_EQ(mesh.GetGroup(0).lastIndex, 7);
    EXPECT_EQ(mesh.GetGroup(0).blended, 1);
    // DrawGroup passes the group's first and last index through unchanged, so group {2, 7} logs
    // DrawRange(2,7) with both ends included.
    mesh.DrawGroup(renderer, 0);
    // Group index 1 is past the only group, so the call logs nothing rather than failing.
    mesh.DrawGroup(renderer, 1); // names no group: nothing
    EXPECT_EQ(renderer.Filter({"DrawRange"}), (std::vector<std::string>{"DrawRange(2,7)"}));
}

TEST_F(SceneMesh, SetupArraysBindsWhatTheMeshHasAndTriangles)
{
    for (int i = 0; i < 3; ++i) {
        mesh.AddVertex(Math::Vector3(static_cast<float>(i), 0, 0));
        mesh.AddTexCoord(0.5f, 0.5f);
    }
    // The renderer starts on another primitive type so the checks below show SetupArrays replacing
    // it with 4.
    renderer.SetPrimitiveType(1);
    // The log is cleared so only SetupArrays' calls are compared.
    renderer.log.clear();
    mesh.SetupArrays(renderer, 0);
    // The order is vertices, colours, texture unit 0, then primitive. The mesh has no colours, so
    // colours are bound as null. It has no indices yet, so no Indices32 call appears at all.
    EXPECT_EQ(renderer.log, (std::vector<std::string>{"Vertices(set)", "Colours(null)", "TexCoords(0,set)",
                                                      "Primitive(4)"}));
    EXPECT_EQ(renderer.GetPrimitiveType(), 4);

    mesh.AddIndex(0);
    renderer.log.clear();
    mesh.SetupArrays(renderer, 0);
    // Once an index exists, the 32-bit index array is bound exactly once.
    EXPECT_EQ(renderer.Count("Indices32(set)"), 1);

    renderer.log.clear();
    // ClearArrays is static and nulls every array, indices included, without needing a mesh.
    Engine::Mesh::ClearArrays(renderer);
    EXPECT_EQ(renderer.log, (std::vector<std::string>{"Vertices(null)", "Indices32(null)", "Colours(null)",
                                                      "TexCoords(0,null)"}));
}

TEST_F(SceneMesh, EmptyMeshBindsNoPositionsOrIndices)
{
    // With no vertices and no indices, neither a Vertices nor an Indices32 entry is logged, not
    // even a null binding.
    mesh.SetupArrays(renderer, 0);
    EXPECT_EQ(renderer.Count("Vertices"), 0);
    EXPECT_EQ(renderer.Count("Indices32"), 0);
}

TEST_F(SceneMesh, CopiesOwnTheirArraysAndEffects)
{
    mesh.AddGroup(Engine::MeshGroup{0, 2, -1, 1});
    mesh.AddVertex(Math::Vector3(1, 2, 3));
    mesh.AddColor(Math::Color(1, 0, 0, 1));
    mesh.AddTexCoord(0.25f, 0.75f);
    mesh.AddIndex(0);
    mesh.AddEffect(Renderer::CreateSpriteEffect());

    // Create returns a new mesh with copies of every list. The sprite effect is copied as well, so
    // the copy's effect is a different object that still reports blended.
    Core::ObjectPtr copyRef(mesh.Create());
    auto& copy = *copyRef.GetAs<Engine::Mesh>();
    EXPECT_EQ(copy.GetVertex(0).y, 2.0f);
    EXPECT_EQ(copy.GetColor(0).r, 1.0f);
    EXPECT_EQ(copy.GetTexCoord(0).v, 0.75f);
    EXPECT_EQ(copy.GetIndex(0), 0u);
    EXPECT_EQ(copy.GetGroup(0).lastIndex, 2);
    ASSERT_EQ(copy.GetEffectCount(), 1u);
    EXPECT_NE(copy.GetEffect(0).Get(), mesh.GetEffect(0).Get());
    EXPECT_TRUE(copy.GetEffect(0).GetAs<Renderer::Effect>()->IsBlended());

    // Writing through the copy leaves the original's vertex, colour and texture coordinate
    // unchanged, so no array is shared.
    copy.SetVertex(0, Math::Vector3(9, 9, 9));
    copy.SetColor(0, Math::Color(0, 1, 0, 1));
    copy.SetTexCoord(0, Engine::TexCoord{1, 1});
    EXPECT_EQ(mesh.GetVertex(0).x, 1.0f);
    EXPECT_EQ(mesh.GetColor(0).g, 0.0f);
    EXPECT_EQ(mesh.GetTexCoord(0).u, 0.25f);
}

TEST_F(SceneMesh, ClearEmptiesEveryListAndReleasesTheEffects)
{
    Core::ObjectPtr effect = Renderer::CreateLineEffect();
    mesh.AddGroup(Engine::MeshGroup{0, 5, -1, 1});
    mesh.AddVertex(Math::Vector3());
    mesh.AddColor(Math::Color());
    mesh.AddTexCoord(0, 0);
    mesh.AddIndex(0);
    mesh.AddEffect(effect);
    // The test's own pointer plus the mesh's reference make 2. After Clear, only the test's
    // reference remains.
    EXPECT_EQ(effect->GetReferenceCount(), 2);
    mesh.Clear();
    EXPECT_EQ(effect->GetReferenceCount(), 1);
    EXPECT_EQ(mesh.GetGroupCount() + mesh.GetVertexCount() + mesh.GetColorCount() + mesh.GetTexCoordCount()
                  + mesh.GetIndexCount() + mesh.GetEffectCount(),
              0u);
    // Groups added after Clear start again at index 0.
    mesh.AddGroup(Engine::MeshGroup{3, 4, -1, 0});
    EXPECT_EQ(mesh.GetGroup(0).firstIndex, 3);
}

} // namespace
