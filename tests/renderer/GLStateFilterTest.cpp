// The filter of state-setting calls, over the recording table: which calls
// reach the driver.
#include "GLRecorder.h"

#include "Renderer_DrawRoute.h"
#include "Renderer_GLFunctions.h"
#include "Renderer_GLStateFilter.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using FilteredCalls = std::vector<std::string>;

// The filter installed over the recording table while it lives.
class GLStateFilterTest : public ::testing::Test {
protected:
    // recorder_ is declared first, so its constructor has already installed the recording table
    // when this body copies it through GetGLFunctions. The route is set to Fast because it is
    // global state, and the filter drops repeats only on that route, as the reference-route test
    // shows.
    GLStateFilterTest()
    {
        Renderer::SetFilterRoute(Renderer::DrawRoute::Fast);
        recording_ = Renderer::GetGLFunctions();
        Renderer::GLFunctions filtered = recording_;
        // Only the copy is filtered. recording_ stays the plain recording table that filtered
        // calls are passed on to.
        Renderer::FilterStateCalls(filtered);
        // Filtered calls are forwarded to recording_, a member that lives as long as the fixture.
        // The old target is kept so the destructor can put it back.
        previousTarget_ = Renderer::SetFilteredCallTarget(&recording_);
        Renderer::InstallGLFunctions(filtered);
    }

    // The route goes back to Fast because a test switches it to Reference. The installed table is
    // put back afterwards by recorder_'s destructor, which runs after this body.
    ~GLStateFilterTest() override
    {
        Renderer::SetFilteredCallTarget(previousTarget_);
        Renderer::SetFilterRoute(Renderer::DrawRoute::Fast);
    }

    // The calls that reach the recording table.
    FilteredCalls Passed(const std::function<void(const Renderer::GLFunctions&)>& calls)
    {
        // Empties the recorder so only this batch's calls are returned; the filter's knowledge of
        // earlier values is kept.
        recorder_.Clear();
        // The table installed now is the filtered one from the constructor.
        calls(Renderer::GetGLFunctions());
        return recorder_.Calls();
    }

    GLRecorder recorder_;
    // The unfiltered copy of the recording table.
    Renderer::GLFunctions recording_{};
    const Renderer::GLFunctions* previousTarget_ = nullptr;
};

} // namespace

// A repeated Enable, Disable or BlendFunc is dropped while a changed value passes. GL_ALPHA_TEST
// passes as the first call seen for it.
TEST_F(GLStateFilterTest, ASwitchIsPassedOnOnlyWhenItChanges)
{
    EXPECT_EQ(Passed([](auto& gl) {
                  gl.Enable(GL_BLEND);
                  gl.Enable(GL_BLEND);
                  gl.Disable(GL_BLEND);
                  gl.Disable(GL_BLEND);
                  gl.Disable(GL_ALPHA_TEST);
                  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
              }),
              (FilteredCalls{Call("glEnable", E{GL_BLEND}), Call("glDisable", E{GL_BLEND}),
                             Call("glDisable", E{GL_ALPHA_TEST}),
                             Call("glBlendFunc", E{GL_SRC_ALPHA}, E{GL_ONE_MINUS_SRC_ALPHA}),
                             Call("glBlendFunc", E{GL_SRC_ALPHA}, E{GL_ONE})}));
    // Values are known from the calls, kept or not: the next same one is
    // not passed on.
    EXPECT_TRUE(Passed([](auto& gl) {
                    // The filter's record outlives each batch, since Clear empties only the
                    // recorder.
                    gl.Disable(GL_BLEND);
                    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
                }).empty());
}

// Enable(GL_TEXTURE_2D) and TexEnvi pass again on unit 1, being unit 0's values. After the switch
// back to unit 0 they are dropped, and so is the second Enable(GL_BLEND), whose state is shared by
// all units. The unit switches themselves pass each time the unit changes.
TEST_F(GLStateFilterTest, TextureSwitchesAndTheEnvironmentAreKeptPerUnit)
{
    EXPECT_EQ(Passed([](auto& gl) {
                  gl.ActiveTextureARB(GL_TEXTURE0_ARB);
                  gl.Enable(GL_TEXTURE_2D);
                  gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                  gl.ActiveTextureARB(GL_TEXTURE1_ARB);
                  gl.Enable(GL_TEXTURE_2D);
                  gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                  gl.Enable(GL_BLEND);
                  gl.ActiveTextureARB(GL_TEXTURE0_ARB);
                  gl.Enable(GL_TEXTURE_2D);
                  gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                  gl.Enable(GL_BLEND);
              }),
              (FilteredCalls{Call("glActiveTextureARB", E{GL_TEXTURE0_ARB}), Call("glEnable", E{GL_TEXTURE_2D}),
                             Call("glTexEnvi", E{GL_TEXTURE_ENV}, E{GL_TEXTURE_ENV_MODE}, E{GL_MODULATE}),
                             Call("glActiveTextureARB", E{GL_TEXTURE1_ARB}), Call("glEnable", E{GL_TEXTURE_2D}),
                             Call("glTexEnvi", E{GL_TEXTURE_ENV}, E{GL_TEXTURE_ENV_MODE}, E{GL_MODULATE}),
                             Call("glEnable", E{GL_BLEND}), Call("glActiveTextureARB", E{GL_TEXTURE0_ARB})}));
}

