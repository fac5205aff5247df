// Text nodes with the synthetic font: the glyph mesh they lay out, the item
// they submit, culling, copies, and saving and loading.
#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_MemoryFile.h"
#include "Engine_BitmapFont.h"
#include "Engine_Camera.h"
#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Engine_Text.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "FontTestSupport.h"
#include "Internal_RenderQueue.h"
#include "PAL_Paths.h"
#include "Renderer_Effect.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Engine::Text;

class Texts : public SceneTest::OneViewportSceneFixture {
protected:
    FontTest::TempFolder folder;
    std::string fontPath = FontTest::WriteFont(folder, "Font", FontTest::EncodeMetrics(FontTest::StandardMetrics()), 100);
    Core::ObjectPtr font{CORE_NEW Engine::BitmapFont(Core::String(fontPath.c_str()))};

    // A text with the synthetic font below a transformation group at
    // (x, y, 0) in the scene graph.
    Text& AddText(const char* string, float x = 0.0f, float y = 0.0f)
    {
        auto* holder = CORE_NEW Engine::TransformationGroup();
        Math::Matrix4x4 at;
        at.SetTranslation(x, y, 0.0f);
        holder->SetLocalTransform(at);
        graph.AddChild(Core::ObjectPtr(holder));
        auto* text = CORE_NEW Text(string);
        text->SetFont(font);
        holder->AddChild(Core::ObjectPtr(text));
        return *text;
    }

    // Lays the text out and returns the one item it submitted, or null.
    const Engine::RenderItem* Draw(Text& text)
    {
        graph.UpdateAsCurrent(0.016f);
        queue.Clear();
        text.Render();
        if (!queue.GetBlendedItems().empty())
            return &queue.GetBlendedItems().back();
        if (!queue.GetScreenSpaceItems().empty())
            return &queue.GetScreenSpaceItems().back();
        return nullptr;
    }

    static const Engine::Mesh& MeshOf(const Text& text) { return *text.GetGlyphMesh().GetAs<Engine::Mesh>(); }

    // The left edge and bottom of character i's quad.
    static std::pair<float, float> QuadCorner(const Text& text, size_t i)
    {
        const Math::Vector3& v0 = MeshOf(text).GetVertex(6 * i);
        return {v0.x, v0.y};
    }
};

TEST_F(Texts, GlyphsFollowThePenWithLeadsAndOffsets)
{
    // A at pen 0 keeps its x offset 1.5 as it is; B follows at A's advance
    // 8 plus its lead 2, less its x offset rounded up (1).
    Text& text = AddText("AB");
    ASSERT_NE(Draw(text), nullptr);
    EXPECT_EQ(QuadCorner(text, 0), std::make_pair(-1.5f, 0.0f));
    EXPECT_EQ(QuadCorner(text, 1), std::make_pair(9.0f, 0.0f));
    // Each quad is a cell-sized square: V0 V1 V2 V2 V3 V0.
    const Engine::Mesh& mesh = MeshOf(text);
    const float expected[6][2] = {{9, 0}, {19, 0}, {19, 10}, {19, 10}, {9, 10}, {9, 0}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(mesh.GetVertex(6 + i).x, expected[i][0]) << i;
        EXPECT_EQ(mesh.GetVertex(6 + i).y, expected[i][1]) << i;
        EXPECT_EQ(mesh.GetVertex(6 + i).z, 0.0f) << i;
    }
}

TEST_F(Texts, TheCharacterAfterALeadFreeGlyphStartsOneAdvanceLater)
{
    // '#' has lead 0 and x offset 0: the next glyph starts at its advance.
    Text& text = AddText("##A");
    ASSERT_NE(Draw(text), nullptr);
    EXPECT_EQ(QuadCorner(text, 1).first, 6.0f);
    EXPECT_EQ(QuadCorner(text, 2).first, 12.0f - 2.0f);   // ceil(1.5)
}

