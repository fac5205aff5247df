// Seeded random scenes drawn into a real window (under Xvfb with the
// software renderer) by the fast route and by the reference route: every
// pixel the same. Sprites of opaque and translucent, mipmapped and plain
// textures at random scales (around their own size, far smaller, larger),
// turns, places, depths and opacities (some nearly or wholly transparent),
// covers of the viewport (some within a pixel of its edges, or just short of
// one), particles that add, meshes that write depth, lines, in random order,
// batched or not. Each scene is drawn for a few frames so that what the fast
// route keeps from one frame to the next is used, and between frames exactly
// one input changes: the camera's place, turn or projection, the viewport's
// rectangle, a layer's visibility, one item's texture, colour, place, depth
// or opacity, a mesh's vertex positions, colours or texture coordinates, one
// state of a mesh's pass (blend factors, scissor rectangle, colour mask,
// alpha test reference, texture environment), a particle's blending, the
// part of its texture a sprite shows along v or along u, or the order of two
// items at one depth. Each
// reference frame is drawn from a clean state, so that what a fast frame
// leaves behind shows. The window is resized between scenes and a cover
// fades while it is smaller, and every frame drawn while it is resized back
// and forth is one the reference route draws. A failure names the seed that
// makes the scene again.
#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Internal_RenderQueue.h"
#include "PAL_MessagePump.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_ColorMaskState.h"
#include "Renderer_CullingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_Effect.h"
#include "Renderer_EffectBuilders.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_GLStateFilter.h"
#include "Renderer_IRenderer.h"
#include "Renderer_Pass.h"
#include "Renderer_PassSummary.h"
#include "Renderer_PointState.h"
#include "Renderer_ScissorState.h"
#include "Renderer_StencilBufferState.h"
#include "Renderer_Technique.h"
#include "Renderer_TextureRegistry.h"
#include "Renderer_TextureUnit0State.h"
#include "ResizeAfterAnswer.h"
#include "SceneTestSupport.h"
#include "XWindowResize.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Route = Renderer::DrawRoute;

// Writes width x height RGBA pixels (top row first) as a 32-bit BMP with an
// alpha mask.
void WriteBmp(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> bytes;
    const auto u16 = [&](uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const uint32_t pixelBytes = static_cast<uint32_t>(width * height * 4);
    bytes.push_back('B');
    bytes.push_back('M');
    u32(14 + 108 + pixelBytes);
    u32(0);
    u32(14 + 108);
    u32(108);
    u32(static_cast<uint32_t>(width));
    u32(static_cast<uint32_t>(height));
    u16(1);
    u16(32);
    u32(3);
    u32(pixelBytes);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        u32(mask);
    u32(0x73524742u);
    for (int i = 0; i < 12; ++i)
        u32(0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            for (uint8_t channel : {p[2], p[1], p[0], p[3]})
                bytes.push_back(channel);
        }
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A checker of one-texel cells in two colours, so that every mipmap level
// differs from the one above it; translucent ones fade from opaque at the
// top to clear at the bottom.
std::vector<uint8_t> Checker(int size, uint32_t first, uint32_t second, bool translucent)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint32_t colour = (x + y) % 2 == 0 ? first : second;
            rgba.push_back(static_cast<uint8_t>(colour >> 16));
            rgba.push_back(static_cast<uint8_t>(colour >> 8));
            rgba.push_back(static_cast<uint8_t>(colour));
            rgba.push_back(translucent ? static_cast<uint8_t>(255 - y * 255 / (size - 1)) : 255);
        }
    }
    return rgba;
}

// The scenes' textures, their files in a fresh folder. Each comes with a
// twin of other colours and the same size and kind, which an item's texture
// may be swapped for.
struct SceneTextures {
    std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("zorvel-random-scenes-" + std::to_string(getpid()));
    std::vector<Core::ObjectPtr> opaque;
    std::vector<Core::ObjectPtr> mipmapped;
    std::vector<Core::ObjectPtr> all;

    SceneTextures()
    {
        std::filesystem::create_directories(folder);
        const struct {
            const char* name;
            int size;
            uint32_t first, second;
            bool translucent, mipmaps;
        } images[] = {
            {"opaque64.bmp", 64, 0xF0E020, 0x2040C0, false, true},
            {"opaque64twin.bmp", 64, 0x20C0A0, 0xE02040, false, true},
            {"opaque32.bmp", 32, 0xFFFFFF, 0x101010, false, true},
            {"opaque32twin.bmp", 32, 0x8080FF, 0x406000, false, true},
            {"plain16.bmp", 16, 0x40FF40, 0xA00060, false, false},
            {"plain16twin.bmp", 16, 0xFF4040, 0x0060A0, false, false},
            {"clear64.bmp", 64, 0xFF8040, 0x4080FF, true, true},
            {"clear64twin.bmp", 64, 0x40FF80, 0xFF40C0, true, true},
            {"clear16.bmp", 16, 0xFFFFFF, 0x808080, true, false},
            {"clear16twin.bmp", 16, 0xFFE000, 0x00A0FF, true, false},
        };
        for (const auto& image : images) {
            const std::filesystem::path path = folder / image.name;
            WriteBmp(path, image.size, image.size, Checker(image.size, image.first, image.second, image.translucent));
            Core::ObjectPtr texture = Renderer::LoadTexture(Core::String(path.c_str()), image.mipmaps);
            all.push_back(texture);
            if (!image.translucent)
                opaque.push_back(texture);
            if (image.mipmaps)
                mipmapped.push_back(texture);
        }
    }

    ~SceneTextures() { std::filesystem::remove_all(folder); }

    // The texture's twin (the texture itself when it is none of these).
    Core::ObjectPtr Twin(const Core::ObjectPtr& texture) const
    {
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].Get() == texture.Get())
                return all[i ^ 1];
        }
        return texture;
    }
};

// A unit quad mesh whose one group is drawn with the given blending, the
// whole texture stretched over it.
Core::ObjectPtr QuadMesh(bool blended)
{
    auto* mesh = CORE_NEW Engine::Mesh();
    for (const auto& [x, y] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
        mesh->AddVertex(Math::Vector3(x, y, 0.0f));
        mesh->AddTexCoord(x + 0.5f, 0.5f - y);
    }
    for (uint32_t index : {0u, 1u, 2u, 2u, 3u, 0u})
        mesh->AddIndex(index);
    mesh->AddGroup(Engine::MeshGroup{0, 5, -1, static_cast<uint8_t>(blended ? 1 : 0)});
    return Core::ObjectPtr(mesh);
}

// The colour effect, its pass writing depth.
Core::ObjectPtr DepthWritingColorEffect()
{
    Core::ObjectPtr effect = Renderer::CreateColorEffect();
    const Core::ObjectPtr technique = effect.GetAs<Renderer::Effect>()->GetTechnique(0);
    const Core::ObjectPtr pass = technique.GetAs<Renderer::Technique>()->GetPass(0);
    auto* depth = CORE_NEW Renderer::DepthBufferState();
    depth->test = true;
    depth->writes = true;
    pass.GetAs<Renderer::Pass>()->SetState(depth);
    return effect;
}

// The line effect drawing points nine pixels wide.
Core::ObjectPtr WidePointEffect()
{
    Core::ObjectPtr effect = Renderer::CreateLineEffect();
    const Core::ObjectPtr technique = effect.GetAs<Renderer::Effect>()->GetTechnique(0);
    const Core::ObjectPtr pass = technique.GetAs<Renderer::Technique>()->GetPass(0);
    auto* point = CORE_NEW Renderer::PointState();
    point->size = 9.0f;
    pass.GetAs<Renderer::Pass>()->SetState(point);
    return effect;
}

// Points along the edges of what the camera shows at depth 0, whose wide
// squares reach past the viewport.
const Math::Vector3 EdgePoints[8] = {Math::Vector3(-638.0f, 0.0f, 0.0f), Math::Vector3(638.0f, 100.0f, 0.0f),
                                     Math::Vector3(0.0f, 358.0f, 0.0f),  Math::Vector3(-200.0f, -358.0f, 0.0f),
                                     Math::Vector3(-637.0f, 357.0f, 0.0f), Math::Vector3(637.0f, -357.0f, 0.0f),
                                     Math::Vector3(300.0f, 356.0f, 0.0f), Math::Vector3(-636.0f, -100.0f, 0.0f)};

