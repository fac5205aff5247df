// A form of 200 controls (buttons with text) updated and drawn every frame:
// the HUD's whole per-frame work (input, events, layout, skins, text, the
// cursor) and its screen pass, into a GL table that does nothing, so the
// figure is the GUI's and the renderer's own CPU cost.
//
//   BM_GuiFormNoOpGL: CPU time per frame; the counters give the draw calls
//   and the screen objects per control and frame.
#include "Core_ObjectPtr.h"
#include "Gui_Button.h"
#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"
#include "Internal_OGLRenderer.h"
#include "Internal_RenderQueue.h"
#include "PAL_ExecutablePath.h"
#include "PAL_Paths.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_RendererSettings.h"

#include "BenchResources.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 720;
constexpr int ControlCount = 200;

// The OpenGL renderer over the no-op table, counting its draw calls.
class CountingRenderer : public Renderer::OGLRenderer {
public:
    explicit CountingRenderer(const Renderer::RendererSettings& settings) : OGLRenderer(settings) {}
    void DrawRange(int32_t first, int32_t last) override
    {
        ++draws;
        OGLRenderer::DrawRange(first, last);
    }
    long draws = 0;
};

// A 1280 x 720 form holding a grid of buttons, each with a caption.
GUI::Form* BuildForm(GUI::HUD& hud)
{
    auto* form = new GUI::Form();
    form->SetControlSize({WindowWidth, WindowHeight});
    form->SetText("Two hundred controls");
    for (int i = 0; i < ControlCount; ++i) {
        auto* button = new GUI::Button();
        button->SetPosition({static_cast<float>((i % 20) * 62), static_cast<float>((i / 20) * 64)});
        button->SetControlSize({60, 30});
        button->SetText(Core::String(("B" + std::to_string(i)).c_str()));
        form->AddControl(button);
    }
    hud.AddForm(form);
    return form;
}

void BM_GuiFormNoOpGL(benchmark::State& state)
{
    Bench::FindResources("Skins");
    Renderer::InstallGLFunctions(Renderer::MakeNoOpGLFunctions());
    {
        Renderer::RendererSettings settings;
        settings.width = WindowWidth;
        settings.height = WindowHeight;
        Core::ObjectPtr holder(new CountingRenderer(settings));
        auto& renderer = *holder.GetAs<CountingRenderer>();
        Renderer::SetCurrentRenderer(&renderer);
        Core::ObjectPtr mouse = Input::CreateMouse();
        Core::ObjectPtr keyboard = Input::CreateKeyboard();
        {
            Engine::RenderQueue queue;
            queue.SetRenderer(&renderer);
            auto hud = std::make_unique<GUI::HUD>();
            BuildForm(*hud);
            hud->Update(0.016f);
            size_t objects = 0;
            renderer.draws = 0;
            for (auto _ : state) {
                hud->Update(0.016f);
                objects += queue.GetScreenObjects().size();
                hud->Render();
            }
            const double frames = static_cast<double>(state.iterations());
            state.counters["draws_per_control"] = static_cast<double>(renderer.draws) / frames / ControlCount;
            state.counters["objects_per_control"] = static_cast<double>(objects) / frames / ControlCount;
            hud.reset();
        }
        Input::Mouse::SetInstance(nullptr);
        Input::Keyboard::SetInstance(nullptr);
        Renderer::SetCurrentRenderer(nullptr);
    }
    Renderer::RestoreDefaultGLFunctions();
    PAL::SetResourceRoot(nullptr);
}
BENCHMARK(BM_GuiFormNoOpGL)->Unit(benchmark::kMillisecond);

} // namespace
