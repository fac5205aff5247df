// The scene drawn into a real window (under Xvfb with the software
// renderer) and checked by its pixels.
#include "Core_Random.h"
#include "Engine_Camera.h"
#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "Internal_RenderQueue.h"
#include "Renderer_Effect.h"
#include "Renderer_EffectBuilders.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ScissorState.h"
#include "Renderer_TextureRegistry.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using Pixel = std::array<int, 3>;

// True when every channel is within 2 of the expected value.
::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected)
{
    // Each of the three channels is compared on its own, so a pixel passes only if all of them are
    // within 2; the tolerance absorbs rounding in the software renderer's blending, such as 127 or
    // 128 for a half-bright channel.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > 2) {
            return ::testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << ") instead of (" << expected[0] << ", " << expected[1] << ", "
                                                 << expected[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

const Pixel Black{0, 0, 0};
const Pixel White{255, 255, 255};

// graph and window come from SceneTest::GraphPixelTest; every helper below adds to that one graph,
// so a test's nodes stay in it until the fixture ends unless the test removes them.
class ScenePixels : public SceneTest::GraphPixelTest {
protected:
    Renderer::IRenderer& renderer() { return window.GetRenderer(); }

    // A transformation group at a point, below the given group.
    Engine::TransformationGroup* GroupAt(Engine::Group& parent, float x, float y, float z)
    {
        // The parent takes the group through an ObjectPtr, and the returned raw pointer is only a
        // handle for adding children; it stays usable while the parent still holds the group.
        auto* group = CORE_NEW Engine::TransformationGroup();
        Math::Matrix4x4 at;
        at.SetTranslation(x, y, z);
        group->SetLocalTransform(at);
        parent.AddChild(Core::ObjectPtr(group));
        return group;
    }

    // A camera 869 units in front of (x, y), looking down -z: at z = 0 a
    // 720-pixel-high viewport shows one unit per pixel.
    Core::ObjectPtr CameraAt(float x, float y)
    {
        // With a 45-degree vertical field of view, the half-height of the view at distance d is d
        // * tan(22.5°) ≈ 0.4142 * d units; setting this equal to 360 pixels gives d ≈ 869.117, the
        // z of the camera's group.
        Core::ObjectPtr camera(CORE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f));
        GroupAt(*graph, x, y, 869.117f)->AddChild(camera);
        return camera;
    }

    // Each quad gets its own transformation group at (x, y, z), and hud marks it as a HUD object,
    // which the HUD test expects to be placed from the window centre whatever the camera's
    // position.
    SceneTest::QuadLeaf* QuadAt(float x, float y, float z, float side, const Math::Color& color, bool hud)
    {
        auto* leaf = CORE_NEW SceneTest::QuadLeaf(side, side, color);
        leaf->SetHUDObject(hud);
        GroupAt(*graph, x, y, z)->AddChild(Core::ObjectPtr(leaf));
        return leaf;
    }

    // Projection and view without a camera: one unit per pixel at z = 0,
    // the origin at the window's centre.
    void UseOnePixelPerUnitView()
    {
        Math::Matrix4x4 projection;
        // The aspect ratio 1280/720 matches the window, so one unit is one pixel horizontally as
        // well as vertically.
        projection.SetPerspective(45.0f, 1280.0f / 720.0f, 1.0f, 10000.0f);
        Math::Matrix4x4 view;
        // Moving the world 869.117 units away along -z gives the same scale as CameraAt, with no
        // camera node in the graph.
        view.SetTranslation(0.0f, 0.0f, -869.117f);
        renderer().SetProjectionMatrix(projection);
        renderer().SetViewMatrix(view);
    }

    // Draws the frame through one camera into the whole window.
    void RenderFrame(const Core::ObjectPtr& camera)
    {
        Core::ObjectPtr viewport(CORE_NEW Engine::Viewport(0, 0, SceneTest::GLWindow::Width,
                                                           SceneTest::GLWindow::Height));
        // The graph is updated before it is rendered, so world transforms of newly added groups
        // are current when the frame is drawn.
        graph->UpdateAsCurrent(0.016f);
        graph->RenderThroughCamera(camera, viewport);
        // ReadBack must come after drawing and before any window.Pixel call, which reads from the
        // copy it takes.
        window.ReadBack();
    }
};

TEST_F(ScenePixels, HUDQuadLandsOnItsPixelFromTheWindowCentre)
{
    // The camera sits 3000 units to the left, so a quad drawn through it at x = 0 would be off
    // screen; the white quad showing at the centre is what proves HUD quads ignore the camera.
    Core::ObjectPtr camera = CameraAt(-3000, 0);
    QuadAt(0, 0, 0, 20, Math::Color(1, 1, 1, 1), true);
    QuadAt(100, 50, 0, 20, Math::Color(1, 0, 0, 1), true);
    RenderFrame(camera);
    // The 20-pixel white quad centred on (640, 360) covers pixels 630 to 649 on each axis: (631,
    // 351) is inside, while (628, 360) lies two pixels outside.
    EXPECT_TRUE(Near(window.Pixel(640, 360), White));
    EXPECT_TRUE(Near(window.Pixel(631, 351), White));
    EXPECT_TRUE(Near(window.Pixel(628, 360), Black));
    // The red HUD quad at (100, 50) is centred on pixel (740, 410) and spans 730..749 and
    // 400..419, so (749, 419) is its last pixel, and (752, 410) and (740, 398) fall just outside.
    EXPECT_TRUE(Near(window.Pixel(740, 410), (Pixel{255, 0, 0})));
    EXPECT_TRUE(Near(window.Pixel(749, 419), (Pixel{255, 0, 0})));
    EXPECT_TRUE(Near(window.Pixel(752, 410), Black));
    EXPECT_TRUE(Near(window.Pixel(740, 398), Black));
}

TEST_F(ScenePixels, TranslucentQuadsBlendBackToFront)
{
    Core::ObjectPtr camera = CameraAt(0, 0);
    // Quads are added in the order blue, red, green, not in depth order, so the expected colour
    // only comes out if blended items are sorted farthest first.
    QuadAt(0, 0, 10, 200, Math::Color(0, 0, 1, 0.5f), false);
    QuadAt(0, 0, -10, 200, Math::Color(1, 0, 0, 0.5f), false);
    QuadAt(0, 0, 0, 200, Math::Color(0, 1, 0, 0.5f), false);
    // Each half-transparent quad keeps half of what is under it: red over black gives (128, 0, 0),
    // green over that gives (64, 128, 0), and blue last gives (32, 64, 128).
    RenderFrame(camera);
    // Red first, then green, then blue over a black window.
    EXPECT_TRUE(Near(window.Pixel(640, 360), (Pixel{32, 64, 128})));
}

TEST_F(ScenePixels, ClearWindowFillsTheWindowAndRestoresViewportAndScissor)
{
    // The viewport and scissor are shrunk to a 200 by 200 box, so a clear that respected them
    // would leave the corners black.
    renderer().SetViewport(Renderer::ViewportParameters{100, 100, 200, 200, 0.0f, 1.0f});
    Renderer::ScissorState small;
    small.x = 100;
    small.y = 100;
    small.width = 200;
    small.height = 200;
    small.enabled = true;
    renderer().SetScissor(small);

    graph->ClearWindow(Math::Color(1, 0, 0, 1));
    window.ReadBack();
    // (0, 0), (1279, 719) and (0, 719) lie outside the 200-pixel box, and (150, 150) lies inside
    // it; all must be red.
    for (const auto& [x, y] : {std::pair{0, 0}, {1279, 719}, {640, 360}, {150, 150}, {0, 719}})
        EXPECT_TRUE(Near(window.Pixel(x, y), (Pixel{255, 0, 0}))) << x << ", " << y;

    // After the clear, the renderer's viewport and the OpenGL scissor box and test must be back to
    // the values set above.
    const Renderer::ViewportParameters viewport = renderer().GetViewport();
    EXPECT_EQ(viewport.x, 100);
    EXPECT_EQ(viewport.width, 200);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 100);
    EXPECT_EQ(box[3], 200);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(ScenePixels, RenderingThroughACameraLeavesMatricesViewportAndScissor)
{
    Core::ObjectPtr camera = CameraAt(0, 0);
    QuadAt(0, 0, 0, 50, Math::Color(1, 1, 1, 1), false);
    QuadAt(0, 0, 0, 10, Math::Color(1, 1, 1, 1), true);
    Math::Matrix4x4 projection;
    // A projection, view, viewport and scissor unlike anything the camera uses, so any value the
    // render leaves behind shows up as a mismatch.
    projection.SetOrthographic(0, 100, 0, 50);
    Math::Matrix4x4 view;
    view.SetTranslation(3, 4, 5);
    renderer().SetProjectionMatrix(projection);
    renderer().SetViewMatrix(view);
    renderer().SetViewport(Renderer::ViewportParameters{10, 20, 300, 200, 0.0f, 1.0f});
    Renderer::ScissorState scissor;
    scissor.x = 11;
    scissor.y = 12;
    scissor.width = 13;
    // scissor.enabled is left as constructed, and the test expects the scissor test to be off
    // after rendering.
    scissor.height = 14;
    renderer().SetScissor(scissor);

    // The viewport covers only the bottom-left quarter, so the render must change the viewport and
    // then put back 10, 20, 300, 200.
    Core::ObjectPtr viewport(CORE_NEW Engine::Viewport(0, 0, 640, 360));
    graph->UpdateAsCurrent(0.0f);
    graph->RenderThroughCamera(camera, viewport);

    // All 16 entries of both matrices are compared exactly; a value rebuilt by calculation instead
    // of restored would fail here.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(renderer().GetProjectionMatrix().m[i], projection.m[i]);
        EXPECT_EQ(renderer().GetViewMatrix().m[i], view.m[i]);
    }
    GLfloat loaded[16] = {};
    // Besides the renderer's own copy, the matrix actually loaded into OpenGL must be the restored
    // projection.
    glGetFloatv(GL_PROJECTION_MATRIX, loaded);
    EXPECT_EQ(loaded[0], projection.m[0]);
    const Renderer::ViewportParameters after = renderer().GetViewport();
    EXPECT_EQ(after.x, 10);
    EXPECT_EQ(after.y, 20);
    EXPECT_EQ(after.width, 300);
    EXPECT_EQ(after.height, 200);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 11);
    EXPECT_EQ(box[3], 14);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(ScenePixels, EachViewportDrawsItsOwnCamerasViewAndOneWithoutIsUntouched)
{
    // The yellow clear fills the whole window first; only the two camera viewports paint over it,
    // so yellow left in the top half shows that nothing drew there.
    graph->ClearWindow(Math::Color(1, 1, 0, 1));
    Core::ObjectPtr leftCamera = CameraAt(-1000, 0);
    Core::ObjectPtr rightCamera = CameraAt(1000, 0);
    QuadAt(-1000, 0, 0, 100, Math::Color(1, 0, 0, 1), false);
    QuadAt(1000, 0, 0, 100, Math::Color(0, 1, 0, 1), false);
    // The two viewports split the bottom half of the window: x 0..639 on the left and 640..1279 on
    // the right, both rows 0..359.
    Core::ObjectPtr left(CORE_NEW Engine::Viewport(0, 0, 640, 360));
    Core::ObjectPtr right(CORE_NEW Engine::Viewport(640, 0, 640, 360));
    // A clear colour of 0.5 reads back as about 128, which is where darkBlue and grey come from.
    left.GetAs<Engine::Viewport>()->SetClearColor(Math::Color(0, 0, 0.5f, 1));
    right.GetAs<Engine::Viewport>()->SetClearColor(Math::Color(0.5f, 0.5f, 0.5f, 1));

    // The third viewport, the top half, has no camera: nothing is done for
    // it, as the level does for a viewport without a camera.
    graph->UpdateAsCurrent(0.0f);
    // The graph is told there are three viewports but renders only indices 0 and 1.
    graph->SetViewportCount(3);
    graph->SetViewportIndex(0);
    graph->RenderThroughCamera(leftCamera, left);
    graph->SetViewportIndex(1);
    graph->RenderThroughCamera(rightCamera, right);
    window.ReadBack();

    const Pixel darkBlue{0, 0, 128};
    const Pixel grey{128, 128, 128};
    // A 360-pixel-high view shows the quads at half size: 50 pixels.
    EXPECT_TRUE(Near(window.Pixel(320, 180), (Pixel{255, 0, 0})));
    // The 100-unit quads show as 50 pixels wide here, 25 on each side of the centre, so 30 pixels
    // from the centre is the viewport's clear colour.
    EXPECT_TRUE(Near(window.Pixel(320 + 30, 180), darkBlue));
    EXPECT_TRUE(Near(window.Pixel(639, 180), darkBlue));
    EXPECT_TRUE(Near(window.Pixel(960, 180), (Pixel{0, 255, 0})));
    EXPECT_TRUE(Near(window.Pixel(960 - 30, 180), grey));
    EXPECT_TRUE(Near(window.Pixel(640, 180), grey));
    // Row 359 is the last row of the right viewport and is grey; row 360 just above it is outside
    // both viewports and keeps the yellow.
    EXPECT_TRUE(Near(window.Pixel(640, 359), grey));
    EXPECT_TRUE(Near(window.Pixel(640, 360), (Pixel{255, 255, 0})));
    EXPECT_TRUE(Near(window.Pixel(100, 700), (Pixel{255, 255, 0})));
}

