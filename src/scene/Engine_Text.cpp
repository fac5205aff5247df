/*
 * Draws a string as a scene node. Each character becomes six vertices in a glyph mesh laid out
 * from a bitmap font, and the mesh is submitted with a text effect and the parent's world
 * transform. Setting the text goes through a charge against a budget shared through TextCharge,
 * and it clears laidOut_. Layout then runs lazily on the next Render, which also caches the box of
 * the drawn quads for culling. The mesh keeps one group spanning six vertices per character.
 */
#include "Engine_Text.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Engine_Mesh.h"
#include "Engine_SceneGraph.h"
#include "Internal_RenderItem.h"
#include "Internal_RenderQueue.h"
#include "Math_BoundingBox.h"
#include "PAL_Paths.h"
#include "Renderer_Effect.h"
#include "Renderer_EffectBuilders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

namespace {

Core::Object* NewText() { return CORE_NEW Text(); }

const Core::ClassRegistration g_textRegistration("Engine::Text", &NewText);

constexpr char CarriageReturn = 13;
constexpr char LineFeed = 10;
constexpr char Tab = 9;
constexpr char Space = 32;

// The last vertex index of n characters, kept inside 32 bits.
int32_t LastIndexFor(size_t characters)
{
    // This is six vertices per character, minus one: 10 characters give 59 and no characters give
    // -1. The count is capped at INT32_MAX first so the product stays within 64 bits, and the
    // result is capped again to fit the group's 32-bit index.
    const int64_t last = int64_t{6} * static_cast<int64_t>(std::min<size_t>(characters, INT32_MAX)) - 1;
    return static_cast<int32_t>(std::min<int64_t>(last, INT32_MAX));
}

// A font name read from a file names files below the resource folder's
// "Resources" folder, or is empty (the default font); absolute paths
// elsewhere and ".." components are refused.
bool IsResourceFontName(const Core::String& name)
{
    if (name.empty())
        return true;
    const Core::String path = PAL::ToNativePath(name.c_str());
    const Core::String folder = PAL::GetResourceRoot() + "/Resources/";
    // The path must begin with the folder prefix and be strictly longer than it, so the folder
    // itself is refused.
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    size_t start = folder.size();
    // Walks each '/'-separated component after the prefix; for R/Resources/a/../b the components
    // are a, .. and b, and the second one refuses the name. The <= bound also visits the empty
    // component after a trailing slash.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == Core::String::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// The smallest and largest x and y of the quads laid out so far.
struct Extent {
    bool empty = true;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;

    // The first quad sets the extent outright; otherwise the zero start values would pull every
    // extent to include the origin.
    void Include(float left, float right, float bottom, float top)
    {
        if (empty) {
            minX = left, maxX = right, minY = bottom, maxY = top;
            empty = false;
            return;
        }
        minX = std::min(minX, left);
        maxX = std::max(maxX, right);
        minY = std::min(minY, bottom);
        maxY = std::max(maxY, top);
    }

    // The extent in x and y, z from 0 down to -1, in the corner order of
    // the scene's boxes.
    Math::BoundingBox ToBox() const
    {
        Math::BoundingBox box;
        // Corners 0 to 3 lie on the top edge (maxY) and corners 4 to 7 on the bottom edge. In each
        // group of four, the first two sit at z 0 and the last two at z -1.
        box.corners[0] = Math::Vector3(maxX, maxY, 0.0f);
        box.corners[1] = Math::Vector3(minX, maxY, 0.0f);
        box.corners[2] = Math::Vector3(minX, maxY, -1.0f);
        box.corners[3] = Math::Vector3(maxX, maxY, -1.0f);
        box.corners[4] = Math::Vector3(maxX, minY, 0.0f);
        box.corners[5] = Math::Vector3(minX, minY, 0.0f);
        box.corners[6] = Math::Vector3(minX, minY, -1.0f);
        box.corners[7] = Math::Vector3(maxX, minY, -1.0f);
        return box;
    }
};

// Six vertices at the origin with texture coordinates (0, 0): the place a
// whitespace or line-break character keeps in the mesh.
void AppendEmptyGlyph(Mesh& mesh)
{
    // Keeping six vertices for characters that draw nothing keeps character i at vertices 6i to
    // 6i+5, which matches the group size ResetGlyphMesh sets.
    for (int i = 0; i < 6; ++i) {
        mesh.AddVertex(Math::Vector3(0.0f, 0.0f, 0.0f));
        mesh.AddTexCoord(0.0f, 0.0f);
    }
}

// The quad of one glyph cell, side d, lower-left corner (left, bottom), as
// two triangles V0 V1 V2, V2 V3 V0 with the cell's texture coordinates.
void AppendGlyphQuad(Mesh& mesh, float left, float bottom, float d, const float cell[8])
{
    // V0 to V3 run lower-left, lower-right, upper-right, upper-left, and cell holds one u, v pair
    // per corner in that same order.
    const Math::Vector3 v0(left, bottom, 0.0f), v1(left + d, bottom, 0.0f);
    const Math::Vector3 v2(left + d, bottom + d, 0.0f), v3(left, bottom + d, 0.0f);
    mesh.AddVertex(v0);
    mesh.AddVertex(v1);
    mesh.AddVertex(v2);
    mesh.AddVertex(v2);
    mesh.AddVertex(v3);
    mesh.AddVertex(v0);
    mesh.AddTexCoord(cell[0], cell[1]);
    mesh.AddTexCoord(cell[2], cell[3]);
    mesh.AddTexCoord(cell[4], cell[5]);
    mesh.AddTexCoord(cell[4], cell[5]);
    mesh.AddTexCoord(cell[6], cell[7]);
    mesh.AddTexCoord(cell[0], cell[1]);
}

// Lays the text out into the mesh; returns the extent of the drawn quads.
Extent LayOutGlyphs(const Core::String& text, const BitmapFont& font, Mesh& mesh)
{
    const float d = static_cast<float>(font.GetCellSize());
    // The line height is a whole number of pixels in the metrics file.
    const float lineHeight = static_cast<float>(font.GetHeaderValue(7));
    // The space glyph is fetched once for the whole text; a space advances the pen by its advance
    // and a tab by four times that.
    BitmapFont::Glyph space;
    font.GetGlyph(Space, space);
    float penX = 0.0f;
    float penY = 0.0f;
    Extent extent;
    for (const char c : text) {
        // A line feed starts a new line one line height lower at pen 0. A carriage return moves
        // nothing but still takes its six empty vertices.
        if (c == LineFeed) {
            penY -= lineHeight;
            penX = 0.0f;
        } else if (c == Space) {
            penX += static_cast<float>(space.advance);
        } else if (c == Tab) {
            penX += 4.0f * static_cast<float>(space.advance);
        }
        if (c == LineFeed || c == Space || c == Tab || c == CarriageReturn) {
            AppendEmptyGlyph(mesh);
            continue;
        }
        BitmapFont::Glyph g;
        font.GetGlyph(c, g);
        float cell[8];
        font.GetGlyphTexCoords(c, cell);
        float offset = g.xOffset;
        // A glyph at pen 0, the start of a line, is placed with its raw x offset and no lead. Any
        // later glyph rounds its offset up and adds its lead before it is placed.
        if (penX != 0.0f) {
            offset = std::ceil(g.xOffset);
            penX += static_cast<float>(g.lead);
        }
        // Worked example: a first glyph with advance 10 and lead 2 sits at x 0 and leaves the pen
        // at 8. A next glyph with lead 2 moves the pen back to 10 and sits there, so the leads of
        // neighbouring glyphs cancel.
        const float x = penX;
        penX = x + static_cast<float>(g.advance);
        if (penX != 0.0f)
            penX -= static_cast<float>(g.lead);
        const float left = x - offset;
        // Each quad is d by d from the pen line upward, so the extent grows by whole cells, not by
        // the glyph's inked size.
        extent.Include(left, left + d, penY, penY + d);
        AppendGlyphQuad(mesh, left, penY, d, cell);
    }
    return extent;
}

// True when the box, placed by the matrix, lies wholly outside the current
// scene graph's culling frustum.
bool IsCulled(const Math::BoundingBox& local, const Math::Matrix4x4& world)
{
    const SceneGraph* graph = SceneGraph::GetCurrent();
    // Without a current scene graph nothing is culled.
    if (!graph)
        return false;
    Math::BoundingBox box = local;
    // The eight corners are moved into world space one by one, and the transformed box is tested
    // against the frustum.
    for (Math::Vector3& corner : box.corners)
        corner = Math::Matrix4x4::TransformPoint(world, corner);
    const Math::Frustum frustum = graph->GetCullingFrustum();
    return frustum.IsBoxOutside(box);
}

} // namespace

Text::Text(const Core::String& text) : glyphMesh_(CORE_NEW Mesh()), effect_(Renderer::CreateTextEffect())
{
    // KeepText comes first so that the group ResetGlyphMesh adds spans the kept text's length.
    KeepText(text);
    ResetGlyphMesh();
}

Text::Text(const Text& other)
    : Node(other)
    , laidOut_(other.laidOut_)
    , laidOutBox_(other.laidOutBox_)
    , glyphMesh_(other.glyphMesh_.GetAs<Mesh>()->Create())
    , font_(other.font_)
    , color_(other.color_)
    , opacity_(other.opacity_)
    , reservedVector_(other.reservedVector_)
    , reservedFlag_(other.reservedFlag_)
    , effect_(other.effect_)
{
    std::copy(std::begin(other.reservedFloats_), std::end(other.reservedFloats_), reservedFloats_);
    // The text is charged again for this copy. The layout carries over only when the kept text
    // matches the source's; otherwise the next draw lays it out again.
    KeepText(other.text_);
    laidOut_ = laidOut_ && text_ == other.text_;
}

Text::~Text() = default;

uint64_t Text::TextBudget() { return TextCharge::TextBudget(); }

uint64_t Text::TextBudgetUsed() { return TextCharge::TextBudgetUsed(); }

size_t Text::TextRoom() const { return charge_.Room(BytesPerCharacter); }

void Text::KeepText(std::string_view text)
{
    // The charge returns the text it keeps, and text_ takes that result in place of the argument.
    text_ = charge_.Keep(text, BytesPerCharacter);
    OnTextChanged();
}

void Text::OnTextChanged()
{
    laidOut_ = false;
    // A mesh laid out for a longer text gives its memory back at once: the
    // text may never be drawn again to be laid out anew.
    if (glyphMesh_.GetAs<Mesh>()->GetVertexCount() > 6 * text_.size()) {
        // The replacement needs ResetGlyphMesh so that it again holds the one group that
        // BuildAndSubmit draws from.
        glyphMesh_ = Core::ObjectPtr(CORE_NEW Mesh());
        ResetGlyphMesh();
    }
}

void Text::SetText(const Core::String& text)
{
    // Equal text is neither charged again nor marked for layout.
    if (text != text_)
        KeepText(text);
}

void Text::SaveText(Core::File& file) const { charge_.Write(file, text_); }

void Text::LoadText(Core::File& file)
{
    charge_.Read(file, text_, BytesPerCharacter);
    OnTextChanged();
}

Text* Text::Create() const { return CORE_NEW Text(*this); }

void Text::Save(Core::File* file)
{
    Node::Save(file);
    SaveText(*file);
    const BitmapFont* font = font_.GetAs<BitmapFont>();
    Core::File::WriteString(*file, font ? font->GetName() : Core::String());
    Core::File::WriteColor(*file, color_);
    Core::File::WriteInt32(*file, opacity_);
    Core::File::WriteVector2D(*file, reservedVector_);
    Core::File::WriteByte(*file, reservedFlag_);
    for (float value : reservedFloats_)
        Core::File::WriteInt32(*file, value);
}

void Text::Load(Core::File* file)
{
    Node::Load(file);
    LoadText(*file);
    Core::String fontName;
    Core::File::ReadString(*file, fontName);
    Core::File::ReadColor(*file, color_);
    Core::File::ReadInt32(*file, opacity_);
    Core::File::ReadVector2D(*file, reservedVector_);
    Core::File::ReadByte(*file, reservedFlag_);
    for (float& value : reservedFloats_)
        Core::File::ReadInt32(*file, value);
    // The old font is dropped before the name is checked, so a refused name leaves the text
    // without a font, and Render draws nothing until SetFont is called.
    font_.Reset();
    if (IsResourceFontName(fontName))
        font_ = CORE_NEW BitmapFont(fontName);
    // A fresh text effect replaces the old one; BuildAndSubmit sets the font texture on it at draw
    // time.
    effect_ = Renderer::CreateTextEffect();
}

const char* Text::GetClassName() const { return "Engine::Text"; }

int Text::GetSize() const { return static_cast<int>(sizeof(Text)); }

void Text::Update(float dt) { RunUpdateCallback(dt); }

void Text::RenderSubtree(const Math::Frustum&) { Render(); }

void Text::Render()
{
    // Empty text submits nothing, and stale layout is not rebuilt while the node is hidden.
    if (IsVisible() && !text_.empty())
        BuildAndSubmit();
}

void Text::RenderRecursive() { Render(); }

void Text::SetFont(const Core::ObjectPtr& font)
{
    // Because pointers are compared, setting the same font object again keeps the layout.
    if (font.Get() != font_.Get())
        laidOut_ = false;
    font_ = font;
}

uint64_t Text::HeldBytes() const
{
    return sizeof(Text) + text_.size() * BytesPerCharacter;
}

void Text::ResetGlyphMesh()
{
    Mesh* mesh = glyphMesh_.GetAs<Mesh>();
    mesh->Clear();
    MeshGroup group;
    group.firstIndex = 0;
    // The group covers indices 0 to 6n - 1 of the current text; with empty text it ends at -1.
    group.lastIndex = LastIndexFor(text_.size());
    group.reserved = -1;
    group.blended = 1;
    mesh->AddGroup(group);
}

void Text::BuildAndSubmit()
{
    const BitmapFont* font = font_.GetAs<BitmapFont>();
    if (!font)
        return;
    if (Renderer::Effect* effect = effect_.GetAs<Renderer::Effect>())
        effect->SetTexture(1, font->GetTexture());
    if (!laidOut_) {
        Mesh* mesh = glyphMesh_.GetAs<Mesh>();
        // The mesh is cleared, and six vertices and texture coordinates per character are
        // reserved, before layout appends to it.
        ResetGlyphMesh();
        mesh->ReserveVertices(6 * text_.size());
        mesh->ReserveTexCoords(6 * text_.size());
        laidOutBox_ = LayOutGlyphs(text_, *font, *mesh).ToBox();
        laidOut_ = true;
    }

    const Math::Matrix4x4 world = ParentWorldTransform();
    // HUD objects skip culling and are drawn in screen space. Other text is culled by the box
    // cached with the layout, placed by the parent's world transform.
    if (!IsHUDObject() && IsCulled(laidOutBox_, world))
        return;
    RenderItem item;
    item.effect = effect_;
    item.mesh = glyphMesh_;
    item.meshGroupIndex = 0;
    item.worldTransform = world;
    // The colour's own alpha is replaced by opacity_.
    item.color = Math::Color(color_.r, color_.g, color_.b, opacity_);
    item.primitiveType = RenderItem::Triangles;
    item.screenSpace = IsHUDObject();
    // Without a render queue instance the item is not submitted.
    if (RenderQueue* queue = RenderQueue::GetInstance())
        queue->Submit(item);
}

} // namespace Engine
