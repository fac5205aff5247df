#include "Renderer_PixelFormat.h"

#include "Renderer_RendererSettings.h"

#include <SDL.h>

namespace Renderer {

namespace {

int GetAttribute(SDL_GLattr attribute)
{
    int value = 0;
    if (SDL_GL_GetAttribute(attribute, &value) != 0)
        return 0;
    return value;
}

} // namespace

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
    request.multisampling = settings.samples != 0;
    request.swapMethod = 1;
    return request;
}

void SetGLAttributes(const PixelFormat& format)
{
    int red = format.redBits, green = format.greenBits, blue = format.blueBits;
    if (red == 0 && green == 0 && blue == 0) {
        if (format.colorBits >= 24) {
            red = green = blue = 8;
        } else if (format.colorBits >= 15) {
            red = blue = 5;
            green = format.colorBits == 15 ? 5 : 6;
        }
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, format.multisampling ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, format.multisampling ? format.samples : 0);
}

PixelFormat GetCurrentGLFormat()
{
    PixelFormat format;
    format.redBits = GetAttribute(SDL_GL_RED_SIZE);
    format.greenBits = GetAttribute(SDL_GL_GREEN_SIZE);
    format.blueBits = GetAttribute(SDL_GL_BLUE_SIZE);
    format.alphaBits = GetAttribute(SDL_GL_ALPHA_SIZE);
    format.colorBits = format.redBits + format.greenBits + format.blueBits + format.alphaBits;
    format.depthBits = GetAttribute(SDL_GL_DEPTH_SIZE);
    format.stencilBits = GetAttribute(SDL_GL_STENCIL_SIZE);
    format.multisampling = GetAttribute(SDL_GL_MULTISAMPLEBUFFERS) != 0;
    format.samples = format.multisampling ? GetAttribute(SDL_GL_MULTISAMPLESAMPLES) : 0;
    return format;
}

} // namespace Renderer
