// The renderer's drawing, matrix, blit, clear, read-back and v-sync calls,
// recorded without a context.
#include "GLRecorder.h"
#include "TestRenderer.h"

#include "Renderer_DepthBufferState.h"
#include "Renderer_DrawRoute.h"
#include "Renderer_IndexBuffer.h"
#include "Renderer_OpenGLExtensions.h"
#include "Renderer_Surface.h"
#include "Renderer_VertexBuffer.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using Calls = std::vector<std::string>;

namespace {

// Only the size is set, and every other setting keeps its default.
Renderer::RendererSettings Size(int width, int height)
{
    Renderer::RendererSettings settings;
    settings.width = width;
    settings.height = height;
    return settings;
}

// Tests drive a TestRenderer held by holder_ while recorder_ records the GL calls made. Renew
// swaps in a new renderer, so state from one case never leaks into the next. The zeroed arrays
// matter only for their addresses, which appear in the expected calls.
class DrawingTest : public ::testing::Test {
public:
    DrawingTest() { Renew(); }

    // Starts over with a fresh 640 x 480 renderer.
    void Renew() { holder_ = new TestRenderer(Size(640, 480)); }

    // This is only valid while holder_ holds a TestRenderer.
    // ReadPixelsNeedsAVectorForTheWholeWindow reassigns holder_ directly, to another TestRenderer.
    TestRenderer& R() { return *holder_.GetAs<TestRenderer>(); }

    // The recorder is cleared first, so only the calls made by the action are returned, not those
    // made while the test was being set up.
    Calls Record(const std::function<void()>& action)
    {
        recorder_.Clear();
        action();
        return recorder_.Calls();
    }

    GLRecorder recorder_;
    Core::ObjectPtr holder_;
    float vertices_[64] = {};
    uint16_t indices16_[16] = {};
    uint32_t indices32_[16] = {};
};

// Notes every bind and unbind of the buffers below.
std::vector<std::string>& BufferLog()
{
    // The log is a function-local static shared by every fake and every test, so a test that reads
    // it clears it first.
    static std::vector<std::string> log;
    return log;
}

// Records bind and unbind under its name in BufferLog and makes no GL calls, so the order of
// buffer switches can be checked.
class FakeVertexBuffer : public Renderer::VertexBuffer {
public:
    explicit FakeVertexBuffer(const char* name) : name_(name) {}
    void Bind() override { BufferLog().push_back(std::string("bind ") + name_); }
    void Unbind() override { BufferLog().push_back(std::string("unbind ") + name_); }

private:
    const char* name_;
};

// Reports the given width flag and data address, so a test can check the element type and the
// start pointer that a draw uses.
class FakeIndexBuffer : public Renderer::IndexBuffer {
public:
    FakeIndexBuffer(const void* data, bool wide) : data_(data), wide_(wide) {}
    void Bind() override { BufferLog().push_back("bind indices"); }
    void Unbind() override { BufferLog().push_back("unbind indices"); }
    bool Is32Bit() const override { return wide_; }
    const void* GetIndexData() const override { return data_; }

private:
    const void* data_;
    bool wide_;
};

Core::ObjectPtr MakeSurface(int width, int height)
{
    return Core::ObjectPtr(new Renderer::Surface(width, height, 0));
}

} // namespace

// No draw comes out without a vertex pointer, with a count of 0 or below, with a range whose end
// is before its start (5, 4), or with primitive types 3, 7 or -1.
TEST_F(DrawingTest, DrawsNothingWithoutVerticesOrCountOrMode)
{
    EXPECT_TRUE(Record([&] { R().Draw(6); }).empty());
    R().SetVertexPointer(vertices_);
    EXPECT_TRUE(Record([&] { R().Draw(0); }).empty());
    EXPECT_TRUE(Record([&] { R().Draw(-3); }).empty());
    EXPECT_TRUE(Record([&] { R().DrawRange(5, 4); }).empty());
    EXPECT_TRUE(Record([&] { R().DrawIndexedRange(5, 4, 0, 3); }).empty());
    // Type 3 is stored, as GetPrimitiveType shows, even though draws with it send nothing.
    R().SetPrimitiveType(3);
    EXPECT_TRUE(Record([&] {
                    R().Draw(6);
                    R().DrawRange(0, 5);
                    R().DrawPrimitives(3, 0, 2);
                    R().DrawPrimitives(7, 0, 2);
                    R().DrawPrimitives(-1, 0, 2);
                }).empty());
    EXPECT_EQ(R().GetPrimitiveType(), 3);
}

