/*
 * Holds the drawing state of the GUI (clip, depth, colour, opacity, flips, smoothing and line
 * settings) and turns rectangles and strings into render contexts. Callers Reset, set the state,
 * fill a context with UpdateImageContext or UpdateTextContext, then submit it; the Submit
 * functions queue a context only when it came out visible. A single instance is reached through
 * Instance once SetInstance has named it. Save and Load write and read the state in one fixed
 * order. Free functions give the screen size and read or set the mouse position.
 */
#include "Gui_Graphics.h"

#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Engine_StringRenderContext.h"
#include "Gui_ImageEffect.h"
#include "Gui_ImageRenderContext.h"
#include "Gui_Paths.h"
#include "Input_Mouse.h"
#include "Internal_RenderQueue.h"
#include "Math_Functions.h"
#include "PAL_Paths.h"
#include "Renderer_IRenderer.h"
#include "Renderer_TextureRegistry.h"

#include <cmath>

namespace GUI {

namespace {

// Set only through SetInstance and cleared by that instance's destructor.
Graphics* instance = nullptr;

// The most glyph quads one string context can address with 16-bit indices.
constexpr size_t MaxGlyphQuads = 65536 / 4;

// Corner order of the texture coordinates for the flips.
constexpr int FlipOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};

// When there is no render queue the object is not queued and nothing else happens.
void Submit(Engine::ScreenObject& object)
{
    if (Engine::RenderQueue* queue = Engine::RenderQueue::GetInstance())
        queue->SubmitScreenObject(Core::ObjectPtr(&object));
}

// The last component of a path ('/' or '\' separated).
Core::String LastComponent(const Core::String& path)
{
    // For a path ending in "fonts/big.fnt" this yields "big.fnt". A path without a separator is
    // returned whole.
    const size_t slash = path.find_last_of("/\\");
    return slash == Core::String::npos ? path : Core::String(path.substr(slash + 1));
}

} // namespace

Graphics::Graphics()
{
    // Effect 1 gets filtering and is used when smoothing is on; effect 0 is the plain effect. The
    // white texture lets FillRectangle draw solid colour.
    imageEffect_ = CORE_NEW ImageEffect(0);
    auto* smooth = CORE_NEW ImageEffect(1);
    smooth->ApplyFilter();
    smoothImageEffect_ = smooth;
    // The constructor does not make itself the instance; SetInstance must be called for Instance
    // to return it.
    clip_ = GetScreenRectangle();
    whiteTexture_ = Renderer::LoadTexture(GetImagePathFromName("White.png"), true);
}

Graphics::~Graphics()
{
    if (instance == this)
        instance = nullptr;
}

Graphics* Graphics::Instance() { return instance; }
void Graphics::SetInstance(Graphics* graphics) { instance = graphics; }

// Callers reset before each drawing, so clip, depth, colour or flips left by earlier drawing do
// not carry over.
void Graphics::Reset()
{
    clip_ = GetScreenRectangle();
    depth_ = 0.0f;
    flipHorizontal_ = false;
    flipVertical_ = false;
    opacity_ = 1.0f;
    color_ = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    lineWidth_ = 1;
    linePattern_ = 0xAAAA;
    lineStipple_ = false;
    smooth_ = false;
}

void Graphics::SetFlips(bool horizontal, bool vertical)
{
    flipHorizontal_ = horizontal;
    flipVertical_ = vertical;
}

void Graphics::DrawImage(const TRectangle& rectangle, const Core::ObjectPtr& texture)
{
    TRectangle clipped;
    // A rectangle entirely outside the clip creates no context. Every other call creates and
    // queues a new context.
    if (!TRectangle::Clip(clipped, rectangle, clip_))
        return;
    Core::ObjectPtr context(CORE_NEW ImageRenderContext());
    UpdateImageContext(*context.GetAs<ImageRenderContext>(), rectangle, texture);
    Submit(*context.GetAs<ImageRenderContext>());
}

void Graphics::FillRectangle(const NRectangle& rectangle)
{
    // The white texture tinted by the current colour and opacity gives a solid fill.
    DrawImage(TRectangle(rectangle), whiteTexture_);
}

