// The OpenGL renderer on a real window and context (Xvfb, Mesa's software
// renderer): drawing and read-back checked by pixels, the adapter, full
// screen at start, and the diagnostic files.
#include "GLRecorder.h"

#include "Core_ObjectPtr.h"
#include "Engine_RenderingApplication.h"
#include "Engine_RenderingWindow.h"
#include "Internal_OGLRenderer.h"
#include "PAL_ExecutablePath.h"
#include "Renderer_Adapter.h"
#include "Renderer_AdapterHolder.h"
#include "Renderer_CullingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_Diagnostics.h"
#include "Renderer_DisplayModes.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_IRenderer.h"
#include "Renderer_PixelFormat.h"
#include "Renderer_Surface.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every fixture and test builds its window at this size, and ReadBack and At index pixels_ with
// Width, so reads only line up for a window of exactly this size.
constexpr int Width = 160;
constexpr int Height = 120;

// Channels are held as int so that a failed EXPECT_EQ prints numbers rather than uint8_t
// characters; the defaulted == compares all three.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Lets gtest print a mismatched colour as (r, g, b).
std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class RendererDeviceTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so holder_ must come before the references
    // app_ and renderer_, which point into the application it owns and are valid only while
    // holder_ lives. The static_cast gives access to calls such as ReadPixels, Project and
    // Unproject.
    RendererDeviceTest()
        : holder_(new Engine::RenderingApplication(Engine::ApplicationSettings(Width, Height)))
        , app_(*holder_.GetAs<Engine::RenderingApplication>())
        , renderer_(*static_cast<Renderer::OGLRenderer*>(app_.GetRenderer()))
    {
    }

    // The back buffer, bottom row first.
    void ReadBack()
    {
        // Three bytes per pixel for the whole window, e.g. 160 * 3 * 120 = 57600, zeroed first so
        // that values from an earlier read can never pass a check.
        pixels_.assign(static_cast<size_t>(Width) * 3 * Height, 0);
        renderer_.ReadPixels(pixels_);
    }

    // The pixel at x from the left and y from the bottom.
    Rgb At(int x, int y) const
    {
        // Rows are Width pixels of three bytes, e.g. (40, 30) starts at (30 * 160 + 40) * 3 =
        // 14520.
        const size_t offset = (static_cast<size_t>(y) * Width + x) * 3;
        return Rgb{pixels_[offset], pixels_[offset + 1], pixels_[offset + 2]};
    }

    // Window-pixel projection with an identity view.
    void UsePixelProjection()
    {
        // Maps x 0..Width and y 0..Height onto the window, so one world unit is one pixel and the
        // origin is the bottom-left corner.
        Math::Matrix4x4 projection;
        projection.SetOrthographic(0.0f, static_cast<float>(Width), 0.0f, static_cast<float>(Height));
        renderer_.SetProjectionMatrix(projection);
    }

    Core::ObjectPtr holder_;
    Engine::RenderingApplication& app_;
    Renderer::OGLRenderer& renderer_;
    std::vector<uint8_t> pixels_;
};

// Full-intensity colours that the clear and draw results are compared against.
const Rgb Red{255, 0, 0};
const Rgb Green{0, 255, 0};

// Reads the whole file into one string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The diagnostic files are expected beside the test executable.
std::string DiagnosticPath(const char* name)
{
    return std::string(PAL::GetExecutableDirectory()) + "/" + name;
}

} // namespace