const Math::Vector3 LineVertices[4] = {Math::Vector3(-0.5f, -0.5f, 0.0f), Math::Vector3(0.5f, 0.5f, 0.0f),
                                      Math::Vector3(-0.5f, 0.5f, 0.0f), Math::Vector3(0.5f, -0.5f, 0.0f)};

// How far the camera stands from the plane of depth 0, where it shows 1280 x
// 720 units.
constexpr float CameraDistance = 869.117f;

// The layer of an item: its depth, a whole number from -2 to 2, plus 2.
int LayerOf(const Engine::RenderItem& item)
{
    return static_cast<int>(std::lround(item.worldTransform.m[14])) + 2;
}

// One scene: its items in the order they are submitted.
struct Scene {
    std::vector<Engine::RenderItem> items;
    bool batching = true;
    // The whole window, or a part of it.
    Renderer::ViewportParameters viewport{0, 0, 1280, 720, 0.0f, 1.0f};
    // Where the camera looks from, across the plane of the items, how far
    // it is turned about its axis (degrees) and its vertical field of view.
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    float cameraTurn = 0.0f;
    float fieldOfView = 45.0f;
    // The layers whose items are not submitted, one bit each.
    uint32_t hiddenLayers = 0;
    // The first cover's opacity may be changed from frame to frame.
    int fading = -1;
    // The items made as covers.
    std::vector<size_t> covers;

    bool Shows(const Engine::RenderItem& item) const { return (hiddenLayers >> LayerOf(item) & 1u) == 0; }
    bool IsCover(size_t index) const { return std::find(covers.begin(), covers.end(), index) != covers.end(); }
};

// The inputs of a frame that change one at a time.
enum class Change {
    Camera,
    Texture,
    Colour,
    Place,
    Depth,
    Opacity,
    Viewport,
    Layer,
    BlendFunction,
    TexCoords,
    Order,
    ParticleBlending,
    SheetPart,
    CameraTurn,
    Projection,
    MeshPositions,
    MeshColours,
    Scissor,
    ColourMask,
    AlphaReference,
    TextureEnvironment,
    SheetPartAlongU
};
constexpr int ChangeKinds = 22;

// The effect's copy whose pass blends by the factors (blend codes).
Core::ObjectPtr WithBlendFactors(const Core::ObjectPtr& effect, int source, int destination)
{
    Core::ObjectPtr copy(effect.GetAs<Renderer::Effect>()->Create());
    const Core::ObjectPtr technique = copy.GetAs<Renderer::Effect>()->GetTechnique(0);
    const Core::ObjectPtr pass = technique.GetAs<Renderer::Technique>()->GetPass(0);
    Renderer::Pass& first = *pass.GetAs<Renderer::Pass>();
    for (int32_t i = 0; i < first.GetStateCount(); ++i) {
        const Core::ObjectPtr state = first.GetState(static_cast<uint32_t>(i));
        if (auto* blending = dynamic_cast<Renderer::AlphaBlendingState*>(state.Get())) {
            blending->sourceFactor = source;
            blending->destinationFactor = destination;
        }
    }
    return copy;
}

// The blend factors of the effect's pass, or 0, 0 without blending.
std::pair<int, int> BlendFactorsOf(const Core::ObjectPtr& effect)
{
    const Core::ObjectPtr technique = effect.GetAs<Renderer::Effect>()->GetTechnique(0);
    const Core::ObjectPtr pass = technique.GetAs<Renderer::Technique>()->GetPass(0);
    const Renderer::Pass& first = *pass.GetAs<Renderer::Pass>();
    for (int32_t i = 0; i < first.GetStateCount(); ++i) {
        const Core::ObjectPtr state = first.GetState(static_cast<uint32_t>(i));
        if (const auto* blending = dynamic_cast<const Renderer::AlphaBlendingState*>(state.Get()))
            return {blending->sourceFactor, blending->destinationFactor};
    }
    return {0, 0};
}

// A copy of the quad mesh with the same corners and colours whose texture
// coordinates from vertex first on show the quarter at the corner of what
// they showed, turned half a turn, so that each of them changes: their
// count stays, and so do those before (as a text of the same length whose
// first letters stay shows other letters after them).
Core::ObjectPtr WithOtherTexCoords(const Core::ObjectPtr& mesh, int quarter, size_t first)
{
    const Engine::Mesh& original = *mesh.GetAs<Engine::Mesh>();
    auto* copy = CORE_NEW Engine::Mesh();
    const float u0 = static_cast<float>(quarter % 2) * 0.5f, v0 = static_cast<float>(quarter / 2) * 0.5f;
    for (size_t i = 0; i < original.GetVertexCount(); ++i) {
        copy->AddVertex(original.GetVertex(i));
        const Engine::TexCoord& at = original.GetTexCoord(i);
        if (i < first)
            copy->AddTexCoord(at.u, at.v);
        else
            copy->AddTexCoord(u0 + (1.0f - at.u) * 0.5f, v0 + (1.0f - at.v) * 0.5f);
        if (i < original.GetColorCount())
            copy->AddColor(original.GetColor(i));
    }
    for (size_t i = 0; i < original.GetIndexCount(); ++i)
        copy->AddIndex(original.GetIndex(i));
    copy->AddGroup(original.GetGroup(0));
    return Core::ObjectPtr(copy);
}

// The first pass of the effect.
Renderer::Pass& FirstPass(const Core::ObjectPtr& effect)
{
    const Core::ObjectPtr technique = effect.GetAs<Renderer::Effect>()->GetTechnique(0);
    return *technique.GetAs<Renderer::Technique>()->GetPass(0).GetAs<Renderer::Pass>();
}

// The state of that kind the effect's pass holds, or null.
template <class Kind>
Kind* PassState(const Core::ObjectPtr& effect)
{
    Renderer::Pass& pass = FirstPass(effect);
    for (int32_t i = 0; i < pass.GetStateCount(); ++i) {
        if (auto* state = dynamic_cast<Kind*>(pass.GetState(static_cast<uint32_t>(i)).Get()))
            return state;
    }
    return nullptr;
}

// A copy of the effect whose pass holds the state in place of its own of
// that kind (the copy restores it after drawing, as it does its others).
Core::ObjectPtr WithState(const Core::ObjectPtr& effect, Renderer::State* state)
{
    Core::ObjectPtr copy(effect.GetAs<Renderer::Effect>()->Create());
    FirstPass(copy).SetState(state);
    copy.GetAs<Renderer::Effect>()->GetTechnique(0).GetAs<Renderer::Technique>()->BuildSavedStates();
    return copy;
}

// A copy of the mesh with the same texture coordinates, indices and group
// whose vertices are moved by offsets (one per vertex, in the mesh's units)
// and coloured by colours (none when empty).
Core::ObjectPtr WithVertices(const Core::ObjectPtr& mesh, const std::vector<Math::Vector3>& offsets,
                             const std::vector<Math::Color>& colours)
{
    const Engine::Mesh& original = *mesh.GetAs<Engine::Mesh>();
    auto* copy = CORE_NEW Engine::Mesh();
    for (size_t i = 0; i < original.GetVertexCount(); ++i) {
        const Math::Vector3& at = original.GetVertex(i);
        copy->AddVertex(Math::Vector3(at.x + offsets[i].x, at.y + offsets[i].y, at.z + offsets[i].z));
        if (i < original.GetTexCoordCount())
            copy->AddTexCoord(original.GetTexCoord(i).u, original.GetTexCoord(i).v);
        if (!colours.empty())
            copy->AddColor(colours[i]);
    }
    for (size_t i = 0; i < original.GetIndexCount(); ++i)
        copy->AddIndex(original.GetIndex(i));
    copy->AddGroup(original.GetGroup(0));
    return Core::ObjectPtr(copy);
}

// The mesh's vertex colours (empty without).
std::vector<Math::Color> ColoursOf(const Engine::Mesh& mesh)
{
    std::vector<Math::Color> colours;
    for (size_t i = 0; i < mesh.GetColorCount(); ++i)
        colours.push_back(mesh.GetColor(i));
    return colours;
}

