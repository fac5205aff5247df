#pragma once
#include "Renderer_DrawRoute.h"
#include "Renderer_GLFunctions.h"

// The state-setting calls of the default OpenGL table go through a filter
// that passes a call on only when it changes what OpenGL holds: switches,
// blending, alpha and depth functions, culling, the light model, texture
// unit selection, texture bindings, each texture's filters and wraps, the
// texture environment, the matrix mode and the client arrays' switches. It
// keeps the value each of these last received, per texture unit and per
// texture where OpenGL keeps it so; a value it has not seen since the
// context was made current is not known, and its call is passed on. By the
// reference draw route every call is passed on (and kept). Like OpenGL's
// state it serves the one context: it follows the route of the renderer
// drawing there, which sets it.
namespace Renderer {

/// Points the filtered entries of table at the filter.
void FilterStateCalls(GLFunctions& table);

/// The table the filter passes calls on to (the driver's at first); tests
/// may put another there. Returns the one it replaces.
const GLFunctions* SetFilteredCallTarget(const GLFunctions* target);

/// The draw route the calls are filtered for (the fast route at first).
void SetFilterRoute(DrawRoute route);

/// Forgets every value kept: a new context is current, with OpenGL's
/// defaults.
void ForgetFilteredState();

} // namespace Renderer
