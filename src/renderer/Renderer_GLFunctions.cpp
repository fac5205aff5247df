#include "Renderer_GLFunctions.h"

namespace Renderer {

namespace {

GLFunctions MakeDefaultTable()
{
    GLFunctions gl{};
    gl.Enable = glEnable;
    gl.Disable = glDisable;
    gl.ActiveTextureARB = nullptr;
    gl.Materialfv = glMaterialfv;
    gl.Lightf = glLightf;
    gl.Lightfv = glLightfv;
    gl.LightModelf = glLightModelf;
    gl.LightModelfv = glLightModelfv;
    gl.LightModeli = glLightModeli;
    gl.LineWidth = glLineWidth;
    gl.PointSize = glPointSize;
    gl.PolygonOffset = glPolygonOffset;
    gl.PolygonMode = glPolygonMode;
    gl.ShadeModel = glShadeModel;
    gl.CullFace = glCullFace;
    gl.StencilMask = glStencilMask;
    gl.StencilFunc = glStencilFunc;
    gl.StencilOp = glStencilOp;
    gl.DepthMask = glDepthMask;
    gl.DepthFunc = glDepthFunc;
    gl.AlphaFunc = glAlphaFunc;
    gl.BlendFunc = glBlendFunc;
    gl.Scissor = glScissor;
    gl.ColorMask = glColorMask;
    gl.Fogi = glFogi;
    gl.Fogf = glFogf;
    gl.Fogfv = glFogfv;
    gl.BindTexture = glBindTexture;
    gl.TexParameteri = glTexParameteri;
    gl.TexEnvi = glTexEnvi;
    gl.TexGeni = glTexGeni;
    gl.TexGenfv = glTexGenfv;
    gl.Color4f = glColor4f;
    return gl;
}

GLFunctions& InstalledTable()
{
    static GLFunctions table = GetDefaultGLFunctions();
    return table;
}

} // namespace

const GLFunctions& GetDefaultGLFunctions()
{
    static const GLFunctions table = MakeDefaultTable();
    return table;
}

const GLFunctions& GetGLFunctions()
{
    return InstalledTable();
}

void InstallGLFunctions(const GLFunctions& table)
{
    InstalledTable() = table;
}

void RestoreDefaultGLFunctions()
{
    InstalledTable() = GetDefaultGLFunctions();
}

} // namespace Renderer
