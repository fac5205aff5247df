#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3.h"

#include <cstdint>

namespace Engine {

/// What the render queue draws flat in window pixels outside the scene
/// tree: a small indexed triangle list with texture coordinates, one
/// colour, one effect and one texture, placed by its own matrices and
/// ordered by a depth value.
class ScreenObject : public Core::Object {
public:
    /// 0 for the text render context; the GUI's string context answers 1.
    virtual int32_t GetKind() const = 0;
    /// A new reference to the object's Renderer::Effect, or null.
    virtual Core::ObjectPtr GetEffect() const = 0;
    /// A new reference to the object's Renderer::ITexture, or null.
    virtual Core::ObjectPtr GetTexture() const = 0;
    /// The world matrix.
    virtual const Math::Matrix4x4& GetWorldMatrix() const = 0;
    /// The texture matrix of unit 0.
    virtual const Math::Matrix4x4& GetTextureMatrix() const = 0;
    /// Vertex positions, three floats each.
    virtual const Math::Vector3* GetVertices() const = 0;
    /// Texture coordinates, two floats per vertex.
    virtual const float* GetTexCoords() const = 0;
    /// The colour.
    virtual Math::Color GetColor() const = 0;
    /// 16-bit vertex indices.
    virtual const uint16_t* GetIndices() const = 0;
    /// Number of indices to draw.
    virtual int32_t GetIndexCount() const = 0;
    /// The GUI pass draws objects in ascending order of depth.
    virtual float GetDepth() const = 0;
    /// Back to the defaults of a new object, releasing what it holds.
    virtual void Reset() = 0;
    /// The visible flag.
    virtual bool IsVisible() const = 0;
    /// Whether the render queue may queue the object.
    virtual bool IsValid() const = 0;
    /// Called by the GUI pass right before it reads the object to draw it.
    virtual void PrepareDraw() = 0;
    /// The renderer's primitive code used to draw the indices.
    virtual int32_t GetPrimitiveType() const = 0;
};

} // namespace Engine
