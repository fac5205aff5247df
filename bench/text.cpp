// 200 text nodes of 40 characters each in the default bitmap font, drawn
// every frame through the scene graph: update, one camera pass (each text
// lays out its glyph mesh again, is culled and queued, and the queue draws
// them back to front), present.
//
//   BM_TextOpenGL: on a real 1280 x 720 window and context (run it with a
//   display, or under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's
//   software renderer): milliseconds per frame.
//   BM_TextNoOpGL: the same frame into a GL table that does nothing: the
//   engine's own CPU cost per frame.
#include "Core_ObjectPtr.h"
#include "Engine_ApplicationSettings.h"
#include "Engine_BitmapFont.h"
#include "Engine_Camera.h"
#include "Engine_RenderingApplication.h"
#include "Engine_SceneGraph.h"
#include "Engine_Text.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "Internal_OGLRenderer.h"
#include "PAL_ExecutablePath.h"
#include "PAL_Paths.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_IRenderer.h"
#include "Renderer_RendererSettings.h"

#include "BenchResources.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 720;
constexpr int TextCount = 200;
constexpr int TextLength = 40;
// A camera this far in front of z = 0 shows one unit per pixel.
constexpr float CameraDistance = 869.117f;

// 40 printable characters, different for each text.
Core::String MakeString(int index)
{
    Core::String text;
    for (int i = 0; i < TextLength; ++i)
        text.AppendChar(static_cast<char>(33 + (index * 7 + i * 13) % 94));
    return text;
}

Core::ObjectPtr AddGroupAt(Engine::Group& parent, float x, float y, float z)
{
    auto* group = CORE_NEW Engine::TransformationGroup();
    Math::Matrix4x4 at;
    at.SetTranslation(x, y, z);
    group->SetLocalTransform(at);
    Core::ObjectPtr held(group);
    parent.AddChild(held);
    return held;
}

// The scene: a camera and 200 texts in four columns over the window.
struct TextScene {
    Core::ObjectPtr graph;
    Core::ObjectPtr camera;
    Core::ObjectPtr viewport;

    explicit TextScene(Renderer::IRenderer& renderer)
        : graph(CORE_NEW Engine::SceneGraph(&renderer))
        , camera(CORE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f))
        , viewport(CORE_NEW Engine::Viewport(0, 0, WindowWidth, WindowHeight))
    {
        auto& root = *graph.GetAs<Engine::SceneGraph>();
        root.SetViewportCount(1);
        root.SetViewportIndex(0);
        AddGroupAt(root, 0.0f, 0.0f, CameraDistance).GetAs<Engine::Group>()->AddChild(camera);
        const Core::ObjectPtr font = Engine::GetBitmapFont(Core::String());
        for (int i = 0; i < TextCount; ++i) {
            const float x = -640.0f + 320.0f * static_cast<float>(i % 4);
            const float y = 340.0f - 14.0f * static_cast<float>(i / 4);
            auto* text = CORE_NEW Engine::Text(MakeString(i));
            text->SetFont(font);
            AddGroupAt(root, x, y, 0.0f).GetAs<Engine::Group>()->AddChild(Core::ObjectPtr(text));
        }
    }

    void DrawFrame(Renderer::IRenderer& renderer)
    {
        auto& root = *graph.GetAs<Engine::SceneGraph>();
        root.UpdateAsCurrent(1.0f / 60.0f);
        root.ClearWindow(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
        root.RenderThroughCamera(camera, viewport);
        renderer.Present();
    }
};

void BM_TextOpenGL(benchmark::State& state)
{
    Bench::FindResources("Fonts");
    Engine::ApplicationSettings settings(WindowWidth, WindowHeight);
    settings.verticalSync = false;
    Core::ObjectPtr application(new Engine::RenderingApplication(settings));
    Renderer::IRenderer& renderer = *application.GetAs<Engine::RenderingApplication>()->GetRenderer();
    {
        TextScene scene(renderer);
        for (auto _ : state)
            scene.DrawFrame(renderer);
    }
    state.counters["texts"] = TextCount;
    state.counters["characters"] = TextCount * TextLength;
}
BENCHMARK(BM_TextOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextNoOpGL(benchmark::State& state)
{
    Bench::FindResources("Fonts");
    Renderer::InstallGLFunctions(Renderer::MakeNoOpGLFunctions());
    {
        Renderer::RendererSettings settings;
        settings.width = WindowWidth;
        settings.height = WindowHeight;
        Core::ObjectPtr holder(new Renderer::OGLRenderer(settings));
        Renderer::IRenderer& renderer = *holder.GetAs<Renderer::IRenderer>();
        Renderer::SetCurrentRenderer(&renderer);
        {
            TextScene scene(renderer);
            for (auto _ : state)
                scene.DrawFrame(renderer);
        }
        Renderer::SetCurrentRenderer(nullptr);
    }
    Renderer::RestoreDefaultGLFunctions();
    state.counters["texts"] = TextCount;
    state.counters["characters"] = TextCount * TextLength;
}
BENCHMARK(BM_TextNoOpGL)->Unit(benchmark::kMillisecond);

} // namespace