// The first case shows that the default type draws GL_TRIANGLES. Each case pairs an action with a
// function that builds the expected calls, because these name addresses inside the fixture that
// Renew leaves in place.
TEST_F(DrawingTest, DrawsUseTheTypeCountsAndIndices)
{
    struct Case {
        const char* name;
        std::function<void(DrawingTest&)> act;
        std::function<Calls(DrawingTest&)> expected;
    };
    const Case cases[] = {
        {"triangle list without indices", [](DrawingTest& t) { t.R().Draw(6); },
         [](DrawingTest&) { return Calls{Call("glDrawArrays", M{GL_TRIANGLES}, 0, 6)}; }},
        {"line list range without indices",
         [](DrawingTest& t) {
             t.R().SetPrimitiveType(1);
             // The range 10 to 12 is inclusive, so 3 vertices are drawn starting at 10.
             t.R().DrawRange(10, 12);
         },
         [](DrawingTest&) { return Calls{Call("glDrawArrays", M{GL_LINES}, 10, 3)}; }},
        {"line list range with 16-bit indices starts at the eleventh index",
         [](DrawingTest& t) {
             t.R().SetPrimitiveType(1);
             t.R().SetIndexPointer16(t.indices16_);
             // With 16-bit indices, the same range starts at indices16_ + 10 and draws 3 indices.
             t.R().DrawRange(10, 12);
         },
         [](DrawingTest& t) {
             return Calls{Call("glDrawElements", M{GL_LINES}, 3, E{GL_UNSIGNED_SHORT}, P{t.indices16_ + 10})};
         }},
        {"a range of 16-bit indices with known vertex bounds names them",
         [](DrawingTest& t) {
             t.R().SetIndexPointer16(t.indices16_);
             // Indices 3 to 8 are six, and the vertex bounds 2 and 9 are passed on as the start
             // and end of glDrawRangeElements.
             t.R().DrawIndexedRange(3, 8, 2, 9);
         },
         [](DrawingTest& t) {
             return Calls{
                 Call("glDrawRangeElements", M{GL_TRIANGLES}, 2, 9, 6, E{GL_UNSIGNED_SHORT}, P{t.indices16_ + 3})};
         }},
        {"known vertex bounds without indices draw arrays",
         [](DrawingTest& t) { t.R().DrawIndexedRange(0, 2, 0, 2); },
         [](DrawingTest&) { return Calls{Call("glDrawArrays", M{GL_TRIANGLES}, 0, 3)}; }},
        {"32-bit indices",
         [](DrawingTest& t) {
             t.R().SetPrimitiveType(5);
             t.R().SetIndexPointer32(t.indices32_);
             // Draw passes its count of 4 through unchanged for a strip.
             t.R().Draw(4);
         },
         [](DrawingTest& t) {
             return Calls{Call("glDrawElements", M{GL_TRIANGLE_STRIP}, 4, E{GL_UNSIGNED_INT}, P{t.indices32_})};
         }},
        {"an empty 16-bit index address draws arrays",
         [](DrawingTest& t) {
             t.R().SetIndexPointer32(t.indices32_);
             // A null 16-bit pointer also drops the 32-bit pointer set just before, so the draw
             // falls back to arrays.
             t.R().SetIndexPointer16(nullptr);
             t.R().Draw(3);
         },
         [](DrawingTest&) { return Calls{Call("glDrawArrays", M{GL_TRIANGLES}, 0, 3)}; }},
        {"line strip of five primitives", [](DrawingTest& t) { t.R().DrawPrimitives(2, 0, 5); },
         [](DrawingTest&) { return Calls{Call("glDrawArrays", M{GL_LINE_STRIP}, 0, 6)}; }},
        {"fan of one primitive from vertex 4", [](DrawingTest& t) { t.R().DrawPrimitives(6, 4, 1); },
         [](DrawingTest&) { return Calls{Call("glDrawArrays", M{GL_TRIANGLE_FAN}, 4, 3)}; }},
        {"points and triangle lists count per primitive",
         [](DrawingTest& t) {
             // Points take one vertex each (7). A triangle list takes three each, so 2 triangles
             // give 6.
             t.R().DrawPrimitives(0, 1, 7);
             t.R().DrawPrimitives(4, 0, 2);
         },
         [](DrawingTest&) {
             return Calls{Call("glDrawArrays", M{GL_POINTS}, 1, 7), Call("glDrawArrays", M{GL_TRIANGLES}, 0, 6)};
         }},
        {"indexed primitives from a 16-bit index buffer",
         [](DrawingTest& t) {
             t.R().SetIndexBuffer(Core::ObjectPtr(new FakeIndexBuffer(t.indices16_, false)));
             // Two triangles take 6 indices from index 3 of the buffer's data, which is 16-bit
             // because the buffer reports false for Is32Bit.
             t.R().DrawIndexedPrimitives(4, 3, 2);
         },
         [](DrawingTest& t) {
             return Calls{Call("glDrawElements", M{GL_TRIANGLES}, 6, E{GL_UNSIGNED_SHORT}, P{t.indices16_ + 3})};
         }},
        {"indexed primitives without an index buffer", [](DrawingTest& t) { t.R().DrawIndexedPrimitives(4, 0, 2); },
         [](DrawingTest&) { return Calls{}; }},
    };
    // The vertex pointer is set outside Record, so its enable and pointer calls are not part of
    // the expected list.
    for (const Case& c : cases) {
        Renew();
        R().SetVertexPointer(vertices_);
        EXPECT_EQ(Record([&] { c.act(*this); }), c.expected(*this)) << c.name;
    }
}

