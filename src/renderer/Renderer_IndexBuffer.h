#pragma once
#include "Core_Object.h"

namespace Renderer {

/// A buffer of vertex indices for indexed draws. The engine itself creates
/// none.
class IndexBuffer : public Core::Object {
public:
    /// Makes the buffer the source of indices.
    virtual void Bind() = 0;
    /// Stops being the source of indices.
    virtual void Unbind() = 0;
    /// True for 32-bit indices, false for 16-bit ones.
    virtual bool Is32Bit() const = 0;
    /// The address (or, for a buffer object, the offset) of the first index.
    virtual const void* GetIndexData() const = 0;
};

} // namespace Renderer
