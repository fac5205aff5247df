#pragma once
#include <cstdint>

namespace Renderer {

struct RendererSettings;

/// A frame-buffer format: a request for one, or the description of one the
/// driver gave. Bits of 0 in a request mean "any".
struct PixelFormat {
    /// Position in the adapter's list, counting from 1; 0 in a request.
    int32_t index = 0;
    int32_t colorBits = 0;
    int32_t redBits = 0;
    int32_t greenBits = 0;
    int32_t blueBits = 0;
    int32_t alphaBits = 0;
    int32_t depthBits = 0;
    int32_t stencilBits = 0;
    int32_t samples = 0;
    bool multisampling = false;
    /// 0 not specified, 1 exchange, 2 copy, 3 undefined.
    int32_t swapMethod = 0;

    /// Equal in everything but the index.
    bool HasSameBuffers(const PixelFormat& other) const;
};

/// The request for a renderer's window: its colour, depth and stencil
/// bits, its samples (multisampling when not 0) and buffer exchange.
PixelFormat MakePixelFormatRequest(const RendererSettings& settings);

/// What SDL's attributes ask for when set for the format: its channel bits
/// (from the colour bits when the channels say "any"), colour bits as their
/// sum, its depth and stencil bits, and its samples when multisampled;
/// index 0 and swap method not specified. A window SDL creates with these
/// attributes has at least these buffers.
PixelFormat GetRequestedGLFormat(const PixelFormat& format);

/// Sets SDL's OpenGL attributes for the windows created next: a
/// double-buffered compatibility context with the buffers of
/// GetRequestedGLFormat, multisampled when asked. SDL's video must be
/// started.
void SetGLAttributes(const PixelFormat& format);

} // namespace Renderer