class SceneMaker {
public:
    SceneMaker(uint32_t seed, const SceneTextures& textures, Engine::RenderQueue& queue)
        : random_(seed), textures_(textures), queue_(queue)
    {
    }

    // A scene of random items. Over a backdrop the first item is a cover at
    // the back and the items a copy of the viewport does not hold
    // (particles, lines, points, meshes that write depth) lie in front, so
    // that the fast route copies what is drawn from the backdrop on.
    Scene Make(bool backdrop = false)
    {
        Scene scene;
        scene.batching = Chance(0.5);
        if (Chance(0.5)) {
            const int x = Between(0, 200), y = Between(0, 150);
            scene.viewport = Renderer::ViewportParameters{x, y, Between(800, 1280 - x), Between(400, 720 - y), 0.0f,
                                                          1.0f};
        }
        if (backdrop) {
            scene.fading = 0;
            scene.covers.push_back(0);
            scene.items.push_back(Backdrop());
        }
        const auto front = [backdrop](Engine::RenderItem item) {
            if (backdrop)
                item.worldTransform.m[14] = 2.0f;
            return item;
        };
        const int count = Between(4, 40);
        for (int i = 0; i < count; ++i) {
            const double kind = Uniform(0.0, 1.0);
            if (kind < 0.55)
                scene.items.push_back(Sprite());
            else if (kind < 0.63) {
                if (scene.fading < 0)
                    scene.fading = static_cast<int>(scene.items.size());
                scene.covers.push_back(scene.items.size());
                scene.items.push_back(Chance(0.6) ? Cover() : EdgeCover(scene.viewport, 0.0f));
                // Over a backdrop behind the lines, points and particles in
                // front, which would else come before it in draw order and
                // keep the copy from beginning at it.
                float& depth = scene.items.back().worldTransform.m[14];
                depth = backdrop ? std::min(depth, 1.0f) : depth;
            } else if (kind < 0.68)
                scene.items.push_back(front(Particle()));
            else if (kind < 0.73)
                scene.items.push_back(MeshQuad(!backdrop));
            else if (kind < 0.88)
                scene.items.push_back(TexturedMeshQuad());
            else if (kind < 0.94)
                scene.items.push_back(front(Lines()));
            else
                scene.items.push_back(front(Points()));
        }
        if (backdrop)
            AddStack(scene);
        return scene;
    }

    // A textured mesh quad, two sprites on it, one on the other, and a
    // particle on them, drawn after every item but those in front (the
    // covers lie behind them), where their order, the mesh's states and
    // the particle's blending show and the copy holds all before them (and
    // must not hold the particle). The mesh's pass holds a scissor
    // rectangle across it, a colour mask and an alpha test.
    void AddStack(Scene& scene)
    {
        Engine::RenderItem stack[4] = {TexturedMeshQuad(), Sprite(), Sprite(), Particle()};
        // The mesh unturned, larger than most, more opaque.
        const float size = static_cast<float>(Uniform(80.0, 240.0));
        stack[0].worldTransform.SetScale(size, size * static_cast<float>(Uniform(0.6, 1.4)), 1.0f);
        for (Engine::RenderItem& item : stack) {
            item.color.a = static_cast<float>(Uniform(&item == stack ? 0.5 : 0.3, 1.0));
            float* m = item.worldTransform.m;
            m[12] = stack[1].worldTransform.m[12] + static_cast<float>(Uniform(-8.0, 8.0));
            m[13] = stack[1].worldTransform.m[13] + static_cast<float>(Uniform(-8.0, 8.0));
            m[14] = 1.0f;
        }
        stack[0].effect = WithState(stack[0].effect, ScissorAcross(stack[0], scene.viewport));
        stack[0].effect = WithState(stack[0].effect, CORE_NEW Renderer::ColorMaskState());
        auto* test = CORE_NEW Renderer::AlphaTestingState();
        test->function = Renderer::PassSummary::CompareGreater;
        test->reference = static_cast<float>(Uniform(0.05, 0.4)) * stack[0].color.a;
        test->enabled = true;
        stack[0].effect = WithState(stack[0].effect, test);
        scene.items.insert(scene.items.end(), stack, stack + 4);
    }

    // A scissor rectangle whose edges lie around the middle of the item
    // (at depth 1, seen by the camera as it starts), a little inside or
    // outside its edges.
    Renderer::ScissorState* ScissorAcross(const Engine::RenderItem& item, const Renderer::ViewportParameters& viewport)
    {
        const float* m = item.worldTransform.m;
        const float pixelsX = static_cast<float>(viewport.width) / 1280.0f;
        const float pixelsY = static_cast<float>(viewport.height) / 720.0f;
        const float x = static_cast<float>(viewport.x) + (640.0f + m[12]) * pixelsX;
        const float y = static_cast<float>(viewport.y) + (360.0f + m[13]) * pixelsY;
        const float halfX = std::fabs(m[0]) / 2.0f * pixelsX, halfY = std::fabs(m[5]) / 2.0f * pixelsY;
        const float left = x - halfX * static_cast<float>(Uniform(0.2, 1.2));
        const float bottom = y - halfY * static_cast<float>(Uniform(0.2, 1.2));
        auto* scissor = CORE_NEW Renderer::ScissorState();
        scissor->x = static_cast<int>(left);
        scissor->y = static_cast<int>(bottom);
        scissor->width = static_cast<int>(x + halfX * static_cast<float>(Uniform(0.2, 1.2)) - left);
        scissor->height = static_cast<int>(y + halfY * static_cast<float>(Uniform(0.2, 1.2)) - bottom);
        scissor->enabled = true;
        return scissor;
    }

    // A scene over the whole window: a backdrop, and sprites.
    Scene Covered()
    {
        Scene scene;
        scene.covers.push_back(0);
        scene.items.push_back(Backdrop());
        for (int i = 0; i < 8; ++i)
            scene.items.push_back(Sprite());
        return scene;
    }

