/*
 * Implements the scene tests' helpers. RecordingRenderer overrides the renderer calls a scene
 * makes: each override appends a short text to log and then forwards to OGLRenderer, which runs
 * over the GL table NoOpGL installs. It also keeps the array pointers it is handed, so DrawRange
 * can copy into lastDraw what an indexed draw reads. MakeCurrentRecordingRenderer makes one the
 * current renderer, QuadLeaf submits a sprite item to the global queue, and GLWindow opens a real
 * application and reads back its pixels when a display exists.
 */
#include "SceneTestSupport.h"

#include "Engine_ApplicationSettings.h"
#include "Engine_RenderingApplication.h"
#include "Internal_RenderItem.h"
#include "Internal_RenderQueue.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ScissorState.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace SceneTest {

namespace {

std::string Number(float value)
{
    std::ostringstream text;
    // Default stream formatting of six significant digits, so 15.0f logs as 15 and 0.5f as 0.5.
    text << value;
    return text.str();
}

// Only whether the pointer is set, so the log texts never depend on addresses.
std::string Pointer(const void* address) { return address ? "set" : "null"; }

} // namespace

// The no-op table stays in place until the destructor restores the default one, so a NoOpGL must
// outlive the GL calls made while it lives.
NoOpGL::NoOpGL() { Renderer::InstallGLFunctions(Renderer::MakeNoOpGLFunctions()); }

NoOpGL::~NoOpGL() { Renderer::RestoreDefaultGLFunctions(); }

RecordingRenderer::RecordingRenderer()
    : Renderer::OGLRenderer(Renderer::RendererSettings())
    , viewport_{0, 0, 1280, 720, 0.0f, 1.0f}
{
    // The base is built with default settings, which are then replaced by 1280 x 720. viewport_
    // already starts at that full area with depth range 0 to 1, because GetViewport answers from
    // it.
    Renderer::RendererSettings settings;
    settings.width = 1280;
    settings.height = 720;
    SetSettings(settings);
}

std::vector<std::string> RecordingRenderer::Filter(std::initializer_list<const char*> prefixes) const
{
    std::vector<std::string> result;
    for (const std::string& entry : log) {
        for (const char* prefix : prefixes) {
            // rfind from position 0 can match only at the start, so this is a prefix test. The
            // break keeps an entry from being added twice when several prefixes match.
            if (entry.rfind(prefix, 0) == 0) {
                result.push_back(entry);
                break;
            }
        }
    }
    return result;
}

int RecordingRenderer::Count(const char* prefix) const
{
    return static_cast<int>(Filter({prefix}).size());
}

void RecordingRenderer::SetTexture(int32_t unit, const Core::ObjectPtr& texture)
{
    const auto* t = dynamic_cast<const Renderer::ITexture*>(texture.Get());
    // The log shows the texture's handle, or - when the reference is empty or is not an ITexture.
    log.push_back("SetTexture(" + std::to_string(unit) + "," + (t ? std::to_string(t->GetHandle()) : "-") + ")");
    OGLRenderer::SetTexture(unit, texture);
}

void RecordingRenderer::SetCurrentColor(const Math::Color& color)
{
    log.push_back("Colour(" + Number(color.r) + "," + Number(color.g) + "," + Number(color.b) + ","
                  + Number(color.a) + ")");
    OGLRenderer::SetCurrentColor(color);
}

void RecordingRenderer::SetVertexPointer(const float* positions)
{
    log.push_back("Vertices(" + Pointer(positions) + ")");
    positions_ = positions;
    OGLRenderer::SetVertexPointer(positions);
}

void RecordingRenderer::SetColorPointer(const float* colors)
{
    log.push_back("Colours(" + Pointer(colors) + ")");
    colors_ = colors;
    OGLRenderer::SetColorPointer(colors);
}

void RecordingRenderer::SetTexCoordPointer(int32_t unit, const float* coordinates)
{
    log.push_back("TexCoords(" + std::to_string(unit) + "," + Pointer(coordinates) + ")");
    texCoords_ = coordinates;
    OGLRenderer::SetTexCoordPointer(unit, coordinates);
}

void RecordingRenderer::SetIndexPointer32(const uint32_t* indices)
{
    log.push_back("Indices32(" + Pointer(indices) + ")");
    indices32_ = indices;
    // Only one index pointer is kept at a time, so DrawRange reads the kind that was set last.
    indices16_ = nullptr;
    OGLRenderer::SetIndexPointer32(indices);
}

void RecordingRenderer::SetIndexPointer16(const uint16_t* indices)
{
    log.push_back("Indices16(" + Pointer(indices) + ")");
    indices32_ = nullptr;
    indices16_ = indices;
    OGLRenderer::SetIndexPointer16(indices);
}

