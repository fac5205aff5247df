// N sprite quads as scene nodes, the whole path of a frame: every sprite's
// transformation group moved, the scene graph updated, every leaf culled
// against the camera and submitted, the render queue sorted and drawn
// through one camera into the full window.
//
//   BM_SceneSpritesNoOpGL: into an OpenGL table that only counts its calls:
//   the engine's CPU cost per frame and per sprite.
//   BM_SceneSpritesPartsNoOpGL: the same CPU work in parts: the tree's
//   update; the cull-and-submit traversal; the traversal with the queue's
//   sorts and passes.
//   BM_SceneSpritesOpenGL: on a real 1280 x 720 window and context (run it
//   with a display, or under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for
//   Mesa's software renderer), presented every frame; the second argument
//   is the sprite size in pixels (the software renderer is bound by fill
//   rate).
//
//   BM_SceneSpritesReferenceOpenGL: the scene of the reference program in
//   /work/shared/anchors/love-sprites, drawn the same way: N engine sprites
//   (arguments: N, S) of one S x S image whose pixels are
//   (x / 64, y / 64, 0.5, 0.8), at random places in the window, each turning
//   about the image point (32, 32) by one radian per second, alpha-blended,
//   no depth test and no alpha test (the sprite effect's depth and alpha
//   testing states are turned off: every pixel of this image has alpha 0.8,
//   so the alpha test never discards and the pixels are those drawn with
//   it); milliseconds per frame, drawn and presented. Run the reference
//   beside it in the same minutes and compare the ratio.
//   Both OpenGL benchmarks split a frame's time: draw_ms is spent in the
//   draw calls (the driver's vertex work and triangle setup), present_ms in
//   presenting (a software renderer rasterises the frame's triangles there,
//   then copies the image to the window); the rest of a frame is the
//   engine's own work.
//   BM_SceneSpritesReferenceNoOpGL: the same frames into the counting no-op
//   table: the engine's CPU cost per sprite and its GL calls per sprite.
//   BM_SceneSpritesReferenceNoOpGLEvicted: the same, with the memory a
//   software renderer's frame touches (third argument, in MB) written
//   between frames, outside the measured time: the engine's CPU cost when
//   each frame finds the scene out of the caches, as under a real renderer.
//
// The third argument is the number of textures the sprites draw with: with
// one, consecutive items share their states; with four, chosen at random,
// nearly every item applies and restores its own.
#include "Core_ObjectPtr.h"
#include "Core_Random.h"
#include "Engine_ApplicationSettings.h"
#include "Engine_Camera.h"
#include "Engine_Node.h"
#include "Engine_RenderingApplication.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "Internal_OGLRenderer.h"
#include "Internal_RenderItem.h"
#include "Internal_RenderQueue.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_Effect.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_IRenderer.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"
#include "Renderer_TextureRegistry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 720;

// --- An OpenGL table that counts every call it passes on ---------------------

Renderer::GLFunctions g_inner;
int64_t g_glCalls = 0;

template <auto Field, class F>
struct Counter;

template <auto Field, class R, class... A>
struct Counter<Field, R (*)(A...)> {
    static R Call(A... arguments)
    {
        ++g_glCalls;
        return (g_inner.*Field)(arguments...);
    }
};

template <auto Field>
void Count(Renderer::GLFunctions& table)
{
    using Pointer = std::remove_reference_t<decltype(table.*Field)>;
    if (table.*Field)
        table.*Field = &Counter<Field, Pointer>::Call;
}

// Milliseconds spent inside the draw calls and inside presenting.
double g_drawMilliseconds = 0.0;
double g_presentMilliseconds = 0.0;

template <auto Field, double* Total, class F>
struct Timer;

