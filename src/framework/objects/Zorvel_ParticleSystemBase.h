#pragma once
#include "Core_ObjectPtr.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"
#include "Zorvel_GameObject.h"

#include <cstdint>

namespace Engine {
class ParticleSystem;
struct Particle;
} // namespace Engine

namespace Zorvel {

/// The drawing side of a particle system: one Engine::ParticleSystem node,
/// a child of the object's scene node, with one draw entry per particle
/// (centre, scale, rotation, colour), its texture, blend codes, HUD flag
/// and local-coordinates flag. Scripts see it as a plain "GameObject".
class ParticleSystemBase : public GameObject {
public:
    /// The most particles one system may hold; a larger or negative count
    /// from a caller, a script or a file is refused.
    static constexpr int32_t MaxParticleCount = 100000;

    /// No node, bounding size 0, local coordinates on.
    ParticleSystemBase();
    /// A node of count particles with the texture of that full path (see
    /// CreateNode), local coordinates on.
    ParticleSystemBase(const Core::String& texturePath, int32_t count, float boundingSize);
    /// A copy of the source's node (entries, texture, blend codes, flags)
    /// under the copy's own scene node.
    ParticleSystemBase(const ParticleSystemBase& other);
    ~ParticleSystemBase() override;

    ParticleSystemBase* Create() const override;
    /// The GameObject body, then the node: texture file name, count, draw
    /// entries, bounding size, blend codes, HUD flag, local flag.
    void Save(Core::File* file) override;
    /// Reads what Save wrote; the texture is looked for by its file name
    /// below "\Resources\ParticleSystems\". A count that is negative, above
    /// MaxParticleCount or longer than the file fails the read and leaves
    /// the object without node.
    void Load(Core::File* file) override;
    /// "Zorvel::ParticleSystemBase".
    const char* GetClassName() const override;
    int GetSize() const override;

    /// Loads the texture (with mipmaps), makes a node of count particles
    /// under the scene node and gives it the square bounding box of that
    /// side. For an object without node; returns false (nothing done) for
    /// a count outside 0..MaxParticleCount.
    bool CreateNode(const Core::String& texturePath, int32_t count, float boundingSize);

    void SetSrcBlendFactor(int32_t code);
    void SetDstBlendFactor(int32_t code);
    int32_t GetSrcBlendFactor() const;
    int32_t GetDstBlendFactor() const;
    void SetHUDObject(bool hud);
    bool IsHUDObject() const;
    /// Stores the flag and hands it to the node.
    void SetUseLocalCoordinates(bool local);
    bool GetUseLocalCoordinates() const { return useLocalCoordinates_; }

    /// Whether the node's bounding square is in the view of the viewport at
    /// index of the current level; false for an index out of range.
    bool IsInViewport(int32_t index) const;
    /// The same for a viewport object (a Zorvel::Viewport); false for null,
    /// another kind of object or a viewport without camera.
    bool IsInViewport(Core::Object* viewport) const;

    /// The node, or null.
    Engine::ParticleSystem* ParticleNode() const;
    /// Draw entry 0 (null without node or particles); entry i follows.
    Engine::Particle* DrawEntries() const { return drawEntries_; }
    int32_t ParticleCount() const { return particleCount_; }
    float BoundingSize() const { return boundingSize_; }

private:
    void AdoptNode(const Core::ObjectPtr& node);

    Engine::Particle* drawEntries_ = nullptr;
    int32_t particleCount_ = 0;
    bool useLocalCoordinates_ = true;
    Core::ObjectPtr particleNode_;
    float boundingSize_ = 0.0f;
};

/// Reads a particle count (int32) and checks it: 0..MaxParticleCount and
/// at least bytesPerParticle bytes left in the file for each. A refused
/// count marks the file as failed, sets count to 0 and returns false.
bool ReadParticleCount(Core::File& in, int32_t& count, uint64_t bytesPerParticle);

// ---- Particle random numbers ----------------------------------------------
// Every draw comes from the engine-wide generator (Core::Random), so runs,
// saved games and replays reproduce.

/// Restarts the generator from seed.
void RandomSeed(int32_t seed);
/// next / 32767: 0 to 1 inclusive.
float RandomUnit();
/// RandomUnit() * x.
float RandomUpTo(float x);
/// 0 to abs(n) rounded to nearest (halves down), negated for n < 0.
int32_t RandomInt(int32_t n);
/// a + RandomUpTo(b - a); either order.
float RandomRange(float a, float b);
/// A point of the segment a..b: one draw for both components.
Math::Vector2D RandomVector(const Math::Vector2D& a, const Math::Vector2D& b);
/// A colour between a and b: one draw for all four channels.
Math::Color RandomColor(const Math::Color& a, const Math::Color& b);
/// v turned by degrees about the origin.
Math::Vector2D RotateVector(const Math::Vector2D& v, float degrees);

} // namespace Zorvel
