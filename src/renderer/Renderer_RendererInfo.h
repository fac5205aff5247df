#pragma once
#include <cstdint>

namespace Renderer {

/// A short description of the renderer; the OpenGL renderer always
/// answers (false, 1, false).
struct RendererInfo {
    bool first = false;
    int32_t count = 1;
    bool second = false;
};

} // namespace Renderer