TEST_F(Texts, WhitespaceAndLineBreaksMoveThePenAsTheyShould)
{
    struct Case {
        const char* text;
        size_t index;       // of the character whose quad is checked
        float left;
        float bottom;
    };
    const Case cases[] = {
        {"A\nA", 2, -1.5f, -12.0f},       // line feed: down one line, back to x 0
        {"#\r#", 2, 6.0f, 0.0f},          // carriage return: the pen stays
        {"# #", 2, 10.0f, 0.0f},          // space: its advance, 4
        {"#\t#", 2, 22.0f, 0.0f},         // tab: four space advances
        {"\n\n#", 2, 0.0f, -24.0f},
    };
    for (const Case& c : cases) {
        Text& text = AddText(c.text);
        ASSERT_NE(Draw(text), nullptr) << c.text;
        EXPECT_EQ(QuadCorner(text, c.index), std::make_pair(c.left, c.bottom)) << '"' << c.text << '"';
    }
}

TEST_F(Texts, EveryCharacterOwnsSixVerticesWhitespaceIncluded)
{
    Text& text = AddText("A B\n\tC\r");
    ASSERT_NE(Draw(text), nullptr);
    const Engine::Mesh& mesh = MeshOf(text);
    ASSERT_EQ(mesh.GetVertexCount(), 42u);
    ASSERT_EQ(mesh.GetTexCoordCount(), 42u);
    EXPECT_EQ(mesh.GetIndexCount(), 0u);
    ASSERT_EQ(mesh.GetGroupCount(), 1u);
    EXPECT_EQ(mesh.GetGroup(0).firstIndex, 0);
    EXPECT_EQ(mesh.GetGroup(0).lastIndex, 41);
    EXPECT_EQ(mesh.GetGroup(0).reserved, -1);
    EXPECT_EQ(mesh.GetGroup(0).blended, 1);
    // The space, line feed, tab and carriage return are empty glyphs.
    for (size_t character : {1u, 3u, 4u, 6u}) {
        for (size_t i = 6 * character; i < 6 * character + 6; ++i) {
            EXPECT_EQ(mesh.GetVertex(i).x, 0.0f);
            EXPECT_EQ(mesh.GetVertex(i).y, 0.0f);
            EXPECT_EQ(mesh.GetTexCoord(i).u, 0.0f);
            EXPECT_EQ(mesh.GetTexCoord(i).v, 0.0f);
        }
    }
    // A second draw rebuilds the mesh rather than adding to it.
    ASSERT_NE(Draw(text), nullptr);
    EXPECT_EQ(MeshOf(text).GetVertexCount(), 42u);
}

TEST_F(Texts, QuadsCarryTheirCellsTextureCoordinates)
{
    Text& text = AddText("A\xC8");
    ASSERT_NE(Draw(text), nullptr);
    const Engine::BitmapFont& f = *font.GetAs<Engine::BitmapFont>();
    struct Case {
        size_t character;
        char cellOf;
    };
    // Byte 200 is drawn with the cell of the space.
    for (const Case& c : {Case{0, 'A'}, Case{1, ' '}}) {
        float cell[8];
        f.GetGlyphTexCoords(c.cellOf, cell);
        const int corner[6] = {0, 1, 2, 2, 3, 0};
        for (size_t i = 0; i < 6; ++i) {
            const Engine::TexCoord& t = MeshOf(text).GetTexCoord(6 * c.character + i);
            EXPECT_EQ(t.u, cell[2 * corner[i]]);
            EXPECT_EQ(t.v, cell[2 * corner[i] + 1]);
        }
    }
}

TEST_F(Texts, SubmitsOneBlendedItemInItsColourAndOpacity)
{
    Text& text = AddText("AB", 30.0f, 40.0f);
    text.SetModulationColor(Math::Color(0.25f, 0.5f, 0.75f, 0.1f));
    text.SetOpacity(0.6f);
    const Engine::RenderItem* item = Draw(text);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(queue.GetBlendedItems().size(), 1u);
    EXPECT_EQ(item->effect, text.GetEffect());
    EXPECT_EQ(item->mesh, text.GetGlyphMesh());
    EXPECT_EQ(item->meshGroupIndex, 0);
    EXPECT_EQ(item->primitiveType, 4);
    EXPECT_FALSE(item->screenSpace);
    EXPECT_FALSE(item->spriteQuad);
    EXPECT_FALSE(item->particle);
    EXPECT_EQ(item->color.r, 0.25f);
    EXPECT_EQ(item->color.g, 0.5f);
    EXPECT_EQ(item->color.b, 0.75f);
    EXPECT_EQ(item->color.a, 0.6f);
    EXPECT_EQ(SceneTest::TranslationOf(item->worldTransform), (std::array<float, 3>{30.0f, 40.0f, 0.0f}));
    // The effect draws the font's sheet.
    EXPECT_EQ(text.GetEffect().GetAs<Renderer::Effect>()->GetTexture(1),
              font.GetAs<Engine::BitmapFont>()->GetTexture());
}

