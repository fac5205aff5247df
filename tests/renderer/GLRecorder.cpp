/*
 * Replaces the renderer's OpenGL, GLU and platform function table with lambdas that capture
 * nothing and append each call to a process-wide log as a string formatted through Call. The log
 * and the seeded answers for glGetIntegerv, glGetString and SwapInterval live in function-local
 * statics that every recorder shares. Constructing a GLRecorder clears all of them and installs
 * the table. Destroying it reinstalls the default functions and clears them again, so values must
 * be seeded with SetInteger, SetString or SetSwapIntervalResult only after construction. The
 * FormatArgument overloads turn tagged arguments into text, so logs compare as plain strings.
 */
#include "GLRecorder.h"

#include "Renderer_GLFunctions.h"

#include <GL/glext.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// The log is a function-local static so the lambdas, which capture nothing, can reach it, and it
// exists before the first recorded call.
std::vector<std::string>& Log()
{
    static std::vector<std::string> calls;
    return calls;
}

// This is the value SwapInterval returns; each new recorder resets it to 0.
int& SwapIntervalResult()
{
    static int result = 0;
    return result;
}

// Holds answers for glGetIntegerv keyed by parameter name, seeded through SetInteger.
std::map<GLenum, GLint>& Integers()
{
    static std::map<GLenum, GLint> values;
    return values;
}

// Holds answers for glGetString; each stored std::string owns the bytes whose c_str pointer
// GetString hands out, valid until that entry is replaced or the map is cleared.
std::map<GLenum, std::string>& Strings()
{
    static std::map<GLenum, std::string> values;
    return values;
}

