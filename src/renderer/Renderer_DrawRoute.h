#pragma once

// Which way frames are drawn. The fast route shades only the pixels that
// show: it leaves out what cannot change a pixel (items whose every
// fragment the alpha test discards, items hidden under a later opaque item
// that covers the viewport, clears that are drawn over or that would write
// what the buffer already holds) and draws what is opaque without blending,
// alpha test and depth test, and what is not minified without mipmaps. The
// reference route draws everything as the states say; it is the oracle the
// fast route's pixels are held to. Each renderer holds its own route
// (IRenderer::SetDrawRoute).
namespace Renderer {

enum class DrawRoute { Reference, Fast };

/// The route the setting ZORVEL_DRAW_ROUTE names: "reference" for the
/// reference route, the fast route otherwise. A renderer reads it once,
/// when it is created.
DrawRoute DrawRouteFromSetting();

} // namespace Renderer