TEST_F(ScenePixels, AShownBoundingBoxLooksTheSameWhetherItsMeshWasMadeEarlyOrWhenFirstShown)
{
    Core::ObjectPtr camera = CameraAt(0, 0);
    // drawn[1] collects the pass where the mesh is made early and drawn[0] the other; the two
    // lists must end up equal.
    std::vector<Pixel> drawn[2];
    for (const bool early : {true, false}) {
        graph->ClearWindow(Math::Color(0, 0, 0, 1));
        // Both passes start from the same random seed, so whatever the debug mesh takes from
        // Core::Random is the same in each.
        Core::Random::Seed(7);
        Engine::TransformationGroup* group = GroupAt(*graph, 0, 0, 0);
        if (early) {
            // The early pass makes the bounding volume's debug mesh and the node effect before the
            // box is shown; the other pass leaves both to be made when it is first drawn.
            group->GetBoundingVolume().GetDebugMesh();
            group->GetNodeEffect();
        }
        group->SetShowBoundingBox(true, false);
        RenderFrame(camera);
        // Every second pixel of the 41 by 41 square around the centre is sampled: 21 by 21 = 441
        // pixels for each pass.
        for (int y = 340; y <= 380; y += 2) {
            for (int x = 620; x <= 660; x += 2)
                drawn[early].push_back(window.Pixel(x, y));
        }
        // Front and back faces, each half see-through, over black.
        const Math::Color colour = group->GetBoundingVolume().GetDebugMesh().GetAs<Engine::Mesh>()->GetColor(0);
        // Two faces, each with half opacity, over black: the first leaves 0.5 * c, and the second
        // adds 0.5 * c on top of half of that, giving 0.75 * c; for example c = 1 gives 191.
        const auto channel = [](float c) { return static_cast<int>(c * 0.75f * 255.0f + 0.5f); };
        EXPECT_TRUE(Near(window.Pixel(640, 360), (Pixel{channel(colour.r), channel(colour.g), channel(colour.b)})))
            << early;
        EXPECT_TRUE(Near(window.Pixel(640 + 20, 360), Black)) << early;
        // The group is removed so the next pass starts from a graph without the previous box.
        graph->RemoveChild(Core::ObjectPtr(group));
    }
    EXPECT_EQ(drawn[0], drawn[1]);
}