    // Changes that input of the scene alone; says what changed, "" (and
    // changes nothing) when the scene has no item with such an input.
    std::string Apply(Change change, Scene& scene)
    {
        const int target = TargetOf(change, scene);
        const bool ofTheScene = change == Change::Camera || change == Change::Viewport || change == Change::Layer
            || change == Change::CameraTurn || change == Change::Projection;
        if (target < 0 && !ofTheScene)
            return "";
        Engine::RenderItem* item = target < 0 ? nullptr : &scene.items[static_cast<size_t>(target)];
        const std::string which = "item " + std::to_string(target);
        switch (change) {
        case Change::Camera: {
            // An odd step: a checker drawn at its size shifted by two is the same.
            const float step = static_cast<float>((2 * Between(0, 3) + 1) * (Chance(0.5) ? 1 : -1));
            (Chance(0.5) ? scene.cameraX : scene.cameraY) += step;
            return "the camera moved";
        }
        case Change::Texture: item->texture = textures_.Twin(item->texture); return which + "'s texture swapped";
        case Change::Colour: {
            const float alpha = item->color.a;
            item->color = Colour(alpha);
            return which + "'s colour changed";
        }
        case Change::Place:
            item->worldTransform.m[12] += static_cast<float>(Uniform(-40.0, 40.0));
            item->worldTransform.m[13] += static_cast<float>(Uniform(-40.0, 40.0));
            return which + " moved";
        case Change::Depth: {
            const int layer = LayerOf(*item);
            item->worldTransform.m[14] = static_cast<float>((layer + Between(1, 4)) % 5 - 2);
            return which + "'s depth changed";
        }
        case Change::Opacity: {
            const float alpha = item->color.a;
            while (item->color.a == alpha)
                item->color.a = Opacity();
            return which + "'s opacity changed";
        }
        case Change::Viewport: return MoveViewport(scene.viewport);
        case Change::Layer: {
            const int layer = LayerOf(Pick(scene.items));
            scene.hiddenLayers ^= 1u << layer;
            return "layer " + std::to_string(layer) + " shown or hidden";
        }
        case Change::BlendFunction: {
            // The blend factors alone: blending stays on.
            const std::pair<int, int> factors[] = {{6, 7}, {6, 1}, {1, 7}, {4, 7}};
            const std::pair<int, int> was = BlendFactorsOf(item->effect);
            std::pair<int, int> now = was;
            while (now == was)
                now = Pick(std::vector<std::pair<int, int>>(std::begin(factors), std::end(factors)));
            item->effect = WithBlendFactors(item->effect, now.first, now.second);
            return which + "'s effect blends by " + std::to_string(now.first) + ", " + std::to_string(now.second);
        }
        case Change::TexCoords: {
            const int quarter = Between(0, 3);
            const int vertices = static_cast<int>(item->mesh.GetAs<Engine::Mesh>()->GetVertexCount());
            const int first = Between(1, vertices - 1);
            item->mesh = WithOtherTexCoords(item->mesh, quarter, static_cast<size_t>(first));
            return which + "'s mesh shows quarter " + std::to_string(quarter) + " of its texture, turned, from vertex "
                + std::to_string(first) + " on";
        }
        case Change::Order: {
            const int partner = Pick(OrderPartners(scene, *item));
            // Neither is a cover: the covers' places stay.
            std::swap(scene.items[static_cast<size_t>(target)], scene.items[static_cast<size_t>(partner)]);
            return which + " and item " + std::to_string(partner) + " at depth " + std::to_string(LayerOf(*item) - 2)
                + " swap their order";
        }
        case Change::ParticleBlending:
            item->blendDestination = item->blendDestination == 1 ? 7 : 1;
            return which + "'s blending changed";
        case Change::SheetPart:
        case Change::SheetPartAlongU: {
            // Another part of the sheet along one axis, scaled unlike the
            // other, at the sprite's size as it was: a sprite far smaller
            // than its texture along the other axis now shows a few texels
            // along this one, each over several pixels, so that only the
            // other axis minifies.
            Engine::TextureRect& rect = item->textureRect;
            const float* m = item->worldTransform.m;
            const auto* image = item->texture.GetAs<Renderer::ITexture>();
            const bool alongU = change == Change::SheetPartAlongU;
            float& scale = alongU ? rect.scaleU : rect.scaleV;
            float& offset = alongU ? rect.offsetU : rect.offsetV;
            const float units = alongU ? std::hypot(m[0], m[1]) : std::hypot(m[4], m[5]);
            const float texels = static_cast<float>(alongU ? image->GetLevelWidth() : image->GetLevelHeight());
            scale = units / (texels * static_cast<float>(Uniform(4.0, 8.0)));
            offset = static_cast<float>(Uniform(0.0, 1.0 - scale));
            return which + " shows a part of its texture " + std::to_string(rect.scaleU) + " by "
                + std::to_string(rect.scaleV) + " of it";
        }
        case Change::CameraTurn: {
            // A little (the backdrop still covers what the camera shows), or
            // half a turn.
            const float turn = Chance(0.3) ? 180.0f
                                           : static_cast<float>(Uniform(0.2, 0.8)) * (Chance(0.5) ? 1.0f : -1.0f);
            scene.cameraTurn += turn;
            return "the camera turned by " + std::to_string(turn) + " degrees";
        }
        case Change::Projection: {
            const float was = scene.fieldOfView;
            while (scene.fieldOfView == was)
                scene.fieldOfView = static_cast<float>(Uniform(44.0, 45.5));
            return "the camera's field of view became " + std::to_string(scene.fieldOfView) + " degrees";
        }
        case Change::MeshPositions: {
            // One corner moved, the count of vertices the same.
            const Engine::Mesh& mesh = *item->mesh.GetAs<Engine::Mesh>();
            std::vector<Math::Vector3> offsets(mesh.GetVertexCount(), Math::Vector3(0.0f, 0.0f, 0.0f));
            offsets[static_cast<size_t>(Between(0, static_cast<int>(offsets.size()) - 1))]
                = Math::Vector3(static_cast<float>(Uniform(-0.3, 0.3)), static_cast<float>(Uniform(-0.3, 0.3)), 0.0f);
            item->mesh = WithVertices(item->mesh, offsets, ColoursOf(mesh));
            return which + "'s mesh has a corner moved";
        }
        case Change::MeshColours: {
            const Engine::Mesh& mesh = *item->mesh.GetAs<Engine::Mesh>();
            std::vector<Math::Color> colours(mesh.GetVertexCount());
            for (Math::Color& colour : colours)
                colour = Colour(Chance(0.5) ? 1.0f : static_cast<float>(Uniform(0.3, 1.0)));
            item->mesh = WithVertices(
                item->mesh, std::vector<Math::Vector3>(mesh.GetVertexCount(), Math::Vector3(0.0f, 0.0f, 0.0f)),
                colours);
            return which + "'s mesh has new vertex colours";
        }
        case Change::Scissor: {
            // A few pixels along one axis.
            auto* scissor = CORE_NEW Renderer::ScissorState(*PassState<Renderer::ScissorState>(item->effect));
            (Chance(0.5) ? scissor->x : scissor->y) += Between(8, 40) * (Chance(0.5) ? 1 : -1);
            item->effect = WithState(item->effect, scissor);
            return which + "'s scissor rectangle moved to " + std::to_string(scissor->x) + ", "
                + std::to_string(scissor->y);
        }
        case Change::ColourMask: {
            auto* mask = CORE_NEW Renderer::ColorMaskState(*PassState<Renderer::ColorMaskState>(item->effect));
            const bool green = Chance(0.5);
            bool& channel = green ? mask->green : mask->blue;
            channel = !channel;
            item->effect = WithState(item->effect, mask);
            return which + "'s colour mask turns " + (green ? "green" : "blue") + (channel ? " on" : " off");
        }
        case Change::AlphaReference: {
            // Across the highest alpha of the item's fragments: the
            // colour's, which a texture's is multiplied by unless it
            // replaces it. At or above it every fragment is discarded,
            // below it some (a fading texture's from some row on) pass.
            auto* test = CORE_NEW Renderer::AlphaTestingState(*PassState<Renderer::AlphaTestingState>(item->effect));
            const auto* unit = PassState<Renderer::TextureUnit0State>(item->effect);
            const float highest = IsTextured(*item) && unit && unit->environmentMode == 0 ? 1.0f : item->color.a;
            test->reference = test->reference < highest
                ? std::min(1.0f, highest + static_cast<float>(Uniform(0.0, 0.3)))
                : highest * static_cast<float>(Uniform(0.05, 0.9));
            item->effect = WithState(item->effect, test);
            return which + "'s alpha test lets through alpha over " + std::to_string(test->reference);
        }
        case Change::TextureEnvironment: {
            auto* unit = CORE_NEW Renderer::TextureUnit0State(*PassState<Renderer::TextureUnit0State>(item->effect));
            const int was = unit->environmentMode;
            while (unit->environmentMode == was)
                unit->environmentMode = Between(0, 3);
            item->effect = WithState(item->effect, unit);
            return which + "'s texture environment became " + std::to_string(unit->environmentMode);
        }
        }
        return "";
    }

private:
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }
    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    template <typename T>
    const T& Pick(const std::vector<T>& list)
    {
        return list[static_cast<size_t>(Between(0, static_cast<int>(list.size()) - 1))];
    }

    // The item a change of that kind is made to, -1 without one (and for
    // the changes of the scene's own inputs): a mesh's own effect, vertices
    // and texture coordinates, a particle's blending, a sprite's other ones.
    // A mesh is changed where the copy of the viewport holds it: drawn
    // after the covers, before what lies in front.
    int TargetOf(Change change, const Scene& scene)
    {
        const auto copiedMesh = [](const Engine::RenderItem& item) {
            return IsOwnMeshQuad(item) && IsDrawnBlended(item) && item.worldTransform.m[14] < 2.0f;
        };
        switch (change) {
        case Change::Camera:
        case Change::Viewport:
        case Change::Layer:
        case Change::CameraTurn:
        case Change::Projection: return -1;
        case Change::BlendFunction: return Target(scene, copiedMesh);
        case Change::TexCoords:
            return Target(scene, [&](const Engine::RenderItem& item) { return copiedMesh(item) && IsTextured(item); });
        case Change::ParticleBlending:
            return Target(
                scene, [](const Engine::RenderItem& item) { return item.particle; }, true);
        // A sprite minified along the axis the new part does not change.
        case Change::SheetPart:
            return Target(scene, [](const Engine::RenderItem& item) {
                return item.spriteQuad && UnitsPerTexel(item, true) <= 0.5f;
            });
        case Change::SheetPartAlongU:
            return Target(scene, [](const Engine::RenderItem& item) {
                return item.spriteQuad && UnitsPerTexel(item, false) <= 0.5f;
            });
        case Change::Order:
            return Target(scene, [&](const Engine::RenderItem& item) {
                return item.spriteQuad && !scene.IsCover(static_cast<size_t>(&item - scene.items.data()))
                    && !OrderPartners(scene, item).empty();
            });
        case Change::MeshPositions:
        case Change::MeshColours: return Target(scene, copiedMesh);
        case Change::Scissor:
            return Target(scene, [&](const Engine::RenderItem& item) {
                const auto* scissor = copiedMesh(item) ? PassState<Renderer::ScissorState>(item.effect) : nullptr;
                return scissor && scissor->enabled;
            });
        case Change::ColourMask:
            return Target(scene, [&](const Engine::RenderItem& item) {
                return copiedMesh(item) && PassState<Renderer::ColorMaskState>(item.effect);
            });
        // Its fragments' alpha the colour's (times the texture's).
        case Change::AlphaReference:
            return Target(scene, [&](const Engine::RenderItem& item) {
                const auto* test = copiedMesh(item) ? PassState<Renderer::AlphaTestingState>(item.effect) : nullptr;
                return test && test->enabled && test->function == Renderer::PassSummary::CompareGreater
                    && item.mesh.GetAs<Engine::Mesh>()->GetColorCount() == 0;
            });
        case Change::TextureEnvironment:
            return Target(scene, [&](const Engine::RenderItem& item) { return copiedMesh(item) && IsTextured(item); });
        default: return Target(scene, [](const Engine::RenderItem& item) { return item.spriteQuad; });
        }
    }

    // Some of the states a mesh's pass may hold besides its effect's own,
    // each with values a change may vary: a scissor rectangle, a colour
    // mask, an alpha test against a reference (mostly where the mesh's
    // texture fades).
    Core::ObjectPtr WithSomeStates(Core::ObjectPtr effect, bool fading = false)
    {
        if (Chance(0.4)) {
            auto* scissor = CORE_NEW Renderer::ScissorState();
            scissor->width = Between(300, 1200);
            scissor->height = Between(200, 680);
            scissor->x = Between(0, 1280 - scissor->width);
            scissor->y = Between(0, 720 - scissor->height);
            scissor->enabled = true;
            effect = WithState(effect, scissor);
        }
        if (Chance(0.5)) {
            auto* mask = CORE_NEW Renderer::ColorMaskState();
            mask->green = Chance(0.8);
            mask->blue = Chance(0.8);
            effect = WithState(effect, mask);
        }
        if (Chance(fading ? 0.8 : 0.3)) {
            auto* test = CORE_NEW Renderer::AlphaTestingState();
            test->function = Renderer::PassSummary::CompareGreater;
            test->reference = static_cast<float>(Uniform(0.05, 0.7));
            test->enabled = true;
            effect = WithState(effect, test);
        }
        return effect;
    }

    // The scale of a sprite to its texture: around its own size, far
    // smaller, or anywhere from half to twice.
    float Scale()
    {
        const double band = Uniform(0.0, 1.0);
        if (band < 0.15)
            return 1.0f;
        if (band < 0.45)
            return static_cast<float>(Uniform(0.98, 1.02));
        if (band < 0.70)
            return static_cast<float>(Uniform(0.05, 0.5));
        return static_cast<float>(Uniform(0.5, 2.0));
    }

    float Degrees()
    {
        const double turn = Uniform(0.0, 1.0);
        if (turn < 0.7)
            return 0.0f;
        if (turn < 0.85)
            return 90.0f * static_cast<float>(Between(1, 3));
        return static_cast<float>(Uniform(0.0, 360.0));
    }

    // Opacities across the range, some nearly or wholly transparent.
    float Opacity()
    {
        const double band = Uniform(0.0, 1.0);
        if (band < 0.25)
            return 1.0f;
        if (band < 0.35)
            return 0.0f;
        if (band < 0.55)
            return static_cast<float>(Uniform(0.004, 0.05));
        return static_cast<float>(Uniform(0.05, 1.0));
    }

    Math::Color Colour(float alpha)
    {
        return Math::Color(static_cast<float>(Uniform(0.3, 1.0)), static_cast<float>(Uniform(0.3, 1.0)),
                           static_cast<float>(Uniform(0.3, 1.0)), alpha);
    }

    // Whole pixels or anywhere, at one of a few depths (items at one depth
    // keep their order).
    Math::Matrix4x4 Placed(float width, float height, float degrees)
    {
        const bool snapped = Chance(0.5);
        float x = static_cast<float>(Uniform(-700.0, 700.0));
        float y = static_cast<float>(Uniform(-400.0, 400.0));
        if (snapped) {
            x = std::floor(x) + (static_cast<int>(width) % 2 == 0 ? 0.0f : 0.5f);
            y = std::floor(y) + (static_cast<int>(height) % 2 == 0 ? 0.0f : 0.5f);
        }
        const float z = static_cast<float>(Between(-2, 2));
        Math::Matrix4x4 at, turn, scale, placed, world;
        at.SetTranslation(x, y, z);
        turn.SetRotationZ(degrees);
        scale.SetScale(width, height, 1.0f);
        at.Multiply(turn, placed);
        placed.Multiply(scale, world);
        return world;
    }

    Engine::RenderItem Sprite()
    {
        Engine::RenderItem item;
        item.spriteQuad = true;
        item.meshGroupIndex = 0;
        item.texture = Pick(textures_.all);
        if (Chance(0.2)) {
            item.textureRect.scaleU = 0.5f;
            item.textureRect.offsetU = Chance(0.5) ? 0.5f : 0.0f;
        }
        const auto* image = item.texture.GetAs<Renderer::ITexture>();
        const float scale = Scale();
        const float width = scale * static_cast<float>(image->GetLevelWidth()) * std::fabs(item.textureRect.scaleU);
        const float height = scale * static_cast<float>(image->GetLevelHeight());
        item.worldTransform = Placed(width, height, Degrees());
        item.color = Colour(Opacity());
        return item;
    }

    // An opaque sprite over the whole viewport, or nearly.
    Engine::RenderItem Cover()
    {
        Engine::RenderItem item;
        item.spriteQuad = true;
        item.meshGroupIndex = 0;
        item.texture = Pick(textures_.opaque);
        const float grow = static_cast<float>(Uniform(0.95, 1.3));
        Math::Matrix4x4 at, scale;
        at.SetTranslation(static_cast<float>(Uniform(-30.0, 30.0)), static_cast<float>(Uniform(-20.0, 20.0)),
                          static_cast<float>(Between(-2, 2)));
        scale.SetScale(1300.0f * grow, 740.0f * grow, 1.0f);
        at.Multiply(scale, item.worldTransform);
        item.color = Colour(Chance(0.8) ? 1.0f : static_cast<float>(Uniform(0.5, 1.0)));
        return item;
    }

    // An opaque sprite at the back, past the edges of what the camera shows
    // by more than its moves.
    Engine::RenderItem Backdrop()
    {
        Engine::RenderItem item = Cover();
        Math::Matrix4x4 at, scale;
        at.SetTranslation(static_cast<float>(Uniform(-3.0, 3.0)), static_cast<float>(Uniform(-3.0, 3.0)), -2.0f);
        scale.SetScale(1330.0f, 770.0f, 1.0f);
        at.Multiply(scale, item.worldTransform);
        item.color.a = 1.0f;
        return item;
    }

    // An opaque sprite at that depth over the viewport with each edge
    // within a pixel of the viewport's: past it or on it, or one edge short
    // of it, so that it is no cover.
    Engine::RenderItem EdgeCover(const Renderer::ViewportParameters& viewport, float depth)
    {
        Engine::RenderItem item = Cover();
        // Pixels past each edge (left, right, bottom, top): an edge on the
        // viewport's is short of the margin a cover is found by.
        double past[4];
        for (double& edge : past)
            edge = Chance(0.3) ? 0.0 : Uniform(0.02, 0.95);
        if (Chance(0.5))
            past[Between(0, 3)] = -Uniform(0.55, 0.95);
        // At depth 0 the camera shows 1280 x 720 units over the viewport,
        // farther away proportionally more.
        const double distance = (CameraDistance - depth) / CameraDistance;
        const double unitsX = 1280.0 / viewport.width * distance, unitsY = 720.0 / viewport.height * distance;
        Math::Matrix4x4 at, scale;
        at.SetTranslation(static_cast<float>((past[1] - past[0]) / 2.0 * unitsX),
                          static_cast<float>((past[3] - past[2]) / 2.0 * unitsY), depth);
        scale.SetScale(static_cast<float>((viewport.width + past[0] + past[1]) * unitsX),
                       static_cast<float>((viewport.height + past[2] + past[3]) * unitsY), 1.0f);
        at.Multiply(scale, item.worldTransform);
        item.color.a = 1.0f;
        return item;
    }

    // A quad of a mesh of its own drawn by an effect of its own.
    static bool IsOwnMeshQuad(const Engine::RenderItem& item)
    {
        return !item.spriteQuad && !item.particle && item.mesh && item.effect
            && item.primitiveType == Engine::RenderItem::Triangles;
    }

    // A mesh item drawn in depth order with the sprites (not before them
    // all, as opaque items are).
    static bool IsDrawnBlended(const Engine::RenderItem& item)
    {
        return item.mesh.GetAs<Engine::Mesh>()->GetGroup(0).blended != 0
            || item.effect.GetAs<Renderer::Effect>()->IsBlended();
    }

    // An item whose effect samples a texture of its own.
    static bool IsTextured(const Engine::RenderItem& item)
    {
        return item.effect && item.effect.GetAs<Renderer::Effect>()->GetTexture(1);
    }

    // The corners of the item's unit quad on the plane of the items.
    static std::array<float, 4> Bounds(const Engine::RenderItem& item)
    {
        const float* m = item.worldTransform.m;
        const float halfX = (std::fabs(m[0]) + std::fabs(m[4])) / 2.0f;
        const float halfY = (std::fabs(m[1]) + std::fabs(m[5])) / 2.0f;
        return {m[12] - halfX, m[13] - halfY, m[12] + halfX, m[13] + halfY};
    }

    // Whether the item is not far smaller than its texture and not nearly
    // clear.
    static bool Seen(const Engine::RenderItem& item)
    {
        const float* m = item.worldTransform.m;
        return std::hypot(m[0], m[1]) >= 12.0f && std::hypot(m[4], m[5]) >= 12.0f && item.color.a > 0.2f;
    }

    // The units of the sprite's width (height) per texel of its texture
    // drawn along u (v); infinite without a mipmapped texture, where
    // minifying shows no other level.
    static float UnitsPerTexel(const Engine::RenderItem& item, bool alongU)
    {
        const auto* image = item.texture.GetAs<Renderer::ITexture>();
        if (!image || !image->HasMipmaps())
            return std::numeric_limits<float>::infinity();
        const float* m = item.worldTransform.m;
        return alongU ? std::hypot(m[0], m[1])
                / (std::fabs(item.textureRect.scaleU) * static_cast<float>(image->GetLevelWidth()))
                      : std::hypot(m[4], m[5])
                / (std::fabs(item.textureRect.scaleV) * static_cast<float>(image->GetLevelHeight()));
    }

    // The other sprites seen at the item's depth that overlap it, but the
    // covers (which hide what is drawn before them): the order of the item
    // and any of them shows.
    static std::vector<int> OrderPartners(const Scene& scene, const Engine::RenderItem& item)
    {
        const std::array<float, 4> at = Bounds(item);
        std::vector<int> overlapping;
        for (size_t i = 0; i < scene.items.size(); ++i) {
            const Engine::RenderItem& other = scene.items[i];
            const std::array<float, 4> bounds = Bounds(other);
            const bool overlaps = bounds[0] < at[2] && at[0] < bounds[2] && bounds[1] < at[3] && at[1] < bounds[3];
            if (&other != &item && overlaps && other.spriteQuad && scene.Shows(other) && Seen(other)
                && LayerOf(other) == LayerOf(item) && !scene.IsCover(i))
                overlapping.push_back(static_cast<int>(i));
        }
        return overlapping;
    }

    // An item of the kind a change is likely to show on: one seen drawn
    // over the nearest cover, where the fast route's copy begins (the
    // first of them in draw order when asked for); -1 without one.
    template <class Kind>
    int Target(const Scene& scene, Kind kind, bool first = false)
    {
        // The last cover drawn: the nearest, the last submitted of those.
        std::pair<float, size_t> nearestCover{-10.0f, 0};
        for (size_t cover : scene.covers) {
            if (scene.Shows(scene.items[cover]))
                nearestCover = std::max(nearestCover, std::pair{scene.items[cover].worldTransform.m[14], cover});
        }
        std::vector<int> over;
        for (size_t i = 0; i < scene.items.size(); ++i) {
            const Engine::RenderItem& item = scene.items[i];
            if (kind(item) && scene.Shows(item) && Seen(item)
                && std::pair{item.worldTransform.m[14], i} > nearestCover)
                over.push_back(static_cast<int>(i));
        }
        const auto drawnBefore = [&](int a, int b) {
            return std::pair{scene.items[static_cast<size_t>(a)].worldTransform.m[14], a}
                < std::pair{scene.items[static_cast<size_t>(b)].worldTransform.m[14], b};
        };
        if (first && !over.empty())
            return *std::min_element(over.begin(), over.end(), drawnBefore);
        return over.empty() ? -1 : Pick(over);
    }

    // The viewport moved at its size, partly out of the window when it
    // fills the window.
    std::string MoveViewport(Renderer::ViewportParameters& viewport)
    {
        const int x = viewport.x, y = viewport.y;
        const int roomX = 1280 - viewport.width, roomY = 720 - viewport.height;
        while (viewport.x == x && viewport.y == y) {
            viewport.x = roomX > 0 ? Between(0, roomX) : Between(-40, 40);
            viewport.y = roomY > 0 ? Between(0, roomY) : Between(-40, 40);
        }
        return "the viewport moved to " + std::to_string(viewport.x) + ", " + std::to_string(viewport.y);
    }

    // A particle quad that adds its colour, or blends as sprites do.
    Engine::RenderItem Particle()
    {
        Engine::RenderItem item = Sprite();
        item.spriteQuad = false;
        item.particle = true;
        item.mesh = queue_.GetQuadMesh();
        item.blendDestination = Chance(0.5) ? 1 : 7;
        return item;
    }

    // A quad of a mesh of its own, drawn by the colour effect, some writing
    // depth.
    Engine::RenderItem MeshQuad(bool mayWriteDepth)
    {
        Engine::RenderItem item;
        item.mesh = QuadMesh(Chance(0.5));
        item.meshGroupIndex = 0;
        item.effect = WithSomeStates(Chance(0.5) && mayWriteDepth ? DepthWritingColorEffect()
                                                                  : Renderer::CreateColorEffect());
        item.worldTransform
            = Placed(static_cast<float>(Uniform(20.0, 600.0)), static_cast<float>(Uniform(20.0, 400.0)), Degrees());
        item.color = Colour(Chance(0.5) ? 1.0f : Opacity());
        return item;
    }

    // A quad of a mesh of its own drawn by an effect that samples its
    // texture nearest and clamped, a texture the sprites draw too.
    Engine::RenderItem TexturedMeshQuad()
    {
        Engine::RenderItem item;
        item.mesh = QuadMesh(true);
        item.meshGroupIndex = 0;
        item.effect = Chance(0.5) ? Renderer::CreateTileMapEffect() : Renderer::CreateTextClampEffect();
        const Core::ObjectPtr& texture = Pick(Chance(0.8) ? textures_.mipmapped : textures_.all);
        item.effect.GetAs<Renderer::Effect>()->SetTexture(1, texture);
        const auto* image = texture.GetAs<Renderer::ITexture>();
        item.effect = WithSomeStates(item.effect, !image->IsOpaque());
        // Mostly far smaller than the texture: nearest sampling of a level
        // below 0 shows only there.
        const float scale = Chance(0.7) ? static_cast<float>(Uniform(0.1, 0.6)) : Scale();
        item.worldTransform = Placed(scale * static_cast<float>(image->GetLevelWidth()),
                                     scale * static_cast<float>(image->GetLevelHeight()), Degrees());
        item.color = Colour(Opacity());
        return item;
    }

    Engine::RenderItem Lines()
    {
        Engine::RenderItem item;
        item.primitiveType = Engine::RenderItem::Lines;
        item.vertices = LineVertices;
        item.vertexCount = 4;
        item.worldTransform
            = Placed(static_cast<float>(Uniform(20.0, 1400.0)), static_cast<float>(Uniform(20.0, 800.0)), Degrees());
        item.color = Colour(Opacity());
        return item;
    }

    Engine::RenderItem Points()
    {
        Engine::RenderItem item;
        item.primitiveType = Engine::RenderItem::Points;
        item.vertices = EdgePoints;
        item.vertexCount = 8;
        item.effect = WidePointEffect();
        item.worldTransform.SetTranslation(static_cast<float>(Uniform(-4.0, 4.0)), static_cast<float>(Uniform(-4.0, 4.0)),
                                           static_cast<float>(Between(-2, 2)));
        item.color = Colour(Chance(0.5) ? 1.0f : Opacity());
        return item;
    }

    std::mt19937 random_;
    const SceneTextures& textures_;
    Engine::RenderQueue& queue_;
};