// Each pointer enables its client array and then sets the pointer, with 3 components for vertices,
// 4 for colours and 2 for texture coordinates. A null vertex pointer only disables the array.
TEST_F(DrawingTest, ClientArraysSwitchOnWithTheirPointerAndOffWhenEmpty)
{
    const float* v = vertices_;
    EXPECT_EQ(Record([&] {
                  R().SetVertexPointer(v);
                  R().SetNormalPointer(v);
                  R().SetColorPointer(v);
                  R().SetTexCoordPointer(0, v);
                  R().SetVertexPointer(nullptr);
              }),
              (Calls{Call("glEnableClientState", E{GL_VERTEX_ARRAY}), Call("glVertexPointer", 3, E{GL_FLOAT}, 0, P{v}),
                     Call("glEnableClientState", E{GL_NORMAL_ARRAY}), Call("glNormalPointer", E{GL_FLOAT}, 0, P{v}),
                     Call("glEnableClientState", E{GL_COLOR_ARRAY}), Call("glColorPointer", 4, E{GL_FLOAT}, 0, P{v}),
                     Call("glEnableClientState", E{GL_TEXTURE_COORD_ARRAY}),
                     Call("glTexCoordPointer", 2, E{GL_FLOAT}, 0, P{v}),
                     Call("glDisableClientState", E{GL_VERTEX_ARRAY})}));
    // With multitexture the client unit is chosen first.
    R().EnableMultitexture(4);
    // With multitexture on, unit 2 is made the client unit before its array is enabled.
    EXPECT_EQ(Record([&] { R().SetTexCoordPointer(2, v); }),
              (Calls{Call("glClientActiveTextureARB", E{GL_TEXTURE2_ARB}),
                     Call("glEnableClientState", E{GL_TEXTURE_COORD_ARRAY}),
                     Call("glTexCoordPointer", 2, E{GL_FLOAT}, 0, P{v})}));
    EXPECT_EQ(Record([&] { R().SetSecondaryColorPointer(v); }),
              (Calls{Call("glEnableClientState", E{GL_SECONDARY_COLOR_ARRAY}),
                     Call("glSecondaryColorPointerEXT", 3, E{GL_FLOAT}, 0, P{v})}));
}