template <auto Field, double* Total, class... A>
struct Timer<Field, Total, void (*)(A...)> {
    static void Call(A... arguments)
    {
        ++g_glCalls;
        const auto start = std::chrono::steady_clock::now();
        (g_inner.*Field)(arguments...);
        *Total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
};

// Counts the entry's calls and adds the time spent in them to the total.
template <auto Field, double* Total>
void CountAndTime(Renderer::GLFunctions& table)
{
    using Pointer = std::remove_reference_t<decltype(table.*Field)>;
    if (table.*Field)
        table.*Field = &Timer<Field, Total, Pointer>::Call;
}

#define ZORVEL_COUNT(name) Count<&Renderer::GLFunctions::name>(table);

// Installs a table that counts each call and passes it on to inner.
void InstallCountingTable(const Renderer::GLFunctions& inner)
{
    g_inner = inner;
    Renderer::GLFunctions table = inner;
    ZORVEL_COUNT(Enable) ZORVEL_COUNT(Disable) ZORVEL_COUNT(Hint) ZORVEL_COUNT(Finish) ZORVEL_COUNT(GetIntegerv)
    ZORVEL_COUNT(GetFloatv) ZORVEL_COUNT(GetString) ZORVEL_COUNT(Materialfv) ZORVEL_COUNT(Lightf)
    ZORVEL_COUNT(Lightfv) ZORVEL_COUNT(LightModelf) ZORVEL_COUNT(LightModelfv) ZORVEL_COUNT(LightModeli)
    ZORVEL_COUNT(LineWidth) ZORVEL_COUNT(PointSize) ZORVEL_COUNT(PolygonOffset) ZORVEL_COUNT(PolygonMode)
    ZORVEL_COUNT(ShadeModel) ZORVEL_COUNT(CullFace) ZORVEL_COUNT(LineStipple) ZORVEL_COUNT(StencilMask)
    ZORVEL_COUNT(StencilFunc) ZORVEL_COUNT(StencilOp) ZORVEL_COUNT(DepthMask) ZORVEL_COUNT(DepthFunc)
    ZORVEL_COUNT(AlphaFunc) ZORVEL_COUNT(BlendFunc) ZORVEL_COUNT(Scissor) ZORVEL_COUNT(ColorMask)
    ZORVEL_COUNT(Fogi) ZORVEL_COUNT(Fogf) ZORVEL_COUNT(Fogfv) ZORVEL_COUNT(BindTexture)
    ZORVEL_COUNT(TexParameteri) ZORVEL_COUNT(TexEnvi) ZORVEL_COUNT(TexGeni) ZORVEL_COUNT(TexGenfv)
    ZORVEL_COUNT(GenTextures) ZORVEL_COUNT(DeleteTextures) ZORVEL_COUNT(TexImage2D) ZORVEL_COUNT(Color4f)
    ZORVEL_COUNT(Clear) ZORVEL_COUNT(ClearColor) ZORVEL_COUNT(ClearDepth) ZORVEL_COUNT(ClearStencil)
    ZORVEL_COUNT(Viewport) ZORVEL_COUNT(DepthRange) ZORVEL_COUNT(ReadBuffer) ZORVEL_COUNT(ReadPixels)
    ZORVEL_COUNT(PixelStorei) ZORVEL_COUNT(PixelZoom) ZORVEL_COUNT(RasterPos2i) ZORVEL_COUNT(DrawPixels)
    ZORVEL_COUNT(MatrixMode) ZORVEL_COUNT(LoadMatrixf) ZORVEL_COUNT(LoadIdentity) ZORVEL_COUNT(PushMatrix)
    ZORVEL_COUNT(PopMatrix) ZORVEL_COUNT(EnableClientState) ZORVEL_COUNT(DisableClientState)
    ZORVEL_COUNT(VertexPointer) ZORVEL_COUNT(NormalPointer) ZORVEL_COUNT(ColorPointer)
    ZORVEL_COUNT(TexCoordPointer) ZORVEL_COUNT(DrawArrays) ZORVEL_COUNT(DrawElements) ZORVEL_COUNT(DrawRangeElements)
    ZORVEL_COUNT(Rectf)
    ZORVEL_COUNT(ActiveTextureARB) ZORVEL_COUNT(ClientActiveTextureARB) ZORVEL_COUNT(SecondaryColorPointer)
    ZORVEL_COUNT(FogCoordPointer) ZORVEL_COUNT(SecondaryColorPointerEXT) ZORVEL_COUNT(BindBufferARB)
    ZORVEL_COUNT(BufferDataARB) ZORVEL_COUNT(BufferSubDataARB) ZORVEL_COUNT(DeleteBuffersARB)
    ZORVEL_COUNT(GenBuffersARB) ZORVEL_COUNT(MapBufferARB) ZORVEL_COUNT(UnmapBufferARB)
    ZORVEL_COUNT(GenFramebuffers) ZORVEL_COUNT(DeleteFramebuffers) ZORVEL_COUNT(BindFramebuffer)
    ZORVEL_COUNT(FramebufferRenderbuffer) ZORVEL_COUNT(CheckFramebufferStatus) ZORVEL_COUNT(GenRenderbuffers)
    ZORVEL_COUNT(DeleteRenderbuffers) ZORVEL_COUNT(BindRenderbuffer) ZORVEL_COUNT(RenderbufferStorage)
    ZORVEL_COUNT(BlitFramebuffer) ZORVEL_COUNT(Ortho2D)
    ZORVEL_COUNT(Project) ZORVEL_COUNT(UnProject) ZORVEL_COUNT(ScaleImage) ZORVEL_COUNT(Build2DMipmaps)
    ZORVEL_COUNT(GetStringGLU) ZORVEL_COUNT(SwapBuffers) ZORVEL_COUNT(GetDrawableSize) ZORVEL_COUNT(SwapInterval)
    ZORVEL_COUNT(GetPlatformExtensionsString)
    CountAndTime<&Renderer::GLFunctions::DrawArrays, &g_drawMilliseconds>(table);
    CountAndTime<&Renderer::GLFunctions::DrawElements, &g_drawMilliseconds>(table);
    CountAndTime<&Renderer::GLFunctions::DrawRangeElements, &g_drawMilliseconds>(table);
    CountAndTime<&Renderer::GLFunctions::SwapBuffers, &g_presentMilliseconds>(table);
    Renderer::InstallGLFunctions(table);
}

// Every entry above is counted: a new entry must be added to the list.
static_assert(sizeof(Renderer::GLFunctions) == 100 * sizeof(void (*)()));

// --- The scene -----------------------------------------------------------------

// A leaf drawn like a sprite: the unit quad scaled to its size around its
// parent's origin, culled against the current camera, submitted as one
// sprite-quad item.
class SpriteLeaf : public Engine::Node {
public:
    SpriteLeaf(float size, const Core::ObjectPtr& texture) : size_(size), texture_(texture)
    {
        GetBoundingVolume().SetLocalBox(Engine::BoundingVolume::MakeBox(0.5f, 0.5f, 0.0f, -1.0f));
    }

