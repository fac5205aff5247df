// Allocation and release of small blocks: the engine's pool (through the
// allocator mutex, as objects and strings use it) against glibc new/delete
// and the standard unsynchronised pool resource, on one thread and on four.
#include "Core_Allocation.h"
#include "Core_MemoryPool.h"
#include "Core_Startup.h"

#include <benchmark/benchmark.h>

#include <memory_resource>
#include <new>
#include <vector>

namespace {

// The allocator mutex exists for the whole run, as in the program.
const Core::StartupGuard g_core;

constexpr int Batch = 256;

template <class Allocate, class Release>
void RunBatches(benchmark::State& state, Allocate allocate, Release release)
{
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<void*> blocks(Batch);
    for (auto _ : state) {
        for (void*& block : blocks) {
            block = allocate(size);
            benchmark::DoNotOptimize(block);
        }
        for (void* block : blocks)
            release(block, size);
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}

void EnginePool(benchmark::State& state)
{
    RunBatches(state, [](size_t size) { return Core::AllocateFromPool(size); },
               [](void* block, size_t size) { Core::ReleaseToPool(block, size); });
}

void EnginePoolUnlocked(benchmark::State& state)
{
    Core::MemoryPool pool;
    RunBatches(state, [&pool](size_t size) { return pool.Allocate(size); },
               [&pool](void* block, size_t size) { pool.Free(block, size); });
}

void GlibcNewDelete(benchmark::State& state)
{
    RunBatches(state, [](size_t size) { return ::operator new(size); },
               [](void* block, size_t size) { ::operator delete(block, size); });
}

void PmrUnsynchronisedPool(benchmark::State& state)
{
    // One resource per thread: it is not safe to share.
    std::pmr::unsynchronized_pool_resource resource;
    RunBatches(state, [&resource](size_t size) { return resource.allocate(size); },
               [&resource](void* block, size_t size) { resource.deallocate(block, size); });
}

void Sizes(benchmark::internal::Benchmark* benchmark) { benchmark->Arg(32)->Arg(64)->Arg(512); }

} // namespace

BENCHMARK(EnginePool)->Apply(Sizes)->Threads(1)->Threads(4);
BENCHMARK(EnginePoolUnlocked)->Apply(Sizes)->Threads(1);
BENCHMARK(GlibcNewDelete)->Apply(Sizes)->Threads(1)->Threads(4);
BENCHMARK(PmrUnsynchronisedPool)->Apply(Sizes)->Threads(1)->Threads(4);