// A raw surface file of one colour in a fresh folder.
std::string WriteSolidImage(const char* name, uint8_t r, uint8_t g, uint8_t b)
{
    // The folder name carries the process id, so test processes running at once write to different
    // folders; two files of the same name in one process share a path, and the later write
    // replaces the earlier one.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("zorvel-scene-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    FILE* file = std::fopen(path.c_str(), "wb");
    // The 16-byte header comes before the 16 four-byte pixels written below, each the given colour
    // with alpha 255.
    const uint8_t header[16] = {0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 16, 0, 0, 0};
    std::fwrite(header, 1, sizeof header, file);
    for (int i = 0; i < 16; ++i) {
        const uint8_t pixel[4] = {r, g, b, 255};
        std::fwrite(pixel, 1, sizeof pixel, file);
    }
    std::fclose(file);
    return path.string();
}

// Solid red and blue textures (their files in one fresh folder) and no
// texture, in that order.
struct RedBlueAndNone {
    // Members are initialised in declaration order, so both image files exist before the textures
    // are loaded from them.
    std::string redImage = WriteSolidImage("red.raw", 255, 0, 0);
    std::string blueImage = WriteSolidImage("blue.raw", 0, 0, 255);
    // The third entry is an empty ObjectPtr, standing for a sprite with no texture.
    Core::ObjectPtr textures[3] = {Renderer::LoadTexture(Core::String(redImage.c_str()), false),
                                   Renderer::LoadTexture(Core::String(blueImage.c_str()), false), Core::ObjectPtr()};

