#pragma once
// Shared helpers of the scene tests: a renderer that writes down the calls
// the scene makes (over a GL table that does nothing), the fixture of a
// scene graph drawing through it, a texture that only answers questions, a
// leaf that submits one sprite quad, and an OpenGL window for the tests
// that check pixels.
#include "Core_Allocation.h"
#include "Core_ObjectPtr.h"
#include "Engine_Node.h"
#include "Engine_SceneGraph.h"
#include "Internal_OGLRenderer.h"
#include "Renderer_ITexture.h"
#include "Renderer_RendererSettings.h"
#include "Renderer_ViewportParameters.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class RenderingApplication;
}

namespace SceneTest {

/// Installs the GL table that does nothing while it lives.
class NoOpGL {
public:
    NoOpGL();
    ~NoOpGL();
};

/// The OpenGL renderer without a window, 1280 x 720, that logs the calls
/// the scene makes as short texts ("DrawRange(0,5)", "World(15,0,0)",
/// "Blend(on)", "AlphaTest(off)", "DepthTest(on)", ...). State capture shows as "CaptureBlend". It keeps its
/// own viewport record, since no driver answers.
class RecordingRenderer : public Renderer::OGLRenderer {
public:
    RecordingRenderer();

    std::vector<std::string> log;

    /// The arrays of the last draw through indices: the indices it
    /// drew and, for the vertices up to the highest of them, the positions,
    /// texture coordinates and colours that were set (empty when not).
    struct DrawArrays {
        std::vector<uint32_t> indices;
        std::vector<float> positions;
        std::vector<float> texCoords;
        std::vector<float> colors;
    } lastDraw;

    /// Entries of the log that start with one of the prefixes, in order.
    std::vector<std::string> Filter(std::initializer_list<const char*> prefixes) const;
    /// Number of log entries starting with the prefix.
    int Count(const char* prefix) const;

