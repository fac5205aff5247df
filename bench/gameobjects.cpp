// Game objects per frame: 10,000 scripted objects ticked (life time, the
// script's "Update") and their transforms rebuilt, as a layer does each frame.
#include "Lua_ClassBinding.h"
#include "Lua_ScriptEngine.h"
#include "PAL_Paths.h"
#include "Zorvel_GameObject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The Update of each object's script (by the benchmark's second argument): a
// counter only, a move through the object's own methods, or none at all.
const char* const UpdateScripts[] = {
    "ticks = 0\nfunction Update(dt) ticks = ticks + 1 end\n",
    "function Update(dt) self:SetPositionX(self:GetPositionX() + dt) end\n",
    "ticks = 0\n",
};

void TickScriptedObjects(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvel-bench-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    std::filesystem::create_directories(folder + "/Resources/Scripts");
    std::ofstream(folder + "/Resources/Scripts/Bench.lua") << UpdateScripts[state.range(1)];
    PAL::SetResourceRoot(folder.c_str());
    Script::InitEngine();
    Script::ClassBinding<Zorvel::GameObject>::Register(Script::MainState());
    {
        std::vector<std::unique_ptr<Zorvel::GameObject>> objects;
        for (int64_t i = 0; i < state.range(0); ++i) {
            auto object = std::make_unique<Zorvel::GameObject>();
            object->ChangeScripted(true);
            object->ChangeScriptFile("Bench.lua");
            object->ChangeLifeTime(1.0e9f);
            object->AttachScript(false);
            object->ChangeRotation(static_cast<float>(i % 360));
            objects.push_back(std::move(object));
        }
        const float dt = 1.0f / 60.0f;
        for (auto _ : state) {
            for (auto& object : objects)
                object->Tick(dt);
            for (auto& object : objects)
                object->RebuildTransform();
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    Script::ShutdownEngine();
    PAL::SetResourceRoot(nullptr);
    std::filesystem::remove_all(folder);
}

BENCHMARK(TickScriptedObjects)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->ArgNames({"objects", "script"})
    ->Unit(benchmark::kMillisecond);

} // namespace
