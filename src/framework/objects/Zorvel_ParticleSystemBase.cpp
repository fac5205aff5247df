/*
 * Registers ParticleSystemBase under its class name and manages one Engine::ParticleSystem node,
 * which AdoptNode hangs under the object's scene node while keeping a pointer to the node's draw
 * entry array. CreateNode is the one way a node is built, from the constructor and from Load; the
 * blend, HUD and local-coordinate setters pass their values to the node when there is one, and the
 * getters fall back to fixed values when there is none. Save and Load write and read the same
 * field order after the GameObject body, and ReadParticleCount guards every count read from a
 * file. The Random helpers at the end all draw from Core::Random, so seeding it fixes every
 * particle value drawn from them.
 */
#include "Zorvel_ParticleSystemBase.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_Random.h"
#include "Engine_ParticleSystem.h"
#include "Engine_TransformationGroup.h"
#include "Math_BoundingBox.h"
#include "Math_Frustum.h"
#include "PAL_Paths.h"
#include "Renderer_ITexture.h"
#include "Renderer_TextureRegistry.h"
#include "Zorvel_ObjectHost.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Zorvel {

namespace {

Core::Object* NewParticleSystemBase()
{
    // The factory the registry calls by class name, for example when a saved object is rebuilt;
    // the result is an empty object with no node.
    return new ParticleSystemBase();
}

const Core::ClassRegistration registration("Zorvel::ParticleSystemBase", &NewParticleSystemBase);

// Bytes of one saved draw entry: ten 4-byte floats.
constexpr uint64_t DrawEntryBytes = 40;

void WriteDrawEntry(Core::File& out, const Engine::Particle& entry)
{
    // Writes the ten fields in a fixed order that ReadDrawEntry must follow; DrawEntryBytes (10 x
    // 4) is what ReadParticleCount checks per entry.
    for (float value : {entry.x, entry.y, entry.z, entry.scaleX, entry.scaleY, entry.rotation, entry.red,
                        entry.green, entry.blue, entry.alpha})
        Core::File::WriteInt32(out, value);
}

void ReadDrawEntry(Core::File& in, Engine::Particle& entry)
{
    for (float* value : {&entry.x, &entry.y, &entry.z, &entry.scaleX, &entry.scaleY, &entry.rotation, &entry.red,
                         &entry.green, &entry.blue, &entry.alpha})
        Core::File::ReadInt32(in, *value);
}

} // namespace

// Both limits are tested before anything is built: 1000 entries of 40 bytes need at least 40,000
// bytes left in the file, so a corrupt count can neither cause an allocation nor read past the
// end.
bool ReadParticleCount(Core::File& in, int32_t& count, uint64_t bytesPerParticle)
{
    Core::File::ReadInt32(in, count);
    if (count >= 0 && count <= ParticleSystemBase::MaxParticleCount
        && in.CheckCount(static_cast<uint64_t>(count), bytesPerParticle))
        return true;
    // No file holds this many bytes: the read is marked as failed.
    in.CheckCount(UINT64_MAX, 1);
    // Zeroed so that a caller ignoring the result still loops over no entries.
    count = 0;
    return false;
}

ParticleSystemBase::ParticleSystemBase() = default;

ParticleSystemBase::ParticleSystemBase(const Core::String& texturePath, int32_t count, float boundingSize)
{
    CreateNode(texturePath, count, boundingSize);
    SetUseLocalCoordinates(true);
}

// drawEntries_ is not copied from the source; AdoptNode points it at the new node's array, so the
// copy never writes into the source's entries.
ParticleSystemBase::ParticleSystemBase(const ParticleSystemBase& other)
    : GameObject(other), particleCount_(other.particleCount_), useLocalCoordinates_(other.useLocalCoordinates_),
      boundingSize_(other.boundingSize_)
{
    if (Engine::ParticleSystem* source = other.ParticleNode())
        AdoptNode(Core::ObjectPtr(source->Create()));
}

ParticleSystemBase::~ParticleSystemBase()
{
    // The pointer goes into the node's storage, so it is cleared before the node reference is
    // released.
    drawEntries_ = nullptr;
    particleNode_.Reset();
}

ParticleSystemBase* ParticleSystemBase::Create() const
{
    return new ParticleSystemBase(*this);
}

const char* ParticleSystemBase::GetClassName() const
{
    return registration.name;
}

int ParticleSystemBase::GetSize() const
{
    return sizeof(ParticleSystemBase);
}