TEST_F(Texts, HiddenEmptyOrFontlessTextsSubmitNothing)
{
    Text& hidden = AddText("AB");
    hidden.SetVisible(false, false);
    EXPECT_EQ(Draw(hidden), nullptr);
    Text& empty = AddText("");
    EXPECT_EQ(Draw(empty), nullptr);
    Text& fontless = AddText("AB");
    fontless.SetFont(Core::ObjectPtr());
    EXPECT_EQ(Draw(fontless), nullptr);
}

TEST_F(Texts, ATextOutsideTheCameraIsCulledUnlessItIsAHUDText)
{
    Core::ObjectPtr holder(CORE_NEW Engine::TransformationGroup());
    Math::Matrix4x4 at;
    at.SetTranslation(0.0f, 0.0f, 869.0f);
    holder.GetAs<Engine::TransformationGroup>()->SetLocalTransform(at);
    Core::ObjectPtr camera(CORE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f));
    holder.GetAs<Engine::Group>()->AddChild(camera);
    graph.AddChild(holder);
    Text& near = AddText("AB", 100.0f, 0.0f);
    Text& far = AddText("AB", 5000.0f, 0.0f);
    Text& farHUD = AddText("AB", 5000.0f, 0.0f);
    farHUD.SetHUDObject(true);

    // One camera pass sets the culling frustum.
    graph.UpdateAsCurrent(0.016f);
    Core::ObjectPtr viewport(CORE_NEW Engine::Viewport(0, 0, 1280, 720));
    graph.RenderThroughCamera(camera, viewport);

    queue.Clear();
    near.Render();
    EXPECT_EQ(queue.GetBlendedItems().size(), 1u);
    far.Render();
    EXPECT_EQ(queue.GetBlendedItems().size(), 1u);
    farHUD.Render();
    ASSERT_EQ(queue.GetScreenSpaceItems().size(), 1u);
    EXPECT_TRUE(queue.GetScreenSpaceItems()[0].screenSpace);
}