// Maps enum values back to their macro names so logs read as names; the map is built once, on
// first use.
const std::map<GLenum, const char*>& EnumNames()
{
// NAME(x) pairs a value with its own spelling, so NAME(GL_LESS) becomes the entry GL_LESS mapped
// to the text GL_LESS.
#define NAME(x)                                                                                              \
    {                                                                                                        \
        x, #x                                                                                                \
    }
    static const std::map<GLenum, const char*> names = {
        NAME(GL_ZERO),
        NAME(GL_ONE),
        NAME(GL_SRC_COLOR),
        NAME(GL_ONE_MINUS_SRC_COLOR),
        NAME(GL_DST_COLOR),
        NAME(GL_ONE_MINUS_DST_COLOR),
        NAME(GL_SRC_ALPHA),
        NAME(GL_ONE_MINUS_SRC_ALPHA),
        NAME(GL_DST_ALPHA),
        NAME(GL_ONE_MINUS_DST_ALPHA),
        NAME(GL_SRC_ALPHA_SATURATE),
        NAME(GL_FRAMEBUFFER),
        NAME(GL_READ_FRAMEBUFFER),
        NAME(GL_DRAW_FRAMEBUFFER),
        NAME(GL_RENDERBUFFER),
        NAME(GL_COLOR_ATTACHMENT0),
        NAME(GL_RGBA8),
        NAME(GL_NEVER),
        NAME(GL_LESS),
        NAME(GL_EQUAL),
        NAME(GL_LEQUAL),
        NAME(GL_GREATER),
        NAME(GL_NOTEQUAL),
        NAME(GL_GEQUAL),
        NAME(GL_ALWAYS),
        NAME(GL_KEEP),
        NAME(GL_REPLACE),
        NAME(GL_INCR),
        NAME(GL_DECR),
        NAME(GL_INVERT),
        NAME(GL_LINEAR),
        NAME(GL_EXP),
        NAME(GL_EXP2),
        NAME(GL_POINT),
        NAME(GL_LINE),
        NAME(GL_FILL),
        NAME(GL_SMOOTH),
        NAME(GL_FLAT),
        NAME(GL_BACK),
        NAME(GL_FRONT),
        NAME(GL_FRONT_AND_BACK),
        NAME(GL_DECAL),
        NAME(GL_MODULATE),
        NAME(GL_BLEND),
        NAME(GL_REPEAT),
        NAME(GL_CLAMP),
        NAME(GL_CLAMP_TO_EDGE),
        NAME(GL_CLAMP_TO_BORDER),
        NAME(GL_NEAREST),
        NAME(GL_NEAREST_MIPMAP_NEAREST),
        NAME(GL_LINEAR_MIPMAP_LINEAR),
        NAME(GL_NORMALIZE),
        NAME(GL_LIGHTING),
        NAME(GL_DITHER),
        NAME(GL_POLYGON_OFFSET_FILL),
        NAME(GL_STENCIL_TEST),
        NAME(GL_DEPTH_TEST),
        NAME(GL_FOG),
        NAME(GL_CULL_FACE),
        NAME(GL_ALPHA_TEST),
        NAME(GL_SCISSOR_TEST),
        NAME(GL_TEXTURE_1D),
        NAME(GL_TEXTURE_2D),
        NAME(GL_TEXTURE_GEN_S),
        NAME(GL_TEXTURE_GEN_T),
        NAME(GL_TEXTURE_GEN_R),
        NAME(GL_TEXTURE_GEN_Q),
        NAME(GL_S),
        NAME(GL_T),
        NAME(GL_R),
        NAME(GL_Q),
        NAME(GL_EYE_PLANE),
        NAME(GL_OBJECT_PLANE),
        NAME(GL_TEXTURE_GEN_MODE),
        NAME(GL_EYE_LINEAR),
        NAME(GL_OBJECT_LINEAR),
        NAME(GL_TEXTURE_MAG_FILTER),
        NAME(GL_TEXTURE_MIN_FILTER),
        NAME(GL_TEXTURE_WRAP_S),
        NAME(GL_TEXTURE_WRAP_T),
        NAME(GL_TEXTURE_ENV),
        NAME(GL_TEXTURE_ENV_MODE),
        NAME(GL_AMBIENT),
        NAME(GL_DIFFUSE),
        NAME(GL_SPECULAR),
        NAME(GL_EMISSION),
        NAME(GL_SHININESS),
        NAME(GL_POSITION),
        NAME(GL_SPOT_DIRECTION),
        NAME(GL_SPOT_EXPONENT),
        NAME(GL_SPOT_CUTOFF),
        NAME(GL_CONSTANT_ATTENUATION),
        NAME(GL_LINEAR_ATTENUATION),
        NAME(GL_QUADRATIC_ATTENUATION),
        NAME(GL_LIGHT_MODEL_LOCAL_VIEWER),
        NAME(GL_LIGHT_MODEL_AMBIENT),
        NAME(GL_LIGHT_MODEL_TWO_SIDE),
        NAME(GL_LIGHT_MODEL_COLOR_CONTROL),
        NAME(GL_FOG_MODE),
        NAME(GL_FOG_COLOR),
        NAME(GL_FOG_DENSITY),
        NAME(GL_FOG_START),
        NAME(GL_FOG_END),
        NAME(GL_LIGHT0),
        NAME(GL_LIGHT1),
        NAME(GL_LIGHT2),
        NAME(GL_LIGHT3),
        NAME(GL_LIGHT4),
        NAME(GL_LIGHT5),
        NAME(GL_LIGHT6),
        NAME(GL_LIGHT7),
        NAME(GL_TEXTURE0_ARB),
        NAME(GL_TEXTURE1_ARB),
        NAME(GL_TEXTURE2_ARB),
        NAME(GL_TEXTURE3_ARB),
        NAME(GL_TEXTURE4_ARB),
        NAME(GL_TEXTURE5_ARB),
        NAME(GL_TEXTURE6_ARB),
        NAME(GL_TEXTURE7_ARB),
        NAME(GL_TEXTURE31_ARB),
        NAME(GL_FLOAT),
        NAME(GL_UNSIGNED_BYTE),
        NAME(GL_UNSIGNED_SHORT),
        NAME(GL_UNSIGNED_INT),
        NAME(GL_VERTEX_ARRAY),
        NAME(GL_NORMAL_ARRAY),
        NAME(GL_COLOR_ARRAY),
        NAME(GL_SECONDARY_COLOR_ARRAY),
        NAME(GL_TEXTURE_COORD_ARRAY),
        NAME(GL_LINE_STIPPLE),
        NAME(GL_MODELVIEW),
        NAME(GL_PROJECTION),
        NAME(GL_TEXTURE),
        NAME(GL_UNPACK_ALIGNMENT),
        NAME(GL_UNPACK_ROW_LENGTH),
        NAME(GL_UNPACK_SKIP_PIXELS),
        NAME(GL_UNPACK_SKIP_ROWS),
        NAME(GL_ZOOM_X),
        NAME(GL_ZOOM_Y),
        NAME(GL_VIEWPORT),
        NAME(GL_DEPTH_RANGE),
        NAME(GL_MAX_TEXTURE_SIZE),
        NAME(GL_RGBA),
        NAME(GL_RGB),
        NAME(GL_BACK),
        NAME(GL_NICEST),
        NAME(GL_FOG_HINT),
        NAME(GL_PERSPECTIVE_CORRECTION_HINT),
        NAME(GL_LINE_SMOOTH_HINT),
        NAME(GL_POINT_SMOOTH_HINT),
        NAME(GL_LINE_SMOOTH),
        NAME(GL_POINT_SMOOTH),
        NAME(GL_SEPARATE_SPECULAR_COLOR),
    };
#undef NAME
    return names;
}

