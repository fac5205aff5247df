#pragma once
#include "Core_ObjectPtr.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3.h"

#include <cstdint>

namespace Engine {

/// What a drawable leaf hands to the render queue: what to draw (a mesh
/// group, or a vertex array of lines or points), where (world and texture
/// matrices), with which effect, texture and colour, and which pass it
/// belongs to. Copies share the effect, mesh and texture.
struct RenderItem {
    /// The renderer's primitive codes.
    enum PrimitiveType { Points = 0, Lines = 1, LineStrip = 2, Triangles = 4, TriangleStrip = 5, TriangleFan = 6 };

    /// Where the item's geometry goes in the world.
    Math::Matrix4x4 worldTransform;
    /// Loaded into texture unit 0 when the item is drawn.
    Math::Matrix4x4 textureTransform;
    /// The current colour during the draw.
    Math::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// A Renderer::Effect, or null.
    Core::ObjectPtr effect;
    /// An Engine::Mesh, or null.
    Core::ObjectPtr mesh;
    /// A Renderer::ITexture for sprite-quad and particle items, or null.
    Core::ObjectPtr texture;
    /// One of PrimitiveType.
    int32_t primitiveType = Triangles;
    /// Vertices owned by the submitter, for items without a mesh.
    const Math::Vector3* vertices = nullptr;
    /// Written by the queue when it sorts by depth.
    float viewDepth = 0.0f;
    /// The group of the mesh that is drawn.
    int32_t meshGroupIndex = -1;
    /// Number of vertices in the vertex array.
    int32_t vertexCount = 0;
    /// Blend codes of particle items (source alpha, one minus source alpha).
    int32_t blendSource = 6;
    int32_t blendDestination = 7;
    /// The item is the queue's shared unit quad (sprites).
    bool spriteQuad = false;
    /// The item belongs to the screen-space pass (HUD objects).
    bool screenSpace = false;
    /// The item is drawn with the queue's particle effect and its own blend
    /// factors.
    bool particle = false;
};

} // namespace Engine