    // A sprite's update only advances its animation.
    void Update(float) override {}
    void RenderSubtree(const Math::Frustum&) override { Render(); }
    void RenderRecursive() override { Render(); }

    void Render() override
    {
        if (!IsVisible())
            return;
        Math::Matrix4x4 world;
        Math::Matrix4x4 scale;
        scale.SetScale(size_, size_, 1.0f);
        GetParent()->GetWorldTransform().Multiply(scale, world);
        GetBoundingVolume().Transform(world);
        if (Engine::SceneGraph::GetCurrent()->GetCullingFrustum().IsBoxOutside(GetWorldBox()))
            return;
        // Filed in place, as the engine's sprites do.
        Engine::RenderItem* item = Engine::RenderQueue::GetInstance()->AddSpriteQuad(texture_, false);
        if (item)
            item->worldTransform = world;
    }

private:
    float size_;
    Core::ObjectPtr texture_;
};

// A size x size raw surface file (16-byte header, bottom-up RGBA) with a
// soft-edged disc of the colour.
std::string WriteSpriteImage(int size, int index)
{
    const std::string path = "/tmp/zorvel_bench_scene_sprite_" + std::to_string(size) + "_" + std::to_string(index)
                             + ".raw";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return path;
    const int32_t header[4] = {0, size, size, size * 4};
    std::fwrite(header, sizeof header, 1, file);
    const float half = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - half, dy = static_cast<float>(y) + 0.5f - half;
            const uint8_t alpha = dx * dx + dy * dy < half * half ? 255 : 0;
            const uint8_t pixel[4] = {255, static_cast<uint8_t>(64 * index), static_cast<uint8_t>(255 - 64 * index),
                                      alpha};
            std::fwrite(pixel, sizeof pixel, 1, file);
        }
    }
    std::fclose(file);
    return path;
}

