/*
 * Answers a screen object's queries straight from its public fields, which its users fill in.
 * Reset puts every field back to the constructor's defaults and drops the effect and texture
 * references.
 */
#include "Engine_TextRenderContext.h"

namespace Engine {

TextRenderContext::TextRenderContext() = default;

TextRenderContext::~TextRenderContext()
{
    // Releases both references explicitly before the members themselves are destroyed.
    texture.Reset();
    effect.Reset();
}

// Counts only the object itself, not what the effect or texture hold.
int TextRenderContext::GetSize() const { return static_cast<int>(sizeof(TextRenderContext)); }

int32_t TextRenderContext::GetKind() const { return 0; }

Core::ObjectPtr TextRenderContext::GetEffect() const { return effect; }

Core::ObjectPtr TextRenderContext::GetTexture() const { return texture; }

const Math::Matrix4x4& TextRenderContext::GetWorldMatrix() const { return worldMatrix; }

const Math::Matrix4x4& TextRenderContext::GetTextureMatrix() const { return textureMatrix; }

const Math::Vector3* TextRenderContext::GetVertices() const { return corners; }

const float* TextRenderContext::GetTexCoords() const { return texCoords; }

Math::Color TextRenderContext::GetColor() const { return color; }

const uint16_t* TextRenderContext::GetIndices() const { return indices; }

int32_t TextRenderContext::GetIndexCount() const { return 6; }

float TextRenderContext::GetDepth() const { return depth; }

void TextRenderContext::Reset()
{
    // The index array is restored too, since users may overwrite it; GetIndexCount reports 6
    // whatever the array holds.
    static const uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        indices[i] = quadIndices[i];
    effect.Reset();
    texture.Reset();
    depth = 0.0f;
    for (Math::Vector3& corner : corners)
        corner = Math::Vector3();
    for (float& coordinate : texCoords)
        coordinate = 0.0f;
    color = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    visible = true;
    primitiveType = 4;
    worldMatrix.SetIdentity();
    textureMatrix.SetIdentity();
}

bool TextRenderContext::IsVisible() const { return visible; }

// A context without an effect reports itself unusable, whatever its texture.
bool TextRenderContext::IsValid() const { return static_cast<bool>(effect); }

void TextRenderContext::PrepareDraw() {}

int32_t TextRenderContext::GetPrimitiveType() const { return primitiveType; }

} // namespace Engine
