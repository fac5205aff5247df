#pragma once
#include "Gui_Control.h"

namespace GUI {

class Button;
class GuiImage;

/// A top-level window of the GUI: a skinned frame (caption strip, bottom,
/// left and right borders), a client-area picture, its text as the
/// caption, a close button in the top-right corner; it can be dragged by
/// its caption, made modal, and blinks when clicked around while modal.
class Form : public Control {
public:
    /// The default form: 256 x 256, skin "DefaultFormSkin", the close
    /// button, the picture "Gray.png", the default font. While the HUD loads
    /// a saved game only the control is built.
    Form();
    /// Form.new(position, size): the default form, then the position and
    /// size arguments as Control.new reads them.
    explicit Form(lua_State* L);
    ~Form() override;

    int PushToScript(lua_State* L) override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    void SetPosition(const Math::Vector2D& position) override;
    void SetVisible(bool visible) override;
    void OnMouseUp(MouseEventArgs* args) override;
    void OnMouseDown(MouseEventArgs* args) override;
    void OnSizeChanged() override;
    void OnSkinChanged() override;
    void Update(float dt) override;
    void Draw(float dt) override;
    Math::Vector2D GetClientOffset() const override;
    void UpdatePosition() override;
    void OnOpacityChanged() override;
    void OnLostFocus() override;
    void UpdateClientRectangle() override;
    /// Called by the HUD right after the form was added. Empty here.
    virtual void OnAdded();
    /// Called at the start of Close. Empty here.
    virtual void OnClosing();

    /// OnClosing, then the form is queued for destruction.
    void Close();
    void SetModal(bool modal);
    bool GetModal() const { return modal_; }
    /// Replaces the client-area picture by the image file (path unchanged).
    void SetPicture(const Core::String& path);
    const Core::String& GetPicture() const { return pictureName_; }
    /// Starts the attention blink while the form is active.
    void StartBlink();
    bool IsBlinking() const { return blinking_; }
    /// Whether the mouse lies on the caption strip.
    bool IsMouseOverCaption() const;
    void SetShowOnlyControls(bool flag);
    void SetCloseButtonVisible(bool flag);
    void SetCaptionHeight(float height);
    void SetBottomBorderHeight(float height);
    void SetLeftBorderWidth(float width);
    void SetRightBorderWidth(float width);
    float GetCaptionHeight() const { return captionHeight_; }
    Button* GetCloseButton() const;
    /// The colour the frame is drawn with this frame.
    const Math::Color& GetFrameColor() const { return frameColor_; }
    bool IsDragging() const { return dragging_; }

    static const char* const ScriptClassName;
    static const Script::MethodEntry<Form> ScriptMethods[];
    int ScriptClose(lua_State* L);
    int ScriptSetModal(lua_State* L);
    int ScriptGetModal(lua_State* L);
    int ScriptSetShowOnlyControls(lua_State* L);
    int ScriptGetShowOnlyControls(lua_State* L);
    int ScriptSetPicture(lua_State* L);
    int ScriptGetPicture(lua_State* L);
    int ScriptSetInactiveModulationColor(lua_State* L);
    int ScriptGetInactiveModulationColor(lua_State* L);
    int ScriptSetCloseButtonVisible(lua_State* L);
    int ScriptGetCloseButtonVisible(lua_State* L);
    int ScriptSetCaptionHeight(lua_State* L);
    int ScriptGetCaptionHeight(lua_State* L);
    int ScriptSetBottomBorderHeight(lua_State* L);
    int ScriptGetBottomBorderHeight(lua_State* L);
    int ScriptSetLeftBorderWidth(lua_State* L);
    int ScriptGetLeftBorderWidth(lua_State* L);
    int ScriptSetRightBorderWidth(lua_State* L);
    int ScriptGetRightBorderWidth(lua_State* L);

private:
    void Build();
    /// The close button's click handler.
    void CloseClicked(Control* sender);
    void PlaceBorders();
    void SizeBorders();
    void LayoutCloseButton();
    /// SetPosition, border sizes, close button, UpdatePosition.
    void Relayout();
    void UpdateCloseButtonVisibility();
    void LoadPicture();
    GuiImage* Image(int index) const;
    void AdvanceBlink(float dt);

    Core::ObjectPtr images_[4]; // caption, bottom, left, right
    Core::ObjectPtr closeButton_;
    Core::String pictureName_;
    Core::ObjectPtr pictureContext_;
    Core::ObjectPtr pictureTexture_;
    bool closeButtonVisible_ = true;
    bool showOnlyControls_ = false;
    bool blinking_ = false;
    bool blinkOn_ = true;
    bool modal_ = false;
    float blinkTimer_ = 0.0f;
    float blinkElapsed_ = 0.0f;
    float captionHeight_ = 0.0f;
    float bottomBorderHeight_ = 0.0f;
    float leftBorderWidth_ = 0.0f;
    float rightBorderWidth_ = 0.0f;
    Math::Color inactiveModulationColor_{0.0f, 0.0f, 0.0f, 1.0f};
    bool dragging_ = false;
    Math::Vector2D dragOffset_;
    Math::Color frameColor_{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace GUI
