#pragma once
#include "Gui_Control.h"
#include "Gui_KeyRepeat.h"
#include "Gui_TextBreaker.h"

#include <cstdint>

namespace GUI {

class Caret;
class ScrollBar;

/// A multi-line text editor with a horizontal and a vertical scroll bar.
/// Typed characters go to the end of the current line, Backspace takes
/// them away from there and Enter breaks the line where the caret is. The
/// bars are enabled while the text is wider or taller than the view, and
/// the view follows the caret. A text file can be loaded into it.
class TextEdit : public Control {
public:
    /// The largest number of bytes SetTextFromFile reads: the most text a
    /// control holds.
    static constexpr uint64_t MaxFileSize = Core::MaxTextBytes;

    /// Skin "DefaultTextEditSkin", the default font, the text cursor, both
    /// scroll bars and no line (the first focused update adds one). While
    /// the HUD loads a saved game only the control and the breaker are
    /// built.
    TextEdit();
    /// TextEdit.new(position, size): the default editor, then the position
    /// and size arguments as Control.new reads them.
    explicit TextEdit(lua_State* L);
    ~TextEdit() override;

    int PushToScript(lua_State* L) override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    /// Breaks the text into lines, shows both bars and lays the text out;
    /// the current line is brought back into the text.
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

    /// Shows the first MaxFileSize bytes of the file at path (the engine's
    /// path form, taken as given) as the text, cut as SetText cuts a text
    /// (never inside a character). False, with nothing changed,
    /// when the path names a folder or a device, or the file cannot be read.
    bool SetTextFromFile(const Core::String& path);

    const TextBreaker& GetTextBreaker() const { return textBreaker_; }
    /// Null before they are built.
    const Caret* GetCaret() const;
    ScrollBar* GetHorizontalScrollBar() const;
    ScrollBar* GetVerticalScrollBar() const;
    /// The selection drawn behind the text (the editor sets none itself).
    void SetSelection(uint32_t start, uint32_t length) { textBreaker_.SetSelection(start, length); }

    int ScriptSetTextFromFile(lua_State* L);

    static const char* const ScriptClassName;
    static const Script::MethodEntry<TextEdit> ScriptMethods[];

private:
    void Build();
    void HandleKey(int key);
    /// Enables each bar while the text exceeds the view, with the excess
    /// as its maximum, and lays the bars along the edges.
    void UpdateScrollBars();
    void ScrollToCaret();
    void PlaceCaret(uint32_t line);
    void LayoutText();
    void SizeCaretToFont();
    void LayoutScrollBars();
    /// A bar's value while it is enabled, else 0.
    static float ScrollValue(const ScrollBar* bar);

    mutable TextBreaker textBreaker_;
    KeyRepeat keys_;
    float lastWidth_ = 0.0f;
    float lastHeight_ = 0.0f;
    Core::ObjectPtr caret_;
    float reserved_ = 0.0f;
    Core::ObjectPtr horizontalScrollBar_;
    Core::ObjectPtr verticalScrollBar_;
    Core::ObjectPtr skinImage_;
};

} // namespace GUI