void Graphics::UpdateImageContext(Engine::TextRenderContext& context, const TRectangle& rectangle,
                                  const Core::ObjectPtr& texture) const
{
    TRectangle clipped;
    if (!TRectangle::Clip(clipped, rectangle, clip_)) {
        // A context that falls fully outside the clip is marked invisible, and SubmitImageContext
        // then skips it.
        context.visible = false;
        return;
    }
    context.visible = true;
    context.effect = smooth_ ? smoothImageEffect_ : imageEffect_;
    if (auto* image = dynamic_cast<ImageRenderContext*>(&context))
        image->filter = smooth_ ? 1 : 0;
    context.texture = texture;
    // The opacity replaces the colour's alpha.
    context.color = Math::Color(color_.r, color_.g, color_.b, opacity_);
    const float left = clipped.GetLeft(), right = clipped.GetRight();
    const float bottom = clipped.GetBottom(), top = clipped.GetTop();
    // Corners run counter-clockwise from bottom-left, matching the vertex order the text quads
    // use.
    context.corners[0] = Math::Vector3(left, bottom, 0.0f);
    context.corners[1] = Math::Vector3(right, bottom, 0.0f);
    context.corners[2] = Math::Vector3(right, top, 0.0f);
    context.corners[3] = Math::Vector3(left, top, 0.0f);
    context.depth = depth_;
    // The row is horizontal + 2 x vertical. A horizontal flip picks row 1, so corner 0 takes
    // texture coordinate 1 and corner 1 takes 0.
    const int* order = FlipOrder[(flipHorizontal_ ? 1 : 0) + (flipVertical_ ? 2 : 0)];
    for (int i = 0; i < 4; ++i) {
        const Math::Vector2D coordinate = clipped.GetTexCoord(order[i]);
        context.texCoords[2 * i] = coordinate.x;
        context.texCoords[2 * i + 1] = coordinate.y;
    }
}

void Graphics::SubmitImageContext(Engine::TextRenderContext& context)
{
    if (context.visible)
        Submit(context);
}

void Graphics::UpdateTextContext(Engine::StringRenderContext& context, float x, float y, const Core::String& text,
                                 const Engine::BitmapFont* font) const
{
    // The buffers are emptied first, so a reused context never keeps glyphs from an earlier
    // string.
    context.Positions.clear();
    context.TexCoords.clear();
    context.Indices.clear();
    if (font == nullptr) {
        context.Visible = false;
        return;
    }
    float width = 0.0f, height = 0.0f;
    font->MeasureString(text, width, height);
    NRectangle visible;
    // The whole string's measured box is tested against the clip; a string fully outside is marked
    // invisible and builds nothing.
    if (!NRectangle::Intersect(visible, clip_, NRectangle(x, y, width, height))) {
        context.Visible = false;
        return;
    }
    context.Visible = true;
    // Reserves space for one quad per character, up to the quad limit. Spaces and newlines take no
    // quad.
    const size_t reserved = std::min(text.size(), MaxGlyphQuads);
    context.Positions.reserve(4 * reserved);
    context.TexCoords.reserve(4 * reserved);
    context.Indices.reserve(6 * reserved);

    Engine::BitmapFont::Glyph space;
    font->GetGlyph(' ', space);
    // Every glyph quad is a full font cell square; a tab advances four space widths.
    const float cell = static_cast<float>(font->GetCellSize());
    float penX = x, penY = y;
    uint16_t quads = 0;
    for (const char c : text) {
        if (c == '\t') {
            penX += 4.0f * static_cast<float>(space.advance);
        } else if (c == ' ') {
            penX += static_cast<float>(space.advance);
        } else if (c == '\n') {
            // A newline moves the pen down one line height and back to the starting x.
            penY -= font->GetLineHeight();
            penX = x;
        } else if (c != '\r') {
            Engine::BitmapFont::Glyph glyph;
            font->GetGlyph(c, glyph);
            float offset = glyph.xOffset;
            // When the pen is not at 0, the x offset is rounded up and the pen is shifted by lead
            // before the glyph and back after it. Pen 10, lead 1, offset 0.5 and advance 7 put the
            // quad at 10 and the next pen at 17.
            if (penX != 0.0f) {
                offset = std::ceil(offset);
                penX += static_cast<float>(glyph.lead);
            }
            const float start = penX;
            penX += static_cast<float>(glyph.advance);
            if (penX != 0.0f)
                penX -= static_cast<float>(glyph.lead);
            // Past 16384 quads further glyphs are dropped, though the pen still advances. This
            // keeps every vertex index below 65536.
            if (context.Indices.size() >= 6 * MaxGlyphQuads)
                continue;
            TRectangle quad(start - offset, penY, cell, cell);
            float cellCoordinates[8];
            font->GetGlyphTexCoords(c, cellCoordinates);
            for (int i = 0; i < 4; ++i)
                quad.SetTexCoord(i, Math::Vector2D(cellCoordinates[2 * i], cellCoordinates[2 * i + 1]));
            TRectangle clipped;
            // Glyphs outside the clip are skipped after the pen has advanced, so later glyphs keep
            // their places.
            if (!TRectangle::Clip(clipped, quad, clip_))
                continue;
            context.Effect = imageEffect_;
            context.Texture = font->GetTexture();
            context.TextColor = Math::Color(color_.r, color_.g, color_.b, opacity_);
            context.Depth = depth_;
            const float corners[4][2] = {{clipped.GetLeft(), clipped.GetBottom()},
                                         {clipped.GetRight(), clipped.GetBottom()},
                                         {clipped.GetRight(), clipped.GetTop()},
                                         {clipped.GetLeft(), clipped.GetTop()}};
            for (int i = 0; i < 4; ++i) {
                context.Positions.emplace_back(corners[i][0], corners[i][1], 0.0f);
                const Math::Vector2D coordinate = clipped.GetTexCoord(i);
                context.TexCoords.emplace_back(coordinate.x, coordinate.y);
            }
            const uint16_t first = static_cast<uint16_t>(4 * quads);
            // Two triangles per quad, 0-1-2 and 0-2-3; the quad at index 3 uses vertices 12 to 15.
            for (const uint16_t step : {0, 1, 2, 0, 2, 3})
                context.Indices.push_back(static_cast<uint16_t>(first + step));
            ++quads;
        }
    }
}

