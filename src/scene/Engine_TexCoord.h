#pragma once

namespace Engine {

/// A texture coordinate pair, stored as two consecutive floats so that an
/// array of them can be handed to the renderer as it is.
struct TexCoord {
    float u = 0.0f;
    float v = 0.0f;
};

} // namespace Engine