// The pixels of the window's visible part, bottom row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

class RandomScenes : public SceneTest::GraphPixelTest {
protected:
    void TearDown() override
    {
        if (window.IsOpen())
            window.GetRenderer().SetDrawRoute(Route::Fast);
        GraphPixelTest::TearDown();
    }

    Renderer::IRenderer& renderer() { return window.GetRenderer(); }

    // One frame of the scene by the route, read back: the window's visible
    // part, or the given size from its corner, what lies outside the
    // drawable black.
    Picture Draw(const Scene& scene, Route route, int readWidth = 0, int readHeight = 0)
    {
        Renderer::IRenderer& r = renderer();
        r.SetDrawRoute(route);
        Math::Matrix4x4 projection;
        projection.SetPerspective(scene.fieldOfView, 1280.0f / 720.0f, 1.0f, 10000.0f);
        Math::Matrix4x4 away, turn, view;
        away.SetTranslation(-scene.cameraX, -scene.cameraY, -CameraDistance);
        turn.SetRotationZ(scene.cameraTurn);
        away.Multiply(turn, view);
        r.SetProjectionMatrix(projection);
        r.SetViewMatrix(view);
        r.SetViewport(Renderer::ViewportParameters{0, 0, SceneTest::GLWindow::Width, SceneTest::GLWindow::Height,
                                                   0.0f, 1.0f});
        r.ClearBuffers(Math::Color(0.1f, 0.0f, 0.15f, 1.0f), 1.0f, 0);
        r.SetViewport(scene.viewport);
        Engine::RenderQueue& queue = graph->GetRenderQueue();
        queue.SetBatching(scene.batching);
        for (const Engine::RenderItem& item : scene.items) {
            if (scene.Shows(item))
                queue.Submit(item);
        }
        queue.DrawAll();
        queue.Clear();
        // The size the window has, whether or not the engine has heard of it.
        Picture picture;
        SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &picture.width, &picture.height);
        picture.width = readWidth > 0 ? readWidth : std::min(picture.width, SceneTest::GLWindow::Width);
        picture.height = readHeight > 0 ? readHeight : std::min(picture.height, SceneTest::GLWindow::Height);
        picture.rgb.assign(static_cast<size_t>(picture.width) * picture.height * 3, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
        r.Present();
        return picture;
    }