// How many floats stand behind a pointer argument with this name.
size_t FloatCount(GLenum pname)
{
    // Anything not listed counts as four floats, which covers colours, positions, planes,
    // GL_LIGHT_MODEL_AMBIENT and GL_FOG_COLOR; a spot direction is three and the scalar parameters
    // are one.
    switch (pname) {
    case GL_SHININESS:
    case GL_SPOT_EXPONENT:
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
        return 1;
    case GL_SPOT_DIRECTION:
        return 3;
    default:
        return 4;
    }
}

Floats Values(GLenum pname, const GLfloat* params)
{
    // Copies exactly FloatCount floats from the caller's pointer, for example four for
    // GL_LIGHT_MODEL_AMBIENT, so the log holds the values rather than an address.
    return Floats(params, params + FloatCount(pname));
}

template <class... Args> void Record(const char* name, const Args&... args)
{
    // Formats through Call, the same helper the tests use to build expected entries, so recorded
    // and expected strings match when the arguments agree.
    Log().push_back(Call(name, args...));
}

// Queries, clears, viewport, pixels, matrices and textures.
void AddFrameCalls(Renderer::GLFunctions& gl)
{
    gl.Hint = [](GLenum target, GLenum mode) { Record("glHint", E{target}, E{mode}); };
    gl.Finish = []() { Record("glFinish"); };
    // Only the parameter name is logged; a value seeded with SetInteger is written out, otherwise
    // the caller's buffer is left as it was.
    gl.GetIntegerv = [](GLenum pname, GLint* params) {
        Record("glGetIntegerv", E{pname});
        const auto found = Integers().find(pname);
        if (found != Integers().end())
            *params = found->second;
    };
    // The call is logged, but nothing is written to the caller's buffer.
    gl.GetFloatv = [](GLenum pname, GLfloat*) { Record("glGetFloatv", E{pname}); };
    // This is not logged; it returns the seeded text, or null when none was set for that name.
    gl.GetString = [](GLenum name) -> const GLubyte* {
        const auto found = Strings().find(name);
        return found != Strings().end() ? reinterpret_cast<const GLubyte*>(found->second.c_str()) : nullptr;
    };
    gl.LineStipple
        = [](GLint factor, GLushort pattern) { Record("glLineStipple", int(factor), U{GLuint(pattern)}); };
    gl.GenTextures = [](GLsizei n, GLuint* textures) {
        // Names come from a counter that starts at 1 and is never reset, so they keep rising
        // across recorders and tests; only the count is logged.
        static GLuint next = 1;
        for (GLsizei i = 0; i < n; ++i)
            textures[i] = next++;
        Record("glGenTextures", int(n));
    };
    gl.DeleteTextures = [](GLsizei n, const GLuint* textures) {
        // Logs the count and only the first name; when n is 0 or less it logs 0u without reading
        // the array.
        Record("glDeleteTextures", int(n), U{n > 0 ? textures[0] : 0u});
    };
    gl.TexImage2D = [](GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint,
                       GLenum format, GLenum type, const void*) {
        // The internal format arrives as GLint and is cast to GLenum so it prints by name; the
        // border and pixel data are not logged.
        Record("glTexImage2D", E{target}, int(level), E{GLenum(internalFormat)}, int(width), int(height),
               E{format}, E{type});
    };
    gl.Clear = [](GLbitfield mask) { Record("glClear", U{mask}); };
    gl.ClearColor = [](GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
        Record("glClearColor", double(r), double(g), double(b), double(a));
    };
    gl.ClearDepth = [](GLclampd depth) { Record("glClearDepth", double(depth)); };
    gl.ClearStencil = [](GLint s) { Record("glClearStencil", int(s)); };
    gl.Viewport = [](GLint x, GLint y, GLsizei w, GLsizei h) {
        Record("glViewport", int(x), int(y), int(w), int(h));
    };
    gl.DepthRange = [](GLclampd n, GLclampd f) { Record("glDepthRange", double(n), double(f)); };
    gl.ReadBuffer = [](GLenum mode) { Record("glReadBuffer", E{mode}); };
    gl.ReadPixels = [](GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void*) {
        Record("glReadPixels", int(x), int(y), int(w), int(h), E{format}, E{type});
    };
    gl.PixelStorei = [](GLenum pname, GLint param) { Record("glPixelStorei", E{pname}, int(param)); };
    gl.PixelZoom = [](GLfloat x, GLfloat y) { Record("glPixelZoom", double(x), double(y)); };
    gl.RasterPos2i = [](GLint x, GLint y) { Record("glRasterPos2i", int(x), int(y)); };
    gl.DrawPixels = [](GLsizei w, GLsizei h, GLenum format, GLenum type, const void* pixels) {
        // Pixel data is logged by address only.
        Record("glDrawPixels", int(w), int(h), E{format}, E{type}, P{pixels});
    };
    gl.MatrixMode = [](GLenum mode) { Record("glMatrixMode", E{mode}); };
    // All sixteen matrix values are logged, so matrix loads compare by content.
    gl.LoadMatrixf = [](const GLfloat* m) { Record("glLoadMatrixf", Floats(m, m + 16)); };
    gl.LoadIdentity = []() { Record("glLoadIdentity"); };
    gl.PushMatrix = []() { Record("glPushMatrix"); };
    gl.PopMatrix = []() { Record("glPopMatrix"); };
}

