#pragma once
#include "Core_ObjectPtr.h"
#include "Core_PoolAllocator.h"
#include "Engine_Node.h"

#include <cstdint>
#include <vector>

namespace Engine {

/// One particle as its owner writes it: the centre of its quad, the quad's
/// scale of the texture's pixel size, its turn in degrees about its own
/// centre, and the colour of its four corners.
struct Particle {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float rotation = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

/// A scene leaf that draws a fixed number of particles, each a textured
/// quad facing the camera, all from one mesh in one render item. It has no
/// motion of its own: its owner writes the particle records in place (they
/// stay at one address, in index order, for the node's whole life) and
/// every draw turns them into geometry. Saved, it is a plain Engine::Node.
class ParticleSystem : public Node {
public:
    using ParticleList = std::vector<Particle, Core::PoolAllocator<Particle>>;

    /// count zeroed particles (a negative count counts as none) drawn with
    /// the texture at its pixel size, local coordinates on, blend codes 6
    /// and 7; the mesh gets six vertices per particle.
    ParticleSystem(const Core::ObjectPtr& texture, int32_t count);
    /// Copies node part, records, blend codes, texture size and the local
    /// flag; shares the texture; the mesh is a copy of the source's.
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    /// A copy made by the copy constructor.
    ParticleSystem* Create() const override;

    /// Calls only the update callback.
    void Update(float dt) override;
    /// All three draw the particles.
    void RenderSubtree(const Math::Frustum& frustum) override;
    void Render() override;
    void RenderRecursive() override;

    /// Blend codes of the render states (no check of the value).
    void SetSrcBlendFactor(int32_t factor) { srcBlendFactor_ = factor; }
    int32_t GetSrcBlendFactor() const { return srcBlendFactor_; }
    void SetDstBlendFactor(int32_t factor) { dstBlendFactor_ = factor; }
    int32_t GetDstBlendFactor() const { return dstBlendFactor_; }
    /// On: positions are in the parent's frame; off: world positions.
    void SetUseLocalCoordinates(bool local) { useLocalCoordinates_ = local; }
    bool GetUseLocalCoordinates() const { return useLocalCoordinates_; }

    /// Record 0 of the particle list (null without particles); the records
    /// follow it in index order.
    Particle* GetParticles() { return particles_.empty() ? nullptr : particles_.data(); }
    size_t GetParticleCount() const { return particles_.size(); }
    /// The mesh (an Engine::Mesh): vertices 6k to 6k + 5 are particle k's.
    Core::ObjectPtr GetMesh() const { return mesh_; }
    Core::ObjectPtr GetTexture() const { return texture_; }

private:
    // Writes positions and colours of particle k's six vertices.
    void WriteParticle(size_t k, const Math::Matrix4x4& billboard);

    Core::ObjectPtr texture_;
    ParticleList particles_;
    Core::ObjectPtr mesh_;
    int32_t srcBlendFactor_ = 6;
    int32_t dstBlendFactor_ = 7;
    float textureWidth_ = 0.0f;
    float textureHeight_ = 0.0f;
    bool useLocalCoordinates_ = true;
};

} // namespace Engine