struct Mover {
    Engine::TransformationGroup* group;
    float x, y, z, vx, vy;
};

// A scene graph with a camera that sees one unit per pixel at z = 0 and an
// empty layer for the sprites.
class PixelCameraScene {
public:
    virtual ~PixelCameraScene() = default;

    /// One frame of the scene's own motion, then the update and the draw.
    virtual void Frame(float dt) = 0;

    explicit PixelCameraScene(Renderer::IRenderer& renderer)
        : graphRef_(CORE_NEW Engine::SceneGraph(&renderer))
        , viewport_(CORE_NEW Engine::Viewport(0, 0, WindowWidth, WindowHeight))
        , camera_(CORE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f))
        , layer_(CORE_NEW Engine::TransformationGroup())
    {
        Engine::SceneGraph& graph = Graph();
        graph.SetViewportCount(1);
        graph.SetViewportIndex(0);
        auto* cameraGroup = CORE_NEW Engine::TransformationGroup();
        Math::Matrix4x4 at;
        at.SetTranslation(0.0f, 0.0f, 869.117f);
        cameraGroup->SetLocalTransform(at);
        cameraGroup->AddChild(camera_);
        graph.AddChild(Core::ObjectPtr(cameraGroup));
        graph.AddChild(Core::ObjectPtr(layer_));
    }

    Engine::SceneGraph& Graph() { return *graphRef_.GetAs<Engine::SceneGraph>(); }

protected:
    // Updates the tree, then culls, submits and draws through the camera.
    void UpdateAndRender(float dt)
    {
        Graph().UpdateAsCurrent(dt);
        Graph().RenderThroughCamera(camera_, viewport_);
    }

    Core::ObjectPtr graphRef_;
    Core::ObjectPtr viewport_;
    Core::ObjectPtr camera_;
    Engine::TransformationGroup* layer_;
};

// N moving sprites on the layer.
class SpriteScene : public PixelCameraScene {
public:
    SpriteScene(Renderer::IRenderer& renderer, int count, float size, int textureCount) : PixelCameraScene(renderer)
    {
        std::vector<Core::ObjectPtr> textures;
        for (int i = 0; i < textureCount; ++i)
            textures.push_back(Renderer::LoadTexture(Core::String(WriteSpriteImage(static_cast<int>(size), i).c_str()),
                                                     false));
        Core::Random::Seed(7);
        auto random = [](float low, float high) {
            return low + (high - low) * static_cast<float>(Core::Random::Next()) / 32767.0f;
        };
        for (int i = 0; i < count; ++i) {
            auto* group = CORE_NEW Engine::TransformationGroup();
            group->AddChild(Core::ObjectPtr(CORE_NEW SpriteLeaf(size, textures[static_cast<size_t>(i % textureCount)])));
            layer_->AddChild(Core::ObjectPtr(group));
            movers_.push_back(Mover{group, random(-640, 640), random(-360, 360), random(-50, 50), random(-60, 60),
                                    random(-60, 60)});
        }
    }

    // One frame: move, update, submit, sort, draw.
    void Frame(float dt) override
    {
        Math::Matrix4x4 local;
        for (Mover& m : movers_) {
            m.x += m.vx * dt;
            m.y += m.vy * dt;
            if (m.x < -640.0f || m.x > 640.0f)
                m.vx = -m.vx;
            if (m.y < -360.0f || m.y > 360.0f)
                m.vy = -m.vy;
            local.SetTranslation(m.x, m.y, m.z);
            m.group->SetLocalTransform(local);
        }
        UpdateAndRender(dt);
    }

