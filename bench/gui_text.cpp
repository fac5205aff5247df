// A text editor holding many lines, scrolled to their middle, updated and
// drawn every frame into a GL table that does nothing: only the lines near
// the view are laid out and submitted, so the cost per frame stays flat as
// the text grows.
//
//   BM_TextEditFrame/<lines>: CPU time per frame; the counter gives the
//   screen objects submitted per frame.
#include "Core_ObjectPtr.h"
#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "Gui_ScrollBar.h"
#include "Gui_TextEdit.h"
#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"
#include "Internal_OGLRenderer.h"
#include "Internal_RenderQueue.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_RendererSettings.h"

#include "BenchResources.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_TextEditFrame(benchmark::State& state)
{
    Bench::FindResources("Skins");
    Renderer::InstallGLFunctions(Renderer::MakeNoOpGLFunctions());
    {
        Renderer::RendererSettings settings;
        settings.width = 1280;
        settings.height = 720;
        Core::ObjectPtr renderer(new Renderer::OGLRenderer(settings));
        Renderer::SetCurrentRenderer(renderer.GetAs<Renderer::IRenderer>());
        Core::ObjectPtr mouse = Input::CreateMouse();
        Core::ObjectPtr keyboard = Input::CreateKeyboard();
        {
            Engine::RenderQueue queue;
            queue.SetRenderer(renderer.GetAs<Renderer::IRenderer>());
            auto hud = std::make_unique<GUI::HUD>();
            auto* form = new GUI::Form();
            form->SetControlSize({1000, 600});
            auto* edit = new GUI::TextEdit();
            edit->SetControlSize({900, 500});
            Core::String text;
            for (int64_t i = 0; i < state.range(0); ++i)
                text += Core::String("A line of the editor's text, long enough to be measured\n");
            edit->SetText(text);
            form->AddControl(edit);
            hud->AddForm(form);
            GUI::ScrollBar* bar = edit->GetVerticalScrollBar();
            bar->SetValue(bar->GetMaximum() / 2);
            hud->Update(0.016f);
            size_t objects = 0;
            for (auto _ : state) {
                hud->Update(0.016f);
                objects += queue.GetScreenObjects().size();
                hud->Render();
            }
            state.counters["objects_per_frame"] = static_cast<double>(objects) / static_cast<double>(state.iterations());
            hud.reset();
        }
        Input::Mouse::SetInstance(nullptr);
        Input::Keyboard::SetInstance(nullptr);
        Renderer::SetCurrentRenderer(nullptr);
    }
    Renderer::RestoreDefaultGLFunctions();
    PAL::SetResourceRoot(nullptr);
}
BENCHMARK(BM_TextEditFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