    // Both images live in the same folder, so removing the red image's folder removes both files.
    ~RedBlueAndNone() { std::filesystem::remove_all(std::filesystem::path(redImage).parent_path()); }
};

// Every pixel of the window, row by row.
std::vector<Pixel> WholeWindow(SceneTest::GLWindow& window)
{
    window.ReadBack();
    std::vector<Pixel> image;
    // Rows from 0 up, each from x = 0 up, so two results can be compared index by index.
    for (int y = 0; y < SceneTest::GLWindow::Height; ++y) {
        for (int x = 0; x < SceneTest::GLWindow::Width; ++x)
            image.push_back(window.Pixel(x, y));
    }
    return image;
}

TEST_F(ScenePixels, BackgroundFillsTheViewportBehindTheItems)
{
    const std::string image = WriteSolidImage("magenta.raw", 255, 0, 255);
    Core::ObjectPtr camera = CameraAt(0, 0);
    // The green quad is 100 units farther than z = 0, so at the centre it must cover the
    // background drawn behind it.
    QuadAt(0, 0, -100, 40, Math::Color(0, 1, 0, 1), false);
    Core::ObjectPtr viewport(CORE_NEW Engine::Viewport(0, 0, SceneTest::GLWindow::Width,
                                                       SceneTest::GLWindow::Height));
    viewport.GetAs<Engine::Viewport>()->SetBackground(Core::String(image.c_str()));
    graph->UpdateAsCurrent(0.0f);
    graph->RenderThroughCamera(camera, viewport);
    window.ReadBack();
    const Pixel magenta{255, 0, 255};
    // All four corners and a point away from the quad must show the background image.
    for (const auto& [x, y] : {std::pair{0, 0}, {1279, 0}, {0, 719}, {1279, 719}, {400, 600}})
        EXPECT_TRUE(Near(window.Pixel(x, y), magenta)) << x << ", " << y;
    EXPECT_TRUE(Near(window.Pixel(640, 360), (Pixel{0, 255, 0})));
    // Only the folder is removed; the texture loaded from the file is not released here.
    std::filesystem::remove_all(std::filesystem::path(image).parent_path());
}

} // namespace