// Client arrays, draws and the loaded extension entry points.
void AddArrayCalls(Renderer::GLFunctions& gl)
{
    gl.EnableClientState = [](GLenum array) { Record("glEnableClientState", E{array}); };
    gl.DisableClientState = [](GLenum array) { Record("glDisableClientState", E{array}); };
    gl.VertexPointer = [](GLint size, GLenum type, GLsizei stride, const void* pointer) {
        Record("glVertexPointer", int(size), E{type}, int(stride), P{pointer});
    };
    gl.NormalPointer = [](GLenum type, GLsizei stride, const void* pointer) {
        Record("glNormalPointer", E{type}, int(stride), P{pointer});
    };
    gl.ColorPointer = [](GLint size, GLenum type, GLsizei stride, const void* pointer) {
        Record("glColorPointer", int(size), E{type}, int(stride), P{pointer});
    };
    gl.TexCoordPointer = [](GLint size, GLenum type, GLsizei stride, const void* pointer) {
        Record("glTexCoordPointer", int(size), E{type}, int(stride), P{pointer});
    };
    gl.DrawArrays = [](GLenum mode, GLint first, GLsizei count) {
        // Draw modes go through the M formatter, which names primitive types.
        Record("glDrawArrays", M{mode}, int(first), int(count));
    };
    gl.DrawElements = [](GLenum mode, GLsizei count, GLenum type, const void* indices) {
        Record("glDrawElements", M{mode}, int(count), E{type}, P{indices});
    };
    gl.DrawRangeElements = [](GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices) {
        Record("glDrawRangeElements", M{mode}, int(start), int(end), int(count), E{type}, P{indices});
    };
    gl.Rectf = [](GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) {
        Record("glRectf", double(x1), double(y1), double(x2), double(y2));
    };
    gl.ClientActiveTextureARB = [](GLenum unit) { Record("glClientActiveTextureARB", E{unit}); };
    gl.SecondaryColorPointerEXT = [](GLint size, GLenum type, GLsizei stride, const void* pointer) {
        Record("glSecondaryColorPointerEXT", int(size), E{type}, int(stride), P{pointer});
    };
}

