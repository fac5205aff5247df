// The collision step of one layer: 100 / 1,000 / 10,000 moving bodies,
// spread uniformly or in clusters, with 0 or 3,000 static segments; the
// grid's pairing against pairing every body with every other. The time is
// the collision step's alone, by the wall clock; the counter "step cpu ms"
// is the same step's CPU time on this thread, which other work on a busy
// machine leaves nearly alone; each frame's whole time is a counter too.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_CollisionLayer.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_SharedSettings.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Collision2D_Utilities.h"
#include "Core_Allocation.h"
#include "Core_ObjectPtr.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace Collision2D;

// A layer over a square world whose side grows with the root of the count,
// so that the density of bodies (one per 22 x 22 square) is the same at
// every count, with bodies of half side 4 moving 3 units a step in geometric
// mode. Every body turns back every 20 steps, so that the scene (uniform
// or clustered) stays the same however many steps a run takes: bodies that
// drifted off the grid would pile up in its border cells, and clusters
// would spread out.
struct Scene {
    Core::ObjectPtr layerRef;
    CollisionLayer* layer = nullptr;
    CollisionActor* actor = nullptr;
    std::vector<DynamicObject*> bodies;
    std::vector<Math::Point2D> velocity;
    int steps = 0;

    Scene(int count, bool clustered, int segments)
    {
        auto* frame = new CollisionFrame();
        frame->SetBoundingRectangle(ZorRect(4, -4, 4, -4), false);
        frame->AddCircle(Math::Point2D(0, 0), 4, 1, false);
        auto* animation = new CollisionAnimation();
        animation->AddFrame(frame);
        actor = new CollisionActor();
        actor->AddAnimation(animation);
        const float side = 22.0f * std::sqrt(float(count));
        layerRef = Core::ObjectPtr(CORE_NEW CollisionLayer());
        layer = layerRef.GetAs<CollisionLayer>();
        layer->SetGrid(Math::Point2D(0, 0), int32_t(side), int32_t(side), int32_t(side / 50) + 1,
                       int32_t(side / 50) + 1, 50);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> anywhere(0.0f, side);
        std::normal_distribution<float> spread(0.0f, side / 40.0f);
        std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
        std::vector<Math::Point2D> centres;
        for (int c = 0; c < 8; ++c)
            centres.emplace_back(anywhere(random), anywhere(random));
        for (int k = 0; k < count; ++k) {
            const Math::Point2D& centre = centres[size_t(k) % centres.size()];
            const Math::Point2D at = clustered ? Math::Point2D(centre.x + spread(random), centre.y + spread(random))
                                               : Math::Point2D(anywhere(random), anywhere(random));
            auto* body = CORE_NEW DynamicObject();
            body->AddCollisionData(actor, 0, 0);
            body->SetCanCollid(0, 1);
            body->SetCollisionType(1);
            layer->AddObject(body, at);
            body->SetOldPosition(at);
            bodies.push_back(body);
            const float a = turn(random);
            velocity.emplace_back(3.0f * std::cos(a), 3.0f * std::sin(a));
        }
        for (int k = 0; k < segments; ++k) {
            auto* segment = CORE_NEW StaticCollisionLineSegment();
            const Math::Point2D a(anywhere(random), anywhere(random));
            segment->SetLineSegment(Math::LineSegment2D(a, a + Math::Point2D(30, 10)));
            layer->AddObject(segment, Math::Point2D());
        }
    }
    ~Scene()
    {
        layerRef = nullptr;
        std::vector<CollisionActor*> assets{actor};
        CollisionActor::DeleteAll(assets);
    }
    void Move()
    {
        if (++steps % 20 == 0)
            for (Math::Point2D& v : velocity)
                v = Math::Point2D(-v.x, -v.y);
        for (size_t k = 0; k < bodies.size(); ++k)
            bodies[k]->SetPosition(bodies[k]->pose.position + velocity[k]);
    }
};

// CPU time of this thread in seconds.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Times `step` alone in each frame, by the wall clock (the benchmark's
// time) and in CPU time ("step cpu ms"), while the scene's moves and the
// count of pairs found stay outside it; the whole frame (move, step, count)
// is reported as the "frame ms" counter, so none of it is hidden. Pairs and
// step time are also given per body, which stay level when the cost grows
// linearly with the count.
template <class Step, class Count>
void TimeSteps(benchmark::State& state, Scene& scene, Step step, Count count)
{
    using Clock = std::chrono::steady_clock;
    int64_t pairs = 0;
    double frameSeconds = 0;
    double stepSeconds = 0;
    double stepCpuSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point frameStart = Clock::now();
        scene.Move();
        const Clock::time_point stepStart = Clock::now();
        const double cpuStart = ThreadSeconds();
        step();
        const double cpuEnd = ThreadSeconds();
        const Clock::time_point stepEnd = Clock::now();
        pairs += count();
        const std::chrono::duration<double> stepTime = stepEnd - stepStart;
        const std::chrono::duration<double> frameTime = Clock::now() - frameStart;
        state.SetIterationTime(stepTime.count());
        frameSeconds += frameTime.count();
        stepSeconds += stepTime.count();
        stepCpuSeconds += cpuEnd - cpuStart;
    }
    state.counters["step cpu ms"] = benchmark::Counter(stepCpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["frame ms"] = benchmark::Counter(frameSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["pairs/step"] = benchmark::Counter(double(pairs), benchmark::Counter::kAvgIterations);
    const double bodies = double(scene.bodies.size());
    state.counters["pairs/body"] = benchmark::Counter(double(pairs) / bodies, benchmark::Counter::kAvgIterations);
    state.counters["step ns/body"] = benchmark::Counter(stepSeconds * 1e9 / bodies, benchmark::Counter::kAvgIterations);
}

// The layer's step.
void LayerStep(benchmark::State& state)
{
    Scene scene(int(state.range(0)), state.range(1) != 0, int(state.range(2)));
    TimeSteps(
        state, scene, [&] { scene.layer->Update(0.016f, SharedSettings::StartingMaximumInterpolationValue); },
        [&] {
            int64_t partners = 0;
            for (DynamicObject* body : scene.bodies)
                partners += body->partnersNumber;
            return partners;
        });
}

// Every body against every other: the same swept-rectangle test without
// the grid, between the bodies' own preparation and completion of a step.
void AllPairs(benchmark::State& state)
{
    Scene scene(int(state.range(0)), state.range(1) != 0, 0);
    int64_t overlaps = 0;
    TimeSteps(
        state, scene,
        [&] {
            for (DynamicObject* body : scene.bodies)
                body->PreUpdate(SharedSettings::StartingMaximumInterpolationValue);
            for (size_t i = 0; i < scene.bodies.size(); ++i)
                for (size_t j = i + 1; j < scene.bodies.size(); ++j)
                    overlaps += RectanglesOverlap(scene.bodies[i]->GetSweptBoundingRectangle(),
                                                  scene.bodies[j]->GetSweptBoundingRectangle());
            for (DynamicObject* body : scene.bodies)
                body->PostUpdate();
        },
        [&] { return std::exchange(overlaps, 0); });
}

} // namespace

BENCHMARK(LayerStep)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}, {0, 3000}})
    ->ArgNames({"bodies", "clustered", "segments"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(AllPairs)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"bodies", "clustered"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