namespace {

// The OpenGL state the render states and the passes touch, plus the
// filters and wrap modes of the given textures, as one list of numbers.
std::vector<double> SnapshotGLState(const std::vector<GLuint>& textures)
{
    std::vector<double> state;
    // glIsEnabled returns 0 or 1 for each capability, so the first entries of the list are on/off
    // flags in a fixed order.
    for (GLenum cap : {GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_TEXTURE_1D,
                       GL_TEXTURE_2D, GL_FOG, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_DITHER, GL_POLYGON_OFFSET_FILL,
                       GL_NORMALIZE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_VERTEX_ARRAY, GL_COLOR_ARRAY,
                       GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY})
        state.push_back(glIsEnabled(cap));
    for (GLenum name : {GL_BLEND_SRC, GL_BLEND_DST, GL_ALPHA_TEST_FUNC, GL_DEPTH_FUNC, GL_DEPTH_WRITEMASK,
                        GL_CULL_FACE_MODE, GL_TEXTURE_BINDING_2D, GL_MATRIX_MODE, GL_SHADE_MODEL}) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        state.push_back(value);
    }
    // These queries each give four integers and are kept whole.
    for (GLenum name : {GL_COLOR_WRITEMASK, GL_SCISSOR_BOX, GL_VIEWPORT}) {
        GLint values[4] = {};
        glGetIntegerv(name, values);
        state.insert(state.end(), values, values + 4);
    }
    // Every query takes 16 slots; for one-value queries such as the line width, only the first
    // slot is written and the other 15 stay at the zero they started with, so the list has the
    // same length and content from one snapshot to the next.
    for (GLenum name : {GL_CURRENT_COLOR, GL_ALPHA_TEST_REF, GL_LINE_WIDTH, GL_POINT_SIZE, GL_MODELVIEW_MATRIX,
                        GL_PROJECTION_MATRIX, GL_TEXTURE_MATRIX}) {
        GLfloat values[16] = {};
        glGetFloatv(name, values);
        state.insert(state.end(), values, values + 16);
    }
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    state.push_back(mode);
    // The current binding is saved because reading each texture's parameters means binding it, and
    // it is put back last so the snapshot leaves OpenGL as it found it.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (GLuint texture : textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        for (GLenum name : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
            GLint value = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
            state.push_back(value);
        }
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return state;
}

} // namespace

