// The end of a network session in a client, as its layer sees it: every
// mirrored object (all clones of one prototype, so all under one name) is
// queued for removal in creation order, as the network's session end does,
// and the next frame's pass takes them out of the layer. The goal: 100,000
// objects in well under 100 ms.
#include "Core_ObjectPtr.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Layer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void EndSessionWithNetworkedObjects(benchmark::State& state)
{
    const auto count = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Core::ObjectPtr layer = CORE_NEW Zorvel::Layer(0.0f);
        auto* plane = layer.GetAs<Zorvel::Layer>();
        std::vector<Core::ObjectPtr> objects;
        objects.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            objects.emplace_back(CORE_NEW Zorvel::GameObject());
            auto* object = objects.back().GetAs<Zorvel::GameObject>();
            object->ChangeName("orb");
            plane->QueueAddition(object);
        }
        plane->UpdateObjects(0.0f);
        state.ResumeTiming();

        for (const Core::ObjectPtr& object : objects)
            plane->QueueRemoval(object.GetAs<Zorvel::GameObject>());
        plane->UpdateObjects(0.0f);
        benchmark::DoNotOptimize(plane->GameObjectCount());

        state.PauseTiming();
        objects.clear();
        layer = nullptr;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

BENCHMARK(EndSessionWithNetworkedObjects)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("objects")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
