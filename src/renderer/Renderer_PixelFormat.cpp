/*
 * Turns renderer settings into a pixel-format request and then into SDL's OpenGL window
 * attributes. MakePixelFormatRequest fills the request from the settings, GetRequestedGLFormat
 * derives channel sizes from the colour depth, and SetGLAttributes hands the result to SDL before
 * a window is created. HasSameBuffers compares two formats while ignoring their list index.
 */
#include "Renderer_PixelFormat.h"

#include "Renderer_RendererSettings.h"

#include <SDL.h>

namespace Renderer {

bool PixelFormat::HasSameBuffers(const PixelFormat& other) const
{
    return colorBits == other.colorBits && redBits == other.redBits && greenBits == other.greenBits
        && blueBits == other.blueBits && alphaBits == other.alphaBits && depthBits == other.depthBits
        && stencilBits == other.stencilBits && samples == other.samples && multisampling == other.multisampling
        && swapMethod == other.swapMethod;
}

PixelFormat MakePixelFormatRequest(const RendererSettings& settings)
{
    PixelFormat request;
    request.colorBits = settings.colorBits;
    request.depthBits = settings.depthBits;
    request.stencilBits = settings.stencilBits;
    request.samples = settings.samples;
    // Multisampling follows the sample count, so 0 samples means no multisampling.
    request.multisampling = settings.samples != 0;
    // Swap method 1 is exchange.
    request.swapMethod = 1;
    return request;
}

PixelFormat GetRequestedGLFormat(const PixelFormat& format)
{
    PixelFormat requested;
    requested.redBits = format.redBits;
    requested.greenBits = format.greenBits;
    requested.blueBits = format.blueBits;
    // Channels are derived only when all three are "any". For example, 32 or 24 bits give 8/8/8,
    // 16 gives 5/6/5, 15 gives 5/5/5, and a depth below 15 leaves them at 0.
    if (requested.redBits == 0 && requested.greenBits == 0 && requested.blueBits == 0) {
        if (format.colorBits >= 24) {
            requested.redBits = requested.greenBits = requested.blueBits = 8;
        } else if (format.colorBits >= 15) {
            requested.redBits = requested.blueBits = 5;
            requested.greenBits = format.colorBits == 15 ? 5 : 6;
        }
    }
    requested.alphaBits = format.alphaBits;
    // The colour bits are recomputed as the channel sum, so a request for 32 colour bits with 0
    // alpha becomes 24.
    requested.colorBits = requested.redBits + requested.greenBits + requested.blueBits + requested.alphaBits;
    requested.depthBits = format.depthBits;
    requested.stencilBits = format.stencilBits;
    requested.multisampling = format.multisampling;
    // The sample count is dropped when multisampling is off, even if the request carried one.
    requested.samples = format.multisampling ? format.samples : 0;
    return requested;
}

void SetGLAttributes(const PixelFormat& format)
{
    const PixelFormat requested = GetRequestedGLFormat(format);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, requested.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, requested.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, requested.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, requested.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, requested.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, requested.stencilBits);
    // Double buffering and a compatibility profile are always requested, whatever the format says.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, requested.multisampling ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, requested.samples);
}

} // namespace Renderer
