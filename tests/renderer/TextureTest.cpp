// Textures and the texture cache on a real context (Xvfb, Mesa's software
// renderer): level sizes read back from OpenGL, with and without the
// driver's non-power-of-two support.
#include "GLRecorder.h"
#include "GLTestTables.h"
#include "ImageTestFiles.h"

#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"
#include "Engine_RenderingApplication.h"
#include "Internal_TextureOGL.h"
#include "Renderer_IRenderer.h"
#include "Renderer_TextureDecoder.h"
#include "Renderer_TextureRegistry.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using LevelExtent = std::pair<int, int>;

Core::ObjectPtr NewApplication()
{
    // Each test holds one for as long as it loads textures; the registry checks further down show
    // the texture registry exists only while it does.
    return Core::ObjectPtr(new Engine::RenderingApplication(Engine::ApplicationSettings(64, 64)));
}

// The sizes of every level OpenGL holds for the texture.
std::vector<LevelExtent> LevelSizes(const Renderer::ITexture& texture)
{
    // Binds the texture and leaves it bound, which the glGetTexImage read in the missing-file test
    // relies on.
    glBindTexture(GL_TEXTURE_2D, texture.GetHandle());
    std::vector<LevelExtent> sizes;
    // A level that does not exist reports width 0, which ends the list; 32 levels bound the loop.
    for (GLint level = 0; level < 32; ++level) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        if (width == 0)
            break;
        sizes.emplace_back(width, height);
    }
    return sizes;
}

std::vector<uint8_t> Opaque(int width, int height, uint8_t red)
{
    // Every byte starts at 255 and only red is then set, so green, blue and alpha are full.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = red;
    return rgba;
}

Renderer::ITexture& AsTexture(const Core::ObjectPtr& texture)
{
    return *texture.GetAs<Renderer::ITexture>();
}

} // namespace