// A new buffer unbinds the old one before binding itself, and an empty ObjectPtr only unbinds.
// Slot 16 logs nothing at all, so that buffer is never bound.
TEST_F(DrawingTest, BuffersUnbindTheOldBeforeBindingTheNew)
{
    BufferLog().clear();
    R().SetVertexBuffer(0, Core::ObjectPtr(new FakeVertexBuffer("a")));
    R().SetVertexBuffer(0, Core::ObjectPtr(new FakeVertexBuffer("b")));
    R().SetVertexBuffer(0, Core::ObjectPtr());
    R().SetVertexBuffer(16, Core::ObjectPtr(new FakeVertexBuffer("ignored")));
    R().SetIndexBuffer(Core::ObjectPtr(new FakeIndexBuffer(indices16_, false)));
    R().SetIndexBuffer(Core::ObjectPtr());
    EXPECT_EQ(BufferLog(),
              (std::vector<std::string>{"bind a", "unbind a", "bind b", "unbind b", "bind indices", "unbind indices"}));
}

// Setting the pattern sends glLineStipple with the factor held at that moment (1), and setting the
// factor sends it with the stored pattern.
TEST_F(DrawingTest, LineStippleAndRectangles)
{
    EXPECT_EQ(Record([&] {
                  R().SetLineStipplePattern(0x0F0F);
                  R().SetLineStippleFactor(3);
                  R().SetLineStipple(true);
                  R().DrawRect(1.0f, 2.0f, 3.0f, 4.0f);
              }),
              (Calls{Call("glLineStipple", 1, U{0x0F0F}), Call("glLineStipple", 3, U{0x0F0F}),
                     Call("glEnable", E{GL_LINE_STIPPLE}), Call("glRectf", 1.0, 2.0, 3.0, 4.0)}));
    EXPECT_TRUE(R().IsLineStipple());
    EXPECT_EQ(R().GetLineStipplePattern(), 0x0F0F);
    EXPECT_EQ(R().GetLineStippleFactor(), 3);
    // A new renderer starts with stipple off, pattern 0xAAAA and factor 1.
    Renew();
    EXPECT_FALSE(R().IsLineStipple());
    EXPECT_EQ(R().GetLineStipplePattern(), 0xAAAA);
    EXPECT_EQ(R().GetLineStippleFactor(), 1);
}

// The modelview gets the view times the world: a scale by 2 applied after a translation by (1, 2,
// 3) puts (2, 4, 6) in elements 12 to 14. The world and view matrices are still read back
// separately.
TEST_F(DrawingTest, ModelviewHoldsViewTimesWorld)
{
    Math::Matrix4x4 world, view;
    world.SetTranslation(1.0f, 2.0f, 3.0f);
    view.SetScale(2.0f, 2.0f, 2.0f);
    R().SetWorldMatrix(world);
    const Calls calls = Record([&] { R().SetViewMatrix(view); });
    EXPECT_EQ(calls, (Calls{Call("glMatrixMode", E{GL_MODELVIEW}),
                            Call("glLoadMatrixf", Floats{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1})}));
    EXPECT_EQ(R().GetWorldMatrix().m[12], 1.0f);
    EXPECT_EQ(R().GetViewMatrix().m[0], 2.0f);
    Math::Matrix4x4 projection;
    projection.SetOrthographic(0.0f, 640.0f, 0.0f, 480.0f);
    EXPECT_EQ(Record([&] { R().SetProjectionMatrix(projection); }).front(), Call("glMatrixMode", E{GL_PROJECTION}));
    EXPECT_EQ(R().GetProjectionMatrix().m[0], projection.m[0]);
}

// Without multitexture, the matrix for unit 3 is stored and loaded with no unit switch, so the
// active unit stays 0. With 4 units, unit 2 is selected first, and unit 8 is out of range and
// sends nothing.
TEST_F(DrawingTest, TextureMatrixSelectsItsUnitOnlyWithMultitexture)
{
    Math::Matrix4x4 matrix;
    matrix.SetTranslation(0.5f, 0.0f, 0.0f);
    const Calls single = Record([&] { R().SetTextureMatrix(3, matrix); });
    EXPECT_EQ(single.front(), Call("glMatrixMode", E{GL_TEXTURE}));
    EXPECT_EQ(R().GetActiveUnit(), 0);
    EXPECT_EQ(R().GetTextureMatrix(3).m[12], 0.5f);
    R().EnableMultitexture(4);
    EXPECT_EQ(Record([&] { R().SetTextureMatrix(2, matrix); }).front(), Call("glActiveTextureARB", E{GL_TEXTURE2_ARB}));
    EXPECT_EQ(R().GetActiveUnit(), 2);
    EXPECT_TRUE(Record([&] { R().SetTextureMatrix(8, matrix); }).empty());
}