    // A hash of the picture's pixels.
    static uint64_t Fingerprint(const Picture& picture)
    {
        uint64_t hash = 14695981039346656037ull;
        for (uint8_t channel : picture.rgb)
            hash = (hash ^ channel) * 1099511628211ull;
        return hash;
    }

    // "" when the pictures are the same, else how many pixels differ and
    // the first of them.
    static std::string Difference(const Picture& fast, const Picture& reference)
    {
        if (fast.width != reference.width || fast.height != reference.height)
            return "pictures of different sizes";
        size_t differing = 0;
        std::string first;
        for (size_t pixel = 0; pixel * 3 < fast.rgb.size(); ++pixel) {
            bool same = true;
            for (size_t c = 0; c < 3; ++c)
                same = same && fast.rgb[pixel * 3 + c] == reference.rgb[pixel * 3 + c];
            if (same)
                continue;
            if (differing++ == 0) {
                const size_t at = pixel * 3;
                first = " (first at x " + std::to_string(pixel % fast.width) + ", y "
                    + std::to_string(pixel / fast.width) + ": " + std::to_string(fast.rgb[at]) + ","
                    + std::to_string(fast.rgb[at + 1]) + "," + std::to_string(fast.rgb[at + 2]) + " instead of "
                    + std::to_string(reference.rgb[at]) + "," + std::to_string(reference.rgb[at + 1]) + ","
                    + std::to_string(reference.rgb[at + 2]) + ")";
            }
        }
        return differing == 0 ? "" : std::to_string(differing) + " pixels differ" + first;
    }