TEST_F(Texts, UpdateCallsOnlyTheCallback)
{
    static int calls;
    calls = 0;
    Text& text = AddText("A", 10.0f, 0.0f);
    text.SetUpdateCallback([](const Core::ObjectPtr&, float) { ++calls; });
    graph.UpdateAsCurrent(0.016f);
    EXPECT_EQ(calls, 1);
    // The text's own world transform is not followed; drawing uses the
    // parent's.
    EXPECT_EQ(SceneTest::TranslationOf(text.GetWorldTransform()), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

TEST_F(Texts, ACopySharesFontAndEffectAndDrawsIntoItsOwnMesh)
{
    Text& text = AddText("AB");
    text.SetModulationColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    text.SetOpacity(0.5f);
    Core::ObjectPtr copyRef(text.Create());
    const Text& copy = *copyRef.GetAs<Text>();
    EXPECT_EQ(copy.GetText(), Core::String("AB"));
    EXPECT_EQ(copy.GetFont(), text.GetFont());
    EXPECT_EQ(copy.GetEffect(), text.GetEffect());
    EXPECT_NE(copy.GetGlyphMesh(), text.GetGlyphMesh());
    EXPECT_EQ(copy.GetModulationColor().r, 1.0f);
    EXPECT_EQ(copy.GetModulationColor().g, 0.0f);
    EXPECT_EQ(copy.GetOpacity(), 0.5f);
}

// A text is laid out when its text or font changed since its last layout:
// after each change its mesh is the one a new text with that text and font
// lays out, and a copy draws its source's layout or its own cut text.
TEST_F(Texts, TheGlyphMeshFollowsEveryChangeOfTextAndFont)
{
    FontTest::Metrics wide = FontTest::StandardMetrics();
    for (FontTest::GlyphRecord& glyph : wide.glyphs)
        glyph.advance += 3;
    wide.header[6] = 20;
    const Core::ObjectPtr wideFont(CORE_NEW Engine::BitmapFont(
        Core::String(FontTest::WriteFont(folder, "Wide", FontTest::EncodeMetrics(wide), 100).c_str())));
    // The mesh a new text of the same text and font lays out.
    const auto fresh = [this](const Text& text) {
        Text& reference = AddText(text.GetText().c_str());
        reference.SetFont(text.GetFont());
        Draw(reference);
        const Engine::Mesh& mesh = MeshOf(reference);
        std::vector<float> values;
        for (size_t i = 0; i < mesh.GetVertexCount(); ++i)
            values.insert(values.end(), {mesh.GetVertex(i).x, mesh.GetVertex(i).y, mesh.GetTexCoord(i).u,
                                         mesh.GetTexCoord(i).v});
        reference.SetVisible(false, false);
        return values;
    };
    const auto laidOut = [](const Text& text) {
        const Engine::Mesh& mesh = MeshOf(text);
        std::vector<float> values;
        for (size_t i = 0; i < mesh.GetVertexCount(); ++i)
            values.insert(values.end(), {mesh.GetVertex(i).x, mesh.GetVertex(i).y, mesh.GetTexCoord(i).u,
                                         mesh.GetTexCoord(i).v});
        return values;
    };
    Text& text = AddText("AB C");
    ASSERT_NE(Draw(text), nullptr);
    const std::vector<float> first = laidOut(text);
    ASSERT_NE(Draw(text), nullptr);
    EXPECT_EQ(laidOut(text), first) << "drawn again unchanged";
    text.SetText("B\nA");
    ASSERT_NE(Draw(text), nullptr);
    EXPECT_EQ(laidOut(text), fresh(text)) << "a new text";
    text.SetText("A\nB");
    ASSERT_NE(Draw(text), nullptr);
    EXPECT_EQ(laidOut(text), fresh(text)) << "a new text of the same length";
    text.SetFont(wideFont);
    ASSERT_NE(Draw(text), nullptr);
    EXPECT_EQ(laidOut(text), fresh(text)) << "a new font";
    Core::ObjectPtr copy(text.Create());
    EXPECT_EQ(laidOut(*copy.GetAs<Text>()), laidOut(text)) << "a copy";
    copy.GetAs<Text>()->SetFont(font);
    copy.GetAs<Text>()->Render();
    EXPECT_EQ(laidOut(*copy.GetAs<Text>()), fresh(*copy.GetAs<Text>())) << "a copy given another font";
    EXPECT_EQ(laidOut(text), fresh(text)) << "the copy's source";
    text.SetText("");
    EXPECT_EQ(MeshOf(text).GetVertexCount(), 0u) << "an emptied text keeps no glyphs";
}

class TextFiles : public Texts {
protected:
    // Saves the text through an object reference and reads it back.
    Core::ObjectPtr RoundTrip(Text& text)
    {
        Core::MemoryFile out;
        out.WriteObject(&text);
        Core::MemoryFile in(out.GetData(), out.GetLength());
        return Core::ObjectPtr(in.ReadObject());
    }
};

TEST_F(TextFiles, SaveWritesTheFieldsInOrder)
{
    Text text("Hello");
    text.SetFont(font);
    text.SetModulationColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    text.SetOpacity(0.7f);
    Core::MemoryFile file;
    text.Save(&file);

    Core::ObjectPtr node(CORE_NEW Engine::Node());
    node->Load(&file);
    Core::String string, fontName;
    Core::File::ReadString(file, string);
    Core::File::ReadString(file, fontName);
    Math::Color color;
    Core::File::ReadColor(file, color);
    float opacity = 0.0f;
    Core::File::ReadInt32(file, opacity);
    Math::Vector2D vector(9.0f, 9.0f);
    Core::File::ReadVector2D(file, vector);
    uint8_t flag = 9;
    Core::File::ReadByte(file, flag);
    float reserved[4];
    for (float& value : reserved)
        Core::File::ReadInt32(file, value);

    EXPECT_EQ(string, Core::String("Hello"));
    EXPECT_EQ(fontName, Core::String(fontPath.c_str()));
    EXPECT_EQ(color.b, 0.3f);
    EXPECT_EQ(color.a, 0.4f);
    EXPECT_EQ(opacity, 0.7f);
    EXPECT_EQ(vector.x, 0.0f);
    EXPECT_EQ(vector.y, 0.0f);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(reserved[0], 0.0f);
    EXPECT_EQ(reserved[1], 0.0f);
    EXPECT_EQ(reserved[2], 1.0f);
    EXPECT_EQ(reserved[3], 0.0f);
    EXPECT_EQ(file.GetRemaining(), 0u);
}

TEST_F(TextFiles, LoadBringsBackTheTextWithAFontOfItsOwnAndAFreshEffect)
{
    // The font lies below the resource folder's "Resources" folder.
    PAL::SetResourceRoot(folder.Path().c_str());
    std::filesystem::create_directories(folder.Path() + "/Resources/Fonts/Font");
    const std::string base = FontTest::WriteFont(folder, "Resources/Fonts/Font/Font",
                                                 FontTest::EncodeMetrics(FontTest::StandardMetrics()), 100);
    const std::string savedName = folder.Path() + "\\Resources\\Fonts\\Font\\Font";
    Text& text = AddText("Hi\nthere");
    text.SetFont(Core::ObjectPtr(CORE_NEW Engine::BitmapFont(Core::String(savedName.c_str()))));
    text.SetModulationColor(Math::Color(0.5f, 0.25f, 1.0f, 1.0f));
    text.SetOpacity(0.75f);
    text.SetName("label");

    Core::ObjectPtr loaded = RoundTrip(text);
    PAL::SetResourceRoot(nullptr);
    const Text* back = dynamic_cast<const Text*>(loaded.Get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetText(), Core::String("Hi\nthere"));
    EXPECT_EQ(back->GetName(), Core::String("label"));
    EXPECT_EQ(back->GetModulationColor().g, 0.25f);
    EXPECT_EQ(back->GetOpacity(), 0.75f);
    const auto* backFont = back->GetFont().GetAs<Engine::BitmapFont>();
    ASSERT_NE(backFont, nullptr);
    EXPECT_NE(back->GetFont(), text.GetFont());
    EXPECT_EQ(backFont->GetName(), Core::String(savedName.c_str()));
    EXPECT_EQ(backFont->GetCellSize(), 10);
    EXPECT_NE(back->GetEffect(), text.GetEffect());
    EXPECT_TRUE(back->GetEffect());
}

TEST_F(TextFiles, AFontNameOutsideTheResourceFolderIsRefused)
{
    PAL::SetResourceRoot(folder.Path().c_str());
    const std::string inside = folder.Path() + "/Resources/Fonts/Font/Font";
    struct Case {
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {inside, true},
        {folder.Path() + "\\Resources\\Fonts\\Font\\Font", true},
        {"", true},                                     // the default font
        {fontPath, false},                              // the folder itself, outside "Resources"
        {"/etc/passwd", false},
        {"Resources/Fonts/Font/Font", false},           // relative
        {folder.Path() + "/Resources/../Font", false},
        {folder.Path() + "/Resources/Fonts/..", false},
        {folder.Path() + "/Resources", false},
        {folder.Path() + "/ResourcesX/Font", false},
    };
    for (const Case& c : cases) {
        Text& text = AddText("A");
        text.SetFont(Core::ObjectPtr(CORE_NEW Engine::BitmapFont(Core::String(c.name.c_str()))));
        Core::ObjectPtr loaded = RoundTrip(text);
        const Text* back = dynamic_cast<const Text*>(loaded.Get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(static_cast<bool>(back->GetFont()), c.accepted) << c.name;
    }
    PAL::SetResourceRoot(nullptr);
}

// A text keeps at most Core::MaxTextBytes, cut before a UTF-8 character
// that would not fit whole, whether it comes through the constructor or
// SetText, so that a draw lays out no more; a saved longer text fails the
// load.
TEST_F(TextFiles, EveryTextKeepsWithinTheBoundAndALongerSavedOneIsRefused)
{
    const Core::String huge(4 * Core::MaxTextBytes, 'x');
    const Core::String split = Core::String(Core::MaxTextBytes - 1, 'x') + "\xC3\xA9" + "tail";
    Text& built = AddText(huge.c_str());
    EXPECT_EQ(built.GetText().size(), Core::MaxTextBytes);
    ASSERT_NE(Draw(built), nullptr);
    EXPECT_EQ(MeshOf(built).GetVertexCount(), 6 * Core::MaxTextBytes);
    Text& set = AddText("");
    set.SetText(split);
    EXPECT_EQ(set.GetText(), Core::String(Core::MaxTextBytes - 1, 'x'));

    for (const size_t length : {Core::MaxTextBytes, Core::MaxTextBytes + 1}) {
        Text source("marker");
        Core::MemoryFile out;
        source.Save(&out);
        std::string bytes(out.GetData(), out.GetData() + out.GetLength());
        const std::string marker = std::string("\x06\0\0\0", 4) + "marker";
        const uint32_t size = static_cast<uint32_t>(length);
        std::string longer(reinterpret_cast<const char*>(&size), 4);
        longer.append(length, 'x');
        bytes.replace(bytes.find(marker), marker.size(), longer);
        Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
        Text loaded;
        loaded.Load(&in);
        EXPECT_EQ(in.HasReadFailed(), length > Core::MaxTextBytes) << length;
        EXPECT_EQ(loaded.GetText().size(), length > Core::MaxTextBytes ? 0u : length) << length;
    }
}

// All texts together hold at most the texts' budget: while it holds them,
// texts keep Core::MaxTextBytes; the next keeps what is left of it, cut as
// SetText cuts; then none keeps anything, a copy included, and a saved text
// longer than is left fails the load; a text that goes gives its room back.
TEST_F(TextFiles, AllTextsTogetherKeepWithinOneBudget)
{
    const Core::String full(Core::MaxTextBytes, 'x');
    Core::MemoryFile out;
    Text("marker").Save(&out);
    std::vector<Core::ObjectPtr> texts;
    while (texts.empty() || texts.back().GetAs<Text>()->GetText().size() == Core::MaxTextBytes) {
        texts.emplace_back(CORE_NEW Text(full));
        ASSERT_LE(texts.size(), Text::TextBudget() / Core::MaxTextBytes) << "texts past the budget keep all";
    }
    EXPECT_LE(Text::TextBudgetUsed(), Text::TextBudget());
    EXPECT_GT(Text::TextBudgetUsed() + Text::BytesPerCharacter, Text::TextBudget()) << "a byte would still fit";
    Text none(full);
    EXPECT_EQ(none.GetText(), Core::String());
    Core::ObjectPtr copy(texts.front().GetAs<Text>()->Create());
    EXPECT_EQ(copy.GetAs<Text>()->GetText(), Core::String());
    Core::MemoryFile in(out.GetData(), out.GetLength());
    none.Load(&in);
    EXPECT_TRUE(in.HasReadFailed());

    texts.front().Reset();
    none.SetText(full);
    EXPECT_EQ(none.GetText(), full);
    EXPECT_LE(Text::TextBudgetUsed(), Text::TextBudget());
}

// Whoever made a text pays for it: once one maker's texts fill what they may
// hold, a text the game makes keeps all of it unless the game's own texts
// fill the budget, while one a script makes (or copies) keeps what the game's
// and the scripts' texts leave.
TEST_F(TextFiles, TheGamesTextsNeverLoseRoomToAScripts)
{
    using Core::Maker;
    const Core::String full(Core::MaxTextBytes, 'x');
    const struct {
        Maker filler;
        Maker next;
        size_t kept;
    } cases[] = {
        {Maker::Script, Maker::Game, Core::MaxTextBytes},
        {Maker::Script, Maker::Script, 0},
        {Maker::Game, Maker::Game, 0},
        {Maker::Game, Maker::Script, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.filler)) + " then " + std::to_string(static_cast<int>(row.next)));
        std::vector<Core::ObjectPtr> texts;
        {
            const Core::MakerScope filler(row.filler);
            while (texts.empty() || texts.back().GetAs<Text>()->GetText().size() == Core::MaxTextBytes)
                texts.emplace_back(CORE_NEW Text(full));
        }
        const Core::MakerScope next(row.next);
        EXPECT_EQ(Text(full).GetText().size(), row.kept);
        Core::ObjectPtr copy(texts.front().GetAs<Text>()->Create());
        EXPECT_EQ(copy.GetAs<Text>()->GetText().size(), row.kept) << "a copy";
        EXPECT_LE(Engine::TextCharge::TextBudgetUsed(row.filler), Text::TextBudget());
    }
}

// A saved game keeps who made each text and is judged as the game made it:
// the scripts' texts filled the budget, then the game's filled it too. Those texts saved together load back, each charged to
// its maker again, while one whole text more of either maker's is refused.
// The game's own state (the copy a load takes of the running game) is never
// refused by the budget, whatever holds it meanwhile.
TEST_F(TextFiles, ASavedGamesTextsAreJudgedAsTheGameMadeThem)
{
    using Core::Maker;
    const Core::String full(Core::MaxTextBytes, 'x');
    const uint64_t before = Text::TextBudgetUsed(); // what other texts hold
    std::vector<Core::ObjectPtr> texts;
    std::vector<Maker> makers;
    const auto make = [&](Maker maker) {
        const Core::MakerScope scope(maker);
        texts.emplace_back(CORE_NEW Text(full));
        makers.push_back(maker);
        return texts.back().GetAs<Text>()->GetText().size() == Core::MaxTextBytes;
    };
    while (make(Maker::Script)) {
    }
    while (make(Maker::Game)) {
    }
    const uint64_t games = Engine::TextCharge::TextBudgetUsed(Maker::Game);
    const uint64_t scripts = Engine::TextCharge::TextBudgetUsed(Maker::Script);
    ASSERT_GT(games + scripts, Text::TextBudget());

    // Each text's saved record, and the first whole one of each maker.
    std::vector<std::string> records;
    std::vector<size_t> sizes;
    for (const Core::ObjectPtr& text : texts) {
        sizes.push_back(text.GetAs<Text>()->GetText().size());
        Core::MemoryFile out;
        text.GetAs<Text>()->Save(&out);
        records.emplace_back(out.GetData(), out.GetData() + out.GetLength());
    }
    const std::string all = std::accumulate(records.begin(), records.end(), std::string());
    // Loads the records of bytes into fresh texts; how many read whole.
    const auto load = [](const std::string& bytes, size_t count, bool ownState, std::vector<Core::ObjectPtr>& into) {
        Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
        if (ownState)
            in.MarkOwnState();
        size_t whole = 0;
        for (size_t i = 0; i < count; ++i) {
            into.emplace_back(CORE_NEW Text());
            into.back().GetAs<Text>()->Load(&in);
            whole += in.HasReadFailed() ? 0 : 1;
        }
        return whole;
    };
    texts.clear();
    ASSERT_EQ(Text::TextBudgetUsed(), before);
    std::vector<Core::ObjectPtr> loaded;
    ASSERT_EQ(load(all, records.size(), false, loaded), records.size());
    EXPECT_EQ(Engine::TextCharge::TextBudgetUsed(Maker::Game), games);
    EXPECT_EQ(Engine::TextCharge::TextBudgetUsed(Maker::Script), scripts);
    for (size_t i = 0; i < loaded.size(); ++i)
        EXPECT_EQ(loaded[i].GetAs<Text>()->GetText().size(), sizes[i]) << i;

    std::vector<Core::ObjectPtr> again;
    EXPECT_EQ(load(all, records.size(), true, again), records.size()) << "the game's own state";
    again.clear();
    EXPECT_LT(load(all, records.size(), false, again), records.size()) << "a file past the room left";
    again.clear();
    loaded.clear();
    for (const Maker maker : {Maker::Game, Maker::Script}) {
        SCOPED_TRACE(maker == Maker::Game ? "one more of the game's" : "one more of the scripts'");
        const size_t first = static_cast<size_t>(std::find(makers.begin(), makers.end(), maker) - makers.begin());
        EXPECT_EQ(load(all + records[first], records.size() + 1, false, again), records.size());
        again.clear();
        EXPECT_EQ(Text::TextBudgetUsed(), before);
    }
}

TEST_F(TextFiles, ATruncatedRecordLoadsWithoutFault)
{
    Text& text = AddText("Some text");
    Core::MemoryFile whole;
    whole.WriteObject(&text);
    const std::vector<uint8_t> bytes(whole.GetData(), whole.GetData() + whole.GetLength());
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        Core::MemoryFile part(bytes.data(), static_cast<int>(cut));
        Core::ObjectPtr loaded(part.ReadObject());
        if (const Text* back = dynamic_cast<const Text*>(loaded.Get())) {
            EXPECT_TRUE(back->GetEffect());
        }
    }
}

} // namespace