TEST_F(RendererDeviceTest, AClearedWindowReadsItsClearColour)
{
    renderer_.ClearColorBuffer(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    ReadBack();
    // A 3 x 3 grid of edges and middles, so a clear that missed any border row or column shows.
    for (int y : {0, Height / 2, Height - 1})
        for (int x : {0, Width / 2, Width - 1})
            EXPECT_EQ(At(x, y), Red) << x << ", " << y;
}

TEST_F(RendererDeviceTest, AQuadLandsOnThePixelsTheMatricesSay)
{
    renderer_.ClearColorBuffer(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    UsePixelProjection();
    Math::Matrix4x4 world;
    // With the pixel projection, this moves the quad's origin to window pixel (40, 30).
    world.SetTranslation(40.0f, 30.0f, 0.0f);
    renderer_.SetWorldMatrix(world);
    // A 20 x 10 quad from the world origin, as a triangle fan.
    const float quad[] = {0, 0, 0, 20, 0, 0, 20, 10, 0, 0, 10, 0};
    renderer_.SetCurrentColor(Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
    renderer_.SetVertexPointer(quad);
    renderer_.SetPrimitiveType(6);
    renderer_.Draw(4);
    // The quad array is local, so the renderer is left holding no pointer to it.
    renderer_.SetVertexPointer(nullptr);
    ReadBack();
    // The quad spans x 40..60 and y 30..40, so pixels 40..59 and 30..39 are green. 39, 60, 29 and
    // 40 are the first pixels outside each edge.
    EXPECT_EQ(At(40, 30), Green);
    EXPECT_EQ(At(59, 39), Green);
    EXPECT_EQ(At(50, 35), Green);
    EXPECT_EQ(At(39, 30), Red);
    EXPECT_EQ(At(60, 39), Red);
    EXPECT_EQ(At(40, 29), Red);
    EXPECT_EQ(At(40, 40), Red);

    // The quad's far corner projects onto the window pixel it covers, and
    // back again.
    Math::Vector3 window;
    ASSERT_TRUE(renderer_.Project(window, Math::Vector3(20.0f, 10.0f, 0.0f)));
    // The corner (20, 10) plus the translation (40, 30) gives (60, 40); z 0 lands halfway through
    // the depth range.
    EXPECT_FLOAT_EQ(window.x, 60.0f);
    EXPECT_FLOAT_EQ(window.y, 40.0f);
    EXPECT_FLOAT_EQ(window.z, 0.5f);
    Math::Vector3 object;
    // Unproject inverts the same matrices and viewport, returning the corner to within 1e-4.
    ASSERT_TRUE(renderer_.Unproject(object, window));
    EXPECT_NEAR(object.x, 20.0f, 1e-4);
    EXPECT_NEAR(object.y, 10.0f, 1e-4);
    EXPECT_NEAR(object.z, 0.0f, 1e-4);

    // A projection that cannot be inverted fails and leaves the output.
    renderer_.SetProjectionMatrix(Math::Matrix4x4());
    Math::Matrix4x4 flat;
    flat.SetScale(0.0f, 0.0f, 0.0f);
    renderer_.SetViewMatrix(flat);
    Math::Vector3 untouched(7.0f, 8.0f, 9.0f);
    EXPECT_FALSE(renderer_.Unproject(untouched, window));
    EXPECT_EQ(untouched.x, 7.0f);
}

TEST_F(RendererDeviceTest, ABlitDrawsTheSurfaceBottomRowFirstAndMirrored)
{
    // A black clear, so pixels the blits miss read (0, 0, 0).
    renderer_.ClearColorBuffer(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    // Two rows: red at the bottom (first in memory), green on top.
    Core::ObjectPtr surface(new Renderer::Surface(2, 2, 0));
    uint8_t* p = surface.GetAs<Renderer::Surface>()->GetPixels();
    const uint8_t bytes[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    std::copy(std::begin(bytes), std::end(bytes), p);
    // The last flag set swaps the rows: the second copy reads green at its bottom row and red
    // above, the reverse of the first.
    renderer_.DrawSurface(surface, 10, 20, 0, 0, 2, 2, false, false);
    renderer_.DrawSurface(surface, 30, 20, 0, 0, 2, 2, false, true);
    // The depth state is captured before the queued blits run, to check that drawing them leaves
    // it as it was.
    Renderer::DepthBufferState before;
    renderer_.GetDepthBuffer(before);
    // The queue runs when presenting; the swap is held back so that the back
    // buffer can be read.
    Renderer::GLFunctions gl = Renderer::GetDefaultGLFunctions();
    // A no-op swap keeps the blits in the back buffer. The defaults are restored right after
    // Present so later tests swap for real.
    gl.SwapBuffers = [](SDL_Window*) {};
    Renderer::InstallGLFunctions(gl);
    renderer_.Present();
    Renderer::RestoreDefaultGLFunctions();
    ReadBack();
    EXPECT_EQ(At(10, 20), Red);
    EXPECT_EQ(At(11, 21), Green);
    EXPECT_EQ(At(30, 20), Green);
    EXPECT_EQ(At(30, 21), Red);
    // (12, 20) is just right of the first 2-pixel-wide copy and stays black, so the blit is not
    // stretched.
    EXPECT_EQ(At(12, 20), (Rgb{0, 0, 0}));
    Renderer::DepthBufferState after;
    renderer_.GetDepthBuffer(after);
    EXPECT_EQ(after.test, before.test);
    EXPECT_EQ(after.writes, before.writes);
    EXPECT_EQ(after.function, before.function);
}

TEST_F(RendererDeviceTest, StartsWithRecordedDefaultsTheDriverDoesNotHaveYet)
{
    // Presetting false shows that GetDepthBuffer itself wrote true, while glIsEnabled shows the
    // driver still has depth testing off.
    Renderer::DepthBufferState depth;
    depth.test = false;
    renderer_.GetDepthBuffer(depth);
    EXPECT_TRUE(depth.test);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    Renderer::CullingState culling;
    culling.enabled = false;
    renderer_.GetCulling(culling);
    EXPECT_TRUE(culling.enabled);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    // Line smoothing, unlike depth test and culling, is already on in the driver.
    EXPECT_EQ(glIsEnabled(GL_LINE_SMOOTH), GL_TRUE);
    const Renderer::ViewportParameters viewport = renderer_.GetViewport();
    EXPECT_EQ(viewport.width, Width);
    EXPECT_EQ(viewport.height, Height);
    // The viewport starts as the whole window with a depth range up to 1.
    EXPECT_EQ(viewport.maximumDepth, 1.0f);
}

TEST_F(RendererDeviceTest, GetViewportAsksOpenGLWhileProjectKeepsTheStoredOne)
{
    UsePixelProjection();
    // The viewport is set behind the renderer's back.
    glViewport(1, 2, 30, 40);
    const Renderer::ViewportParameters viewport = renderer_.GetViewport();
    EXPECT_EQ(viewport.x, 1);
    EXPECT_EQ(viewport.y, 2);
    EXPECT_EQ(viewport.width, 30);
    EXPECT_EQ(viewport.height, 40);
    Math::Vector3 window;
    // Project uses the stored 160 x 120 viewport, giving 10. The 30-wide viewport at x 1 would
    // give 1 + (10 / 160) * 30 = 2.875.
    ASSERT_TRUE(renderer_.Project(window, Math::Vector3(10.0f, 10.0f, 0.0f)));
    EXPECT_FLOAT_EQ(window.x, 10.0f);
}

TEST_F(RendererDeviceTest, PresentWithAnEmptyQueueOnlySwaps)
{
    // The recorder sees GL calls made from its construction on, so an empty queue leaves only the
    // swap.
    GLRecorder recorder;
    renderer_.Present();
    EXPECT_EQ(recorder.Calls(), std::vector<std::string>{Call("SwapBuffers")});
}

TEST_F(RendererDeviceTest, KnowsTheDriversExtensionsAndCapabilities)
{
    // The software renderer offers multitexture; a made-up name must be refused.
    EXPECT_TRUE(renderer_.HasGLExtension("GL_ARB_multitexture"));
    EXPECT_TRUE(Renderer::IsGLExtensionSupported("GL_ARB_multitexture"));
    EXPECT_FALSE(Renderer::IsGLExtensionSupported("GL_NO_such_extension"));
    EXPECT_TRUE(renderer_.IsMultitextureSupported());
    EXPECT_GE(renderer_.GetTextureUnitCount(), 2);
    EXPECT_FALSE(renderer_.GetGLUExtensions().empty());
    // Each list holds the driver's names without empty entries here.
    for (const Core::String& name : renderer_.GetGLExtensions())
        EXPECT_FALSE(name.empty());
    // The window system's list comes from the window system itself, on the
    // probe context and on the renderer's.
    const Core::ObjectPtr adapter = Renderer::GetAdapter();
    // The application's holder keeps the shared adapter alive here.
    ASSERT_TRUE(adapter);
    for (const std::vector<Core::String>* list :
         {&adapter.GetAs<Renderer::Adapter>()->GetWGLExtensions(), &renderer_.GetWGLExtensions()}) {
        EXPECT_FALSE(list->empty());
        // rfind(prefix, 0) == 0 tests that each name starts with GLX_.
        for (const Core::String& name : *list)
            EXPECT_EQ(name.rfind("GLX_", 0), 0u) << name;
    }
    const Renderer::RendererInfo info = renderer_.GetRendererInfo();
    EXPECT_FALSE(info.first);
    EXPECT_EQ(info.count, 1);
    EXPECT_FALSE(info.second);
}

// No fixture: each case builds its own window and renderer.
TEST(RendererDevice, FullScreenAskedForButRefusedStartsInTheWindow)
{
    Renderer::AdapterHolder adapter;
    // A display offering only a mode it cannot show, then one offering none.
    for (const auto& modes :
         std::vector<std::vector<Renderer::DisplayMode>>{{Renderer::DisplayMode{4000, 3000, 32, 0}}, {}}) {
        // Two cases: a list offering a mode the display cannot show, then an empty list. In both,
        // the renderer must fall back to windowed with the display untouched.
        adapter.Get()->SetDisplayModes(Renderer::DisplayModes(modes));
        Engine::RenderingWindow window(Width, Height);
        window.SetVisible(true);
        Renderer::RendererSettings settings(Width, Height);
        settings.fullScreen = true;
        settings.window = &window;
        Core::ObjectPtr renderer = Renderer::CreateRenderer(settings);
        EXPECT_FALSE(renderer.GetAs<Renderer::IRenderer>()->GetSettings().fullScreen) << modes.size();
        EXPECT_FALSE(adapter.Get()->IsDisplayChanged());
        EXPECT_EQ(SDL_GetWindowFlags(window.GetHandle()) & SDL_WINDOW_FULLSCREEN, 0u);
    }
}

TEST(RendererDevice, AdapterChangesTheDisplayOnceAndRestoresOnlyAChange)
{
    Renderer::AdapterHolder holder;
    Renderer::Adapter& adapter = *holder.Get();
    // This is the full-screen mode before any is set.
    EXPECT_EQ(adapter.GetFullScreenMode(), (Renderer::DisplayMode{100, 100, 16, 60}));
    Engine::RenderingWindow window(Width, Height);
    window.SetVisible(true);
    // Asking for windowed while windowed succeeds and changes nothing.
    EXPECT_TRUE(adapter.SetFullScreen(false, window.GetHandle()));
    EXPECT_FALSE(adapter.IsDisplayChanged());
    const Renderer::DisplayMode current = Renderer::DisplayModes::GetCurrentDisplayMode();
    // The window's size and the display's current depth and rate give a mode the display can show;
    // TestFullScreenMode confirms it before switching.
    adapter.SetFullScreenMode(Renderer::DisplayMode{Width, Height, current.bitsPerPixel, current.refreshRate});
    ASSERT_TRUE(adapter.TestFullScreenMode());
    EXPECT_TRUE(adapter.SetFullScreen(true, window.GetHandle()));
    EXPECT_TRUE(adapter.IsDisplayChanged());
    EXPECT_NE(SDL_GetWindowFlags(window.GetHandle()) & SDL_WINDOW_FULLSCREEN, 0u);
    // A repeat request succeeds without a second change. Leaving restores the display because a
    // change had been made.
    EXPECT_TRUE(adapter.SetFullScreen(true, window.GetHandle()));
    EXPECT_TRUE(adapter.SetFullScreen(false, window.GetHandle()));
    EXPECT_FALSE(adapter.IsDisplayChanged());
    EXPECT_EQ(SDL_GetWindowFlags(window.GetHandle()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST(RendererDevice, AdapterHoldersShareOneAdapter)
{
    // Heap holders let each be released at a chosen step.
    auto first = std::make_unique<Renderer::AdapterHolder>();
    auto second = std::make_unique<Renderer::AdapterHolder>();
    EXPECT_EQ(first->Get(), second->Get());
    // Two live holders share one adapter. It outlives the first reset and is released with the
    // last.
    EXPECT_EQ(Renderer::AdapterHolder::GetHolderCount(), 2);
    first.reset();
    EXPECT_TRUE(Renderer::GetAdapter());
    second.reset();
    EXPECT_FALSE(Renderer::GetAdapter());
}

TEST(RendererDevice, PixelFormatsTheDriverCannotGiveAreRefused)
{
    Renderer::AdapterHolder holder;
    Renderer::Adapter& adapter = *holder.Get();
    // Formats are numbered from 1.
    ASSERT_FALSE(adapter.GetPixelFormats().empty());
    EXPECT_EQ(adapter.GetPixelFormats().front().index, 1);
    Renderer::RendererSettings settings(Width, Height);
    // GetPixelFormat returns that 1-based number, or 0 on refusal, so chosen - 1 indexes the list.
    const int32_t chosen = adapter.GetPixelFormat(Renderer::MakePixelFormatRequest(settings));
    ASSERT_GE(chosen, 1);
    EXPECT_GE(adapter.GetPixelFormats()[chosen - 1].depthBits, 24);
    EXPECT_GE(adapter.GetPixelFormats()[chosen - 1].stencilBits, 8);
    // No driver gives 200 stencil bits; windows made afterwards keep the
    // format that worked.
    settings.stencilBits = 200;
    // 200 stencil bits is refused with 0.
    EXPECT_EQ(adapter.GetPixelFormat(Renderer::MakePixelFormatRequest(settings)), 0);
    Engine::RenderingWindow window(Width, Height);
    ASSERT_NE(window.GetHandle(), nullptr);
    settings.window = &window;
    settings.stencilBits = 8;
    // The renderer made after the refusal still gets at least 8 stencil bits, read from the
    // now-current context.
    Core::ObjectPtr renderer = Renderer::CreateRenderer(settings);
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(stencil, 8);
}

// SDL numbers its windows in creation order: the next window's number tells
// how many were made in between.
uint32_t NextWindowNumber()
{
    // Each call uses up one window ID itself, so two calls with nothing between differ by exactly
    // 1.
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
    const uint32_t number = SDL_GetWindowID(window);
    SDL_DestroyWindow(window);
    return number;
}

TEST(RendererDevice, AFormatAlreadyGrantedIsChosenWithoutAnotherProbeWindow)
{
    Renderer::AdapterHolder holder;
    Renderer::Adapter& adapter = *holder.Get();
    // The game's request is the probe's own format.
    const Renderer::PixelFormat request
        = Renderer::MakePixelFormatRequest(Renderer::RendererSettings(Width, Height));
    const uint32_t before = NextWindowNumber();
    EXPECT_EQ(adapter.GetPixelFormat(request), 1);
    // before + 1 means the request made no window of its own: the format was already granted.
    EXPECT_EQ(NextWindowNumber(), before + 1);
    // A new format is tried on a probe window.
    Renderer::PixelFormat deeper = request;
    deeper.depthBits = 16;
    const uint32_t again = NextWindowNumber();
    EXPECT_EQ(adapter.GetPixelFormat(deeper), 2);
    // again + 2 means exactly one probe window was made for the new format.
    EXPECT_EQ(NextWindowNumber(), again + 2);
}

TEST(RendererDevice, DiagnosticFilesAreWrittenOnlyWhenAsked)
{
    const char* names[] = {"DisplayModes.txt", "OpenGL Information.txt", "OpenGLErrors.txt"};
    // Leftovers from earlier runs are removed so the existence checks reflect this test alone.
    for (const char* name : names)
        std::filesystem::remove(DiagnosticPath(name));
    {
        // The application is built and destroyed with WriteDiagnostics off.
        Core::ObjectPtr app(new Engine::RenderingApplication(Engine::ApplicationSettings(Width, Height)));
    }
    for (const char* name : names)
        EXPECT_FALSE(std::filesystem::exists(DiagnosticPath(name))) << name;

    // WriteDiagnostics is global, so it is switched back off below before the files are checked.
    Renderer::WriteDiagnostics = true;
    {
        Core::ObjectPtr app(new Engine::RenderingApplication(Engine::ApplicationSettings(Width, Height)));
        // The error log stays open, empty, while the renderer lives.
        EXPECT_TRUE(std::filesystem::exists(DiagnosticPath("OpenGLErrors.txt")));
        const std::string information = ReadFile(DiagnosticPath("OpenGL Information.txt"));
        // Each section title is underlined with a run of dashes the same length as the title.
        EXPECT_EQ(information.rfind("Vendor\n------\n", 0), 0u);
        EXPECT_NE(information.find("\nGL Extensions\n-------------\n"), std::string::npos);
        EXPECT_NE(information.find("GL_ARB_multitexture\n"), std::string::npos);
        EXPECT_NE(information.find("\nGLU Version\n-----------\n"), std::string::npos);
        EXPECT_NE(information.find("\nWGL Extensions\n--------------\n"), std::string::npos);
    }
    // Injected modes show the layout: depth, then each resolution with its
    // rates.
    Renderer::DisplayModes modes({Renderer::DisplayMode{1280, 720, 32, 75}, Renderer::DisplayMode{1280, 720, 32, 60},
                                  Renderer::DisplayMode{640, 480, 16, 60}});
    // The modes object above was built while the flag was still on, which wrote DisplayModes.txt,
    // so the flag is only cleared after it.
    Renderer::WriteDiagnostics = false;
    // Depths come in ascending order, 16 then 32. Each resolution is right-aligned, and the rates
    // of one resolution share a line in ascending order, each followed by a space: 75 and 60
    // become "60 75 ".
    EXPECT_EQ(ReadFile(DiagnosticPath("DisplayModes.txt")),
              "Color Bits    Resolution    Refresh Rates\n"
              "==========    ==========    =============\n"
              "16\n"
              "              640 X  480    60 \n"
              "32\n"
              "             1280 X  720    60 75 \n");
    // The error log is expected empty.
    EXPECT_EQ(ReadFile(DiagnosticPath("OpenGLErrors.txt")), "");
    // The files are removed so they do not reach later runs.
    for (const char* name : names)
        std::filesystem::remove(DiagnosticPath(name));
}