// ClearBuffers sets all three clear values and then issues one glClear. The single-buffer clears
// each set their own value and clear.
TEST_F(DrawingTest, ClearsSetTheirValueThenClear)
{
    EXPECT_EQ(Record([&] { R().ClearBuffers(Math::Color(0.5f, 0.25f, 0.0f, 1.0f), 1.0f, 7); }),
              (Calls{Call("glClearColor", 0.5, 0.25, 0.0, 1.0), Call("glClearDepth", 1.0), Call("glClearStencil", 7),
                     Call("glClear", U{GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT})}));
    EXPECT_EQ(Record([&] {
                  R().ClearDepthBuffer(0.5f);
                  R().ClearStencilBuffer(3);
              }),
              (Calls{Call("glClearDepth", 0.5), Call("glClear", U{GL_DEPTH_BUFFER_BIT}), Call("glClearStencil", 3),
                     Call("glClear", U{GL_STENCIL_BUFFER_BIT})}));
}

// The loop runs once for each route. A fresh renderer knows no depth, and a full clear makes the
// depth known as 1. Only the Fast route then drops the depth and stencil parts of a repeated
// identical clear, while Reference resends everything. A new value is always sent on both routes.
TEST_F(DrawingTest, TheFastRouteLeavesOutClearsOfWhatTheBuffersHoldEverywhere)
{
    const Math::Color grey(0.5f, 0.5f, 0.5f, 1.0f);
    const Calls full{Call("glClearColor", 0.5, 0.5, 0.5, 1.0), Call("glClearDepth", 1.0), Call("glClearStencil", 0),
                     Call("glClear", U{GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT})};
    const Calls colourOnly{Call("glClearColor", 0.5, 0.5, 0.5, 1.0), Call("glClear", U{GL_COLOR_BUFFER_BIT})};
    Renderer::DepthBufferState writing;
    writing.test = true;
    writing.writes = true;
    for (Renderer::DrawRoute route : {Renderer::DrawRoute::Reference, Renderer::DrawRoute::Fast}) {
        const bool fast = route == Renderer::DrawRoute::Fast;
        Renew();
        R().SetDrawRoute(route);
        float depth = 0.0f;
        EXPECT_FALSE(R().IsDepthBufferUniform(depth));
        EXPECT_EQ(Record([&] { R().ClearBuffers(grey, 1.0f, 0); }), full);
        EXPECT_TRUE(R().IsDepthBufferUniform(depth));
        EXPECT_EQ(depth, 1.0f);
        // The buffers hold what the next clear would write.
        EXPECT_EQ(Record([&] { R().ClearBuffers(grey, 1.0f, 0); }), fast ? colourOnly : full);
        EXPECT_EQ(Record([&] {
                      R().ClearDepthBuffer(1.0f);
                      R().ClearStencilBuffer(0);
                  }).empty(),
                  fast);
        // Another value is written.
        EXPECT_EQ(Record([&] { R().ClearDepthBuffer(0.5f); }),
                  (Calls{Call("glClearDepth", 0.5), Call("glClear", U{GL_DEPTH_BUFFER_BIT})}));
        // A draw that writes depth leaves the depth buffer unknown.
        R().ClearDepthBuffer(1.0f);
        // Both the depth test and depth writes must be on for a draw to make the depth unknown, so
        // the next clear to 1 is sent again on both routes.
        R().SetDepthBuffer(writing);
        R().SetPrimitiveType(4);
        R().SetVertexPointer(vertices_);
        R().Draw(3);
        EXPECT_FALSE(R().IsDepthBufferUniform(depth));
        EXPECT_EQ(Record([&] { R().ClearDepthBuffer(1.0f); }),
                  (Calls{Call("glClearDepth", 1.0), Call("glClear", U{GL_DEPTH_BUFFER_BIT})}));
    }
    R().SetDrawRoute(Renderer::DrawRoute::Fast);
}

