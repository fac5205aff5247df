/*
 * Translates the renderer's small integer codes into OpenGL enumerants for compare functions,
 * blend factors, stencil operations, fog, fill, shading, culling, texture environment, wrapping,
 * filtering and primitives. Each function is a switch that needs no GL state. An unlisted code
 * falls back to a fixed enumerant instead of failing. Only PrimitiveModeToGL reports an unlisted
 * code, by returning false.
 */
#include "Internal_GLCodes.h"

#include <GL/glext.h>

namespace Renderer {

// Code 0, and any code outside 1 to 7, gives GL_NEVER.
GLenum CompareFunctionToGL(int code)
{
    switch (code) {
    case 1:
        return GL_LESS;
    case 2:
        return GL_EQUAL;
    case 3:
        return GL_LEQUAL;
    case 4:
        return GL_GREATER;
    case 5:
        return GL_GEQUAL;
    case 6:
        return GL_NOTEQUAL;
    case 7:
        return GL_ALWAYS;
    default:
        return GL_NEVER;
    }
}

// Code 0 and any unlisted code give GL_ZERO.
GLenum BlendFactorToGL(int code)
{
    switch (code) {
    case 1:
        return GL_ONE;
    case 2:
        return GL_SRC_COLOR;
    case 3:
        return GL_ONE_MINUS_SRC_COLOR;
    case 4:
        return GL_DST_COLOR;
    case 5:
        return GL_ONE_MINUS_DST_COLOR;
    case 6:
        return GL_SRC_ALPHA;
    case 7:
        return GL_ONE_MINUS_SRC_ALPHA;
    case 8:
        return GL_DST_ALPHA;
    case 9:
        return GL_ONE_MINUS_DST_ALPHA;
    case 10:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ZERO;
    }
}

// Code 0 and unlisted codes keep the stored stencil value; code 1 zeroes it.
GLenum StencilOperationToGL(int code)
{
    switch (code) {
    case 1:
        return GL_ZERO;
    case 2:
        return GL_REPLACE;
    case 3:
        return GL_INCR;
    case 4:
        return GL_DECR;
    case 5:
        return GL_INVERT;
    default:
        return GL_KEEP;
    }
}

GLenum FogModeToGL(int code)
{
    switch (code) {
    case 0:
        return GL_LINEAR;
    case 1:
        return GL_EXP;
    default:
        return GL_EXP2;
    }
}

GLenum FillingModeToGL(int code)
{
    switch (code) {
    case 0:
        return GL_POINT;
    case 1:
        return GL_LINE;
    default:
        return GL_FILL;
    }
}

GLenum ShadingModeToGL(int code)
{
    return code == 1 ? GL_SMOOTH : GL_FLAT;
}

GLenum CullingModeToGL(int code)
{
    return code == 0 ? GL_BACK : GL_FRONT;
}

GLenum TextureEnvironmentModeToGL(int code)
{
    switch (code) {
    case 0:
        return GL_REPLACE;
    case 1:
        return GL_DECAL;
    case 2:
        return GL_MODULATE;
    default:
        return GL_BLEND;
    }
}

// Codes past 3, and negative ones, fall back to GL_CLAMP, the same as code 1.
GLenum TextureWrapModeToGL(int code)
{
    switch (code) {
    case 0:
        return GL_REPEAT;
    case 1:
        return GL_CLAMP;
    case 2:
        return GL_CLAMP_TO_EDGE;
    case 3:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_CLAMP;
    }
}

GLenum MagnificationFilterToGL(int code)
{
    return code == 1 ? GL_LINEAR : GL_NEAREST;
}

// With mipmaps, code 1 picks GL_LINEAR_MIPMAP_LINEAR. Any code other than 0 or 1 ignores
// hasMipmaps and gives plain GL_NEAREST.
GLenum MinificationFilterToGL(int code, bool hasMipmaps)
{
    switch (code) {
    case 0:
        return hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    case 1:
        return hasMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    default:
        return GL_NEAREST;
    }
}

// For an unlisted code, 3 included, mode is left as it was and the result is false, so a caller
// must check it before drawing.
bool PrimitiveModeToGL(int code, GLenum& mode)
{
    switch (code) {
    case 0: mode = GL_POINTS; return true;
    case 1: mode = GL_LINES; return true;
    case 2: mode = GL_LINE_STRIP; return true;
    case 4: mode = GL_TRIANGLES; return true;
    case 5: mode = GL_TRIANGLE_STRIP; return true;
    case 6: mode = GL_TRIANGLE_FAN; return true;
    default: return false;
    }
}

// Vertices for count primitives of a code. For example, 4 triangles take 12 vertices as a list
// (code 4) but 6 as a strip or fan (codes 5, 6), and 4 line-strip segments take 5. Codes that
// PrimitiveModeToGL refuses give 0.
int VertexCountForPrimitives(int code, int count)
{
    switch (code) {
    case 0: return count;
    case 1: return 2 * count;
    case 2: return count + 1;
    case 4: return 3 * count;
    case 5:
    case 6: return count + 2;
    default: return 0;
    }
}

} // namespace Renderer
