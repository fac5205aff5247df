// Pair tests of two dynamic objects, each a square of four segments or four
// circles, that move past each other while turning, without touching, so
// that every sub-step of the frame runs (20, the engine's maximum):
//
//   BM_Swept<kind>: the swept pair test of both moving objects; items are
//   pair sub-steps.
//   BM_Discrete<kind>: the same two objects tested only where they stand at
//   the end of the frame (the resting objects' discrete test); items are
//   pair tests. The ratio of the two prices the sweeping.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_SharedSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace Collision2D;
using Math::Vector2D;

enum Shapes { Segments, Circles };

struct Pair {
    std::vector<CollisionActor*> assets;
    DynamicObject a, b;
    const uint8_t layer = 0;

    Pair(Shapes first, Shapes second, bool moving)
    {
        Attach(a, first);
        Attach(b, second);
        if (moving) {
            Place(a, {0, 0}, {40, 0}, 0, 90);
            Place(b, {40, 10}, {0, 10}, 0, -90);
        } else {
            Place(a, {40, 0}, {40, 0}, 90, 90);
            Place(b, {0, 10}, {0, 10}, -90, -90);
            a.SetUpdateOnIdle(true);
        }
    }
    ~Pair() { CollisionActor::DeleteAll(assets); }

    void Attach(DynamicObject& o, Shapes shapes)
    {
        auto* frame = new CollisionFrame();
        const Vector2D corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            if (shapes == Segments)
                frame->AddLineSegment(corners[(k + 1) % 4], corners[k], uint32_t(k), false); // fronts outwards
            else
                frame->AddCircle(corners[k], 0.5f, uint32_t(k), false);
        }
        auto* animation = new CollisionAnimation();
        animation->AddFrame(frame);
        auto* actor = new CollisionActor();
        actor->AddAnimation(animation);
        assets.push_back(actor);
        o.SetCollisionType(1);
        o.AddCollisionData(actor, 0, 0);
    }

    static void Place(DynamicObject& o, Vector2D from, Vector2D to, float fromAngle, float toAngle)
    {
        o.SetOldPosition(from);
        o.SetPosition(to);
        o.SetOldOrientation(fromAngle);
        o.SetOrientation(toAngle);
        o.PreUpdate(SharedSettings::StartingMaximumInterpolationValue);
    }
};

void RunPair(benchmark::State& state, Shapes first, Shapes second, bool moving)
{
    Pair pair(first, second, moving);
    const int64_t subSteps = moving ? std::max(pair.a.motion.interpolationValue, pair.b.motion.interpolationValue) : 1;
    for (auto _ : state) {
        pair.a.CollideWithDynamicObject(&pair.b, &pair.layer);
        benchmark::DoNotOptimize(pair.a.collisionResults.objectContactsUsed);
    }
    if (pair.a.collisionResults.objectContactsUsed != 0)
        state.SkipWithError("the objects touched");
    state.SetItemsProcessed(state.iterations() * subSteps);
}

void BM_SweptCircleCircle(benchmark::State& state) { RunPair(state, Circles, Circles, true); }
void BM_DiscreteCircleCircle(benchmark::State& state) { RunPair(state, Circles, Circles, false); }
void BM_SweptSegmentCircle(benchmark::State& state) { RunPair(state, Segments, Circles, true); }
void BM_DiscreteSegmentCircle(benchmark::State& state) { RunPair(state, Segments, Circles, false); }
void BM_SweptSegmentSegment(benchmark::State& state) { RunPair(state, Segments, Segments, true); }
void BM_DiscreteSegmentSegment(benchmark::State& state) { RunPair(state, Segments, Segments, false); }

BENCHMARK(BM_SweptCircleCircle);
BENCHMARK(BM_DiscreteCircleCircle);
BENCHMARK(BM_SweptSegmentCircle);
BENCHMARK(BM_DiscreteSegmentCircle);
BENCHMARK(BM_SweptSegmentSegment);
BENCHMARK(BM_DiscreteSegmentSegment);

} // namespace