void RecordingRenderer::SetPrimitiveType(int32_t type)
{
    log.push_back("Primitive(" + std::to_string(type) + ")");
    OGLRenderer::SetPrimitiveType(type);
}

void RecordingRenderer::DrawRange(int32_t first, int32_t last)
{
    log.push_back("DrawRange(" + std::to_string(first) + "," + std::to_string(last) + ")");
    // Copies only when indices and positions are set and the range is valid. Otherwise lastDraw
    // keeps the previous draw.
    if ((indices32_ || indices16_) && positions_ && first >= 0 && last >= first) {
        if (indices32_)
            lastDraw.indices.assign(indices32_ + first, indices32_ + last + 1);
        else
            lastDraw.indices.assign(indices16_ + first, indices16_ + last + 1);
        // last >= first leaves at least one index for max_element. The vertex count is the highest
        // index plus one: indices 0..5 give 6 vertices, that is 18 position floats, 12 texture
        // coordinates and 24 colour floats. Unset arrays give empty vectors.
        const size_t vertices = *std::max_element(lastDraw.indices.begin(), lastDraw.indices.end()) + size_t{1};
        auto copy = [vertices](const float* from, size_t size) {
            return from ? std::vector<float>(from, from + vertices * size) : std::vector<float>();
        };
        lastDraw.positions = copy(positions_, 3);
        lastDraw.texCoords = copy(texCoords_, 2);
        lastDraw.colors = copy(colors_, 4);
    }
    OGLRenderer::DrawRange(first, last);
}

void RecordingRenderer::Draw(int32_t count)
{
    log.push_back("Draw(" + std::to_string(count) + ")");
    OGLRenderer::Draw(count);
}

void RecordingRenderer::SetWorldMatrix(const Math::Matrix4x4& matrix)
{
    // Only the translation is logged, so a matrix moved 15 along x logs World(15,0,0) whatever its
    // rotation or scale.
    const auto t = TranslationOf(matrix);
    log.push_back("World(" + Number(t[0]) + "," + Number(t[1]) + "," + Number(t[2]) + ")");
    OGLRenderer::SetWorldMatrix(matrix);
}

void RecordingRenderer::SetViewMatrix(const Math::Matrix4x4& matrix)
{
    log.push_back("View");
    OGLRenderer::SetViewMatrix(matrix);
}

void RecordingRenderer::SetProjectionMatrix(const Math::Matrix4x4& matrix)
{
    log.push_back("Projection");
    OGLRenderer::SetProjectionMatrix(matrix);
}

void RecordingRenderer::SetTextureMatrix(int32_t unit, const Math::Matrix4x4& matrix)
{
    log.push_back("TextureMatrix(" + std::to_string(unit) + ")");
    OGLRenderer::SetTextureMatrix(unit, matrix);
}

void RecordingRenderer::SetViewport(const Renderer::ViewportParameters& viewport)
{
    log.push_back("Viewport(" + std::to_string(viewport.x) + "," + std::to_string(viewport.y) + ","
                  + std::to_string(viewport.width) + "," + std::to_string(viewport.height) + ")");
    // Kept so that GetViewport returns the last viewport set, since the no-op GL table cannot
    // answer.
    viewport_ = viewport;
    OGLRenderer::SetViewport(viewport);
}

Renderer::ViewportParameters RecordingRenderer::GetViewport() { return viewport_; }

void RecordingRenderer::SetScissor(const Renderer::ScissorState& state)
{
    log.push_back("Scissor(" + std::to_string(state.x) + "," + std::to_string(state.y) + ","
                  + std::to_string(state.width) + "," + std::to_string(state.height) + ","
                  + (state.enabled ? "on" : "off") + ")");
    OGLRenderer::SetScissor(state);
}

void RecordingRenderer::SetAlphaBlending(const Renderer::AlphaBlendingState& state)
{
    log.push_back(std::string("Blend(") + (state.enabled ? "on" : "off") + ")");
    OGLRenderer::SetAlphaBlending(state);
}

void RecordingRenderer::GetAlphaBlending(Renderer::AlphaBlendingState& state)
{
    log.push_back("CaptureBlend");
    OGLRenderer::GetAlphaBlending(state);
}

void RecordingRenderer::SetAlphaTesting(const Renderer::AlphaTestingState& state)
{
    log.push_back(state.enabled ? "AlphaTest(on)" : "AlphaTest(off)");
    OGLRenderer::SetAlphaTesting(state);
}