    void SetTexture(int32_t unit, const Core::ObjectPtr& texture) override;
    void SetCurrentColor(const Math::Color& color) override;
    void SetVertexPointer(const float* positions) override;
    void SetColorPointer(const float* colors) override;
    void SetTexCoordPointer(int32_t unit, const float* coordinates) override;
    void SetIndexPointer32(const uint32_t* indices) override;
    void SetIndexPointer16(const uint16_t* indices) override;
    void SetPrimitiveType(int32_t type) override;
    void DrawRange(int32_t first, int32_t last) override;
    void Draw(int32_t count) override;
    void SetWorldMatrix(const Math::Matrix4x4& matrix) override;
    void SetViewMatrix(const Math::Matrix4x4& matrix) override;
    void SetProjectionMatrix(const Math::Matrix4x4& matrix) override;
    void SetTextureMatrix(int32_t unit, const Math::Matrix4x4& matrix) override;
    void SetViewport(const Renderer::ViewportParameters& viewport) override;
    Renderer::ViewportParameters GetViewport() override;
    void SetScissor(const Renderer::ScissorState& state) override;
    void SetAlphaBlending(const Renderer::AlphaBlendingState& state) override;
    void SetAlphaTesting(const Renderer::AlphaTestingState& state) override;
    void SetDepthBuffer(const Renderer::DepthBufferState& state) override;
    void ClearDepthBuffer(float depth) override;
    void ClearStencilBuffer(int32_t value) override;
    void GetAlphaBlending(Renderer::AlphaBlendingState& state) override;
    void SetMipmapping(bool on) override;
    /// Logged; a copy is pretended, kept from a save to the next restore.
    bool SaveColors(const Renderer::ViewportParameters& area) override;
    bool RestoreColors() override;
    void ClearBuffers(const Math::Color& color, float depth, int32_t stencil) override;
    void ClearColorBuffer(const Math::Color& color) override;

private:
    Renderer::ViewportParameters viewport_;
    bool colorsSaved_ = false;
    const float* positions_ = nullptr;
    const float* texCoords_ = nullptr;
    const float* colors_ = nullptr;
    const uint32_t* indices32_ = nullptr;
    const uint16_t* indices16_ = nullptr;
};

/// Makes a recording renderer, held by the returned reference, the
/// current renderer (states and techniques apply through it).
Core::ObjectPtr MakeCurrentRecordingRenderer();

/// The set-up most scene tests share: the GL table that does nothing, a
/// current recording renderer, and a scene graph that draws through it,
/// with its render queue. The graph has no viewport.
class SceneFixture : public ::testing::Test {
protected:
    NoOpGL gl;
    Core::ObjectPtr rendererRef = MakeCurrentRecordingRenderer();
    RecordingRenderer& renderer = *rendererRef.GetAs<RecordingRenderer>();
    Core::ObjectPtr graphRef{CORE_NEW Engine::SceneGraph(&renderer)};
    Engine::SceneGraph& graph = *graphRef.GetAs<Engine::SceneGraph>();
    Engine::RenderQueue& queue = graph.GetRenderQueue();
};

/// The same with one viewport, the current one.
class OneViewportSceneFixture : public SceneFixture {
protected:
    void SetUp() override
    {
        graph.SetViewportCount(1);
        graph.SetViewportIndex(0);
    }
};

/// A texture that only answers questions; the log shows its handle. It
/// has no mipmaps and an unknown level size unless given.
class FakeTexture : public Renderer::ITexture {
public:
    explicit FakeTexture(uint32_t handle) : handle_(handle) {}
    /// A mipmapped texture whose level 0 has that size.
    FakeTexture(uint32_t handle, int32_t levelWidth, int32_t levelHeight)
        : handle_(handle)
        , mipmaps_(true)
        , levelWidth_(levelWidth)
        , levelHeight_(levelHeight)
    {
    }
    int32_t GetWidth() const override { return 64; }
    int32_t GetHeight() const override { return 64; }
    int32_t GetFormat() const override { return 0; }
    int32_t GetType() const override { return 1; }
    uint32_t GetHandle() const override { return handle_; }
    void Reload() override {}
    void Unload() override {}
    bool HasMipmaps() const override { return mipmaps_; }
    Core::String GetFileName() const override { return Core::String("fake.png"); }
    int32_t GetLevelWidth() const override { return levelWidth_; }
    int32_t GetLevelHeight() const override { return levelHeight_; }
    bool IsOpaque() const override { return opaque_; }
    /// Makes the texture one without transparent texels.
    void SetOpaque(bool opaque) { opaque_ = opaque; }

private:
    uint32_t handle_;
    bool opaque_ = false;
    bool mipmaps_ = false;
    int32_t levelWidth_ = 0;
    int32_t levelHeight_ = 0;
};

/// A leaf that draws like a sprite: one sprite quad of width x height
/// around its parent's origin, with its colour and texture; a HUD leaf
/// submits a screen-space item.
class QuadLeaf : public Engine::Node {
public:
    QuadLeaf(float width, float height, const Math::Color& color);
    void Render() override;
    void RenderSubtree(const Math::Frustum& frustum) override;
    void RenderRecursive() override;

    float width;
    float height;
    Math::Color color;
    Core::ObjectPtr texture;
};

/// The translation of a matrix.
std::array<float, 3> TranslationOf(const Math::Matrix4x4& matrix);

/// A 1280 x 720 rendering application (window and OpenGL renderer) for the
/// tests that read pixels; unavailable without a display.
class GLWindow {
public:
    GLWindow();
    ~GLWindow();

    /// False when there is no display: the test should skip.
    bool IsOpen() const { return application_ != nullptr; }
    Renderer::IRenderer& GetRenderer() const;

    /// Reads the back buffer; Pixel then answers from that copy.
    void ReadBack();
    /// Red, green and blue at window pixel (x, y), y from the bottom.
    std::array<int, 3> Pixel(int x, int y) const;

    static constexpr int Width = 1280;
    static constexpr int Height = 720;

private:
    std::unique_ptr<Engine::RenderingApplication> application_;
    std::vector<uint8_t> pixels_;
};

/// A window and a scene graph of one viewport over it, for the tests that
/// draw frames and read their pixels; skipped without a display.
class GraphPixelTest : public ::testing::Test {
protected:
    GLWindow window;
    Core::ObjectPtr graphRef;
    Engine::SceneGraph* graph = nullptr;

    void SetUp() override
    {
        if (!window.IsOpen())
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        graphRef = CORE_NEW Engine::SceneGraph(&window.GetRenderer());
        graph = graphRef.GetAs<Engine::SceneGraph>();
        graph->SetViewportCount(1);
        graph->SetViewportIndex(0);
    }

    void TearDown() override { graphRef.Reset(); }
};

} // namespace SceneTest