    // The three parts of a frame's CPU work, measured one at a time: the
    // tree's update; the traversal that culls and submits; the queue's
    // sorts and passes.
    void UpdateOnly(float dt) { Graph().UpdateAsCurrent(dt); }
    void SubmitOnly() { Graph().RenderSubtree(Graph().GetCullingFrustum()); }
    void DrawOnly() { Graph().RenderAll(); }

private:
    std::vector<Mover> movers_;
};

// The reference program's image: S x S, pixel (x, y) from the top is
// (x / 64, y / 64, 0.5, 0.8), as a raw surface file (bottom-up RGBA).
std::string WriteReferenceImage(int size)
{
    const std::string path = "/tmp/zorvel_bench_reference_sprite_" + std::to_string(size) + ".raw";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return path;
    const int32_t header[4] = {0, size, size, size * 4};
    std::fwrite(header, sizeof header, 1, file);
    auto channel = [](float value) { return static_cast<uint8_t>(std::lround(std::min(value, 1.0f) * 255.0f)); };
    for (int row = size - 1; row >= 0; --row) {
        for (int x = 0; x < size; ++x) {
            const uint8_t pixel[4] = {channel(static_cast<float>(x) / 64.0f), channel(static_cast<float>(row) / 64.0f),
                                      channel(0.5f), channel(0.8f)};
            std::fwrite(pixel, sizeof pixel, 1, file);
        }
    }
    std::fclose(file);
    return path;
}

// The reference draws without a depth buffer and without an alpha test:
// the sprite effect's depth state stops testing and its alpha testing
// state is turned off. The reference image is nowhere transparent, so the
// alpha test would discard nothing; software rasterisers still pay for it
// on every pixel.
void MatchReferenceStates(const Core::ObjectPtr& effect)
{
    const Renderer::Technique* technique = effect.GetAs<Renderer::Effect>()->GetTechnique(0).GetAs<Renderer::Technique>();
    const Renderer::Pass* pass = technique->GetPass(0).GetAs<Renderer::Pass>();
    for (int32_t i = 0; i < pass->GetStateCount(); ++i) {
        Core::Object* state = pass->GetState(static_cast<uint32_t>(i)).Get();
        if (auto* depth = dynamic_cast<Renderer::DepthBufferState*>(state))
            depth->test = false;
        if (auto* alpha = dynamic_cast<Renderer::AlphaTestingState*>(state))
            alpha->enabled = false;
    }
}

// The reference program's scene with engine sprites: each sprite under its
// own transformation group that places it at (x, y) (window pixels, y
// down), turned by r about the image point (32, 32).
class ReferenceScene : public PixelCameraScene {
public:
    ReferenceScene(Renderer::IRenderer& renderer, int count, int size)
        : PixelCameraScene(renderer), size_(static_cast<float>(size))
    {
        MatchReferenceStates(Graph().GetRenderQueue().GetSpriteEffect());
        const Core::ObjectPtr texture = Renderer::LoadTexture(Core::String(WriteReferenceImage(size).c_str()), false);
        const Core::ObjectPtr animation(CORE_NEW Engine::SpriteAnimation(texture, size, size, {Engine::SpriteFrame{}}));
        Core::Random::Seed(11);
        auto random = [](float low, float high) {
            return low + (high - low) * static_cast<float>(Core::Random::Next()) / 32767.0f;
        };
        for (int i = 0; i < count; ++i) {
            auto* group = CORE_NEW Engine::TransformationGroup();
            group->AddChild(Core::ObjectPtr(CORE_NEW Engine::Sprite({animation})));
            layer_->AddChild(Core::ObjectPtr(group));
            turners_.push_back(Turner{group, std::floor(random(0.0f, 1216.0f)), std::floor(random(0.0f, 656.0f)),
                                      random(0.0f, 6.28f)});
        }
    }

