#pragma once
#include "Core_Object.h"

namespace Renderer {

/// A buffer of vertex data the renderer can draw from instead of client
/// arrays. The engine itself creates none; a buffer binds and unbinds
/// itself when the renderer puts it into or takes it out of a stream.
class VertexBuffer : public Core::Object {
public:
    /// Makes the buffer the source of its arrays.
    virtual void Bind() = 0;
    /// Stops being the source of its arrays.
    virtual void Unbind() = 0;
};

} // namespace Renderer
