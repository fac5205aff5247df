/*
 * Stores a mesh's geometry in pool-allocated lists and hands them to the renderer in place: a draw
 * calls SetupArrays to bind the lists, then DrawGroup for each group, then ClearArrays. The
 * renderer is given raw addresses into the lists, so adding to or clearing a list between
 * SetupArrays and the draw can move or free what is bound.
 */
#include "Engine_Mesh.h"

#include "Renderer_Effect.h"
#include "Renderer_IRenderer.h"
#include "Renderer_Signature.h"

namespace Engine {

// The renderer reads positions, colours and texture coordinates as tightly
// packed floats straight from these lists.
static_assert(sizeof(Math::Vector3) == 3 * sizeof(float));
static_assert(sizeof(Math::Color) == 4 * sizeof(float));
static_assert(sizeof(TexCoord) == 2 * sizeof(float));

Mesh::Mesh() = default;

Mesh::Mesh(const Mesh& other)
    : Core::Object(other)
    , groups_(other.groups_)
    , positions_(other.positions_)
    , colors_(other.colors_)
    , texCoords_(other.texCoords_)
    , indices_(other.indices_)
    , primitiveType_(other.primitiveType_)
{
    // Effects are not shared: each non-null effect is copied through its Create, while a null
    // entry stays null so effect positions line up with the source's.
    effects_.reserve(other.effects_.size());
    for (const Core::ObjectPtr& effect : other.effects_)
        effects_.emplace_back(effect ? effect->Create() : nullptr);
}

Mesh::~Mesh() = default;

Mesh* Mesh::Create() const { return CORE_NEW Mesh(*this); }

int Mesh::GetSize() const { return static_cast<int>(sizeof(Mesh)); }

void Mesh::AddGroup(const MeshGroup& group) { groups_.push_back(group); }

void Mesh::AddVertex(const Math::Vector3& position) { positions_.push_back(position); }

void Mesh::AddColor(const Math::Color& color) { colors_.push_back(color); }

void Mesh::AddTexCoord(float u, float v) { texCoords_.push_back(TexCoord{u, v}); }

void Mesh::AddIndex(uint32_t index) { indices_.push_back(index); }

void Mesh::AddEffect(const Core::ObjectPtr& effect) { effects_.push_back(effect); }

void Mesh::ReserveVertices(size_t n) { positions_.reserve(n); }

void Mesh::ReserveColors(size_t n) { colors_.reserve(n); }

void Mesh::ReserveTexCoords(size_t n) { texCoords_.reserve(n); }

void Mesh::SetVertex(size_t index, const Math::Vector3& position) { positions_[index] = position; }

void Mesh::SetColor(size_t index, const Math::Color& color) { colors_[index] = color; }

void Mesh::SetTexCoord(size_t index, const TexCoord& coordinate) { texCoords_[index] = coordinate; }

void Mesh::Clear()
{
    groups_.clear();
    positions_.clear();
    colors_.clear();
    texCoords_.clear();
    indices_.clear();
    effects_.clear();
}

void Mesh::SetupArrays(Renderer::IRenderer& renderer, int32_t) const
{
    // Taking the address of element zero needs a non-empty list; the static asserts above let the
    // x member of the first position stand for the whole packed float array.
    if (!positions_.empty())
        renderer.SetVertexPointer(&positions_[0].x);
    if (!indices_.empty())
        renderer.SetIndexPointer32(indices_.data());
    renderer.SetNormalPointer(nullptr);
    renderer.SetColorPointer(colors_.empty() ? nullptr : &colors_[0].r);
    renderer.SetSecondaryColorPointer(nullptr);
    renderer.SetTexCoordPointer(0, texCoords_.empty() ? nullptr : &texCoords_[0].u);
    renderer.SetPrimitiveType(primitiveType_);
}

void Mesh::DrawGroup(Renderer::IRenderer& renderer, int32_t groupIndex) const
{
    // An index that names no group draws nothing.
    if (groupIndex < 0 || static_cast<size_t>(groupIndex) >= groups_.size())
        return;
    const MeshGroup& group = groups_[static_cast<size_t>(groupIndex)];
    // Both ends are inclusive: firstIndex 0 and lastIndex 5 draw six indices, which is two
    // triangles of a triangle list.
    renderer.DrawRange(group.firstIndex, group.lastIndex);
}

void Mesh::ClearArrays(Renderer::IRenderer& renderer)
{
    renderer.SetVertexPointer(nullptr);
    renderer.SetIndexPointer32(nullptr);
    renderer.SetNormalPointer(nullptr);
    renderer.SetColorPointer(nullptr);
    renderer.SetSecondaryColorPointer(nullptr);
    renderer.SetTexCoordPointer(0, nullptr);
}

void Mesh::AddContentSignature(Renderer::Signature& signature) const
{
    // Each list goes in as raw bytes in a fixed order, so equal lists give equal input; three
    // positions add the bytes of nine floats. Groups and effects are not added, so they do not
    // change the signature.
    signature.AddBytes(positions_.data(), positions_.size() * sizeof(Math::Vector3));
    signature.AddBytes(colors_.data(), colors_.size() * sizeof(Math::Color));
    signature.AddBytes(texCoords_.data(), texCoords_.size() * sizeof(TexCoord));
    signature.AddBytes(indices_.data(), indices_.size() * sizeof(uint32_t));
    // Casting through uint32_t first zero-extends the code, so a negative type such as -1 becomes
    // 0xFFFFFFFF rather than a 64-bit value with every bit set.
    signature.Add(static_cast<uint64_t>(static_cast<uint32_t>(primitiveType_)));
}

} // namespace Engine