TEST(Texture, LevelSizesFollowTheDriversLimits)
{
    struct Case {
        const char* name;
        bool npot;
        int maxSize;
        LevelExtent image;
        bool mipmaps;
        std::vector<LevelExtent> levels;
    };
    // Without non-power-of-two support both sides become 256 (300 and 200 alike); with it, level 0
    // keeps the image's size and levels halve with truncation, each side stopping at 1: 75 x 50
    // then 37 x 25, and 8 x 2 then 4 x 1, 2 x 1, 1 x 1.
    const Case cases[] = {
        {"power-of-two level 0", false, 0, {300, 200}, false, {{256, 256}}},
        {"power-of-two chain",
         false,
         0,
         {300, 200},
         true,
         {{256, 256}, {128, 128}, {64, 64}, {32, 32}, {16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}},
        {"own size", true, 0, {300, 200}, false, {{300, 200}}},
        {"own-size chain",
         true,
         0,
         {300, 200},
         true,
         {{300, 200}, {150, 100}, {75, 50}, {37, 25}, {18, 12}, {9, 6}, {4, 3}, {2, 1}, {1, 1}}},
        {"limited to the largest side", true, 2048, {4096, 64}, false, {{2048, 64}}},
        {"non-square chain", true, 0, {8, 2}, true, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {"one pixel", false, 0, {1, 1}, true, {{1, 1}}},
    };
    ImageTestFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.Path("image.png");
        folder.WriteImage("image.png", ImageTestFolder::Kind::Png, c.image.first, c.image.second,
                          Opaque(c.image.first, c.image.second, 200));
        // Hides the named extension when npot is false and caps the largest side at maxSize; the
        // next assertion checks what the extension query now answers.
        LimitedGLTable limits(c.npot ? nullptr : "GL_ARB_texture_non_power_of_two", c.maxSize);
        // A new application per case, so no texture of the previous case is found in the cache
        // under the same name image.png.
        Core::ObjectPtr app = NewApplication();
        ASSERT_EQ(Renderer::IsGLExtensionSupported("GL_ARB_texture_non_power_of_two"), c.npot) << c.name;
        Core::ObjectPtr texture = Renderer::LoadTexture(Core::String(path.c_str()), c.mipmaps);
        // Width and height report the image's size, not the uploaded level's.
        EXPECT_EQ(AsTexture(texture).GetWidth(), c.image.first) << c.name;
        EXPECT_EQ(AsTexture(texture).GetHeight(), c.image.second) << c.name;
        EXPECT_EQ(AsTexture(texture).HasMipmaps(), c.mipmaps) << c.name;
        EXPECT_EQ(AsTexture(texture).GetType(), 1) << c.name;
        EXPECT_EQ(AsTexture(texture).GetFormat(), 0) << c.name;
        EXPECT_EQ(LevelSizes(AsTexture(texture)), c.levels) << c.name;
    }
}

TEST(Texture, TheLevelSizeIsThatOfLevelZeroAsUploaded)
{
    const struct {
        const char* name;
        bool npot;
        bool mipmaps;
    } cases[] = {
        {"scaled to powers of two", false, false},
        {"scaled, with mipmaps", false, true},
        {"at its own size", true, false},
        {"at its own size, with mipmaps", true, true},
    };
    ImageTestFolder folder;
    const std::string path = folder.Path("level.png");
    folder.WriteImage("level.png", ImageTestFolder::Kind::Png, 300, 200, Opaque(300, 200, 10));
    for (const auto& c : cases) {
        LimitedGLTable limits(c.npot ? nullptr : "GL_ARB_texture_non_power_of_two", 0);
        Core::ObjectPtr app = NewApplication();
        Core::ObjectPtr texture = Renderer::LoadTexture(Core::String(path.c_str()), c.mipmaps);
        const std::vector<LevelExtent> levels = LevelSizes(AsTexture(texture));
        ASSERT_FALSE(levels.empty()) << c.name;
        // GetLevelWidth and GetLevelHeight must match level 0 as OpenGL holds it: 256 x 256 when
        // scaled, 300 x 200 otherwise.
        EXPECT_EQ(AsTexture(texture).GetLevelWidth(), levels[0].first) << c.name;
        EXPECT_EQ(AsTexture(texture).GetLevelHeight(), levels[0].second) << c.name;
    }
}

TEST(Texture, OpaqueWhenNoTexelOfAnyLevelIsBelowFullAlpha)
{
    std::vector<uint8_t> nearlyOpaque = Opaque(64, 32, 10);
    // One texel at row 17, column 40 gets alpha 254, one step below full.
    nearlyOpaque[(17 * 64 + 40) * 4 + 3] = 254;
    const struct {
        const char* name;
        ImageTestFolder::Kind kind;
        std::vector<uint8_t> pixels;
        bool mipmaps;
        bool opaque;
    } cases[] = {
        {"opaque.png", ImageTestFolder::Kind::Png, Opaque(64, 32, 10), false, true},
        {"opaque mipmapped.png", ImageTestFolder::Kind::Png, Opaque(64, 32, 10), true, true},
        {"one texel below.png", ImageTestFolder::Kind::Png, nearlyOpaque, false, false},
        {"one texel below mipmapped.png", ImageTestFolder::Kind::Png, nearlyOpaque, true, false},
        {"without alpha.jpg", ImageTestFolder::Kind::Jpeg, Opaque(64, 32, 10), true, true},
    };
    ImageTestFolder folder;
    Core::ObjectPtr app = NewApplication();
    for (const auto& c : cases) {
        // Each case uses its own file name so the cache never hands back an earlier texture.
        folder.WriteImage(c.name, c.kind, 64, 32, c.pixels);
        Core::ObjectPtr texture = Renderer::LoadTexture(Core::String(folder.Path(c.name).c_str()), c.mipmaps);
        EXPECT_EQ(AsTexture(texture).IsOpaque(), c.opaque) << c.name;
    }
}

TEST(Texture, TheCacheHandsOutOneTexturePerFileName)
{
    ImageTestFolder folder;
    folder.WriteImage("a.png", ImageTestFolder::Kind::Png, 4, 2, Opaque(4, 2, 10));
    Core::ObjectPtr app = NewApplication();
    const Core::String name(folder.Path("a.png").c_str());
    Core::ObjectPtr first = Renderer::LoadTexture(name, false);
    // The cached texture comes back even though mipmaps are asked for this time, so it keeps the
    // first load's lack of mipmaps.
    Core::ObjectPtr second = Renderer::LoadTexture(name, true);
    EXPECT_EQ(first, second);
    // The count is 2, one for each holder, so the registry's entry adds no reference.
    EXPECT_EQ(first->GetReferenceCount(), 2);
    EXPECT_FALSE(AsTexture(second).HasMipmaps());
    EXPECT_EQ(AsTexture(first).GetFileName(), name);

    // The same file under another separator is another texture.
    std::string backslashed = folder.Path("a.png");
    // Replaces the last slash with a backslash: the file loads the same, but the name is a new
    // cache key, giving a second texture with its own handle.
    backslashed[backslashed.rfind('/')] = '\\';
    const Core::String other(backslashed.c_str());
    Core::ObjectPtr third = Renderer::LoadTexture(other, false);
    EXPECT_NE(third, first);
    EXPECT_EQ(AsTexture(third).GetWidth(), 4);
    EXPECT_NE(AsTexture(third).GetHandle(), AsTexture(first).GetHandle());
    EXPECT_EQ(Renderer::GetTextureRegistry()->GetCount(), 2u);

    // Once the last holder lets go, the name is forgotten and the file is
    // decoded anew.
    first.Reset();
    second.Reset();
    // Only third still holds a texture now, and the first name's entry is gone.
    EXPECT_EQ(Renderer::GetTextureRegistry()->Find(name), nullptr);
    // Rewrites the file at 8 x 8; the width seen afterwards shows it was decoded again rather than
    // reused.
    folder.WriteImage("a.png", ImageTestFolder::Kind::Png, 8, 8, Opaque(8, 8, 10));
    Core::ObjectPtr again = Renderer::LoadTexture(name, false);
    EXPECT_EQ(AsTexture(again).GetWidth(), 8);
    EXPECT_EQ(Renderer::GetTextureRegistry()->Find(name), again.Get());
}

TEST(Texture, AMissingFileGivesTheCachedTestPattern)
{
    Core::ObjectPtr app = NewApplication();
    const Core::String name("/no/such/folder/missing.png");
    Core::ObjectPtr texture = Renderer::LoadTexture(name, false);
    // The fallback is the 256 x 256 test pattern, uploaded as one level when no mipmaps are asked
    // for.
    EXPECT_EQ(AsTexture(texture).GetWidth(), 256);
    EXPECT_EQ(AsTexture(texture).GetHeight(), 256);
    EXPECT_EQ(LevelSizes(AsTexture(texture)), (std::vector<LevelExtent>{{256, 256}}));
    std::vector<uint8_t> pixels(256 * 256 * 4);
    // Rows are read back packed, 1024 bytes each, from the texture LevelSizes left bound; row 1,
    // column 2 sits at (256 + 2) * 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 255}));
    const size_t rowOneColumnTwo = (256 + 2) * 4;
    EXPECT_EQ(pixels[rowOneColumnTwo], 3);
    // The fallback is cached under the missing name too: asking again, with mipmaps, returns the
    // same texture.
    EXPECT_EQ(Renderer::LoadTexture(name, true), texture);

    // With mipmaps the fallback goes through GLU's mipmap builder.
    Core::ObjectPtr mipmapped = Renderer::LoadTexture(Core::String("/no/such/folder/other.png"), true);
    // Nine levels, from 256 down to 1.
    EXPECT_TRUE(AsTexture(mipmapped).HasMipmaps());
    EXPECT_EQ(LevelSizes(AsTexture(mipmapped)).size(), 9u);
}

// With deferred decoding a texture knows its image's size from the file's
// header at once, and decodes and uploads the image when it is first bound;
// a name that is no readable image is loaded at once as before.
TEST(Texture, DeferredDecodingWaitsForTheFirstBind)
{
    ImageTestFolder folder;
    folder.WriteImage("later.png", ImageTestFolder::Kind::Png, 300, 200, Opaque(300, 200, 90));
    Core::ObjectPtr app = NewApplication();
    // Decoding is deferred only for the loads made between these two calls.
    Renderer::DeferTextureDecoding(true);
    const uint64_t decoded = Renderer::GetDecodedTextureCount();
    Core::ObjectPtr texture = Renderer::LoadTexture(Core::String(folder.Path("later.png").c_str()), true);
    Core::ObjectPtr missing = Renderer::LoadTexture(Core::String("/no/such/folder/missing.png"), false);
    Renderer::DeferTextureDecoding(false);
    const auto* pending = texture.GetAs<Renderer::TextureOGL>();
    EXPECT_TRUE(pending->IsLoadPending());
    EXPECT_EQ(AsTexture(texture).GetWidth(), 300);
    EXPECT_EQ(AsTexture(texture).GetHeight(), 200);
    EXPECT_TRUE(AsTexture(texture).HasMipmaps());
    // Nothing has been decoded yet, though the size is already known.
    EXPECT_EQ(Renderer::GetDecodedTextureCount(), decoded);
    // The missing file is not deferred: it is the test pattern at once.
    EXPECT_FALSE(missing.GetAs<Renderer::TextureOGL>()->IsLoadPending());
    EXPECT_EQ(AsTexture(missing).GetWidth(), 256);

    // Binding through the renderer triggers the pending decode and upload.
    app.GetAs<Engine::RenderingApplication>()->GetRenderer()->SetTexture(0, texture);
    EXPECT_FALSE(pending->IsLoadPending());
    EXPECT_EQ(Renderer::GetDecodedTextureCount(), decoded + 1);
    EXPECT_EQ(AsTexture(texture).GetWidth(), 300);
    // Level 0 is uploaded at 300 x 200, and nine levels follow down to 1 x 1.
    EXPECT_EQ(LevelSizes(AsTexture(texture)).front(), LevelExtent(300, 200));
    EXPECT_EQ(LevelSizes(AsTexture(texture)).size(), 9u);
    // Querying the levels again does not decode again.
    EXPECT_EQ(Renderer::GetDecodedTextureCount(), decoded + 1) << "decoded once";
}

TEST(Texture, NoOpenGLCallOnceTheContextIsGone)
{
    ImageTestFolder folder;
    folder.WriteImage("kept.png", ImageTestFolder::Kind::Png, 4, 4, Opaque(4, 4, 50));
    Core::ObjectPtr app = NewApplication();
    Core::ObjectPtr texture = Renderer::LoadTexture(Core::String(folder.Path("kept.png").c_str()), false);
    const uint32_t handle = AsTexture(texture).GetHandle();
    // Releasing the application also removes the texture registry; the recorder is installed only
    // afterwards, so it sees just the calls made from here on.
    app.Reset();
    EXPECT_EQ(Renderer::GetTextureRegistry(), nullptr);
    GLRecorder recorder;
    // Unload, Reload and the final release must make no OpenGL call, and the texture keeps its
    // size and handle value.
    AsTexture(texture).Unload();
    AsTexture(texture).Reload();
    EXPECT_EQ(AsTexture(texture).GetWidth(), 4);
    EXPECT_EQ(AsTexture(texture).GetHandle(), handle);
    texture.Reset();
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST(Texture, AnUnloadedTextureDeletesNothingLater)
{
    ImageTestFolder folder;
    folder.WriteImage("one.png", ImageTestFolder::Kind::Png, 2, 2, Opaque(2, 2, 1));
    folder.WriteImage("two.png", ImageTestFolder::Kind::Png, 2, 2, Opaque(2, 2, 2));
    Core::ObjectPtr app = NewApplication();
    Core::ObjectPtr one = Renderer::LoadTexture(Core::String(folder.Path("one.png").c_str()), false);
    const uint32_t freed = AsTexture(one).GetHandle();
    // Unload deletes the OpenGL texture but keeps the handle value it had.
    AsTexture(one).Unload();
    EXPECT_EQ(glIsTexture(freed), GL_FALSE);
    EXPECT_EQ(AsTexture(one).GetHandle(), freed);
    // The freed name may be handed to the next texture; releasing the
    // unloaded one must not delete it.
    Core::ObjectPtr two = Renderer::LoadTexture(Core::String(folder.Path("two.png").c_str()), false);
    // Releasing one, already unloaded, must leave two's texture in place, even if two was given
    // the same name.
    one.Reset();
    EXPECT_EQ(glIsTexture(AsTexture(two).GetHandle()), GL_TRUE);
    // Reload makes a new texture object.
    const uint32_t before = AsTexture(two).GetHandle();
    // Reload creates a new texture object under a new name.
    AsTexture(two).Reload();
    EXPECT_NE(AsTexture(two).GetHandle(), before);
    EXPECT_EQ(glIsTexture(AsTexture(two).GetHandle()), GL_TRUE);
}

TEST(Texture, WithoutARendererATextureOnlyReadsItsFile)
{
    ImageTestFolder folder;
    folder.WriteImage("lone.png", ImageTestFolder::Kind::Png, 6, 3, Opaque(6, 3, 9));
    GLRecorder recorder;
    // No application means no registry: the load decodes the file but uploads nothing, which
    // leaves handle 0.
    ASSERT_EQ(Renderer::GetTextureRegistry(), nullptr);
    Core::ObjectPtr texture = Renderer::LoadTexture(Core::String(folder.Path("lone.png").c_str()), true);
    EXPECT_EQ(AsTexture(texture).GetWidth(), 6);
    EXPECT_EQ(AsTexture(texture).GetHeight(), 3);
    EXPECT_EQ(AsTexture(texture).GetHandle(), 0u);
    // The saved-object load is not hidden by the file load; it reads nothing.
    Core::MemoryFile saved;
    // Loading from an empty memory file changes nothing; the width stays 6.
    static_cast<Renderer::TextureOGL&>(AsTexture(texture)).Load(&saved);
    EXPECT_EQ(AsTexture(texture).GetWidth(), 6);
    texture.Reset();
    // Neither the loads nor the release made any OpenGL call.
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST(Texture, UploadsAtAlignmentOneAndPutsTheOldAlignmentBack)
{
    GLRecorder recorder;
    // Without an application the test creates the registry itself, and it destroys it at the end.
    Renderer::CreateTextureRegistry();
    // The recorder answers these queries: alignment 4 beforehand and a size limit of 2048.
    GLRecorder::SetInteger(GL_UNPACK_ALIGNMENT, 4);
    GLRecorder::SetInteger(GL_MAX_TEXTURE_SIZE, 2048);
    // Without a renderer the driver offers no non-power-of-two sizes, so a
    // 300 x 200 raw surface is resampled to 256 x 256.
    ImageTestFolder folder;
    // A raw surface header, followed by 300 * 200 * 4 pixel bytes of value 7.
    std::vector<uint8_t> raw = {0, 0, 0, 0, 44, 1, 0, 0, 200, 0, 0, 0, 176, 4, 0, 0};
    raw.resize(16 + 300 * 200 * 4, 7);
    folder.WriteBytes("surface.raw", raw);
    Core::ObjectPtr texture = Renderer::LoadTexture(Core::String(folder.Path("surface.raw").c_str()), false);
    EXPECT_EQ(AsTexture(texture).GetWidth(), 300);
    // The alignment is read and set to 1 before the upload and set back to 4 after it; the size
    // limit is queried twice, and the image is scaled from 300 x 200 to 256 x 256 before
    // glTexImage2D.
    const std::vector<std::string> expected = {
        Call("glGetIntegerv", E{GL_MAX_TEXTURE_SIZE}),
        Call("glGetIntegerv", E{GL_UNPACK_ALIGNMENT}),
        Call("glPixelStorei", E{GL_UNPACK_ALIGNMENT}, 1),
        Call("glGenTextures", 1),
        Call("glBindTexture", E{GL_TEXTURE_2D}, U{AsTexture(texture).GetHandle()}),
        Call("glGetIntegerv", E{GL_MAX_TEXTURE_SIZE}),
        Call("gluScaleImage", 300, 200, 256, 256),
        Call("glTexImage2D", E{GL_TEXTURE_2D}, 0, E{GL_RGBA}, 256, 256, E{GL_RGBA}, E{GL_UNSIGNED_BYTE}),
        Call("glPixelStorei", E{GL_UNPACK_ALIGNMENT}, 4),
    };
    EXPECT_EQ(recorder.Calls(), expected);
    recorder.Clear();
    const uint32_t handle = AsTexture(texture).GetHandle();
    texture.Reset();
    // Releasing the last holder deletes the one texture name and nothing else.
    EXPECT_EQ(recorder.Calls(), std::vector<std::string>{Call("glDeleteTextures", 1, U{handle})});
    Renderer::DestroyTextureRegistry();
}