    // One frame: turn every sprite by dt radians, update, cull, submit, draw.
    void Frame(float dt) override
    {
        // The image's centre from its turning point, in world units (y up).
        const float offset = size_ / 2.0f - 32.0f;
        Math::Matrix4x4 place, turn, shift, placed, local;
        shift.SetTranslation(offset, -offset, 0.0f);
        for (Turner& t : turners_) {
            t.r += dt;
            place.SetTranslation(t.x - WindowWidth / 2.0f, WindowHeight / 2.0f - t.y, 0.0f);
            turn.SetRotationZ(-t.r * 57.29578f);
            place.Multiply(turn, placed);
            placed.Multiply(shift, local);
            t.group->SetLocalTransform(local);
        }
        UpdateAndRender(dt);
    }

private:
    struct Turner {
        Engine::TransformationGroup* group;
        float x, y, r;
    };

    float size_;
    std::vector<Turner> turners_;
};

void Report(benchmark::State& state, int64_t calls, int count)
{
    const double frames = static_cast<double>(state.iterations());
    state.counters["sprites"] = count;
    if (calls > 0)
        state.counters["gl_calls_per_sprite"] = static_cast<double>(calls) / frames / count;
    state.counters["time_per_sprite"]
        = benchmark::Counter(static_cast<double>(count) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                             benchmark::Counter::kIs1000);
}

// Writes every cache line of the buffer: between two frames, as much memory
// as a software renderer's work touches, which pushes the scene out of the
// caches.
void EvictCaches(std::vector<char>& buffer)
{
    constexpr size_t LineBytes = 64;
    for (size_t i = 0; i < buffer.size(); i += LineBytes)
        buffer[i] = static_cast<char>(buffer[i] + 1);
    benchmark::DoNotOptimize(buffer.data());
}

// Frames of the scene that make builds on the renderer, into the counting
// no-op table: the engine's CPU cost and its GL calls. With evictBytes, that
// much memory is written between frames, outside the measured time.
template <class Make>
void MeasureNoOpGL(benchmark::State& state, int count, Make make, size_t evictBytes = 0)
{
    std::vector<char> evict(evictBytes);
    InstallCountingTable(Renderer::MakeNoOpGLFunctions());
    {
        Renderer::RendererSettings settings;
        settings.width = WindowWidth;
        settings.height = WindowHeight;
        Core::ObjectPtr holder(CORE_NEW Renderer::OGLRenderer(settings));
        Renderer::SetCurrentRenderer(holder.GetAs<Renderer::IRenderer>());
        const std::unique_ptr<PixelCameraScene> scene = make(*holder.GetAs<Renderer::IRenderer>());
        scene->Frame(0.016f);
        g_glCalls = 0;
        for (auto _ : state) {
            if (evictBytes != 0) {
                state.PauseTiming();
                EvictCaches(evict);
                state.ResumeTiming();
            }
            scene->Frame(0.016f);
        }
        Report(state, g_glCalls, count);
    }
    Renderer::RestoreDefaultGLFunctions();
}

// Frames of the scene that make builds on the renderer of a real window,
// each presented, after warmUp frames that are not measured.
template <class Make>
void MeasureOpenGL(benchmark::State& state, int count, int warmUp, Make make)
{
    Engine::ApplicationSettings settings(WindowWidth, WindowHeight);
    settings.verticalSync = false;
    Core::ObjectPtr application(CORE_NEW Engine::RenderingApplication(settings));
    Renderer::IRenderer& renderer = *application.GetAs<Engine::RenderingApplication>()->GetRenderer();
    InstallCountingTable(Renderer::GetGLFunctions());
    {
        const std::unique_ptr<PixelCameraScene> scene = make(renderer);
        for (int i = 0; i < warmUp; ++i) {
            scene->Frame(0.016f);
            renderer.Present();
        }
        g_glCalls = 0;
        g_drawMilliseconds = 0.0;
        g_presentMilliseconds = 0.0;
        for (auto _ : state) {
            scene->Frame(0.016f);
            renderer.Present();
        }
        Report(state, g_glCalls, count);
        const double frames = static_cast<double>(state.iterations());
        state.counters["draw_ms"] = g_drawMilliseconds / frames;
        state.counters["present_ms"] = g_presentMilliseconds / frames;
    }
    Renderer::RestoreDefaultGLFunctions();
}