// A read sends nothing unless the vector holds every row padded to 4 bytes, times the height. At
// 640 x 480 that is 1920 x 480 = 921600 bytes, and one byte fewer is refused.
TEST_F(DrawingTest, ReadPixelsNeedsAVectorForTheWholeWindow)
{
    // 640 x 3 = 1920 bytes a row, already a multiple of 4.
    std::vector<uint8_t> empty, tooSmall(640 * 3 * 480 - 1), enough(640 * 3 * 480);
    EXPECT_TRUE(Record([&] { R().ReadPixels(empty); }).empty());
    EXPECT_TRUE(Record([&] { R().ReadPixels(tooSmall); }).empty());
    EXPECT_EQ(Record([&] { R().ReadPixels(enough); }),
              (Calls{Call("glReadBuffer", E{GL_BACK}),
                     Call("glReadPixels", 0, 0, 640, 480, E{GL_RGB}, E{GL_UNSIGNED_BYTE})}));
    // Rows of 3 x 3 bytes are padded to 12.
    holder_ = new TestRenderer(Size(3, 2));
    // At 3 x 2, a row of 9 bytes pads to 12, so 24 bytes are needed and 18 are refused.
    std::vector<uint8_t> padded(24), unpadded(18);
    EXPECT_TRUE(Record([&] { R().ReadPixels(unpadded); }).empty());
    // The two calls are glReadBuffer and glReadPixels.
    EXPECT_EQ(Record([&] { R().ReadPixels(padded); }).size(), 2u);
}

// DrawSurface only queues the blit and records nothing. Present wraps the queued blits in identity
// modelview and projection matrices with a 2D orthographic view of the window, then pops both
// matrices. Afterwards the depth state reads back with the function and write flag that were set
// before, and with the test on.
TEST_F(DrawingTest, PresentRunsQueuedBlitsWithDepthOffAndRestoresIt)
{
    EXPECT_TRUE(Record([&] { R().Present(); }).empty());
    Renderer::DepthBufferState before;
    before.function = 3;
    before.writes = false;
    R().SetDepthBuffer(before);
    R().DrawSurface(MakeSurface(8, 8), 5, 6, 0, 0, 8, 8, false, false);
    EXPECT_TRUE(Record([] {}).empty());
    const Calls calls = Record([&] { R().Present(); });
    ASSERT_GE(calls.size(), 9u);
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + 7),
              (Calls{Call("glMatrixMode", E{GL_MODELVIEW}), Call("glPushMatrix"), Call("glLoadIdentity"),
                     Call("glMatrixMode", E{GL_PROJECTION}), Call("glPushMatrix"), Call("glLoadIdentity"),
                     Call("gluOrtho2D", 0.0, 640.0, 0.0, 480.0)}));
    EXPECT_EQ(Calls(calls.end() - 4, calls.end()),
              (Calls{Call("glMatrixMode", E{GL_PROJECTION}), Call("glPopMatrix"), Call("glMatrixMode", E{GL_MODELVIEW}),
                     Call("glPopMatrix")}));
    Renderer::DepthBufferState after;
    R().GetDepthBuffer(after);
    EXPECT_EQ(after.function, 3);
    EXPECT_TRUE(after.test);
    EXPECT_FALSE(after.writes);
    // The queue is empty again.
    EXPECT_TRUE(Record([&] { R().Present(); }).empty());
}