// Framebuffer objects: names 1 and 2, always complete.
void AddFramebufferCalls(Renderer::GLFunctions& gl)
{
    gl.GenFramebuffers = [](GLsizei n, GLuint* names) {
        Record("glGenFramebuffers", int(n));
        // However many are requested, every framebuffer name is 1, just as every renderbuffer name
        // below is 2.
        for (GLsizei i = 0; i < n; ++i)
            names[i] = 1;
    };
    gl.DeleteFramebuffers = [](GLsizei n, const GLuint* names) {
        Record("glDeleteFramebuffers", int(n), U{n > 0 ? names[0] : 0u});
    };
    gl.BindFramebuffer = [](GLenum target, GLuint name) { Record("glBindFramebuffer", E{target}, U{name}); };
    gl.FramebufferRenderbuffer = [](GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint name) {
        Record("glFramebufferRenderbuffer", E{target}, E{attachment}, E{renderbufferTarget}, U{name});
    };
    gl.CheckFramebufferStatus = [](GLenum target) -> GLenum {
        Record("glCheckFramebufferStatus", E{target});
        return GL_FRAMEBUFFER_COMPLETE;
    };
    gl.GenRenderbuffers = [](GLsizei n, GLuint* names) {
        Record("glGenRenderbuffers", int(n));
        for (GLsizei i = 0; i < n; ++i)
            names[i] = 2;
    };
    gl.DeleteRenderbuffers = [](GLsizei n, const GLuint* names) {
        Record("glDeleteRenderbuffers", int(n), U{n > 0 ? names[0] : 0u});
    };
    gl.BindRenderbuffer = [](GLenum target, GLuint name) { Record("glBindRenderbuffer", E{target}, U{name}); };
    gl.RenderbufferStorage = [](GLenum target, GLenum format, GLsizei width, GLsizei height) {
        Record("glRenderbufferStorage", E{target}, E{format}, int(width), int(height));
    };
    gl.BlitFramebuffer = [](GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,
                            GLbitfield mask, GLenum filter) {
        Record("glBlitFramebuffer", int(sx0), int(sy0), int(sx1), int(sy1), int(dx0), int(dy0), int(dx1), int(dy1),
               U{mask}, E{filter});
    };
}

// GLU and the context's platform calls.
void AddPlatformCalls(Renderer::GLFunctions& gl)
{
    gl.Ortho2D = [](GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
        Record("gluOrtho2D", double(left), double(right), double(bottom), double(top));
    };
    // Logs only the name and returns GL_FALSE, leaving the output coordinates unwritten; UnProject
    // below does the same.
    gl.Project = [](GLdouble, GLdouble, GLdouble, const GLdouble*, const GLdouble*, const GLint*, GLdouble*,
                    GLdouble*, GLdouble*) -> GLint {
        Record("gluProject");
        return GL_FALSE;
    };
    gl.UnProject = [](GLdouble, GLdouble, GLdouble, const GLdouble*, const GLdouble*, const GLint*, GLdouble*,
                      GLdouble*, GLdouble*) -> GLint {
        Record("gluUnProject");
        return GL_FALSE;
    };
    gl.ScaleImage = [](GLenum, GLsizei wIn, GLsizei hIn, GLenum, const void*, GLsizei wOut, GLsizei hOut, GLenum,
                       void*) -> GLint {
        // Only the sizes are logged, and 0 is returned without writing the output image.
        Record("gluScaleImage", int(wIn), int(hIn), int(wOut), int(hOut));
        return 0;
    };
    gl.Build2DMipmaps = [](GLenum, GLint, GLsizei width, GLsizei height, GLenum, GLenum, const void*) -> GLint {
        Record("gluBuild2DMipmaps", int(width), int(height));
        return 0;
    };
    // Reports no GLU string, by returning null.
    gl.GetStringGLU = [](GLenum) -> const GLubyte* { return nullptr; };
    gl.SwapBuffers = [](SDL_Window*) { Record("SwapBuffers"); };
    // A question to the window system, not a call the logs compare.
    gl.GetDrawableSize = [](SDL_Window*, int*, int*) {};
    gl.SwapInterval = [](int interval) {
        // Logs the requested interval and returns whatever SetSwapIntervalResult stored, 0 by
        // default.
        Record("SwapInterval", interval);
        return SwapIntervalResult();
    };
    // Reports no platform extensions, by returning null.
    gl.GetPlatformExtensionsString = []() -> const char* { return nullptr; };
}

