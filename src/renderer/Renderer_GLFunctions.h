#pragma once
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>

struct SDL_Window;

namespace Renderer {

/// The OpenGL, GLU and context entry points the renderer calls. Every such
/// call of the renderer goes through the installed table, so that another
/// table (a recorder, a no-op) can stand in for the driver without a
/// context.
struct GLFunctions {
    // Capabilities and selection.
    void (*Enable)(GLenum cap);
    void (*Disable)(GLenum cap);
    void (*Hint)(GLenum target, GLenum mode);
    void (*Finish)();

    // Queries.
    void (*GetIntegerv)(GLenum pname, GLint* params);
    void (*GetFloatv)(GLenum pname, GLfloat* params);
    const GLubyte* (*GetString)(GLenum name);

    // Materials, lights and the light model.
    void (*Materialfv)(GLenum face, GLenum pname, const GLfloat* params);
    void (*Lightf)(GLenum light, GLenum pname, GLfloat param);
    void (*Lightfv)(GLenum light, GLenum pname, const GLfloat* params);
    void (*LightModelf)(GLenum pname, GLfloat param);
    void (*LightModelfv)(GLenum pname, const GLfloat* params);
    void (*LightModeli)(GLenum pname, GLint param);

    // Rasterisation.
    void (*LineWidth)(GLfloat width);
    void (*PointSize)(GLfloat size);
    void (*PolygonOffset)(GLfloat factor, GLfloat units);
    void (*PolygonMode)(GLenum face, GLenum mode);
    void (*ShadeModel)(GLenum mode);
    void (*CullFace)(GLenum mode);
    void (*LineStipple)(GLint factor, GLushort pattern);

    // Per-fragment operations.
    void (*StencilMask)(GLuint mask);
    void (*StencilFunc)(GLenum func, GLint ref, GLuint mask);
    void (*StencilOp)(GLenum fail, GLenum zfail, GLenum zpass);
    void (*DepthMask)(GLboolean flag);
    void (*DepthFunc)(GLenum func);
    void (*AlphaFunc)(GLenum func, GLclampf ref);
    void (*BlendFunc)(GLenum sfactor, GLenum dfactor);
    void (*Scissor)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*ColorMask)(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);

    // Fog.
    void (*Fogi)(GLenum pname, GLint param);
    void (*Fogf)(GLenum pname, GLfloat param);
    void (*Fogfv)(GLenum pname, const GLfloat* params);

    // Texturing.
    void (*BindTexture)(GLenum target, GLuint texture);
    void (*TexParameteri)(GLenum target, GLenum pname, GLint param);
    void (*TexEnvi)(GLenum target, GLenum pname, GLint param);
    void (*TexGeni)(GLenum coord, GLenum pname, GLint param);
    void (*TexGenfv)(GLenum coord, GLenum pname, const GLfloat* params);
    void (*GenTextures)(GLsizei n, GLuint* textures);
    void (*DeleteTextures)(GLsizei n, const GLuint* textures);
    void (*TexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                       GLint border, GLenum format, GLenum type, const void* pixels);