// Traced cases: at x = -10, 10 columns lie off the left, so 10 pixels are skipped and 54 drawn
// from raster x 0. At x = 600, only 640 - 600 = 40 fit. A source column of -4 drops 4 columns and
// moves the raster to x 4. A mirrored blit starts at 100 + 64 = 164 with a zoom of -1.
TEST_F(DrawingTest, BlitsAreClippedToTheViewport)
{
    struct Case {
        const char* name;
        int x, sourceX, width;
        bool flip;
        int drawnWidth, rasterX, skipPixels;
    };
    const Case cases[] = {
        {"left of the window", -10, 0, 64, false, 54, 0, 10},
        {"past the right edge", 600, 0, 64, false, 40, 600, 0},
        {"from source column 16", 0, 16, 64, false, 48, 0, 16},
        {"mirrored starts at the right edge", 100, 0, 64, true, 64, 164, 0},
        {"negative source column", 0, -4, 64, false, 60, 4, 0},
    };
    const Core::ObjectPtr surface = MakeSurface(64, 32);
    const void* pixels = surface.GetAs<Renderer::Surface>()->GetPixels();
    for (const Case& c : cases) {
        // The row length is always the surface width (64), and the raster position is set back to
        // 0, 0 at the end.
        const Calls calls = Record([&] { R().BlitSurface(surface, c.x, 10, c.sourceX, 0, c.width, 32, c.flip, false); });
        auto has = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
        EXPECT_TRUE(has(Call("glPixelStorei", E{GL_UNPACK_ROW_LENGTH}, 64))) << c.name;
        EXPECT_TRUE(has(Call("glPixelStorei", E{GL_UNPACK_SKIP_PIXELS}, c.skipPixels))) << c.name;
        EXPECT_TRUE(has(Call("glPixelZoom", c.flip ? -1.0 : 1.0, 1.0))) << c.name;
        EXPECT_TRUE(has(Call("glRasterPos2i", c.rasterX, 10))) << c.name;
        EXPECT_TRUE(has(Call("glDrawPixels", c.drawnWidth, 32, E{GL_RGBA}, E{GL_UNSIGNED_BYTE}, P{pixels}))) << c.name;
        EXPECT_EQ(calls.back(), Call("glRasterPos2i", 0, 0)) << c.name;
    }
    // A blit starting at the window's right edge, a source column past the surface's width, or a
    // null surface sends nothing.
    EXPECT_TRUE(Record([&] { R().BlitSurface(surface, 640, 0, 0, 0, 64, 32, false, false); }).empty());
    EXPECT_TRUE(Record([&] { R().BlitSurface(surface, 0, 0, 64, 0, 64, 32, false, false); }).empty());
    EXPECT_TRUE(Record([&] { R().BlitSurface(Core::ObjectPtr(), 0, 0, 0, 0, 64, 32, false, false); }).empty());
}

// Without EnableSwapControl, SetVSync only stores the flag. With it, true sends SwapInterval(1).
TEST_F(DrawingTest, VerticalSyncWithAndWithoutSwapControl)
{
    // Without swap control the flag is stored and nothing is sent.
    EXPECT_TRUE(Record([&] { R().SetVSync(true); }).empty());
    EXPECT_TRUE(R().IsVSync());
    Renew();
    R().EnableSwapControl();
    EXPECT_EQ(Record([&] { R().SetVSync(true); }), Calls{Call("SwapInterval", 1)});
    EXPECT_TRUE(R().IsVSync());
    // A swap interval the driver refuses leaves the flag as it was.
    GLRecorder::SetSwapIntervalResult(-1);
    EXPECT_EQ(Record([&] { R().SetVSync(false); }), Calls{Call("SwapInterval", 0)});
    EXPECT_TRUE(R().IsVSync());
}

// SetSettings sends no calls, but later calls use the new size. ReadPixels reads 800 x 600, where
// a row of 800 x 3 = 2400 bytes needs no padding.
TEST_F(DrawingTest, SettingsAreReplacedWithoutOtherEffect)
{
    Renderer::RendererSettings settings = Size(800, 600);
    settings.verticalSync = true;
    EXPECT_TRUE(Record([&] { R().SetSettings(settings); }).empty());
    EXPECT_EQ(R().GetSettings().width, 800);
    EXPECT_TRUE(R().GetSettings().verticalSync);
    std::vector<uint8_t> pixels(800 * 3 * 600);
    EXPECT_EQ(Record([&] { R().ReadPixels(pixels); }).back(),
              Call("glReadPixels", 0, 0, 800, 600, E{GL_RGB}, E{GL_UNSIGNED_BYTE}));
}

// The text is cut at every single space: a trailing space adds no entry, but a double space gives
// an empty one. Empty or null text gives an empty list, and the stale entry shows that any earlier
// contents are replaced.
TEST(ExtensionList, IsCutAtEverySpace)
{
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"GL_A GL_B ", {"GL_A", "GL_B"}},
        {"GL_A  GL_B", {"GL_A", "", "GL_B"}},
        {"GL_A", {"GL_A"}},
        {"", {}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        std::vector<Core::String> list{Core::String("stale")};
        Renderer::FillExtensionList(c.text, list);
        std::vector<std::string> got(list.begin(), list.end());
        EXPECT_EQ(got, c.expected) << (c.text ? c.text : "null");
    }
}

TEST(ExtensionList, NoRendererSupportsNothing)
{
    // No renderer exists in this test, and the query answers false.
    EXPECT_FALSE(Renderer::IsGLExtensionSupported("GL_ARB_multitexture"));
}