void RecordingRenderer::SetDepthBuffer(const Renderer::DepthBufferState& state)
{
    log.push_back(state.test ? "DepthTest(on)" : "DepthTest(off)");
    OGLRenderer::SetDepthBuffer(state);
}

void RecordingRenderer::ClearDepthBuffer(float depth)
{
    log.push_back("ClearDepth");
    OGLRenderer::ClearDepthBuffer(depth);
}

void RecordingRenderer::ClearStencilBuffer(int32_t value)
{
    log.push_back("ClearStencil");
    OGLRenderer::ClearStencilBuffer(value);
}

bool RecordingRenderer::SaveColors(const Renderer::ViewportParameters& area)
{
    log.push_back("SaveColors(" + std::to_string(area.x) + "," + std::to_string(area.y) + ","
                  + std::to_string(area.width) + "," + std::to_string(area.height) + ")");
    // The base is not called and nothing is copied. The flag makes RestoreColors return true once
    // any save has happened.
    colorsSaved_ = true;
    return true;
}

bool RecordingRenderer::RestoreColors()
{
    log.push_back("RestoreColors");
    return colorsSaved_;
}

void RecordingRenderer::SetMipmapping(bool on)
{
    log.push_back(on ? "Mipmapping(on)" : "Mipmapping(off)");
    OGLRenderer::SetMipmapping(on);
}

void RecordingRenderer::ClearBuffers(const Math::Color& color, float depth, int32_t stencil)
{
    log.push_back("ClearBuffers");
    OGLRenderer::ClearBuffers(color, depth, stencil);
}

void RecordingRenderer::ClearColorBuffer(const Math::Color& color)
{
    log.push_back("ClearColor");
    OGLRenderer::ClearColorBuffer(color);
}

Core::ObjectPtr MakeCurrentRecordingRenderer()
{
    RecordingRenderer* renderer = CORE_NEW RecordingRenderer();
    Core::ObjectPtr held(renderer);
    // The renderer becomes current only after the returned reference holds it, so the current
    // renderer points into the object that reference keeps alive.
    Renderer::SetCurrentRenderer(renderer);
    return held;
}

QuadLeaf::QuadLeaf(float width, float height, const Math::Color& color)
    : width(width)
    , height(height)
    , color(color)
{
}

void QuadLeaf::Render()
{
    if (!IsVisible())
        return;
    Engine::RenderItem item;
    Math::Matrix4x4 scale;
    // Scaling the parent transform by width and height turns the unit quad, which spans -0.5..0.5,
    // into a width x height quad around the parent's origin.
    scale.SetScale(width, height, 1.0f);
    ParentTransform().Multiply(scale, item.worldTransform);
    item.color = color;
    item.texture = texture;
    item.meshGroupIndex = 0;
    // spriteQuad has the queue supply the shared quad and sprite effect. A HUD leaf files as
    // screen-space.
    item.spriteQuad = true;
    item.screenSpace = IsHUDObject();
    // Goes to whichever queue is the global instance at that moment.
    Engine::RenderQueue::GetInstance()->Submit(item);
}

// The frustum is ignored, and both traversals submit just the one quad.
void QuadLeaf::RenderSubtree(const Math::Frustum&) { Render(); }

void QuadLeaf::RenderRecursive() { Render(); }

// Reads elements 12, 13 and 14, where this matrix keeps its translation.
std::array<float, 3> TranslationOf(const Math::Matrix4x4& matrix) { return {matrix.m[12], matrix.m[13], matrix.m[14]}; }

GLWindow::GLWindow()
{
    // Without a DISPLAY variable no application is made, so IsOpen is false and GraphPixelTest
    // skips.
    if (!std::getenv("DISPLAY"))
        return;
    Engine::ApplicationSettings settings(Width, Height);
    settings.verticalSync = false;
    application_ = std::make_unique<Engine::RenderingApplication>(settings);
}

GLWindow::~GLWindow() = default;

Renderer::IRenderer& GLWindow::GetRenderer() const { return *application_->GetRenderer(); }

void GLWindow::ReadBack()
{
    // Three bytes per pixel in rows of Width pixels, zero-filled before ReadPixels writes into it.
    pixels_.assign(static_cast<size_t>(Width) * 3 * Height, 0);
    GetRenderer().ReadPixels(pixels_);
}

std::array<int, 3> GLWindow::Pixel(int x, int y) const
{
    // Row y starts y * Width pixels in, so for (2, 1) the offset is (1280 + 2) * 3 = 3846. The
    // offset is used unchecked, so ReadBack must have run first and x and y must lie within the
    // window.
    const size_t at = (static_cast<size_t>(y) * Width + static_cast<size_t>(x)) * 3;
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

} // namespace SceneTest