Renderer::GLFunctions RecordingTable()
{
    // The table is value-initialised, so any entry not assigned here or in the helper functions
    // starts out empty.
    Renderer::GLFunctions gl{};
    gl.Enable = [](GLenum cap) { Record("glEnable", E{cap}); };
    gl.Disable = [](GLenum cap) { Record("glDisable", E{cap}); };
    gl.ActiveTextureARB = [](GLenum unit) { Record("glActiveTextureARB", E{unit}); };
    gl.Materialfv = [](GLenum face, GLenum pname, const GLfloat* params) {
        Record("glMaterialfv", E{face}, E{pname}, Values(pname, params));
    };
    gl.Lightf = [](GLenum light, GLenum pname, GLfloat param) {
        Record("glLightf", E{light}, E{pname}, double(param));
    };
    gl.Lightfv = [](GLenum light, GLenum pname, const GLfloat* params) {
        Record("glLightfv", E{light}, E{pname}, Values(pname, params));
    };
    gl.LightModelf = [](GLenum pname, GLfloat param) { Record("glLightModelf", E{pname}, double(param)); };
    gl.LightModelfv = [](GLenum pname, const GLfloat* params) {
        Record("glLightModelfv", E{pname}, Values(pname, params));
    };
    gl.LightModeli = [](GLenum pname, GLint param) { Record("glLightModeli", E{pname}, int(param)); };
    gl.LineWidth = [](GLfloat width) { Record("glLineWidth", double(width)); };
    gl.PointSize = [](GLfloat size) { Record("glPointSize", double(size)); };
    gl.PolygonOffset
        = [](GLfloat factor, GLfloat units) { Record("glPolygonOffset", double(factor), double(units)); };
    gl.PolygonMode = [](GLenum face, GLenum mode) { Record("glPolygonMode", E{face}, E{mode}); };
    gl.ShadeModel = [](GLenum mode) { Record("glShadeModel", E{mode}); };
    gl.CullFace = [](GLenum mode) { Record("glCullFace", E{mode}); };
    gl.StencilMask = [](GLuint mask) { Record("glStencilMask", U{mask}); };
    gl.StencilFunc
        = [](GLenum func, GLint ref, GLuint mask) { Record("glStencilFunc", E{func}, int(ref), U{mask}); };
    gl.StencilOp
        = [](GLenum fail, GLenum zfail, GLenum zpass) { Record("glStencilOp", E{fail}, E{zfail}, E{zpass}); };
    // The flag is reduced to true or false, so any nonzero GLboolean logs as GL_TRUE.
    gl.DepthMask = [](GLboolean flag) { Record("glDepthMask", B{flag != GL_FALSE}); };
    gl.DepthFunc = [](GLenum func) { Record("glDepthFunc", E{func}); };
    gl.AlphaFunc = [](GLenum func, GLclampf ref) { Record("glAlphaFunc", E{func}, double(ref)); };
    gl.BlendFunc
        = [](GLenum source, GLenum destination) { Record("glBlendFunc", E{source}, E{destination}); };
    gl.Scissor = [](GLint x, GLint y, GLsizei width, GLsizei height) {
        Record("glScissor", int(x), int(y), int(width), int(height));
    };
    gl.ColorMask = [](GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
        Record("glColorMask", B{red != GL_FALSE}, B{green != GL_FALSE}, B{blue != GL_FALSE},
               B{alpha != GL_FALSE});
    };
    // The integer parameter is cast to GLenum so fog modes print by name.
    gl.Fogi = [](GLenum pname, GLint param) { Record("glFogi", E{pname}, E{GLenum(param)}); };
    gl.Fogf = [](GLenum pname, GLfloat param) { Record("glFogf", E{pname}, double(param)); };
    gl.Fogfv
        = [](GLenum pname, const GLfloat* params) { Record("glFogfv", E{pname}, Values(pname, params)); };
    gl.BindTexture = [](GLenum target, GLuint texture) { Record("glBindTexture", E{target}, U{texture}); };
    gl.TexParameteri = [](GLenum target, GLenum pname, GLint param) {
        // Integer parameters such as filter and wrap modes are cast to GLenum so they print by
        // name, for example GL_CLAMP_TO_EDGE.
        Record("glTexParameteri", E{target}, E{pname}, E{GLenum(param)});
    };
    gl.TexEnvi = [](GLenum target, GLenum pname, GLint param) {
        Record("glTexEnvi", E{target}, E{pname}, E{GLenum(param)});
    };
    gl.TexGeni = [](GLenum coord, GLenum pname, GLint param) {
        Record("glTexGeni", E{coord}, E{pname}, E{GLenum(param)});
    };
    gl.TexGenfv = [](GLenum coord, GLenum pname, const GLfloat* params) {
        Record("glTexGenfv", E{coord}, E{pname}, Values(pname, params));
    };
    gl.Color4f = [](GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
        Record("glColor4f", double(red), double(green), double(blue), double(alpha));
    };
    // Each helper assigns a separate set of entries, so the order of these four calls does not
    // change the table.
    AddFrameCalls(gl);
    AddArrayCalls(gl);
    AddFramebufferCalls(gl);
    AddPlatformCalls(gl);
    return gl;
}

} // namespace

