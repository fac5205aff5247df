/*
 * Keeps three tables of GL, GLU and SDL entry points. The driver table points straight at the
 * linked functions. The default table is copied from it, with its state-setting calls passed
 * through FilterStateCalls. The installed table is the one GetGLFunctions hands out, and
 * InstallGLFunctions or RestoreDefaultGLFunctions replace it. Each table is a function-local
 * static made on first use, in that chain. Extension entries start null and are filled by
 * LoadGLExtensionEntryPoints, which also loads the window-system calls behind the extension string
 * and the drawable size; MakeNoOpGLFunctions builds a separate table of do-nothing entries.
 */
#include "Renderer_GLFunctions.h"

#include "Renderer_GLStateFilter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>
#include <dlfcn.h>
#include <initializer_list>
#include <link.h>

namespace Renderer {

namespace {

// The window system's calls behind the platform extension string, loaded
// with the other entry points; empty on a platform without them.
using GetCurrentDisplayFunction = void* (*)();
using GetCurrentContextFunction = void* (*)();
using QueryContextFunction = int (*)(void* display, void* context, int attribute, int* value);
using QueryExtensionsStringFunction = const char* (*)(void* display, int screen);
using GetCurrentDrawableFunction = unsigned long (*)();
using QueryDrawableFunction = void (*)(void* display, unsigned long drawable, int attribute, unsigned int* value);

// Each pointer starts null and is set only by LoadGLExtensionEntryPoints, to null again when its
// symbol is not found.
struct PlatformEntryPoints {
    GetCurrentDisplayFunction getCurrentDisplay = nullptr;
    GetCurrentContextFunction getCurrentContext = nullptr;
    QueryContextFunction queryContext = nullptr;
    QueryExtensionsStringFunction queryExtensionsString = nullptr;
    GetCurrentDrawableFunction getCurrentDrawable = nullptr;
    QueryDrawableFunction queryDrawable = nullptr;
};

// One instance for the process, so entries loaded once are seen by every query below.
PlatformEntryPoints& Platform()
{
    static PlatformEntryPoints entryPoints;
    return entryPoints;
}

// The screen attribute of a context.
constexpr int ContextScreenAttribute = 0x800C;

// Gives null when the two needed functions are not loaded or no display is current. The screen
// stays 0 unless a context is current and the context query is loaded, so without a context screen
// 0 is asked about.
const char* PlatformExtensionsString()
{
    const PlatformEntryPoints& platform = Platform();
    if (!platform.getCurrentDisplay || !platform.queryExtensionsString)
        return nullptr;
    void* display = platform.getCurrentDisplay();
    if (!display)
        return nullptr;
    int screen = 0;
    if (platform.getCurrentContext && platform.queryContext) {
        void* context = platform.getCurrentContext();
        if (context)
            platform.queryContext(display, context, ContextScreenAttribute, &screen);
    }
    return platform.queryExtensionsString(display, screen);
}

// The width and height attributes of a drawable.
constexpr int DrawableWidthAttribute = 0x801D;
constexpr int DrawableHeightAttribute = 0x801E;

// Whether the drawable is the window's own X window, whose geometry the X
// server tells in one answer.
bool IsXWindowOf(SDL_Window* window, unsigned long drawable)
{
    // SDL_GetWindowWMInfo needs the version filled in first; under any subsystem but X11, or for
    // another drawable, the answer is false and the caller falls back to the per-attribute query.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11
        && info.info.x11.window == drawable;
}

// The drawable's width and height as the window system has them: the
// window's geometry from the X server, by which the driver sizes the
// window's buffers (one request; the window system's query of each
// attribute is a request of its own), else through that query.
void AskWindowSystem(SDL_Window* window, void* display, unsigned long drawable, unsigned int& width,
                     unsigned int& height)
{
    // XGetGeometry writes width and height directly; a zero return falls through to querying each
    // attribute. queryDrawable is called unchecked here, so the caller must have made sure it is
    // loaded, as CurrentDrawableSize does.
    if (IsXWindowOf(window, drawable)) {
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned int border = 0, depth = 0;
        if (XGetGeometry(static_cast<Display*>(display), drawable, &root, &x, &y, &width, &height, &border, &depth))
            return;
    }
    const PlatformEntryPoints& platform = Platform();
    platform.queryDrawable(display, drawable, DrawableWidthAttribute, &width);
    platform.queryDrawable(display, drawable, DrawableHeightAttribute, &height);
}

// The size of the window's drawable as the window system has it now, the
// size the driver makes the next back buffer at. The window system is asked
// about the current drawable when it is the window's; SDL's size changes
// only once SDL has handled the window's configure event, which may come a
// frame after the driver made a back buffer of the new size.
void CurrentDrawableSize(SDL_Window* window, int* width, int* height)
{
    const PlatformEntryPoints& platform = Platform();
    // The window-system path is taken only when all three functions are loaded and this window's
    // context is the current one; otherwise SDL's size is used.
    if (platform.getCurrentDisplay && platform.getCurrentDrawable && platform.queryDrawable
        && SDL_GL_GetCurrentWindow() == window) {
        void* display = platform.getCurrentDisplay();
        const unsigned long drawable = platform.getCurrentDrawable();
        unsigned int drawableWidth = 0, drawableHeight = 0;
        // With no display or no drawable both sizes stay 0, which leads to the SDL fallback below.
        if (display && drawable)
            AskWindowSystem(window, display, drawable, drawableWidth, drawableHeight);
        // Either size 0 counts as no answer. Example: right after a resize to 800 by 600 the
        // server already reports 800 by 600 while SDL may still give 640 by 480; this path returns
        // 800 by 600.
        if (drawableWidth > 0 && drawableHeight > 0) {
            *width = static_cast<int>(drawableWidth);
            *height = static_cast<int>(drawableHeight);
            return;
        }
    }
    // Reached when the context is elsewhere, a function is missing or the window system gave no
    // usable size.
    SDL_GL_GetDrawableSize(window, width, height);
}

GLFunctions MakeDefaultTable()
{
    // Value-initialised, so every entry not set below, the extension entries among them, stays
    // null until LoadGLExtensionEntryPoints.
    GLFunctions gl{};
    gl.Enable = glEnable;
    gl.Disable = glDisable;
    gl.Hint = glHint;
    gl.Finish = glFinish;
    gl.GetIntegerv = glGetIntegerv;
    gl.GetFloatv = glGetFloatv;
    gl.GetString = glGetString;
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
    gl.LineStipple = glLineStipple;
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
    gl.GenTextures = glGenTextures;
    gl.DeleteTextures = glDeleteTextures;
    gl.TexImage2D = glTexImage2D;
    gl.Color4f = glColor4f;
    gl.Clear = glClear;
    gl.ClearColor = glClearColor;
    gl.ClearDepth = glClearDepth;
    gl.ClearStencil = glClearStencil;
    gl.Viewport = glViewport;
    gl.DepthRange = glDepthRange;
    gl.ReadBuffer = glReadBuffer;
    gl.ReadPixels = glReadPixels;
    gl.PixelStorei = glPixelStorei;
    gl.PixelZoom = glPixelZoom;
    gl.RasterPos2i = glRasterPos2i;
    gl.DrawPixels = glDrawPixels;
    gl.MatrixMode = glMatrixMode;
    gl.LoadMatrixf = glLoadMatrixf;
    gl.LoadIdentity = glLoadIdentity;
    gl.PushMatrix = glPushMatrix;
    gl.PopMatrix = glPopMatrix;
    gl.EnableClientState = glEnableClientState;
    gl.DisableClientState = glDisableClientState;
    gl.VertexPointer = glVertexPointer;
    gl.NormalPointer = glNormalPointer;
    gl.ColorPointer = glColorPointer;
    gl.TexCoordPointer = glTexCoordPointer;
    gl.DrawArrays = glDrawArrays;
    gl.DrawElements = glDrawElements;
    gl.DrawRangeElements = glDrawRangeElements;
    gl.Rectf = glRectf;
    gl.Ortho2D = gluOrtho2D;
    gl.Project = gluProject;
    gl.UnProject = gluUnProject;
    gl.ScaleImage = gluScaleImage;
    gl.Build2DMipmaps = gluBuild2DMipmaps;
    gl.GetStringGLU = gluGetString;
    gl.SwapBuffers = SDL_GL_SwapWindow;
    // Goes through CurrentDrawableSize rather than straight to SDL, so the size follows the window
    // system.
    gl.GetDrawableSize = CurrentDrawableSize;
    gl.SwapInterval = SDL_GL_SetSwapInterval;
    gl.GetPlatformExtensionsString = PlatformExtensionsString;
    return gl;
}

GLFunctions& DriverTable()
{
    // Built on first use; LoadGLExtensionEntryPoints later writes its extension entries in place.
    static GLFunctions table = MakeDefaultTable();
    return table;
}

// The driver's table with its state-setting calls through the filter.
GLFunctions MakeFilteredTable()
{
    // Copied first, so the driver table keeps the unfiltered functions that GetDriverGLFunctions
    // returns.
    GLFunctions table = DriverTable();
    FilterStateCalls(table);
    return table;
}

GLFunctions& DefaultTable()
{
    // Built on first use from the driver table as it is at that moment; extension entries loaded
    // later reach it only through CopyExtensionEntries.
    static GLFunctions table = MakeFilteredTable();
    return table;
}

GLFunctions& InstalledTable()
{
    // First use copies the default table; after that it changes only by install, restore or the
    // extension load.
    static GLFunctions table = DefaultTable();
    return table;
}

// Whether the installed table is the table of real functions.
bool& InstalledIsDefault()
{
    // Starts true because the installed table starts as a copy of the default table.
    static bool isDefault = true;
    return isDefault;
}

template <class Function> void Load(Function& entry, const char* name)
{
    // SDL_GL_GetProcAddress gives null for a name it cannot resolve, and the entry is then null.
    entry = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

// The window system's own functions, taken from the GL library that SDL
// loaded. They are not GL calls: asking the GL dispatch for them can hand
// out GL-call stubs, which return garbage when called.
template <class Function> void LoadWindowSystemFunction(Function& entry, const char* name)
{
    // A static inside the template, so each function type has its own cached handle; a type whose
    // lookup found no library tries again on its next call.
    static void* library = nullptr;
    // libGLX.so.0 is tried before libGL.so.1, and the loop stops once a handle is held.
    for (const char* file : {"libGLX.so.0", "libGL.so.1"}) {
        if (library != nullptr)
            break;
        // Only a library that is already loaded; the reference is kept, so
        // the functions stay valid for the life of the process.
        library = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    }
    // With neither library loaded the entry is set to null; dlsym likewise gives null for a
    // missing symbol.
    entry = library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

// Pins one loaded library of the GL driver (its window-system part, its
// dispatch, its rasteriser and that one's compiler) so that it stays loaded
// until the process ends.
int PinDriverLibrary(dl_phdr_info* info, size_t, void*)
{
    // An empty name, as the main program's entry has, is skipped; returning 0 keeps
    // dl_iterate_phdr going over every loaded object.
    const char* path = info->dlpi_name;
    if (path == nullptr || *path == '\0')
        return 0;
    // Matching is by substring on the name after the last slash, so a path ending in
    // example_dri.so matches "_dri.so"; the loop stops at the first part found.
    const char* slash = std::strrchr(path, '/');
    const char* file = slash != nullptr ? slash + 1 : path;
    for (const char* part : {"libGL", "libEGL", "libglapi", "_dri.so", "libgallium", "libLLVM"}) {
        if (std::strstr(file, part) != nullptr) {
            // Already loaded: this only marks it never to be unloaded.
            dlopen(path, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            break;
        }
    }
    return 0;
}

// The driver frees some of its allocations only at process exit, if ever;
// unloaded with the last context, it would leave them behind with no library
// to name them, and the sanitizer's leak check, which knows system
// libraries' leaks by library name, would report them as ours.
void KeepDriverLibrariesLoaded()
{
    // Covers only objects loaded at the moment of the call.
    dl_iterate_phdr(PinDriverLibrary, nullptr);
}

template <class Function> void FillIfEmpty(Function& entry, Function loaded, bool replace)
{
    // With replace set, the entry is overwritten even when loaded is null, so a symbol missing
    // from the source clears the target.
    if (replace || !entry)
        entry = loaded;
}

// Copies the extension entry points of from into to: all of them, or only
// where to has none.
void CopyExtensionEntries(const GLFunctions& from, GLFunctions& to, bool replace)
{
    // The same entries LoadGLExtensionEntryPoints loads; a new extension entry has to be added to
    // both lists and to the no-op table.
    FillIfEmpty(to.ActiveTextureARB, from.ActiveTextureARB, replace);
    FillIfEmpty(to.ClientActiveTextureARB, from.ClientActiveTextureARB, replace);
    FillIfEmpty(to.SecondaryColorPointer, from.SecondaryColorPointer, replace);
    FillIfEmpty(to.FogCoordPointer, from.FogCoordPointer, replace);
    FillIfEmpty(to.SecondaryColorPointerEXT, from.SecondaryColorPointerEXT, replace);
    FillIfEmpty(to.BindBufferARB, from.BindBufferARB, replace);
    FillIfEmpty(to.BufferDataARB, from.BufferDataARB, replace);
    FillIfEmpty(to.BufferSubDataARB, from.BufferSubDataARB, replace);
    FillIfEmpty(to.DeleteBuffersARB, from.DeleteBuffersARB, replace);
    FillIfEmpty(to.GenBuffersARB, from.GenBuffersARB, replace);
    FillIfEmpty(to.MapBufferARB, from.MapBufferARB, replace);
    FillIfEmpty(to.UnmapBufferARB, from.UnmapBufferARB, replace);
    FillIfEmpty(to.GenFramebuffers, from.GenFramebuffers, replace);
    FillIfEmpty(to.DeleteFramebuffers, from.DeleteFramebuffers, replace);
    FillIfEmpty(to.BindFramebuffer, from.BindFramebuffer, replace);
    FillIfEmpty(to.FramebufferRenderbuffer, from.FramebufferRenderbuffer, replace);
    FillIfEmpty(to.CheckFramebufferStatus, from.CheckFramebufferStatus, replace);
    FillIfEmpty(to.GenRenderbuffers, from.GenRenderbuffers, replace);
    FillIfEmpty(to.DeleteRenderbuffers, from.DeleteRenderbuffers, replace);
    FillIfEmpty(to.BindRenderbuffer, from.BindRenderbuffer, replace);
    FillIfEmpty(to.RenderbufferStorage, from.RenderbufferStorage, replace);
    FillIfEmpty(to.BlitFramebuffer, from.BlitFramebuffer, replace);
}

} // namespace

// Each of these three getters returns a reference to a static table; the reference stays valid,
// but the contents change with loading, installing and restoring.
const GLFunctions& GetDefaultGLFunctions()
{
    return DefaultTable();
}

const GLFunctions& GetDriverGLFunctions()
{
    return DriverTable();
}

const GLFunctions& GetGLFunctions()
{
    return InstalledTable();
}

void InstallGLFunctions(const GLFunctions& table)
{
    // The table is copied in and the flag cleared, so a later extension load fills only the
    // entries this table left null.
    InstalledTable() = table;
    InstalledIsDefault() = false;
}

void RestoreDefaultGLFunctions()
{
    // Back to a copy of the filtered default table, and later extension loads again overwrite
    // every extension entry.
    InstalledTable() = DefaultTable();
    InstalledIsDefault() = true;
}

void LoadGLExtensionEntryPoints()
{
    // Written in place, so GetDriverGLFunctions sees the loaded entries from here on.
    GLFunctions& gl = DriverTable();
    Load(gl.ActiveTextureARB, "glActiveTextureARB");
    Load(gl.ClientActiveTextureARB, "glClientActiveTextureARB");
    Load(gl.SecondaryColorPointer, "glSecondaryColorPointer");
    Load(gl.FogCoordPointer, "glFogCoordPointer");
    Load(gl.SecondaryColorPointerEXT, "glSecondaryColorPointerEXT");
    Load(gl.BindBufferARB, "glBindBufferARB");
    Load(gl.BufferDataARB, "glBufferDataARB");
    Load(gl.BufferSubDataARB, "glBufferSubDataARB");
    Load(gl.DeleteBuffersARB, "glDeleteBuffersARB");
    Load(gl.GenBuffersARB, "glGenBuffersARB");
    Load(gl.MapBufferARB, "glMapBufferARB");
    Load(gl.UnmapBufferARB, "glUnmapBufferARB");
    Load(gl.GenFramebuffers, "glGenFramebuffers");
    Load(gl.DeleteFramebuffers, "glDeleteFramebuffers");
    Load(gl.BindFramebuffer, "glBindFramebuffer");
    Load(gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    Load(gl.CheckFramebufferStatus, "glCheckFramebufferStatus");
    Load(gl.GenRenderbuffers, "glGenRenderbuffers");
    Load(gl.DeleteRenderbuffers, "glDeleteRenderbuffers");
    Load(gl.BindRenderbuffer, "glBindRenderbuffer");
    Load(gl.RenderbufferStorage, "glRenderbufferStorage");
    Load(gl.BlitFramebuffer, "glBlitFramebuffer");
    // Window-system calls are looked up in the loaded GL library with dlsym rather than through
    // SDL_GL_GetProcAddress, as LoadWindowSystemFunction explains.
    PlatformEntryPoints& platform = Platform();
    LoadWindowSystemFunction(platform.getCurrentDisplay, "glXGetCurrentDisplay");
    LoadWindowSystemFunction(platform.getCurrentContext, "glXGetCurrentContext");
    LoadWindowSystemFunction(platform.queryContext, "glXQueryContext");
    LoadWindowSystemFunction(platform.queryExtensionsString, "glXQueryExtensionsString");
    LoadWindowSystemFunction(platform.getCurrentDrawable, "glXGetCurrentDrawable");
    LoadWindowSystemFunction(platform.queryDrawable, "glXQueryDrawable");
    // The default table takes every loaded entry, overwriting earlier ones and null ones included,
    // before FilterStateCalls runs on it once more.
    GLFunctions& filtered = DefaultTable();
    CopyExtensionEntries(gl, filtered, true);
    FilterStateCalls(filtered);
    ForgetFilteredState();
    // While the installed table is the default it takes every entry, so it stays equal to the
    // default; a custom installed table only has its null extension entries filled, keeping the
    // caller's own.
    CopyExtensionEntries(filtered, InstalledTable(), InstalledIsDefault());
    KeepDriverLibrariesLoaded();
}

const char* QueryDisplayExtensionsString(void* display, int screen)
{
    // Unlike PlatformExtensionsString, display and screen come from the caller; a null display or
    // an unloaded query gives null.
    const PlatformEntryPoints& platform = Platform();
    if (display == nullptr || !platform.queryExtensionsString)
        return nullptr;
    return platform.queryExtensionsString(display, screen);
}

GLFunctions MakeNoOpGLFunctions()
{
    // Each entry set here ignores its arguments, the extension and platform entries included;
    // those returning a value give null, GL_FALSE or 0.
    GLFunctions gl{};
    gl.Enable = [](GLenum) {};
    gl.Disable = [](GLenum) {};
    gl.Hint = [](GLenum, GLenum) {};
    gl.Finish = []() {};
    gl.GetIntegerv = [](GLenum, GLint*) {};
    gl.GetFloatv = [](GLenum, GLfloat*) {};
    gl.GetString = [](GLenum) -> const GLubyte* { return nullptr; };
    gl.Materialfv = [](GLenum, GLenum, const GLfloat*) {};
    gl.Lightf = [](GLenum, GLenum, GLfloat) {};
    gl.Lightfv = [](GLenum, GLenum, const GLfloat*) {};
    gl.LightModelf = [](GLenum, GLfloat) {};
    gl.LightModelfv = [](GLenum, const GLfloat*) {};
    gl.LightModeli = [](GLenum, GLint) {};
    gl.LineWidth = [](GLfloat) {};
    gl.PointSize = [](GLfloat) {};
    gl.PolygonOffset = [](GLfloat, GLfloat) {};
    gl.PolygonMode = [](GLenum, GLenum) {};
    gl.ShadeModel = [](GLenum) {};
    gl.CullFace = [](GLenum) {};
    gl.LineStipple = [](GLint, GLushort) {};
    gl.StencilMask = [](GLuint) {};
    gl.StencilFunc = [](GLenum, GLint, GLuint) {};
    gl.StencilOp = [](GLenum, GLenum, GLenum) {};
    gl.DepthMask = [](GLboolean) {};
    gl.DepthFunc = [](GLenum) {};
    gl.AlphaFunc = [](GLenum, GLclampf) {};
    gl.BlendFunc = [](GLenum, GLenum) {};
    gl.Scissor = [](GLint, GLint, GLsizei, GLsizei) {};
    gl.ColorMask = [](GLboolean, GLboolean, GLboolean, GLboolean) {};
    gl.Fogi = [](GLenum, GLint) {};
    gl.Fogf = [](GLenum, GLfloat) {};
    gl.Fogfv = [](GLenum, const GLfloat*) {};
    gl.BindTexture = [](GLenum, GLuint) {};
    gl.TexParameteri = [](GLenum, GLenum, GLint) {};
    gl.TexEnvi = [](GLenum, GLenum, GLint) {};
    gl.TexGeni = [](GLenum, GLenum, GLint) {};
    gl.TexGenfv = [](GLenum, GLenum, const GLfloat*) {};
    gl.GenTextures = [](GLsizei, GLuint*) {};
    gl.DeleteTextures = [](GLsizei, const GLuint*) {};
    gl.TexImage2D = [](GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) {};
    gl.Color4f = [](GLfloat, GLfloat, GLfloat, GLfloat) {};
    gl.Clear = [](GLbitfield) {};
    gl.ClearColor = [](GLclampf, GLclampf, GLclampf, GLclampf) {};
    gl.ClearDepth = [](GLclampd) {};
    gl.ClearStencil = [](GLint) {};
    gl.Viewport = [](GLint, GLint, GLsizei, GLsizei) {};
    gl.DepthRange = [](GLclampd, GLclampd) {};
    gl.ReadBuffer = [](GLenum) {};
    gl.ReadPixels = [](GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) {};
    gl.PixelStorei = [](GLenum, GLint) {};
    gl.PixelZoom = [](GLfloat, GLfloat) {};
    gl.RasterPos2i = [](GLint, GLint) {};
    gl.DrawPixels = [](GLsizei, GLsizei, GLenum, GLenum, const void*) {};
    gl.MatrixMode = [](GLenum) {};
    gl.LoadMatrixf = [](const GLfloat*) {};
    gl.LoadIdentity = []() {};
    gl.PushMatrix = []() {};
    gl.PopMatrix = []() {};
    gl.EnableClientState = [](GLenum) {};
    gl.DisableClientState = [](GLenum) {};
    gl.VertexPointer = [](GLint, GLenum, GLsizei, const void*) {};
    gl.NormalPointer = [](GLenum, GLsizei, const void*) {};
    gl.ColorPointer = [](GLint, GLenum, GLsizei, const void*) {};
    gl.TexCoordPointer = [](GLint, GLenum, GLsizei, const void*) {};
    gl.DrawArrays = [](GLenum, GLint, GLsizei) {};
    gl.DrawElements = [](GLenum, GLsizei, GLenum, const void*) {};
    gl.DrawRangeElements = [](GLenum, GLuint, GLuint, GLsizei, GLenum, const void*) {};
    gl.Rectf = [](GLfloat, GLfloat, GLfloat, GLfloat) {};
    gl.ActiveTextureARB = [](GLenum) {};
    gl.ClientActiveTextureARB = [](GLenum) {};
    gl.SecondaryColorPointer = [](GLint, GLenum, GLsizei, const void*) {};
    gl.FogCoordPointer = [](GLenum, GLsizei, const void*) {};
    gl.SecondaryColorPointerEXT = [](GLint, GLenum, GLsizei, const void*) {};
    gl.BindBufferARB = [](GLenum, GLuint) {};
    gl.BufferDataARB = [](GLenum, ptrdiff_t, const void*, GLenum) {};
    gl.BufferSubDataARB = [](GLenum, ptrdiff_t, ptrdiff_t, const void*) {};
    gl.DeleteBuffersARB = [](GLsizei, const GLuint*) {};
    gl.GenBuffersARB = [](GLsizei, GLuint*) {};
    // A caller mapping a buffer through this table gets null and no memory to write to.
    gl.MapBufferARB = [](GLenum, GLenum) -> void* { return nullptr; };
    gl.UnmapBufferARB = [](GLenum) -> GLboolean { return GL_FALSE; };
    gl.GenFramebuffers = [](GLsizei, GLuint*) {};
    gl.DeleteFramebuffers = [](GLsizei, const GLuint*) {};
    gl.BindFramebuffer = [](GLenum, GLuint) {};
    gl.FramebufferRenderbuffer = [](GLenum, GLenum, GLenum, GLuint) {};
    gl.CheckFramebufferStatus = [](GLenum) -> GLenum { return 0; };
    gl.GenRenderbuffers = [](GLsizei, GLuint*) {};
    gl.DeleteRenderbuffers = [](GLsizei, const GLuint*) {};
    gl.BindRenderbuffer = [](GLenum, GLuint) {};
    gl.RenderbufferStorage = [](GLenum, GLenum, GLsizei, GLsizei) {};
    gl.BlitFramebuffer = [](GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) {};
    gl.Ortho2D = [](GLdouble, GLdouble, GLdouble, GLdouble) {};
    gl.Project = [](GLdouble, GLdouble, GLdouble, const GLdouble*, const GLdouble*, const GLint*, GLdouble*,
                    GLdouble*, GLdouble*) -> GLint { return GL_FALSE; };
    gl.UnProject = [](GLdouble, GLdouble, GLdouble, const GLdouble*, const GLdouble*, const GLint*, GLdouble*,
                      GLdouble*, GLdouble*) -> GLint { return GL_FALSE; };
    gl.ScaleImage = [](GLenum, GLsizei, GLsizei, GLenum, const void*, GLsizei, GLsizei, GLenum, void*) -> GLint {
        return 0;
    };
    gl.Build2DMipmaps
        = [](GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) -> GLint { return 0; };
    gl.GetStringGLU = [](GLenum) -> const GLubyte* { return nullptr; };
    gl.SwapBuffers = [](SDL_Window*) {};
    // Leaves width and height as the caller had them.
    gl.GetDrawableSize = [](SDL_Window*, int*, int*) {};
    gl.SwapInterval = [](int) { return 0; };
    gl.GetPlatformExtensionsString = []() -> const char* { return nullptr; };
    return gl;
}

} // namespace Renderer
