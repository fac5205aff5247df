#pragma once
#include "Core_ObjectPtr.h"
#include "Internal_OGLRenderer.h"
#include "Renderer_ITexture.h"

#include <cstdint>

// The OpenGL renderer with its driver capabilities under the test's
// control; no context is needed while a recording GL table is installed.
class TestRenderer : public Renderer::OGLRenderer {
public:
    /// A renderer without a window, its settings all zero.
    TestRenderer() = default;
    /// A renderer without a window with these settings (viewport and
    /// read-back use their size).
    explicit TestRenderer(const Renderer::RendererSettings& settings)
        : Renderer::OGLRenderer(settings)
    {
    }

    /// Pretends the driver can set the swap interval.
    void EnableSwapControl() { swapControlSupported_ = true; }

    /// Pretends the driver offers framebuffer objects.
    void EnableFramebufferObjects() { savedColors_.SetSupported(true); }

    /// Pretends the driver offers multitexture with the given unit count.
    void EnableMultitexture(int32_t units)
    {
        multitextureSupported_ = true;
        textureUnitCount_ = units;
    }
};

// A texture that only answers questions.
class FakeTexture : public Renderer::ITexture {
public:
    FakeTexture(uint32_t handle, bool mipmaps)
        : handle_(handle)
        , mipmaps_(mipmaps)
    {
    }

    int32_t GetWidth() const override { return 64; }
    int32_t GetHeight() const override { return 64; }
    int32_t GetFormat() const override { return 0; }
    int32_t GetType() const override { return 1; }
    uint32_t GetHandle() const override { return handle_; }
    void Reload() override { }
    void Unload() override { }
    bool HasMipmaps() const override { return mipmaps_; }
    Core::String GetFileName() const override { return Core::String("fake.png"); }

private:
    uint32_t handle_;
    bool mipmaps_;
};
