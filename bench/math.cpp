// Frustum culling and 4x4 products, the per-frame math of the scene.
#include "Core_Random.h"
#include "Math_BoundingBox.h"
#include "Math_Frustum.h"
#include "Math_Matrix4x4.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Maps one draw of Core::Random::Next() linearly onto low to high; a draw of half of RandomMax on
// (-150, 150) gives 0.
float RandomIn(float low, float high)
{
    return low + (high - low) * static_cast<float>(Core::Random::Next()) / Core::RandomMax;
}

// Boxes scattered around the camera: some inside, some crossing, some out.
std::vector<Math::BoundingBox> MakeBoxes(int count)
{
    // A fixed seed makes every run classify the same boxes.
    Core::Random::Seed(1);
    std::vector<Math::BoundingBox> boxes(count);
    for (Math::BoundingBox& box : boxes) {
        Math::BoundingBox seed;
        const Math::Vector3 low(RandomIn(-150, 150), RandomIn(-150, 150), RandomIn(-150, 50));
        const Math::Vector3 size(RandomIn(0.5f, 20), RandomIn(0.5f, 20), RandomIn(0.5f, 20));
        for (Math::Vector3& corner : seed.corners)
            corner = low;
        // Corner 0 becomes the far corner and the rest stay at low, so the seed spans low to low
        // plus size for Enclose to take in.
        seed.corners[0] = Math::Vector3(low.x + size.x, low.y + size.y, low.z + size.z);
        box = Math::BoundingBox::Enclose(std::span<const Math::BoundingBox>(&seed, 1), 0.0f);
    }
    return boxes;
}

void BM_FrustumClassifyBox(benchmark::State& state)
{
    Math::Matrix4x4 projection;
    projection.SetPerspective(60.0f, 16.0f / 9.0f, 1.0f, 1000.0f);
    Math::Frustum frustum;
    frustum.BuildCorners(projection);
    Math::Matrix4x4 cameraToWorld;
    cameraToWorld.SetTranslation(0.0f, 0.0f, 10.0f);
    // Moves the frustum, built in camera space, to a camera standing at z = 10.
    frustum.Transform(cameraToWorld);

    const std::vector<Math::BoundingBox> boxes = MakeBoxes(10000);
    for (auto _ : state) {
        int visible = 0;
        for (const Math::BoundingBox& box : boxes)
            visible += frustum.ClassifyBox(box) != 2;
        // Keeps the count live so the classification loop is not dropped.
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(boxes.size()));
}
BENCHMARK(BM_FrustumClassifyBox)->Unit(benchmark::kMicrosecond);

void BM_Matrix4x4Multiply(benchmark::State& state)
{
    Math::Matrix4x4 a;
    a.SetRotationZ(30.0f);
    // A set element beside the rotation keeps the product from being a bare rotation times scale.
    a.m[12] = 5.0f;
    Math::Matrix4x4 b;
    b.SetScale(2.0f, 3.0f, 4.0f);
    b.m[13] = -7.0f;
    Math::Matrix4x4 out;
    for (auto _ : state) {
        // Marking the inputs each pass forces the product to be recomputed rather than hoisted out
        // of the loop.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        a.Multiply(b, out);
        benchmark::DoNotOptimize(out);
    }
    // One item is one 4x4 product.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Matrix4x4Multiply);

} // namespace
