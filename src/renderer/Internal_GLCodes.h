#pragma once
#include <GL/gl.h>

// Translation of the engine's render-state codes into OpenGL values. States
// store small integer codes only; the renderer translates them when a state
// is applied. Every code outside a table takes that table's fallback value.
namespace Renderer {

/// Compare function: 1 less, 2 equal, 3 less or equal, 4 greater,
/// 5 greater or equal, 6 not equal, 7 always; anything else never.
GLenum CompareFunctionToGL(int code);

/// Blend factor: 1 one, 2 source colour, 3 one minus source colour,
/// 4 destination colour, 5 one minus destination colour, 6 source alpha,
/// 7 one minus source alpha, 8 destination alpha, 9 one minus destination
/// alpha, 10 source alpha saturate; anything else zero.
GLenum BlendFactorToGL(int code);

/// Stencil operation: 1 zero, 2 replace, 3 increment, 4 decrement,
/// 5 invert; anything else keep.
GLenum StencilOperationToGL(int code);

/// Fog mode: 0 linear, 1 exponential, anything else exponential squared.
GLenum FogModeToGL(int code);

/// Filling mode: 0 points, 1 lines, anything else filled.
GLenum FillingModeToGL(int code);

/// Shading mode: 1 smooth, anything else flat.
GLenum ShadingModeToGL(int code);

/// Culling mode: 0 back faces, anything else front faces.
GLenum CullingModeToGL(int code);

/// Texture environment mode: 0 replace, 1 decal, 2 modulate, anything
/// else blend.
GLenum TextureEnvironmentModeToGL(int code);

/// Texture wrap mode: 0 repeat, 1 clamp, 2 clamp to edge, 3 clamp to
/// border, anything else clamp.
GLenum TextureWrapModeToGL(int code);

/// Magnification filter for a filter code: 1 linear, anything else nearest.
GLenum MagnificationFilterToGL(int code);

/// Minification filter for a filter code and whether the texture has
/// mipmaps: 0 nearest (nearest-mipmap-nearest with mipmaps), 1 linear
/// (linear-mipmap-linear with mipmaps), anything else nearest.
GLenum MinificationFilterToGL(int code, bool hasMipmaps);

/// OpenGL mode of a primitive type code (0 points, 1 lines, 2 line strip,
/// 4 triangles, 5 triangle strip, 6 triangle fan); false for any other code,
/// which has no mode and draws nothing.
bool PrimitiveModeToGL(int code, GLenum& mode);

/// The number of vertices (or indices) that count primitives of a type
/// take: n points, 2n for lines, n + 1 for a line strip, 3n for triangles,
/// n + 2 for a strip or fan; 0 for a type without a mode.
int VertexCountForPrimitives(int code, int count);

} // namespace Renderer
