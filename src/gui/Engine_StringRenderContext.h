#pragma once
#include "Engine_ScreenObject.h"
#include "Math_Vector3.h"

#include <cstdint>

#include <utility>
#include <vector>

namespace Engine {

/// The screen object of one string: an indexed triangle list of glyph quads
/// with one texture, one effect, one colour and one depth. The GUI's drawing
/// object fills its fields directly; it is never saved.
class StringRenderContext : public ScreenObject {
public:
    StringRenderContext() = default;
    ~StringRenderContext() override;

    int GetSize() const override;

    /// 1: a string context.
    int32_t GetKind() const override;
    Core::ObjectPtr GetEffect() const override;
    Core::ObjectPtr GetTexture() const override;
    const Math::Matrix4x4& GetWorldMatrix() const override;
    const Math::Matrix4x4& GetTextureMatrix() const override;
    /// The first position, or null when there is none.
    const Math::Vector3* GetVertices() const override;
    /// The first coordinate, or null when there is none.
    const float* GetTexCoords() const override;
    Math::Color GetColor() const override;
    /// The first index, or null when there is none.
    const uint16_t* GetIndices() const override;
    int32_t GetIndexCount() const override;
    float GetDepth() const override;
    /// Empties the arrays, releases texture and effect, depth 0, identity
    /// matrices, colour (0, 0, 0, 1), visible.
    void Reset() override;
    bool IsVisible() const override;
    /// True when both a texture and an effect are set.
    bool IsValid() const override;
    /// Does nothing.
    void PrepareDraw() override;
    /// 4: triangles.
    int32_t GetPrimitiveType() const override;

    /// What one byte of a string costs at most: the byte and the quad it
    /// lays out (four positions and texture coordinates, six indices).
    static constexpr uint64_t BytesPerCharacter =
        1 + 4 * (sizeof(Math::Vector3) + sizeof(std::pair<float, float>)) + 6 * sizeof(uint16_t);

    Core::ObjectPtr Texture;
    Core::ObjectPtr Effect;
    Math::Matrix4x4 WorldMatrix;
    Math::Matrix4x4 TextureMatrix;
    std::vector<Math::Vector3> Positions;
    std::vector<std::pair<float, float>> TexCoords;
    Math::Color TextColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<uint16_t> Indices;
    float Depth = 0.0f;
    bool Visible = true;
};

} // namespace Engine
