/*
 * Draws a fixed list of particle records as camera-facing textured quads through one mesh and one
 * render item. The constructor builds the mesh once, with six vertices, six indices and six
 * texture coordinates per particle; only positions and colours change after that. Each Render
 * culls against the current scene graph's frustum. It then rebuilds every particle's six vertices
 * from its record through WriteParticle and a billboard matrix taken from the renderer's view, and
 * submits one blended triangle item to the render queue. The owner writes the particle records and
 * the draw reads them, so the list and the mesh are shared between the two.
 */
#include "Engine_ParticleSystem.h"

#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Internal_RenderItem.h"
#include "Internal_RenderQueue.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ITexture.h"

#include <algorithm>

namespace Engine {

namespace {

// The most particles whose vertex indices (six per particle) fit 32 bits.
constexpr int32_t MaxParticles = INT32_MAX / 6;

// Corners of a quad of half extents (1, 1) in the order of a particle's
// six vertices: two triangles sharing the diagonal.
constexpr float CornerSigns[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
constexpr float CornerTexCoords[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};

// The rotation part of the inverted view matrix, without translation: it
// turns a quad in the z = 0 plane to face the camera.
Math::Matrix4x4 BillboardMatrix()
{
    // Without a current renderer, the default-constructed matrix is the one that gets inverted.
    Math::Matrix4x4 view;
    const Core::ObjectPtr renderer = Renderer::GetRenderer();
    if (Renderer::IRenderer* current = renderer.GetAs<Renderer::IRenderer>())
        view = current->GetViewMatrix();
    view.Invert();
    Math::Matrix4x4 billboard;
    // Only the upper-left 3 x 3 block is copied, so the billboard keeps the camera's turn but none
    // of its position.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            billboard.m[4 * column + row] = view.m[4 * column + row];
    }
    return billboard;
}

} // namespace

ParticleSystem::ParticleSystem(const Core::ObjectPtr& texture, int32_t count)
    : texture_(texture)
{
    // A count of -5 gives 0 particles, an empty mesh and a group whose last index is -1.
    const int32_t particles = std::clamp(count, int32_t{0}, MaxParticles);
    particles_.resize(static_cast<size_t>(particles));
    // Without a Renderer::ITexture the size stays 0 by 0, so every quad is drawn with no area.
    if (const Renderer::ITexture* image = texture_.GetAs<Renderer::ITexture>()) {
        textureWidth_ = static_cast<float>(image->GetWidth());
        textureHeight_ = static_cast<float>(image->GetHeight());
    }
    Mesh* mesh = CORE_NEW Mesh();
    mesh_ = mesh;
    MeshGroup group;
    group.firstIndex = 0;
    group.lastIndex = 6 * particles - 1;
    group.reserved = -1;
    group.blended = 1;
    mesh->AddGroup(group);
    mesh->ReserveVertices(6 * static_cast<size_t>(particles));
    mesh->ReserveColors(6 * static_cast<size_t>(particles));
    // Vertex i of particle k has index 6k + i, so the index list only counts up, and the texture
    // coordinates written here never change afterwards.
    for (int32_t k = 0; k < particles; ++k) {
        for (int i = 0; i < 6; ++i)
            mesh->AddVertex(Math::Vector3(0.0f, 0.0f, 0.0f));
        for (int i = 0; i < 6; ++i)
            mesh->AddColor(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
        for (int i = 0; i < 6; ++i)
            mesh->AddIndex(static_cast<uint32_t>(6 * k + i));
        for (const auto& uv : CornerTexCoords)
            mesh->AddTexCoord(uv[0], uv[1]);
    }
}

// The mesh is duplicated through its own Create, so the copy's Render writes vertices into its own
// mesh.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Node(other)
    , texture_(other.texture_)
    , particles_(other.particles_)
    , mesh_(other.mesh_.GetAs<Mesh>()->Create())
    , srcBlendFactor_(other.srcBlendFactor_)
    , dstBlendFactor_(other.dstBlendFactor_)
    , textureWidth_(other.textureWidth_)
    , textureHeight_(other.textureHeight_)
    , useLocalCoordinates_(other.useLocalCoordinates_)
{
}

ParticleSystem::~ParticleSystem()
{
    mesh_.Reset();
    particles_.clear();
    texture_.Reset();
}

ParticleSystem* ParticleSystem::Create() const { return CORE_NEW ParticleSystem(*this); }

void ParticleSystem::Update(float dt) { RunUpdateCallback(dt); }

void ParticleSystem::RenderSubtree(const Math::Frustum&) { Render(); }

void ParticleSystem::RenderRecursive() { Render(); }

void ParticleSystem::WriteParticle(size_t k, const Math::Matrix4x4& billboard)
{
    const Particle& p = particles_[k];
    Mesh* mesh = mesh_.GetAs<Mesh>();
    // For a 64 x 32 texture and scales of 1, hw is 32 and hh is 16, so the quad spans the
    // texture's pixel size.
    const float hw = textureWidth_ * 0.5f * p.scaleX;
    const float hh = textureHeight_ * 0.5f * p.scaleY;
    Math::Matrix4x4 translation, rotation, placed;
    translation.SetTranslation(p.x, p.y, p.z);
    rotation.SetRotationZ(p.rotation);
    // A corner is turned by the rotation, then by the billboard, then moved
    // to the particle's position.
    translation.Multiply(billboard, placed);
    placed.Multiply(rotation, placed);
    const Math::Color color(p.red, p.green, p.blue, p.alpha);
    for (size_t i = 0; i < 6; ++i) {
        // The corner's z is 0, so the quad lies flat in its own plane until the billboard turns it
        // toward the camera.
        const Math::Vector3 corner(CornerSigns[i][0] * hw, CornerSigns[i][1] * hh, 0.0f);
        mesh->SetVertex(6 * k + i, Math::Matrix4x4::TransformPoint(placed, corner));
        // All six vertices of a particle get the same colour.
        mesh->SetColor(6 * k + i, color);
    }
}

void ParticleSystem::Render()
{
    if (!IsVisible())
        return;
    const Math::Matrix4x4 parentWorld = ParentWorldTransform();
    if (!IsHUDObject()) {
        GetBoundingVolume().Transform(parentWorld);
        if (const SceneGraph* graph = SceneGraph::GetCurrent()) {
            const Math::Frustum frustum = graph->GetCullingFrustum();
            if (frustum.IsBoxOutside(GetWorldBox()))
                return;
        }
    }
    // Every draw rewrites all vertices from the current records, so whatever the owner writes
    // between frames shows on the next draw.
    const Math::Matrix4x4 billboard = BillboardMatrix();
    for (size_t k = 0; k < particles_.size(); ++k)
        WriteParticle(k, billboard);

    RenderItem item;
    if (useLocalCoordinates_) {
        item.worldTransform = parentWorld;
    } else {
        // World positions; the item keeps the parent's depth for the
        // back-to-front sort.
        item.worldTransform.m[14] = parentWorld.m[14];
    }
    // Group 0 is the single group made in the constructor, and it spans all particles.
    item.mesh = mesh_;
    item.meshGroupIndex = 0;
    item.texture = texture_;
    item.primitiveType = RenderItem::Triangles;
    item.blendSource = srcBlendFactor_;
    item.blendDestination = dstBlendFactor_;
    item.particle = true;
    item.screenSpace = IsHUDObject();
    // Without a render queue the vertices are still written, but nothing is drawn.
    if (RenderQueue* queue = RenderQueue::GetInstance())
        queue->Submit(item);
}

} // namespace Engine
