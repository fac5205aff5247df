#pragma once
#include "Engine_ScreenObject.h"

namespace Engine {

/// A screen object of one textured quad: four corners in window pixels
/// (x right, y up, from the window's bottom-left corner) drawn as the
/// triangles (0, 1, 2) and (0, 2, 3). A context is a value: a copy shares
/// the effect and the texture, each holder counting one reference.
class TextRenderContext : public ScreenObject {
public:
    /// No effect or texture, identity matrices, zero corners and texture
    /// coordinates, colour (0, 0, 0, 1), depth 0, visible, triangles.
    TextRenderContext();
    TextRenderContext(const TextRenderContext& other) = default;
    TextRenderContext& operator=(const TextRenderContext& other) = default;
    ~TextRenderContext() override;

    int GetSize() const override;

    int32_t GetKind() const override;
    Core::ObjectPtr GetEffect() const override;
    Core::ObjectPtr GetTexture() const override;
    const Math::Matrix4x4& GetWorldMatrix() const override;
    const Math::Matrix4x4& GetTextureMatrix() const override;
    const Math::Vector3* GetVertices() const override;
    const float* GetTexCoords() const override;
    Math::Color GetColor() const override;
    const uint16_t* GetIndices() const override;
    /// Always 6.
    int32_t GetIndexCount() const override;
    float GetDepth() const override;
    /// Releases effect and texture and restores every default.
    void Reset() override;
    bool IsVisible() const override;
    /// True exactly when there is an effect.
    bool IsValid() const override;
    /// Does nothing.
    void PrepareDraw() override;
    int32_t GetPrimitiveType() const override;

    // The fields, filled directly by the context's users.
    Core::ObjectPtr effect;
    Core::ObjectPtr texture;
    Math::Matrix4x4 worldMatrix;
    Math::Matrix4x4 textureMatrix;
    Math::Vector3 corners[4];
    float texCoords[8] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    Math::Color color{0.0f, 0.0f, 0.0f, 1.0f};
    uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    float depth = 0.0f;
    bool visible = true;
    int32_t primitiveType = 4;
};

} // namespace Engine