    // The state's frame by the reference route from a clean state: the
    // window's framebuffer bound for drawing and reading, the renderer's
    // states and OpenGL's as a new context has them, drawn twice and the
    // second read. What a fast frame leaves behind then shows as a
    // difference instead of changing the reference frame alike.
    Picture DrawReference(const Scene& scene)
    {
        Renderer::IRenderer& r = renderer();
        const Renderer::GLFunctions& gl = Renderer::GetDriverGLFunctions();
        if (gl.BindFramebuffer)
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        Renderer::ForgetFilteredState();
        r.SetMipmapping(true);
        r.SetTexture(0, Core::ObjectPtr());
        r.SetColorMask(Renderer::ColorMaskState());
        r.SetScissor(Renderer::ScissorState());
        r.SetAlphaBlending(Renderer::AlphaBlendingState());
        r.SetAlphaTesting(Renderer::AlphaTestingState());
        r.SetDepthBuffer(Renderer::DepthBufferState());
        r.SetStencilBuffer(Renderer::StencilBufferState());
        r.SetCulling(Renderer::CullingState());
        r.SetTextureUnit0(Renderer::TextureUnit0State());
        r.SetCurrentColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
        Draw(scene, Route::Reference);
        return Draw(scene, Route::Reference);
    }

    // Each state's frames by the fast route (the later ones may reuse what
    // the earlier kept), then each state's frame by the reference route; ""
    // when every fast frame equals its state's reference frame.
    std::string CompareRoutes(const std::vector<Scene>& states, int framesPerState)
    {
        std::vector<Picture> fast;
        for (const Scene& state : states) {
            for (int frame = 0; frame < framesPerState; ++frame)
                fast.push_back(Draw(state, Route::Fast));
        }
        for (size_t state = 0; state < states.size(); ++state) {
            const Picture reference = DrawReference(states[state]);
            for (int frame = 0; frame < framesPerState; ++frame) {
                const size_t at = state * static_cast<size_t>(framesPerState) + static_cast<size_t>(frame);
                const std::string difference = Difference(fast[at], reference);
                if (!difference.empty())
                    return "fast frame " + std::to_string(at + 1) + ": " + difference;
            }
        }
        return "";
    }

    // The scene as its first cover fades in over three frames.
    static std::vector<Scene> Fading(const Scene& scene)
    {
        std::vector<Scene> states(3, scene);
        for (size_t frame = 0; frame < states.size(); ++frame)
            states[frame].items[static_cast<size_t>(scene.fading)].color.a = 0.5f + 0.1f * static_cast<float>(frame);
        return states;
    }

