#pragma once
#include "Gui_Control.h"

namespace GUI {

/// A piece of text sized to itself: whenever its text or font changes its
/// width becomes the text's width and its height one line of the font. It
/// can draw a skin image behind the text.
class Label : public Control {
public:
    /// No tab stop, the default font, the text alone, a skin image of
    /// "DefaultLabelSkin" ready behind it. While the HUD loads a saved game
    /// only the control is built.
    Label();
    /// Label.new(position, size): the default label, then the position and
    /// size arguments as Control.new reads them.
    explicit Label(lua_State* L);
    ~Label() override;

    int PushToScript(lua_State* L) override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    /// Stores the text and sizes the label to it.
    void SetText(const Core::String& text) override;
    void OnSizeChanged() override;
    void OnSkinChanged() override;
    void OnFontChanged() override;
    void Draw(float dt) override;

    void SetShowOnlyText(bool showOnlyText) { showOnlyText_ = showOnlyText; }
    bool GetShowOnlyText() const { return showOnlyText_; }
    /// The skin image (a GUI::GuiImage; empty while not built).
    const Core::ObjectPtr& GetSkinImage() const { return skinImage_; }

    int ScriptSetShowOnlyText(lua_State* L);
    int ScriptGetShowOnlyText(lua_State* L);

    static const char* const ScriptClassName;
    static const Script::MethodEntry<Label> ScriptMethods[];

private:
    void Build();
    /// Height one line, width the text's measured width.
    void SizeToText();

    Core::ObjectPtr reserved_;
    Core::ObjectPtr skinImage_;
    bool showOnlyText_ = true;
};

} // namespace GUI
