#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_PoolAllocator.h"
#include "Engine_MeshGroup.h"
#include "Engine_TexCoord.h"
#include "Math_Color.h"
#include "Math_Vector3.h"

#include <cstdint>
#include <vector>

namespace Renderer {
class IRenderer;
class Signature;
}

namespace Engine {

/// Indexed geometry built in code: positions with optional colours and
/// texture coordinates, 32-bit indices, and groups that each name one
/// inclusive index range and whether it is drawn blended. The arrays are
/// handed to the renderer as they are: nothing is copied when drawing.
/// A mesh is never saved and is not in the class registry.
class Mesh : public Core::Object {
public:
    /// The renderer's triangle-list code, the only type a mesh is drawn as.
    static constexpr int32_t TriangleList = 4;

    /// Empty lists, triangle-list primitive type.
    Mesh();
    /// Copies every list; each effect is copied through its Create.
    Mesh(const Mesh& other);
    ~Mesh() override;

    /// A new mesh made by the copy constructor.
    Mesh* Create() const override;
    int GetSize() const override;

    /// Appends one element to its list (the effect list takes a reference).
    void AddGroup(const MeshGroup& group);
    void AddVertex(const Math::Vector3& position);
    void AddColor(const Math::Color& color);
    void AddTexCoord(float u, float v);
    void AddIndex(uint32_t index);
    void AddEffect(const Core::ObjectPtr& effect);

    /// Make room for n elements without changing the contents.
    void ReserveVertices(size_t n);
    void ReserveColors(size_t n);
    void ReserveTexCoords(size_t n);

    /// Overwrite one existing element; the index must be below the length.
    void SetVertex(size_t index, const Math::Vector3& position);
    void SetColor(size_t index, const Math::Color& color);
    void SetTexCoord(size_t index, const TexCoord& coordinate);

    /// Empties every list (effects released); the primitive type stays.
    void Clear();

    /// The group record at index; the index must be below GetGroupCount.
    MeshGroup& GetGroup(size_t index) { return groups_[index]; }
    const MeshGroup& GetGroup(size_t index) const { return groups_[index]; }

    size_t GetGroupCount() const { return groups_.size(); }
    size_t GetVertexCount() const { return positions_.size(); }
    size_t GetColorCount() const { return colors_.size(); }
    size_t GetTexCoordCount() const { return texCoords_.size(); }
    size_t GetIndexCount() const { return indices_.size(); }
    size_t GetEffectCount() const { return effects_.size(); }
    int32_t GetPrimitiveType() const { return primitiveType_; }

    /// Element access for readers of the geometry.
    const Math::Vector3& GetVertex(size_t index) const { return positions_[index]; }
    const Math::Color& GetColor(size_t index) const { return colors_[index]; }
    const TexCoord& GetTexCoord(size_t index) const { return texCoords_[index]; }
    uint32_t GetIndex(size_t index) const { return indices_[index]; }
    Core::ObjectPtr GetEffect(size_t index) const { return effects_[index]; }

    /// Adds every position, colour, texture coordinate and index, and the
    /// primitive type, to the signature.
    void AddContentSignature(Renderer::Signature& signature) const;

    /// Binds the mesh's arrays: positions and indices only when present,
    /// no normals, colours and texture coordinates of unit 0 (null when
    /// absent), no secondary colours; then sets the mesh's primitive type.
    void SetupArrays(Renderer::IRenderer& renderer, int32_t groupIndex) const;
    /// Draws the group's inclusive index range with the bound arrays.
    void DrawGroup(Renderer::IRenderer& renderer, int32_t groupIndex) const;
    /// Sets every array the mesh binds back to null.
    static void ClearArrays(Renderer::IRenderer& renderer);

private:
    template <class T>
    using List = std::vector<T, Core::PoolAllocator<T>>;

    List<MeshGroup> groups_;
    List<Math::Vector3> positions_;
    List<Math::Color> colors_;
    List<TexCoord> texCoords_;
    List<uint32_t> indices_;
    List<Core::ObjectPtr> effects_;
    int32_t primitiveType_ = TriangleList;
};

} // namespace Engine
