/*
 * Checks the text render context. A new context holds the defaults of a two-triangle quad: six
 * indices, primitive type 4 and opaque black. An effect alone makes it valid. Reset releases
 * texture and effect and restores every field, and copies hold their own references.
 */
#include "Engine_TextRenderContext.h"
#include "Renderer_EffectBuilders.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneTextRenderContext, NewContextHasTheQuadDefaults)
{
    Engine::TextRenderContext context;
    EXPECT_FALSE(context.IsValid());
    EXPECT_TRUE(context.IsVisible());
    EXPECT_EQ(context.GetIndexCount(), 6);
    EXPECT_EQ(context.GetPrimitiveType(), 4);
    EXPECT_EQ(context.GetKind(), 0);
    EXPECT_EQ(context.GetDepth(), 0.0f);
    const Math::Color colour = context.GetColor();
    EXPECT_EQ(colour.r, 0.0f);
    EXPECT_EQ(colour.a, 1.0f);
    // Indices 0, 1, 2 and 0, 2, 3 split the four corners into two triangles sharing the 0-2
    // diagonal.
    const uint16_t expected[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(context.GetIndices()[i], expected[i]);
    EXPECT_EQ(context.GetVertices(), context.corners);
    EXPECT_EQ(context.GetTexCoords(), context.texCoords);
}

TEST(SceneTextRenderContext, AnEffectMakesItValidWithOrWithoutTexture)
{
    Engine::TextRenderContext context;
    context.effect = Renderer::CreateTextItemEffect();
    EXPECT_TRUE(context.IsValid());
    EXPECT_FALSE(context.GetTexture());
}

TEST(SceneTextRenderContext, ResetReleasesAndRestoresEverything)
{
    Engine::TextRenderContext context;
    Core::ObjectPtr texture(CORE_NEW SceneTest::FakeTexture(3));
    Core::ObjectPtr effect = Renderer::CreateTextItemEffect();
    context.texture = texture;
    context.effect = effect;
    context.corners[2] = Math::Vector3(4, 5, 6);
    context.texCoords[3] = 1.0f;
    context.color = Math::Color(1, 1, 1, 0.5f);
    context.depth = 7.0f;
    context.visible = false;
    context.primitiveType = 1;
    context.indices[0] = 9;
    context.worldMatrix.SetTranslation(1, 2, 3);
    context.textureMatrix.SetScale(2, 2, 2);
    // Two references are the local pointer and the context's; after Reset only the local one
    // remains.
    EXPECT_EQ(texture->GetReferenceCount(), 2);

    context.Reset();
    EXPECT_EQ(texture->GetReferenceCount(), 1);
    EXPECT_EQ(effect->GetReferenceCount(), 1);
    EXPECT_FALSE(context.effect);
    EXPECT_FALSE(context.texture);
    EXPECT_EQ(context.corners[2].y, 0.0f);
    EXPECT_EQ(context.texCoords[3], 0.0f);
    EXPECT_EQ(context.color.a, 1.0f);
    EXPECT_EQ(context.color.r, 0.0f);
    EXPECT_EQ(context.depth, 0.0f);
    EXPECT_TRUE(context.visible);
    EXPECT_EQ(context.primitiveType, 4);
    EXPECT_EQ(context.indices[0], 0);
    EXPECT_EQ(context.worldMatrix.m[12], 0.0f);
    EXPECT_EQ(context.textureMatrix.m[0], 1.0f);
}

TEST(SceneTextRenderContext, CopiesHoldTheirOwnReferences)
{
    Core::ObjectPtr texture(CORE_NEW SceneTest::FakeTexture(3));
    auto* original = new Engine::TextRenderContext();
    original->texture = texture;
    Engine::TextRenderContext copy(*original);
    // Three references are the local pointer, the original and the copy; deleting the original
    // releases only its own.
    EXPECT_EQ(texture->GetReferenceCount(), 3);
    delete original;
    EXPECT_EQ(texture->GetReferenceCount(), 2);
    EXPECT_EQ(copy.GetTexture().Get(), texture.Get());
}

} // namespace
