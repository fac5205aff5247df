#pragma once
#include "Core_CacheLine.h"
#include "Core_ObjectPtr.h"
#include "Engine_TextureRect.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3.h"

#include <cstddef>
#include <cstdint>

namespace Engine {

/// What a drawable leaf hands to the render queue: what to draw (a mesh
/// group, or a vertex array of lines or points), where (world matrix and
/// texture rectangle), with which effect, texture and colour, and which pass
/// it belongs to. Copies share the effect, mesh and texture. An item fills
/// three cache lines; what a batched sprite quad's draw reads (the
/// transforms, colour, effect, texture and the flags) fills the first two.
struct alignas(Core::CacheLineBytes) RenderItem {
    /// The renderer's primitive codes.
    enum PrimitiveType { Points = 0, Lines = 1, LineStrip = 2, Triangles = 4, TriangleStrip = 5, TriangleFan = 6 };

    /// Bytes from the start of an item that drawing it in a batch of sprite
    /// quads reads.
    static constexpr size_t BatchedBytes = 2 * Core::CacheLineBytes;

    /// Where the item's geometry goes in the world.
    Math::Matrix4x4 worldTransform;
    /// The part of texture unit 0's texture the item's coordinates map onto
    /// (the whole texture by default).
    TextureRect textureRect;
    /// The current colour during the draw.
    Math::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// A Renderer::Effect, or null.
    Core::ObjectPtr effect;
    /// A Renderer::ITexture for sprite-quad and particle items, or null.
    Core::ObjectPtr texture;
    /// An Engine::Mesh, or null.
    Core::ObjectPtr mesh;
    /// Written by the queue when it sorts by depth.
    float viewDepth = 0.0f;
    /// The item is the queue's shared unit quad (sprites).
    bool spriteQuad = false;
    /// The item belongs to the screen-space pass (HUD objects).
    bool screenSpace = false;
    /// The item is drawn with the queue's particle effect and its own blend
    /// factors.
    bool particle = false;
    /// One of PrimitiveType.
    int32_t primitiveType = Triangles;
    /// Vertices owned by the submitter, for items without a mesh.
    const Math::Vector3* vertices = nullptr;
    /// The group of the mesh that is drawn.
    int32_t meshGroupIndex = -1;
    /// Number of vertices in the vertex array.
    int32_t vertexCount = 0;
    /// Blend codes of particle items (source alpha, one minus source alpha).
    int32_t blendSource = 6;
    int32_t blendDestination = 7;
};

static_assert(sizeof(RenderItem) == 3 * Core::CacheLineBytes);

} // namespace Engine