TEST_F(ScenePixels, SharingStatesBetweenItemsLeavesOpenGLAsApplyingEachItem)
{
    const std::string redImage = WriteSolidImage("red.raw", 255, 0, 0);
    const std::string blueImage = WriteSolidImage("blue.raw", 0, 0, 255);
    const Core::ObjectPtr red = Renderer::LoadTexture(Core::String(redImage.c_str()), false);
    const Core::ObjectPtr blue = Renderer::LoadTexture(Core::String(blueImage.c_str()), false);
    const std::vector<GLuint> handles{red.GetAs<Renderer::ITexture>()->GetHandle(),
                                      blue.GetAs<Renderer::ITexture>()->GetHandle()};
    Engine::RenderQueue& queue = graph->GetRenderQueue();
    const Math::Vector3 line[2] = {Math::Vector3(-300, -200, 0), Math::Vector3(300, 200, 0)};

    // Items in drawing order (increasing depth): runs that share effect and
    // texture, a sprite without texture, a particle, a line.
    std::vector<Engine::RenderItem> items;
    // Runs of three red, two blue, one with no texture and two red, so consecutive items can share
    // effect and texture or must switch.
    const Core::ObjectPtr sequence[] = {red, red, red, blue, blue, Core::ObjectPtr(), red, red};
    for (size_t i = 0; i < std::size(sequence); ++i) {
        Engine::RenderItem item;
        Math::Matrix4x4 at;
        // The item at index i sits at x = 30 * i - 100 and z = i; with 120-unit quads the
        // neighbours overlap, and depth sets the drawing order.
        at.SetTranslation(static_cast<float>(i) * 30.0f - 100.0f, 0.0f, static_cast<float>(i));
        Math::Matrix4x4 scale;
        scale.SetScale(120.0f, 120.0f, 1.0f);
        // Translation times scale: each quad is 120 by 120 units at its own position.
        at.Multiply(scale, item.worldTransform);
        item.spriteQuad = true;
        item.meshGroupIndex = 0;
        item.texture = sequence[i];
        item.color = Math::Color(1.0f, 1.0f, 1.0f, 0.6f);
        items.push_back(item);
    }
    // The particle copies the third sprite and sits at z = 2.5, so inserting it at index 3 puts it
    // between the items at z = 2 and z = 3 in drawing order.
    Engine::RenderItem particle = items[2];
    particle.spriteQuad = false;
    particle.particle = true;
    particle.mesh = queue.GetQuadMesh();
    particle.blendDestination = 1;
    particle.worldTransform.m[14] = 2.5f;
    items.insert(items.begin() + 3, particle);
    Engine::RenderItem lines;
    // The line runs from (-300, -200) to (300, 200) at z = 20, behind every quad, and so is drawn
    // last.
    lines.primitiveType = Engine::RenderItem::Lines;
    lines.vertices = line;
    lines.vertexCount = 2;
    lines.worldTransform.SetTranslation(0.0f, 0.0f, 20.0f);
    items.push_back(lines);

    UseOnePixelPerUnitView();
    const Math::Color black(0, 0, 0, 1);

    // Each item alone in its own pass: nothing can be shared.
    renderer().ClearBuffers(black, 1.0f, 0);
    // Each item is submitted, drawn and cleared on its own, so no state can carry from one item's
    // drawing to the next through the queue.
    for (const Engine::RenderItem& item : items) {
        queue.Submit(item);
        queue.DrawAll();
        queue.Clear();
    }
    const std::vector<double> eachAlone = SnapshotGLState(handles);
    window.ReadBack();
    std::vector<Pixel> alonePixels;
    // One row of 183 pixels, every 7th across the middle of the window, is enough to catch a
    // sprite drawn with the wrong texture or blend.
    for (int x = 0; x < 1280; x += 7)
        alonePixels.push_back(window.Pixel(x, 360));

    // All items in one pass: consecutive items share their states.
    renderer().ClearBuffers(black, 1.0f, 0);
    for (const Engine::RenderItem& item : items)
        queue.Submit(item);
    queue.DrawAll();
    queue.Clear();
    const std::vector<double> together = SnapshotGLState(handles);
    window.ReadBack();
    std::vector<Pixel> togetherPixels;
    for (int x = 0; x < 1280; x += 7)
        togetherPixels.push_back(window.Pixel(x, 360));

    // Both the final OpenGL state and the pixels must match; sharing states may skip calls but
    // must end with the same state and picture.
    EXPECT_EQ(together, eachAlone);
    EXPECT_EQ(togetherPixels, alonePixels);
    // The quads were drawn: the middle of the row is not black.
    EXPECT_NE(window.Pixel(640, 360), (Pixel{0, 0, 0}));
    // Both images share one folder, so one removal cleans up both.
    std::filesystem::remove_all(std::filesystem::path(redImage).parent_path());
}

