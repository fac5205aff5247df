#pragma once
#include "Gui_Control.h"
#include "Gui_KeyRepeat.h"
#include "Gui_TextBreaker.h"

namespace GUI {

class Caret;

/// A one-line text input: typed characters go to the end of the current
/// line and Backspace takes them away from there. The view scrolls by half
/// the box's width whenever the end of the text leaves it, and a blinking
/// caret sits at the end of the text while the box has the keyboard focus.
/// Its height is always one line of its font.
class TextBox : public Control {
public:
    /// Skin "DefaultTextBoxSkin", the default font, the text cursor and one
    /// empty line. While the HUD loads a saved game only the control and
    /// the breaker are built.
    TextBox();
    /// TextBox.new(position, size): the default box, then the position and
    /// size arguments as Control.new reads them.
    explicit TextBox(lua_State* L);
    ~TextBox() override;

    int PushToScript(lua_State* L) override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    /// Breaks the text into lines and lays it out again; the current line
    /// is brought back into the text, the scroll offset stays.
    void SetText(const Core::String& text) override;
    /// The lines joined with "\n".
    const Core::String& GetText() const override;
    void OnSizeChanged() override;
    void OnSkinChanged() override;
    void OnFontChanged() override;
    void Update(float dt) override;
    void Draw(float dt) override;
    void UpdatePosition() override;
    void OnGotFocus() override;

    /// Stores the limit when it lies within 0 .. the box's width.
    void SetTextWidthLimit(float limit);
    float GetTextWidthLimit() const { return textWidthLimit_; }
    float GetScrollOffset() const { return scrollOffset_; }
    const TextBreaker& GetTextBreaker() const { return textBreaker_; }
    /// The caret (null before it is built).
    const Caret* GetCaret() const;
    /// The skin image (a GUI::GuiImage; empty while not built).
    const Core::ObjectPtr& GetSkinImage() const { return skinImage_; }

    static const char* const ScriptClassName;
    static const Script::MethodEntry<TextBox> ScriptMethods[];

private:
    void Build();
    void HandleKey(int key);
    /// The width of the whole text in the box's font.
    float TextWidth() const;
    void ScrollToCaret();
    void PlaceCaret(uint32_t line);
    void LayoutText();

    mutable TextBreaker textBreaker_;
    float scrollOffset_ = 0.0f;
    float textWidthLimit_ = 0.0f;
    KeyRepeat keys_;
    float lastWidth_ = 0.0f;
    float lastHeight_ = 0.0f;
    Core::ObjectPtr caret_;
    Core::ObjectPtr skinImage_;
};

} // namespace GUI