Engine::ParticleSystem* ParticleSystemBase::ParticleNode() const
{
    return particleNode_.GetAs<Engine::ParticleSystem>();
}

void ParticleSystemBase::AdoptNode(const Core::ObjectPtr& node)
{
    // An old node is removed from the scene node first, so replacing a node never leaves two of
    // them drawn; SceneNode() and the new node must both be non-null.
    if (particleNode_)
        SceneNode()->RemoveChild(particleNode_);
    particleNode_ = node;
    SceneNode()->AddChild(particleNode_);
    // Refreshed on every adoption, so that it never points into a node that has been replaced.
    drawEntries_ = ParticleNode()->GetParticles();
}

bool ParticleSystemBase::CreateNode(const Core::String& texturePath, int32_t count, float boundingSize)
{
    // Checked before the texture is loaded, so a refused count leaves the object exactly as it
    // was; a count of 0 is accepted and gives a node with no entries.
    if (count < 0 || count > MaxParticleCount)
        return false;
    const Core::ObjectPtr texture = Renderer::LoadTexture(texturePath, true);
    AdoptNode(Core::ObjectPtr(new Engine::ParticleSystem(texture, count)));
    particleCount_ = count;
    boundingSize_ = boundingSize;
    ParticleNode()->SetSquareBoundingBox(boundingSize);
    return true;
}

void ParticleSystemBase::SetSrcBlendFactor(int32_t code)
{
    if (Engine::ParticleSystem* node = ParticleNode())
        node->SetSrcBlendFactor(code);
}

void ParticleSystemBase::SetDstBlendFactor(int32_t code)
{
    if (Engine::ParticleSystem* node = ParticleNode())
        node->SetDstBlendFactor(code);
}

int32_t ParticleSystemBase::GetSrcBlendFactor() const
{
    const Engine::ParticleSystem* node = ParticleNode();
    // The fixed fallback codes used when there is no node; Load starts from the same two values.
    return node != nullptr ? node->GetSrcBlendFactor() : 6;
}

int32_t ParticleSystemBase::GetDstBlendFactor() const
{
    const Engine::ParticleSystem* node = ParticleNode();
    return node != nullptr ? node->GetDstBlendFactor() : 7;
}

void ParticleSystemBase::SetHUDObject(bool hud)
{
    if (Engine::ParticleSystem* node = ParticleNode())
        node->SetHUDObject(hud);
}

bool ParticleSystemBase::IsHUDObject() const
{
    const Engine::ParticleSystem* node = ParticleNode();
    return node != nullptr && node->IsHUDObject();
}

void ParticleSystemBase::SetUseLocalCoordinates(bool local)
{
    useLocalCoordinates_ = local;
    if (Engine::ParticleSystem* node = ParticleNode())
        node->SetUseLocalCoordinates(local);
}

bool ParticleSystemBase::IsInViewport(int32_t index) const
{
    ObjectHost* host = ObjectHost::Current();
    return host != nullptr && IsInViewport(host->ViewportAt(index));
}

bool ParticleSystemBase::IsInViewport(Core::Object* viewport) const
{
    ObjectHost* host = ObjectHost::Current();
    Engine::ParticleSystem* node = ParticleNode();
    Math::Frustum frustum;
    // Each missing piece gives false; the host also gives false when it cannot build a frustum for
    // this viewport.
    if (viewport == nullptr || host == nullptr || node == nullptr || !host->ViewportFrustum(viewport, frustum))
        return false;
    Math::BoundingBox box;
    node->ComputeBoundingVolume(box);
    // Only a box entirely outside the frustum counts as out of view, so a system that is partly on
    // screen is in the viewport.
    return !frustum.IsBoxOutside(box);
}

// ---- Saved-game body ----------------------------------------------------------

void ParticleSystemBase::Save(Core::File* file)
{
    GameObject::Save(file);
    Core::File& out = *file;
    Engine::ParticleSystem* node = ParticleNode();
    const Renderer::ITexture* texture = node != nullptr ? node->GetTexture().GetAs<Renderer::ITexture>() : nullptr;
    // Only the file name is stored, not the folder; Load looks for it below its own resource
    // folder.
    Core::File::WriteString(out, texture != nullptr ? Core::FileNameFromPath(texture->GetFileName()) : Core::String());
    // Without a node the count is written as 0 and no entries follow, which Load reads back as a
    // node of zero particles.
    const int32_t count = node != nullptr ? particleCount_ : 0;
    Core::File::WriteInt32(out, count);
    for (int32_t i = 0; i < count; ++i)
        WriteDrawEntry(out, drawEntries_[i]);
    Core::File::WriteInt32(out, boundingSize_);
    Core::File::WriteInt32(out, GetSrcBlendFactor());
    Core::File::WriteInt32(out, GetDstBlendFactor());
    Core::File::WriteByte(out, IsHUDObject());
    Core::File::WriteByte(out, useLocalCoordinates_);
}