TEST_F(ScenePixels, BatchedSpritesDrawTheSamePixelsAsSpritesDrawnOneByOne)
{
    const RedBlueAndNone images;
    const Core::ObjectPtr* textures = images.textures;
    Engine::RenderQueue& queue = graph->GetRenderQueue();
    const Math::Vector3 line[2] = {Math::Vector3(-500, -300, 0), Math::Vector3(500, 250, 0)};

    // Runs of one texture, texture changes, rotated and scaled quads,
    // translucent colours, a particle, a line, HUD quads and opaque meshes
    // of their own effect, at mixed depths.
    std::vector<Engine::RenderItem> items;
    // Sixty sprites on a 12 by 5 grid: x from -500 to 490, y from -250 to 190, and z = (7 * i) mod
    // 5, so depths do not follow the submission order.
    for (int i = 0; i < 60; ++i) {
        Engine::RenderItem item;
        Math::Matrix4x4 at;
        at.SetTranslation(static_cast<float>(i % 12) * 90.0f - 500.0f, static_cast<float>(i / 12) * 110.0f - 250.0f,
                          static_cast<float>((i * 7) % 5));
        Math::Matrix4x4 turn;
        turn.SetRotationZ(static_cast<float>(i) * 37.0f);
        Math::Matrix4x4 scale;
        scale.SetScale(60.0f + static_cast<float>(i % 4) * 25.0f, 70.0f, 1.0f);
        Math::Matrix4x4 placed;
        at.Multiply(turn, placed);
        placed.Multiply(scale, item.worldTransform);
        item.textureRect.scaleU = 0.5f;
        item.spriteQuad = true;
        item.meshGroupIndex = 0;
        // (i / 4) mod 3 gives runs of four: i = 0..3 red, 4..7 blue, 8..11 no texture, then red
        // again.
        item.texture = textures[(i / 4) % 3];
        item.color = Math::Color(1.0f, 0.25f * static_cast<float>(i % 5), 1.0f, 0.4f + 0.1f * static_cast<float>(i % 6));
        // Items 0, 13, 26, 39 and 52 are drawn in screen space.
        item.screenSpace = i % 13 == 0;
        items.push_back(item);
    }
    // The particle copies the sixth sprite but is taken out of screen space and given a blend
    // destination of its own.
    Engine::RenderItem particle = items[5];
    particle.spriteQuad = false;
    particle.screenSpace = false;
    particle.particle = true;
    particle.mesh = queue.GetQuadMesh();
    particle.blendDestination = 1;
    items.push_back(particle);
    Engine::RenderItem lines;
    lines.primitiveType = Engine::RenderItem::Lines;
    lines.vertices = line;
    lines.vertexCount = 2;
    lines.worldTransform.SetTranslation(0.0f, 0.0f, 2.5f);
    items.push_back(lines);
    // An opaque quad mesh: its group is not blended, nor is its effect.
    Engine::Mesh* opaqueMesh = CORE_NEW Engine::Mesh();
    const Core::ObjectPtr opaqueMeshRef(opaqueMesh);
    // A unit square around the origin, drawn as two triangles from the six indices below.
    for (const auto& [x, y] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}})
        opaqueMesh->AddVertex(Math::Vector3(x, y, 0.0f));
    for (uint32_t index : {0u, 1u, 2u, 2u, 3u, 0u})
        opaqueMesh->AddIndex(index);
    opaqueMesh->AddGroup(Engine::MeshGroup{0, 5, -1, 0});
    // The opaque quads carry the colour effect of their own, not the queue's sprite effect, so
    // batching must stop and restart around them.
    const Core::ObjectPtr opaqueEffect = Renderer::CreateColorEffect();
    for (int i = 0; i < 3; ++i) {
        Engine::RenderItem opaque;
        opaque.mesh = opaqueMeshRef;
        opaque.effect = opaqueEffect;
        opaque.meshGroupIndex = 0;
        opaque.worldTransform.SetTranslation(static_cast<float>(i) * 300.0f - 300.0f, 40.0f, static_cast<float>(i));
        // m[0] and m[5] are set after the translation, making each opaque quad 150 by 150 units.
        opaque.worldTransform.m[0] = opaque.worldTransform.m[5] = 150.0f;
        opaque.color = Math::Color(0.2f * static_cast<float>(i), 0.9f, 0.3f, 1.0f);
        items.push_back(opaque);
    }

    // Each call draws the same items into a freshly cleared window, with only the batching switch
    // changed, and returns every pixel.
    auto draw = [&](bool batching) {
        UseOnePixelPerUnitView();
        renderer().ClearBuffers(Math::Color(0, 0, 0, 1), 1.0f, 0);
        queue.SetBatching(batching);
        for (const Engine::RenderItem& item : items)
            queue.Submit(item);
        queue.DrawAll();
        queue.Clear();
        return WholeWindow(window);
    };
    // The sprites first in colours of their own, then all in one colour;
    // then shrunk to a few pixels each, so that a batch of one colour gives
    // it as the current colour rather than per corner.
    const std::vector<Engine::RenderItem> ownItems = items;
    // Each case is built from ownItems, not from the previous case, so scales and colours never
    // compound from one case to the next.
    const struct {
        const char* name;
        bool oneColor;
        float scale;
    } cases[] = {{"a colour for each sprite", false, 1.0f},
                 {"one colour for every sprite", true, 1.0f},
                 {"small sprites of their own colours", false, 0.05f},
                 {"small sprites of one colour", true, 0.05f}};
    for (const auto& c : cases) {
        for (size_t i = 0; i < items.size(); ++i) {
            // Only sprites are changed; the particle, line and opaque quads stay the same in all
            // cases.
            if (!items[i].spriteQuad)
                continue;
            items[i].color = c.oneColor ? Math::Color(1.0f, 0.7f, 0.9f, 0.8f) : ownItems[i].color;
            // Entries 0-2 and 4-6 hold the transform's x and y axes; scaling them shrinks the
            // sprite around its position, which sits elsewhere in the matrix. At 0.05 a 60-unit
            // sprite is 3 pixels wide.
            for (int row : {0, 1, 2, 4, 5, 6})
                items[i].worldTransform.m[row] = ownItems[i].worldTransform.m[row] * c.scale;
        }
        const std::vector<Pixel> oneByOne = draw(false);
        const std::vector<Pixel> batched = draw(true);
        size_t different = 0;
        // Pixels are counted rather than the vectors compared, so the failure message reports how
        // many differ.
        for (size_t i = 0; i < batched.size(); ++i)
            different += batched[i] != oneByOne[i];
        EXPECT_EQ(different, 0u) << c.name;
        // The scene was drawn: some pixels are neither black nor all alike.
        EXPECT_NE(std::count(batched.begin(), batched.end(), Pixel{0, 0, 0}), static_cast<ptrdiff_t>(batched.size()))
            << c.name;
    }
}

