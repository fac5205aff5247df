#pragma once
#include "Gui_Control.h"

namespace GUI {

/// The states a button shows, each with its skin frame.
enum class ButtonState : int32_t { Normal = 0, Pressed = 1, MouseOver = 2, Disabled = 3, Focused = 4 };

/// A control drawn as one skin image whose frame follows its state, with
/// its text centred on it. A button whose FocusParentOnClick flag is set
/// (a combo box's drop-down button) also draws a drop-down arrow.
class Button : public Control {
public:
    /// The default button: skin "DefaultButtonSkin" (75 x 25), the default
    /// font, frames Normal 0, Pressed 1, MouseOver 2, Disabled 4, Focused 3.
    /// While the HUD loads a saved game only the control is built.
    Button();
    /// Button.new(position, size): the default button, then the position
    /// and size arguments as Control.new reads them.
    explicit Button(lua_State* L);
    ~Button() override;

    int PushToScript(lua_State* L) override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    void SetPosition(const Math::Vector2D& position) override;
    void SetVisible(bool visible) override;
    void SetModulationColor(const Math::Color& color) override;
    void OnClick() override;
    void OnReservedEvent() override;
    void OnMouseClick() override;
    void OnMouseDoubleClick() override;
    void OnMouseEnter() override;
    void OnMouseHover() override;
    void OnMouseLeave() override;
    void OnMouseMove(MouseEventArgs* args) override;
    void OnMouseUp(MouseEventArgs* args) override;
    void OnMouseDown(MouseEventArgs* args) override;
    void OnSizeChanged() override;
    void OnSkinChanged() override;
    void Draw(float dt) override;
    void UpdatePosition() override;
    void OnEnabledChanged() override;
    void OnOpacityChanged() override;
    void OnGotFocus() override;
    void OnLostFocus() override;

    void SetNormalFrame(uint32_t frame) { frames_[0] = frame; }
    void SetPressedFrame(uint32_t frame) { frames_[1] = frame; }
    void SetMouseOverFrame(uint32_t frame) { frames_[2] = frame; }
    void SetDisabledFrame(uint32_t frame) { frames_[3] = frame; }
    void SetFocusedFrame(uint32_t frame) { frames_[4] = frame; }
    ButtonState GetState() const { return state_; }
    /// The skin image (a GUI::GuiImage; empty while not built).
    const Core::ObjectPtr& GetSkinImage() const { return skinImage_; }
    /// Selects the frame of the current state on the skin image.
    void ApplyStateFrame();
    /// ApplyStateFrame, then lays the skin image out at once.
    void RefreshSkin();

    static const char* const ScriptClassName;
    static const Script::MethodEntry<Button> ScriptMethods[];

private:
    void Build();
    void LoadArrowTextures();
    /// The state the button rests in: Focused with the focus flag, else
    /// Normal.
    ButtonState RestingState() const;
    void DrawText(const NRectangle& clip);
    void DrawArrow(const NRectangle& clip);

    // Normal, Pressed, MouseOver, Disabled, Focused.
    uint32_t frames_[5] = {0, 1, 2, 4, 3};
    ButtonState state_ = ButtonState::Normal;
    Core::ObjectPtr skinImage_;
    Core::ObjectPtr arrowContext_;
    Core::ObjectPtr arrowTexture_;
    Core::ObjectPtr disabledArrowTexture_;
};

} // namespace GUI
