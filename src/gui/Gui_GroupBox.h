#pragma once
#include "Gui_Control.h"

namespace GUI {

/// A titled frame around the controls added to it: the frame lies one
/// text line lower than the control, with the text set into its top edge.
/// It has no input behaviour of its own.
class GroupBox : public Control {
public:
    /// 64 x 64 with the frames of "DefaultGroupBoxSkin" and the default
    /// font. While the HUD loads a saved game only the control is built.
    GroupBox();
    /// GroupBox.new(position, size): the default group box, then the
    /// position and size arguments as Control.new reads them.
    explicit GroupBox(lua_State* L);
    ~GroupBox() override;

    int PushToScript(lua_State* L) override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    /// Resizes both images; the SizeChanged event is not fired.
    void OnSizeChanged() override;
    void OnSkinChanged() override;
    void Draw(float dt) override;
    /// The children's UpdatePosition, nothing else.
    void UpdatePosition() override;

    /// When set the group box draws nothing of its own.
    void SetShowOnlyControls(bool showOnlyControls) { showOnlyControls_ = showOnlyControls; }
    bool GetShowOnlyControls() const { return showOnlyControls_; }
    /// The frame and the piece right of the title (GUI::GuiImage objects).
    const Core::ObjectPtr& GetFrameImage() const { return frameImage_; }
    const Core::ObjectPtr& GetTitleGapImage() const { return titleGapImage_; }

    static const char* const ScriptClassName;
    static const Script::MethodEntry<GroupBox> ScriptMethods[];
    int ScriptSetShowOnlyControls(lua_State* L);
    int ScriptGetShowOnlyControls(lua_State* L);

private:
    void DrawTitle(const NRectangle& top, float textWidth, float textHeight, const NRectangle& clip, float opacity);

    Core::ObjectPtr frameImage_;
    Core::ObjectPtr titleGapImage_;
    bool showOnlyControls_ = false;
};

} // namespace GUI
