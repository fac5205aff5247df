#pragma once
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Gui_TRectangle.h"
#include "Math_Color.h"

#include <cstdint>

namespace Core {
class File;
}
namespace Engine {
class BitmapFont;
class StringRenderContext;
class TextRenderContext;
}

namespace GUI {

/// The GUI's one drawing state: clip, colour, opacity, depth, flips and
/// smoothing, and the operations that turn a textured rectangle or a
/// string into a screen object of the render queue. The HUD owns it;
/// every control reaches it through Instance. Nothing resets it between
/// callers: each caller resets it and sets what it needs.
class Graphics {
public:
    /// Builds both image effects, loads "White.png" of the skins folder and
    /// takes the defaults (clip = the whole screen).
    Graphics();
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    /// The drawing state the HUD published, or null.
    static Graphics* Instance();
    /// Publishes (or, with null, withdraws) the drawing state.
    static void SetInstance(Graphics* graphics);

    /// Clip = the whole screen, depth 0, no flips, opacity 1, white, the
    /// three unused settings to 1, 0xAAAA, false, smoothing off; the font
    /// stays.
    void Reset();
    void SetClip(const NRectangle& clip) { clip_ = clip; }
    const NRectangle& GetClip() const { return clip_; }
    void SetColor(const Math::Color& color) { color_ = color; }
    void SetOpacity(float opacity) { opacity_ = opacity; }
    void SetDepth(float depth) { depth_ = depth; }
    void SetSmooth(bool smooth) { smooth_ = smooth; }
    void SetFlips(bool horizontal, bool vertical);
    /// The current font (a Engine::BitmapFont reference, may be empty).
    void SetFont(const Core::ObjectPtr& font) { font_ = font; }

    /// Queues a new image context for the rectangle clipped to the clip;
    /// nothing when nothing of it lies inside.
    void DrawImage(const TRectangle& rectangle, const Core::ObjectPtr& texture);
    /// DrawImage of the rectangle with the white texture: a solid fill.
    void FillRectangle(const NRectangle& rectangle);
    /// Refills a kept context (an ImageRenderContext or a plain text render
    /// context) and marks it shown, or hidden when nothing remains.
    void UpdateImageContext(Engine::TextRenderContext& context, const TRectangle& rectangle,
                            const Core::ObjectPtr& texture) const;
    /// Queues the context when it is shown.
    static void SubmitImageContext(Engine::TextRenderContext& context);
    /// Lays the string out from the pen start (x, y) in the font: one quad
    /// per visible glyph; marks the context shown or hidden.
    void UpdateTextContext(Engine::StringRenderContext& context, float x, float y, const Core::String& text,
                           const Engine::BitmapFont* font) const;
    /// Queues the string context when it is shown.
    static void SubmitTextContext(Engine::StringRenderContext& context);

    /// Colour, clip, depth, opacity, the three unused settings, the flips,
    /// smoothing, then the font's file name.
    void Save(Core::File& file) const;
    /// Reads what Save wrote and takes the font of that name from the font
    /// cache (a name that leaves the fonts folder reads as the empty name).
    void Load(Core::File& file);

    /// The plain white texture that solid fills are drawn with.
    const Core::ObjectPtr& GetWhiteTexture() const { return whiteTexture_; }
    /// The effect of ordinary images and text (a GUI::ImageEffect).
    const Core::ObjectPtr& GetImageEffect() const { return imageEffect_; }

private:
    Math::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    Core::ObjectPtr imageEffect_;
    Core::ObjectPtr smoothImageEffect_;
    Core::ObjectPtr font_;
    Core::ObjectPtr whiteTexture_;
    NRectangle clip_;
    float depth_ = 0.0f;
    float opacity_ = 1.0f;
    int32_t lineWidth_ = 1;
    uint16_t linePattern_ = 0xAAAA;
    bool lineStipple_ = false;
    bool flipHorizontal_ = false;
    bool flipVertical_ = false;
    bool smooth_ = false;
};

/// The width of the renderer's settings (0 without a renderer).
int32_t GetScreenWidth();
/// The height of the renderer's settings (0 without a renderer).
int32_t GetScreenHeight();
/// (0, 0, screen width, screen height).
NRectangle GetScreenRectangle();
/// The mouse position in GUI space ((0, 0) without a mouse).
Math::Vector2D GetMousePosition();
/// Moves the system cursor to the GUI position (truncated to integers).
void SetMousePosition(const Math::Vector2D& position);

} // namespace GUI
