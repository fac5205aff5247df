#include "GLRecorder.h"

#include "Renderer_GLFunctions.h"

#include <GL/glext.h>

#include <cstdio>
#include <map>

namespace {

std::vector<std::string>& Log()
{
    static std::vector<std::string> calls;
    return calls;
}

const std::map<GLenum, const char*>& EnumNames()
{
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
    };
#undef NAME
    return names;
}

// How many floats stand behind a pointer argument with this name.
size_t FloatCount(GLenum pname)
{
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
    return Floats(params, params + FloatCount(pname));
}

template <class... Args> void Record(const char* name, const Args&... args)
{
    Log().push_back(Call(name, args...));
}

Renderer::GLFunctions RecordingTable()
{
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
    gl.Fogi = [](GLenum pname, GLint param) { Record("glFogi", E{pname}, E{GLenum(param)}); };
    gl.Fogf = [](GLenum pname, GLfloat param) { Record("glFogf", E{pname}, double(param)); };
    gl.Fogfv
        = [](GLenum pname, const GLfloat* params) { Record("glFogfv", E{pname}, Values(pname, params)); };
    gl.BindTexture = [](GLenum target, GLuint texture) { Record("glBindTexture", E{target}, U{texture}); };
    gl.TexParameteri = [](GLenum target, GLenum pname, GLint param) {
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
    return gl;
}

} // namespace

std::string FormatArgument(E value)
{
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
    return std::to_string(value.value) + "u";
}

std::string FormatArgument(int value)
{
    return std::to_string(value);
}

std::string FormatArgument(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<float>(value));
    return text;
}

std::string FormatArgument(const Floats& values)
{
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + FormatArgument(double(values[i]));
    return text + "]";
}

GLRecorder::GLRecorder()
{
    Log().clear();
    Renderer::InstallGLFunctions(RecordingTable());
}

GLRecorder::~GLRecorder()
{
    Renderer::RestoreDefaultGLFunctions();
    Log().clear();
}

const std::vector<std::string>& GLRecorder::Calls() const
{
    return Log();
}

void GLRecorder::Clear()
{
    Log().clear();
}