void BM_SceneSpritesNoOpGL(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    MeasureNoOpGL(state, count, [&](Renderer::IRenderer& renderer) {
        return std::make_unique<SpriteScene>(renderer, count, 64.0f, static_cast<int>(state.range(2)));
    });
}
BENCHMARK(BM_SceneSpritesNoOpGL)
    ->Args({1000, 64, 1})
    ->Args({5000, 64, 1})
    ->Args({20000, 64, 1})
    ->Args({1000, 64, 4})
    ->Args({5000, 64, 4})
    ->Args({20000, 64, 4})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

void BM_SceneSpritesOpenGL(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    MeasureOpenGL(state, count, 1, [&](Renderer::IRenderer& renderer) {
        return std::make_unique<SpriteScene>(renderer, count, static_cast<float>(state.range(1)),
                                             static_cast<int>(state.range(2)));
    });
}

// The frame's CPU work in parts (second argument: 0 the update; 1 the
// cull-and-submit traversal, the queue then emptied; 2 the traversal, then
// the sorts and passes), one texture, into the counting no-op table.
void BM_SceneSpritesPartsNoOpGL(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int part = static_cast<int>(state.range(1));
    InstallCountingTable(Renderer::MakeNoOpGLFunctions());
    {
        Renderer::RendererSettings settings;
        settings.width = WindowWidth;
        settings.height = WindowHeight;
        Core::ObjectPtr holder(CORE_NEW Renderer::OGLRenderer(settings));
        Renderer::SetCurrentRenderer(holder.GetAs<Renderer::IRenderer>());
        SpriteScene scene(*holder.GetAs<Renderer::IRenderer>(), count, 64.0f, 1);
        scene.Frame(0.016f);
        Engine::RenderQueue& queue = scene.Graph().GetRenderQueue();
        for (auto _ : state) {
            if (part == 0) {
                scene.UpdateOnly(0.016f);
            } else if (part == 1) {
                scene.SubmitOnly();
                queue.Clear();
            } else {
                scene.SubmitOnly();
                scene.DrawOnly();
            }
        }
        Report(state, 0, count);
    }
    Renderer::RestoreDefaultGLFunctions();
}
BENCHMARK(BM_SceneSpritesPartsNoOpGL)->ArgsProduct({{1000, 20000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SceneSpritesOpenGL)
    ->ArgsProduct({{1000, 5000, 20000}, {4, 64}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SceneSpritesReferenceOpenGL(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // The reference measures after 30 frames.
    MeasureOpenGL(state, count, 30, [&](Renderer::IRenderer& renderer) {
        return std::make_unique<ReferenceScene>(renderer, count, static_cast<int>(state.range(1)));
    });
}
BENCHMARK(BM_SceneSpritesReferenceOpenGL)
    ->ArgsProduct({{1000, 5000, 20000}, {4, 64}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SceneSpritesReferenceNoOpGL(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    MeasureNoOpGL(state, count, [&](Renderer::IRenderer& renderer) {
        return std::make_unique<ReferenceScene>(renderer, count, static_cast<int>(state.range(1)));
    });
}
BENCHMARK(BM_SceneSpritesReferenceNoOpGL)->ArgsProduct({{1000, 20000}, {64}})->Unit(benchmark::kMillisecond);

void BM_SceneSpritesReferenceNoOpGLEvicted(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const size_t evictBytes = static_cast<size_t>(state.range(2)) << 20;
    MeasureNoOpGL(
        state, count,
        [&](Renderer::IRenderer& renderer) {
            return std::make_unique<ReferenceScene>(renderer, count, static_cast<int>(state.range(1)));
        },
        evictBytes);
}
BENCHMARK(BM_SceneSpritesReferenceNoOpGLEvicted)->Args({20000, 64, 64})->Unit(benchmark::kMillisecond);

} // namespace