void Graphics::SubmitTextContext(Engine::StringRenderContext& context)
{
    if (context.Visible)
        Submit(context);
}

// Load reads these fields in this exact order.
void Graphics::Save(Core::File& file) const
{
    Core::File::WriteColor(file, color_);
    WriteRectangle(file, clip_);
    Core::File::WriteInt32(file, depth_);
    Core::File::WriteInt32(file, opacity_);
    Core::File::WriteInt32(file, lineWidth_);
    // The line pattern is stored low byte first, and Load rebuilds it the same way.
    const uint8_t pattern[2] = {static_cast<uint8_t>(linePattern_ & 0xFF), static_cast<uint8_t>(linePattern_ >> 8)};
    file.Write(pattern, 2);
    Core::File::WriteByte(file, lineStipple_);
    Core::File::WriteByte(file, flipHorizontal_);
    Core::File::WriteByte(file, flipVertical_);
    Core::File::WriteByte(file, smooth_);
    const auto* font = font_.GetAs<Engine::BitmapFont>();
    // Only the font's file name is saved, not its folder.
    Core::File::WriteString(file, font ? LastComponent(font->GetName()) : Core::String());
}

void Graphics::Load(Core::File& file)
{
    Core::File::ReadColor(file, color_);
    ReadRectangle(file, clip_);
    Core::File::ReadInt32(file, depth_);
    Core::File::ReadInt32(file, opacity_);
    Core::File::ReadInt32(file, lineWidth_);
    uint8_t pattern[2] = {0, 0};
    file.Read(pattern, 2);
    linePattern_ = static_cast<uint16_t>(pattern[0] | (pattern[1] << 8));
    Core::File::ReadByte(file, lineStipple_);
    Core::File::ReadByte(file, flipHorizontal_);
    Core::File::ReadByte(file, flipVertical_);
    Core::File::ReadByte(file, smooth_);
    Core::String fontName;
    Core::File::ReadString(file, fontName);
    // Names that PAL::IsNameBelowFolder rejects are cleared before the font lookup.
    if (!PAL::IsNameBelowFolder(fontName.c_str()))
        fontName.clear();
    // The name is resolved inside the font folder; the saved font is not checked against any
    // previous one.
    font_ = Engine::GetBitmapFont(GetFontPathFromName(fontName));
}

int32_t GetScreenWidth()
{
    const Core::ObjectPtr renderer = Renderer::GetRenderer();
    // Without a renderer both screen sizes are 0, so GetScreenRectangle is empty.
    return renderer ? renderer.GetAs<Renderer::IRenderer>()->GetSettings().width : 0;
}

int32_t GetScreenHeight()
{
    const Core::ObjectPtr renderer = Renderer::GetRenderer();
    return renderer ? renderer.GetAs<Renderer::IRenderer>()->GetSettings().height : 0;
}

NRectangle GetScreenRectangle()
{
    return NRectangle(0.0f, 0.0f, static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
}

Math::Vector2D GetMousePosition()
{
    const Input::Mouse* mouse = Input::Mouse::GetInstance();
    // Without a mouse the position reads as (0, 0).
    if (mouse == nullptr)
        return Math::Vector2D();
    int x = 0, y = 0;
    mouse->GetPosition(x, y);
    return Math::Vector2D(static_cast<float>(x), static_cast<float>(y));
}

void SetMousePosition(const Math::Vector2D& position)
{
    // Without a mouse the call does nothing. The coordinates are turned into whole numbers before
    // they reach the mouse.
    if (Input::Mouse* mouse = Input::Mouse::GetInstance())
        mouse->SetPosition(static_cast<int>(Math::TruncateToInt32(position.x)),
                           static_cast<int>(Math::TruncateToInt32(position.y)));
}

} // namespace GUI
