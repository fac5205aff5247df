#pragma once
#include <GL/gl.h>

namespace Renderer {

/// The OpenGL entry points the renderer calls. Every OpenGL call of the
/// renderer goes through the installed table, so that another table (a
/// recorder, a no-op) can stand in for the driver without a context.
struct GLFunctions {
    // Capabilities and selection.
    void (*Enable)(GLenum cap);
    void (*Disable)(GLenum cap);
    /// Extension entry point; empty until loaded from a current context.
    void (*ActiveTextureARB)(GLenum texture);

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

    // Current vertex colour.
    void (*Color4f)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
};

/// The table of the real OpenGL functions (extension entry points empty).
const GLFunctions& GetDefaultGLFunctions();

/// The table every OpenGL call goes through.
const GLFunctions& GetGLFunctions();

/// Makes a copy of the given table the one every OpenGL call goes through.
void InstallGLFunctions(const GLFunctions& table);

/// Puts the real OpenGL functions back in place.
void RestoreDefaultGLFunctions();

} // namespace Renderer
