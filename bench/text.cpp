// 200 text nodes of 40 characters each in the default bitmap font, drawn
// every frame through the scene graph: update, one camera pass (each text
// submits the glyph mesh its first draw laid out, is culled and queued, and
// the queue draws them back to front), present.
//
//   BM_TextOpenGL: on a real 1280 x 720 window and context (run it with a
//   display, or under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's
//   software renderer): milliseconds per frame.
//   BM_TextNoOpGL: the same frame into a GL table that does nothing: the
//   engine's own CPU cost per frame.
//   BM_LongTextNoOpGL/<bytes>: one text node given a string of that many
//   bytes, drawn the same way: a text keeps at most Core::MaxTextBytes, so
//   every length past that costs a frame what 64 KiB does.
//   BM_ChangingTextNoOpGL: the 200 texts each given a new string every
//   frame, so each is laid out again every frame.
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
#include <vector>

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
    std::vector<Engine::Text*> texts;

    explicit TextScene(Renderer::IRenderer& renderer)
        : graph(CORE_NEW Engine::SceneGraph(&renderer))
        , camera(CORE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f))
        , viewport(CORE_NEW Engine::Viewport(0, 0, WindowWidth, WindowHeight))
    {
        auto& root = *graph.GetAs<Engine::SceneGraph>();
        root.SetViewportCount(1);
        root.SetViewportIndex(0);
        AddGroupAt(root, 0.0f, 0.0f, CameraDistance).GetAs<Engine::Group>()->AddChild(camera);
    }

    // A text of the default font at x, y.
    void AddText(const Core::String& string, float x, float y)
    {
        auto* text = CORE_NEW Engine::Text(string);
        text->SetFont(Engine::GetBitmapFont(Core::String()));
        texts.push_back(text);
        AddGroupAt(*graph.GetAs<Engine::SceneGraph>(), x, y, 0.0f)
            .GetAs<Engine::Group>()
            ->AddChild(Core::ObjectPtr(text));
    }

    // 200 texts in four columns over the window.
    void AddColumns()
    {
        for (int i = 0; i < TextCount; ++i)
            AddText(MakeString(i), -640.0f + 320.0f * static_cast<float>(i % 4),
                    340.0f - 14.0f * static_cast<float>(i / 4));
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
        scene.AddColumns();
        for (auto _ : state)
            scene.DrawFrame(renderer);
    }
    state.counters["texts"] = TextCount;
    state.counters["characters"] = TextCount * TextLength;
}
BENCHMARK(BM_TextOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// Draws frames of the scene fill makes into a GL table that does nothing,
// each after change(scene, frame).
template <class Fill, class Change = void (*)(TextScene&, int)>
void DrawNoOpFrames(benchmark::State& state, Fill fill, Change change = [](TextScene&, int) {})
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
            fill(scene);
            int frame = 0;
            for (auto _ : state) {
                change(scene, frame++);
                scene.DrawFrame(renderer);
            }
        }
        Renderer::SetCurrentRenderer(nullptr);
    }
    Renderer::RestoreDefaultGLFunctions();
}

void BM_TextNoOpGL(benchmark::State& state)
{
    DrawNoOpFrames(state, [](TextScene& scene) { scene.AddColumns(); });
    state.counters["texts"] = TextCount;
    state.counters["characters"] = TextCount * TextLength;
}
BENCHMARK(BM_TextNoOpGL)->Unit(benchmark::kMillisecond);

void BM_ChangingTextNoOpGL(benchmark::State& state)
{
    DrawNoOpFrames(state, [](TextScene& scene) { scene.AddColumns(); }, [](TextScene& scene, int frame) {
        for (size_t i = 0; i < scene.texts.size(); ++i)
            scene.texts[i]->SetText(MakeString(static_cast<int>(i) + frame % 2));
    });
    state.counters["texts"] = TextCount;
    state.counters["characters"] = TextCount * TextLength;
}
BENCHMARK(BM_ChangingTextNoOpGL)->Unit(benchmark::kMillisecond);

void BM_LongTextNoOpGL(benchmark::State& state)
{
    const Core::String string(static_cast<size_t>(state.range(0)), 'x');
    DrawNoOpFrames(state, [&](TextScene& scene) { scene.AddText(string, -640.0f, 340.0f); });
}
BENCHMARK(BM_LongTextNoOpGL)->Arg(65536)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

} // namespace