TEST_F(ScenePixels, TextureChangesWithinOneEffectDrawAsAnEffectForEachSprite)
{
    // Sprites of the queue's one sprite effect change only its texture from
    // one to the next; quads that each bring an effect of their own close
    // and open all of their states. The pixels are the same.
    const RedBlueAndNone images;
    const Core::ObjectPtr* textures = images.textures;
    Engine::RenderQueue& queue = graph->GetRenderQueue();
    // ownEffects gives each quad a new sprite effect of its own; otherwise the items are sprite
    // quads on the queue's one sprite effect and differ only in their texture.
    auto draw = [&](bool ownEffects, bool batching) {
        UseOnePixelPerUnitView();
        renderer().ClearBuffers(Math::Color(0, 0, 0, 1), 1.0f, 0);
        queue.SetBatching(batching);
        for (int i = 0; i < 18; ++i) {
            Engine::RenderItem item;
            Math::Matrix4x4 at, turn, scale, placed;
            at.SetTranslation(static_cast<float>(i % 6) * 70.0f - 200.0f, static_cast<float>(i / 6) * 60.0f - 60.0f,
                              0.0f);
            turn.SetRotationZ(static_cast<float>(i) * 23.0f);
            scale.SetScale(110.0f, 90.0f, 1.0f);
            at.Multiply(turn, placed);
            placed.Multiply(scale, item.worldTransform);
            item.meshGroupIndex = 0;
            item.color = Math::Color(1.0f, 0.8f, 0.6f, 0.7f);
            // Runs of one texture between changes, and a change to none.
            const Core::ObjectPtr& texture = textures[(i / 2 + i / 7) % 3];
            // The texture index (i / 2 + i / 7) mod 3 is 0 for i = 6 and 1 for i = 7, a change
            // within a pair; index 2 is the empty texture.
            if (ownEffects) {
                item.mesh = queue.GetQuadMesh();
                // CreateSpriteEffect is called once per item, so no two quads share an effect
                // object.
                item.effect = Renderer::CreateSpriteEffect();
                item.effect.GetAs<Renderer::Effect>()->SetTexture(1, texture);
            } else {
                item.spriteQuad = true;
                item.texture = texture;
            }
            queue.Submit(item);
        }
        queue.DrawAll();
        queue.Clear();
        return WholeWindow(window);
    };
    // The reference image is drawn once, without batching, and both shared-effect drawings are
    // compared with it.
    const std::vector<Pixel> ownEffects = draw(true, false);
    for (bool batching : {false, true}) {
        const std::vector<Pixel> shared = draw(false, batching);
        size_t different = 0;
        for (size_t i = 0; i < shared.size(); ++i)
            different += shared[i] != ownEffects[i];
        EXPECT_EQ(different, 0u) << batching;
        // Some pixels must be black and some not, so an empty window or a fully covered one cannot
        // pass.
        EXPECT_GT(std::count(shared.begin(), shared.end(), Pixel{0, 0, 0}), 0);
        EXPECT_LT(std::count(shared.begin(), shared.end(), Pixel{0, 0, 0}), static_cast<ptrdiff_t>(shared.size()));
    }
}