    // Current vertex colour.
    void (*Color4f)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);

    // Frame buffer: clears, viewport, read-back and pixel drawing.
    void (*Clear)(GLbitfield mask);
    void (*ClearColor)(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
    void (*ClearDepth)(GLclampd depth);
    void (*ClearStencil)(GLint s);
    void (*Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*DepthRange)(GLclampd nearValue, GLclampd farValue);
    void (*ReadBuffer)(GLenum mode);
    void (*ReadPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                       void* pixels);
    void (*PixelStorei)(GLenum pname, GLint param);
    void (*PixelZoom)(GLfloat xfactor, GLfloat yfactor);
    void (*RasterPos2i)(GLint x, GLint y);
    void (*DrawPixels)(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels);

    // Matrices.
    void (*MatrixMode)(GLenum mode);
    void (*LoadMatrixf)(const GLfloat* m);
    void (*LoadIdentity)();
    void (*PushMatrix)();
    void (*PopMatrix)();

    // Client arrays and draws.
    void (*EnableClientState)(GLenum array);
    void (*DisableClientState)(GLenum array);
    void (*VertexPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
    void (*NormalPointer)(GLenum type, GLsizei stride, const void* pointer);
    void (*ColorPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
    void (*TexCoordPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
    void (*DrawArrays)(GLenum mode, GLint first, GLsizei count);
    void (*DrawElements)(GLenum mode, GLsizei count, GLenum type, const void* indices);
    void (*DrawRangeElements)(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices);
    void (*Rectf)(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2);

    // Extension entry points: empty until loaded from a current context
    // (LoadGLExtensionEntryPoints), and empty when the driver lacks them.
    void (*ActiveTextureARB)(GLenum texture);
    void (*ClientActiveTextureARB)(GLenum texture);
    void (*SecondaryColorPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
    void (*FogCoordPointer)(GLenum type, GLsizei stride, const void* pointer);
    void (*SecondaryColorPointerEXT)(GLint size, GLenum type, GLsizei stride, const void* pointer);
    void (*BindBufferARB)(GLenum target, GLuint buffer);
    void (*BufferDataARB)(GLenum target, ptrdiff_t size, const void* data, GLenum usage);
    void (*BufferSubDataARB)(GLenum target, ptrdiff_t offset, ptrdiff_t size, const void* data);
    void (*DeleteBuffersARB)(GLsizei n, const GLuint* buffers);
    void (*GenBuffersARB)(GLsizei n, GLuint* buffers);
    void* (*MapBufferARB)(GLenum target, GLenum access);
    GLboolean (*UnmapBufferARB)(GLenum target);
    // Framebuffer objects (GL_ARB_framebuffer_object).
    void (*GenFramebuffers)(GLsizei n, GLuint* framebuffers);
    void (*DeleteFramebuffers)(GLsizei n, const GLuint* framebuffers);
    void (*BindFramebuffer)(GLenum target, GLuint framebuffer);
    void (*FramebufferRenderbuffer)(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                    GLuint renderbuffer);
    GLenum (*CheckFramebufferStatus)(GLenum target);
    void (*GenRenderbuffers)(GLsizei n, GLuint* renderbuffers);
    void (*DeleteRenderbuffers)(GLsizei n, const GLuint* renderbuffers);
    void (*BindRenderbuffer)(GLenum target, GLuint renderbuffer);
    void (*RenderbufferStorage)(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height);
    void (*BlitFramebuffer)(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0,
                            GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter);

    // GLU.
    void (*Ortho2D)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top);
    GLint (*Project)(GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model, const GLdouble* proj,
                     const GLint* view, GLdouble* winX, GLdouble* winY, GLdouble* winZ);
    GLint (*UnProject)(GLdouble winX, GLdouble winY, GLdouble winZ, const GLdouble* model,
                       const GLdouble* proj, const GLint* view, GLdouble* objX, GLdouble* objY,
                       GLdouble* objZ);
    GLint (*ScaleImage)(GLenum format, GLsizei wIn, GLsizei hIn, GLenum typeIn, const void* dataIn,
                        GLsizei wOut, GLsizei hOut, GLenum typeOut, void* dataOut);
    GLint (*Build2DMipmaps)(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                            GLenum type, const void* data);
    const GLubyte* (*GetStringGLU)(GLenum name);

    // The rendering context's platform calls (through SDL).
    /// Presents the back buffer of the window.
    void (*SwapBuffers)(SDL_Window* window);
    /// The size in pixels of the window's drawable as the window system has
    /// it now: asked of the window system itself where it answers (the size
    /// the driver makes the next back buffer at), else of SDL (left as given
    /// where there is no window system).
    void (*GetDrawableSize)(SDL_Window* window, int* width, int* height);
    /// Sets the swap interval of the current context; 0 on success.
    int (*SwapInterval)(int interval);
    /// The window system's extension string of the current context, or
    /// null when the platform offers none (loaded with the entry points).
    const char* (*GetPlatformExtensionsString)();
};

/// The table of the real functions (extension entry points as last loaded),
/// its state-setting entries through the filter that passes on only calls
/// that change OpenGL's state (Renderer_GLStateFilter.h).
const GLFunctions& GetDefaultGLFunctions();

/// The driver's own functions, without the filter: where the filter passes
/// calls on to.
const GLFunctions& GetDriverGLFunctions();

/// The table every OpenGL call goes through.
const GLFunctions& GetGLFunctions();

/// Makes a copy of the given table the one every OpenGL call goes through.
/// Extension entry points the copy leaves empty are filled at the next
/// LoadGLExtensionEntryPoints.
void InstallGLFunctions(const GLFunctions& table);

/// Puts the real functions back in place.
void RestoreDefaultGLFunctions();

/// A table whose every entry does nothing (queries leave their outputs
/// alone, functions with a result return 0 or null): the renderer's CPU
/// work without a driver.
GLFunctions MakeNoOpGLFunctions();

/// Loads the extension entry points of the current context into the table
/// of real functions, and into the installed table where that leaves them
/// empty, and has the filter forget what it kept of the state. Runs each
/// time a context has been made current, since entry points belong to the
/// current context.
void LoadGLExtensionEntryPoints();

/// The window system's extension string of a display and screen (an X
/// display under GLX), which needs no current context; null when the
/// platform offers none or the entry points are not loaded yet.
const char* QueryDisplayExtensionsString(void* display, int screen);

} // namespace Renderer
