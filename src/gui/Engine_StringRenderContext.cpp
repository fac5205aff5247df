/*
 * Each getter returns a field as it is, and the array getters return null for an empty array
 * rather than a pointer into it. Reset restores the values the field initialisers give, so a
 * reused context starts like a new one.
 */
#include "Engine_StringRenderContext.h"

namespace Engine {

StringRenderContext::~StringRenderContext() = default;

int StringRenderContext::GetSize() const { return static_cast<int>(sizeof(StringRenderContext)); }
int32_t StringRenderContext::GetKind() const { return 1; }
Core::ObjectPtr StringRenderContext::GetEffect() const { return Effect; }
Core::ObjectPtr StringRenderContext::GetTexture() const { return Texture; }
const Math::Matrix4x4& StringRenderContext::GetWorldMatrix() const { return WorldMatrix; }
const Math::Matrix4x4& StringRenderContext::GetTextureMatrix() const { return TextureMatrix; }

const Math::Vector3* StringRenderContext::GetVertices() const
{
    return Positions.empty() ? nullptr : Positions.data();
}

const float* StringRenderContext::GetTexCoords() const
{
    // The pairs are read as a flat float array, two floats per pair, starting at the first member
    // of the first pair.
    return TexCoords.empty() ? nullptr : &TexCoords.front().first;
}

Math::Color StringRenderContext::GetColor() const { return TextColor; }

const uint16_t* StringRenderContext::GetIndices() const
{
    return Indices.empty() ? nullptr : Indices.data();
}

// With no indices this is 0 while GetIndices returns null.
int32_t StringRenderContext::GetIndexCount() const { return static_cast<int32_t>(Indices.size()); }
float StringRenderContext::GetDepth() const { return Depth; }

void StringRenderContext::Reset()
{
    Indices.clear();
    Positions.clear();
    TexCoords.clear();
    Texture.Reset();
    Effect.Reset();
    Depth = 0.0f;
    WorldMatrix = Math::Matrix4x4();
    TextureMatrix = Math::Matrix4x4();
    TextColor = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    Visible = true;
}

bool StringRenderContext::IsVisible() const { return Visible; }
// A context that lacks either the texture or the effect reports invalid, whatever its arrays hold.
bool StringRenderContext::IsValid() const { return static_cast<bool>(Texture) && static_cast<bool>(Effect); }
void StringRenderContext::PrepareDraw() {}
int32_t StringRenderContext::GetPrimitiveType() const { return 4; }

} // namespace Engine