    // Asks for the window's client size and lets the size-change message
    // reach the engine through the message pump; false when the engine
    // never had the size.
    bool Resize(int width, int height)
    {
        SDL_Window* handle = SDL_GL_GetCurrentWindow();
        if (handle == nullptr)
            return false;
        SDL_SetWindowSize(handle, width, height);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            PAL::PumpMessages();
            int drawnWidth = 0, drawnHeight = 0;
            renderer().GetDrawableSize(drawnWidth, drawnHeight);
            if (drawnWidth == width && drawnHeight == height)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};

constexpr uint32_t FirstSeed = 20261217;
constexpr int SceneCount = 32;

TEST_F(RandomScenes, EachSceneIsDrawnByTheFastRouteAsByTheReferenceRouteAsItsInputsChangeOneByOne)
{
    const SceneTextures textures;
    // The kinds of change, the one made longest ago first.
    std::vector<Change> turns;
    for (int kind = 0; kind < ChangeKinds; ++kind)
        turns.push_back(static_cast<Change>(kind));
    for (int i = 0; i < SceneCount; ++i) {
        const uint32_t seed = FirstSeed + static_cast<uint32_t>(i);
        SceneMaker maker(seed, textures, graph->GetRenderQueue());
        // Every other scene lies over a backdrop, where the fast route's copy
        // begins; its inputs change one by one, each kind in turn (a kind the
        // scene has no item for waits for the next scene).
        const bool backdrop = i % 2 == 1;
        std::vector<Scene> states{maker.Make(backdrop)};
        std::string changes;
        for (int c = 0; backdrop && c < 4; ++c) {
            states.push_back(states.back());
            for (size_t turn = 0; turn < turns.size(); ++turn) {
                const std::string change = maker.Apply(turns[turn], states.back());
                if (change.empty())
                    continue;
                changes += ", then " + change;
                turns.push_back(turns[turn]);
                turns.erase(turns.begin() + static_cast<std::ptrdiff_t>(turn));
                break;
            }
        }
        // The frames after the first may put back the copy the one before
        // made.
        const std::string difference = CompareRoutes(states, backdrop ? 2 : 3);
        EXPECT_EQ(difference, "") << "scene of seed " << seed << changes;
        if (!difference.empty())
            break;
    }
}

TEST_F(RandomScenes, ScenesDrawnAfterTheWindowIsResizedAreTheSameByBothRoutes)
{
    const SceneTextures textures;
    // The window smaller (a cover fading while it is), then back to its
    // size; a scene of its own at each step, or the last one again.
    const struct {
        int width, height;
        bool newScene, fade;
    } steps[] = {
        {1280, 720, true, false}, {960, 540, false, false}, {960, 540, true, true}, {1280, 720, false, false},
        {1280, 720, true, false}, {640, 700, true, true},   {1280, 720, false, true}, {1100, 400, false, false},
        {1280, 720, true, false},
    };
    for (uint32_t round = 0; round < 2; ++round) {
        const uint32_t seed = FirstSeed + 1000 + round;
        SceneMaker maker(seed, textures, graph->GetRenderQueue());
        Scene scene = maker.Make();
        for (const auto& step : steps) {
            ASSERT_TRUE(Resize(step.width, step.height)) << "the window's size change never reached the engine";
            if (step.newScene)
                scene = maker.Make();
            const std::string difference
                = step.fade && scene.fading >= 0 ? CompareRoutes(Fading(scene), 1) : CompareRoutes({scene}, 3);
            EXPECT_EQ(difference, "") << "scenes of seed " << seed << ", window " << step.width << " x "
                                      << step.height;
            if (!difference.empty())
                return;
        }
    }
}

TEST_F(RandomScenes, AFastFrameDrawnBeforeTheEngineHearsOfAResizeIsTheReferenceFrame)
{
    const SceneTextures textures;
    ASSERT_TRUE(Resize(960, 540)) << "the window's size change never reached the engine";
    // The viewport is the larger window's: the copy made in the smaller one
    // holds only what that one showed.
    const Scene scene = SceneMaker(FirstSeed + 2000, textures, graph->GetRenderQueue()).Covered();
    Draw(scene, Route::Fast);
    Draw(scene, Route::Fast);
    // The window grows; its event waits in the queue while a frame is drawn.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 1280, 720);
    EXPECT_EQ(CompareRoutes({scene}, 1), "");
    PAL::PumpMessages();
}

TEST_F(RandomScenes, AFrameInWhoseCourseTheWindowsBuffersAreMadeAnewPutsBackNoCopyOfTheOldSize)
{
    const SceneTextures textures;
    const Scene scene = SceneMaker(FirstSeed + 4000, textures, graph->GetRenderQueue()).Covered();
    ASSERT_TRUE(Resize(1280, 720)) << "the window's size change never reached the engine";
    Draw(scene, Route::Reference);
    const Picture reference
        = Draw(scene, Route::Reference, SceneTest::GLWindow::Width, SceneTest::GLWindow::Height);
    // A copy made at the smaller size, then a frame in which the window
    // grows right after the renderer has asked for its size: the driver
    // makes the larger buffers before the copy would be put back.
    ASSERT_TRUE(Resize(960, 540)) << "the window's size change never reached the engine";
    const ResizingTable resizing;
    Draw(scene, Route::Fast);
    Draw(scene, Route::Fast);
    ArmedResize().width = 1280;
    ArmedResize().height = 720;
    ArmedResize().armed = true;
    const Picture picture = Draw(scene, Route::Fast, SceneTest::GLWindow::Width, SceneTest::GLWindow::Height);
    PAL::PumpMessages();
    ASSERT_FALSE(ArmedResize().armed) << "the frame never asked for the window's size";
    EXPECT_EQ(Difference(picture, reference), "") << "the frame is not the larger window's";
}

TEST_F(RandomScenes, EveryFrameDrawnWhileTheWindowIsResizedIsAFrameTheReferenceRouteDraws)
{
    const SceneTextures textures;
    const Scene scene = SceneMaker(FirstSeed + 3000, textures, graph->GetRenderQueue()).Covered();
    // The reference route's picture at each size, read as every frame is:
    // the window's largest size, what lies outside the drawable left black.
    const struct {
        int width, height;
    } sizes[] = {{960, 540}, {1280, 720}};
    std::vector<uint64_t> referencePictures;
    for (const auto& size : sizes) {
        ASSERT_TRUE(Resize(size.width, size.height)) << "the window's size change never reached the engine";
        Draw(scene, Route::Reference);
        referencePictures.push_back(
            Fingerprint(Draw(scene, Route::Reference, SceneTest::GLWindow::Width, SceneTest::GLWindow::Height)));
    }
    // Round trips between the sizes, every other one made by the game
    // through SDL, the rest as a window manager makes them: the X server
    // resizes the window, and SDL hears of it from the event it sends. Each
    // frame of the game's loop draws by the fast route, then handles the
    // messages that arrived: the first frame at a new size is drawn before
    // the engine hears of it.
    // Thirty round trips, or as many as ZORVEL_RESIZE_ROUND_TRIPS asks for
    // (the long run's: over 10,000 frames).
    const char* asked = std::getenv("ZORVEL_RESIZE_ROUND_TRIPS");
    const int roundTrips = asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : 30;
    constexpr int FramesPerSize = 6;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    int frames = 0, stale = 0;
    for (int trip = 0; trip < roundTrips; ++trip) {
        for (const auto& size : sizes) {
            if (trip % 2 == 0)
                SDL_SetWindowSize(window, size.width, size.height);
            else if (!ResizeThroughXServer(window, size.width, size.height))
                GTEST_SKIP() << "the window is not on X";
            for (int frame = 0; frame < FramesPerSize; ++frame) {
                const uint64_t picture = Fingerprint(
                    Draw(scene, Route::Fast, SceneTest::GLWindow::Width, SceneTest::GLWindow::Height));
                PAL::PumpMessages();
                ++frames;
                if (std::find(referencePictures.begin(), referencePictures.end(), picture) == referencePictures.end())
                    ++stale;
            }
        }
    }
    EXPECT_EQ(stale, 0) << stale << " of " << frames << " fast frames show a picture the reference route never drew";
}

} // namespace