TEST_F(GLStateFilterTest, FiltersAndWrapsAreKeptPerTexture)
{
    // Sets the min filter of whatever texture is bound to GL_TEXTURE_2D.
    const auto linear = [](auto& gl) { gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR); };
    const std::string setLinear = Call("glTexParameteri", E{GL_TEXTURE_2D}, E{GL_TEXTURE_MIN_FILTER}, E{GL_LINEAR});
    // Before any binding the texture is not known: the call is passed on.
    EXPECT_EQ(Passed([&](auto& gl) {
                  linear(gl);
                  linear(gl);
              }),
              (FilteredCalls{setLinear, setLinear}));
    // The bind to 1 passes, then texture 1 gets linear. The bind to 2 passes, and linear passes
    // again because texture 2 has its own record. The repeated bind to 2 is dropped and the bind
    // to 1 passes. Linear is then dropped, since texture 1 already has it, and nearest passes.
    EXPECT_EQ(Passed([&](auto& gl) {
                  gl.BindTexture(GL_TEXTURE_2D, 1);
                  linear(gl);
                  gl.BindTexture(GL_TEXTURE_2D, 2);
                  linear(gl);
                  gl.BindTexture(GL_TEXTURE_2D, 2);
                  gl.BindTexture(GL_TEXTURE_2D, 1);
                  linear(gl);
                  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
              }),
              (FilteredCalls{Call("glBindTexture", E{GL_TEXTURE_2D}, U{1}), setLinear,
                             Call("glBindTexture", E{GL_TEXTURE_2D}, U{2}), setLinear,
                             Call("glBindTexture", E{GL_TEXTURE_2D}, U{1}),
                             Call("glTexParameteri", E{GL_TEXTURE_2D}, E{GL_TEXTURE_MIN_FILTER}, E{GL_NEAREST})}));
    // A deleted texture's name comes back as a new texture, bound afresh
    // and with parameters of its own.
    const GLuint deleted = 1;
    // Texture 1 was bound and set to nearest before the delete, yet both calls pass after it.
    EXPECT_EQ(Passed([&](auto& gl) {
                  gl.DeleteTextures(1, &deleted);
                  gl.BindTexture(GL_TEXTURE_2D, 1);
                  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
              }),
              (FilteredCalls{Call("glDeleteTextures", 1, U{1}), Call("glBindTexture", E{GL_TEXTURE_2D}, U{1}),
                             Call("glTexParameteri", E{GL_TEXTURE_2D}, E{GL_TEXTURE_MIN_FILTER}, E{GL_NEAREST})}));
}

TEST_F(GLStateFilterTest, TheReferenceRouteAndANewContextPassEveryCallOn)
{
    // Three distinct state calls, each made twice, including one that passes an array.
    const auto twice = [](auto& gl) {
        const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
        for (int i = 0; i < 2; ++i) {
            gl.Enable(GL_CULL_FACE);
            gl.DepthMask(GL_FALSE);
            gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        }
    };
    // The first batch passes one of each. A second batch passes nothing, because all three values
    // are known. ForgetFilteredState makes all three pass again. The Reference route passes all
    // six, repeats included.
    EXPECT_EQ(Passed(twice).size(), 3u);
    EXPECT_TRUE(Passed(twice).empty());
    Renderer::ForgetFilteredState();
    EXPECT_EQ(Passed(twice).size(), 3u);
    Renderer::SetFilterRoute(Renderer::DrawRoute::Reference);
    EXPECT_EQ(Passed(twice).size(), 6u);
}

// The default table routes state-setting entries (Enable, TexParameteri) through the filter, while
// drawing and vertex colour entries are the driver's own.
TEST(GLStateFilter, TheDefaultTableSetsStateThroughTheFilter)
{
    const Renderer::GLFunctions& filtered = Renderer::GetDefaultGLFunctions();
    const Renderer::GLFunctions& driver = Renderer::GetDriverGLFunctions();
    EXPECT_NE(filtered.Enable, driver.Enable);
    EXPECT_NE(filtered.TexParameteri, driver.TexParameteri);
    EXPECT_EQ(filtered.DrawArrays, driver.DrawArrays);
    EXPECT_EQ(filtered.Color4f, driver.Color4f);
}