std::string FormatArgument(E value)
{
    // Known values print as their macro name; any other value prints as hex with at least four
    // digits, which fits the 16-byte buffer even for a full 32-bit value.
    const auto& names = EnumNames();
    const auto found = names.find(value.value);
    if (found != names.end())
        return found->second;
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value.value);
    return text;
}

std::string FormatArgument(B value)
{
    return value.value ? "GL_TRUE" : "GL_FALSE";
}

std::string FormatArgument(U value)
{
    // The u suffix keeps an unsigned 3 (3u) distinct from an int 3 in compared logs.
    return std::to_string(value.value) + "u";
}

std::string FormatArgument(int value)
{
    return std::to_string(value);
}

std::string FormatArgument(double value)
{
    char text[32];
    // The value is rounded through float before %g, so a float widened to double and a double
    // literal in a test, such as 0.2f and 0.2, both print as 0.2.
    std::snprintf(text, sizeof text, "%g", static_cast<float>(value));
    return text;
}

std::string FormatArgument(const Floats& values)
{
    // Elements are bracketed, comma-separated and printed by the double formatter, so 0.2f and 1
    // give [0.2, 1].
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + FormatArgument(double(values[i]));
    return text + "]";
}

std::string FormatArgument(M value)
{
    // Primitive modes 0 to 6 index this list in GL order; any value from 7 up goes through the
    // enum formatter instead.
    static const char* const names[] = {"GL_POINTS",     "GL_LINES",          "GL_LINE_LOOP",
                                        "GL_LINE_STRIP", "GL_TRIANGLES",      "GL_TRIANGLE_STRIP",
                                        "GL_TRIANGLE_FAN"};
    if (value.value < 7)
        return names[value.value];
    return FormatArgument(E{value.value});
}

std::string FormatArgument(P value)
{
    char text[32];
    // Pointers print as addresses, so a logged call that holds one only matches when the same
    // buffer is passed.
    std::snprintf(text, sizeof text, "%p", value.value);
    return text;
}

void GLRecorder::SetSwapIntervalResult(int result)
{
    // Affects later SwapInterval calls; it must follow construction, because the constructor
    // resets the value to 0.
    SwapIntervalResult() = result;
}

void GLRecorder::SetInteger(GLenum name, GLint value)
{
    // Overwrites any earlier value for the same name.
    Integers()[name] = value;
}

void GLRecorder::SetString(GLenum name, const char* text)
{
    // The text is copied into a std::string, so the caller's buffer need not outlive this call.
    Strings()[name] = text;
}

GLRecorder::GLRecorder()
{
    // All shared state is cleared before the table is installed, so a new recorder starts empty
    // even if an earlier one left values behind.
    Log().clear();
    SwapIntervalResult() = 0;
    Integers().clear();
    Strings().clear();
    Renderer::InstallGLFunctions(RecordingTable());
}

GLRecorder::~GLRecorder()
{
    // The default functions go back first, so no later GL call reaches the log that is about to be
    // cleared.
    Renderer::RestoreDefaultGLFunctions();
    Log().clear();
    Integers().clear();
    Strings().clear();
}

const std::vector<std::string>& GLRecorder::Calls() const
{
    // Returns a reference to the live log, which grows with each call and empties on Clear; tests
    // copy it into a Calls value when they need a snapshot.
    return Log();
}

void GLRecorder::Clear()
{
    // Only the log is cleared; seeded integers, strings and the swap interval result remain.
    Log().clear();
}