void ParticleSystemBase::Load(Core::File* file)
{
    GameObject::Load(file);
    Core::File& in = *file;
    Core::String textureName;
    Core::File::ReadString(in, textureName);
    int32_t count = 0;
    // A refused count returns here: the texture name has been consumed, but no node is made and
    // none of the later fields are read.
    if (!ReadParticleCount(in, count, DrawEntryBytes))
        return;
    const Core::String folder = PAL::MakeResourcePath("\\Resources\\ParticleSystems", "");
    // Bounding size 0 is only a placeholder until the saved value is read below and applied to the
    // node.
    CreateNode(PAL::MakePathBelowFolder(folder.c_str(), textureName.c_str()), count, 0.0f);
    // Applies the object's visible flag again now that the new node exists.
    ChangeVisible(Visible());
    for (int32_t i = 0; i < count; ++i)
        ReadDrawEntry(in, drawEntries_[i]);
    Core::File::ReadInt32(in, boundingSize_);
    // ParticleNode() is non-null here, because ReadParticleCount only lets through counts that
    // CreateNode accepts.
    ParticleNode()->SetSquareBoundingBox(boundingSize_);
    // If a read fails, the values set here stay in place.
    int32_t source = 6, destination = 7;
    bool hud = false, local = true;
    Core::File::ReadInt32(in, source);
    Core::File::ReadInt32(in, destination);
    Core::File::ReadByte(in, hud);
    Core::File::ReadByte(in, local);
    SetSrcBlendFactor(source);
    SetDstBlendFactor(destination);
    SetHUDObject(hud);
    SetUseLocalCoordinates(local);
}

// ---- Particle random numbers ------------------------------------------------

void RandomSeed(int32_t seed)
{
    // A negative seed wraps through the unsigned cast: -1 seeds with 4294967295.
    Core::Random::Seed(static_cast<uint32_t>(seed));
}

float RandomUnit()
{
    return static_cast<float>(Core::Random::Next() / 32767.0);
}

float RandomUpTo(float x)
{
    return RandomUnit() * x;
}

int32_t RandomInt(int32_t n)
{
    // abs is taken in 64 bits, so n = INT32_MIN does not overflow. Example with n = 3: a unit draw
    // of 0.6 gives x = 1.8, k = 1, fraction 0.8 > 0.5, so 2; a draw of 0.5 gives x = 1.5, and the
    // fraction 0.5 is not above 0.5, so 1.
    const float x = RandomUnit() * static_cast<float>(std::abs(static_cast<int64_t>(n)));
    int32_t k = static_cast<int32_t>(x);
    if (x - static_cast<float>(k) > 0.5f)
        ++k;
    return n < 0 ? -k : k;
}

float RandomRange(float a, float b)
{
    // Works with a > b because b - a is then negative: with a = 5 and b = 2, the result lies from
    // 5 down to 2.
    return a + RandomUpTo(b - a);
}

Math::Vector2D RandomVector(const Math::Vector2D& a, const Math::Vector2D& b)
{
    // One fraction for both components, so results lie on the straight line from a to b, not in
    // the box they span: a = (0,0), b = (2,4) and a draw of 0.5 give (1,2).
    return a + (b - a) * RandomUnit();
}

Math::Color RandomColor(const Math::Color& a, const Math::Color& b)
{
    return a + (b - a) * RandomUnit();
}

Math::Vector2D RotateVector(const Math::Vector2D& v, float degrees)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // 0.017453292 is pi/180, turning degrees into radians before they are added to v's own angle.
    // Example: v = (1,0) turned by 90 gives about (0,1); a zero vector stays zero because its
    // length is 0.
    const float theta = degrees * 0.017453292f + std::atan2(v.y, v.x);
    return Math::Vector2D(std::cos(theta) * length, std::sin(theta) * length);
}

} // namespace Zorvel
