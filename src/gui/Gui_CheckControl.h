#pragma once
#include "Gui_Control.h"

namespace GUI {

/// What check boxes and radio buttons share: a small skinned box with a
/// checked flag, its state frames and the CheckedChanged event. The skin
/// has ten frames, the checked ones the unchecked ones + 5: 0 focused,
/// 1 normal, 2 disabled, 3 mouse over, 4 pressed. The box draws no text.
class CheckControl : public Control {
public:
    ~CheckControl() override;

    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    void SetPosition(const Math::Vector2D& position) override;
    void SetVisible(bool visible) override;
    void SetModulationColor(const Math::Color& color) override;
    void OnReservedEvent() override;
    void OnMouseClick() override;
    void OnMouseDoubleClick() override;
    void OnMouseHover() override;
    void OnMouseMove(MouseEventArgs* args) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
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
    /// Fires CheckedChanged with the box.
    virtual void OnCheckedChanged();

    /// Sets the flag and shows the resting frame of the new state.
    virtual void SetChecked(bool checked) = 0;
    bool GetChecked() const { return checked_; }
    /// The skin image (a GUI::GuiImage; empty while not built).
    const Core::ObjectPtr& GetSkinImage() const { return skinImage_; }
    /// The frame the skin image shows.
    uint32_t GetFrame() const;

    ControlEvent CheckedChanged;

    int ScriptSetChecked(lua_State* L);
    int ScriptGetChecked(lua_State* L);

protected:
    /// A 13 x 13 box of the default skin, unchecked (only the control while
    /// the HUD loads a saved game).
    explicit CheckControl(const char* defaultSkin);
    /// The default box, then the position and size arguments as
    /// Control.new reads them.
    CheckControl(const char* defaultSkin, lua_State* L);

    /// Shows the frame of the look (0 to 4) for the current state.
    void ShowFrame(uint32_t look);
    /// Stores the flag and shows its resting frame: focused, else normal
    /// while enabled, else disabled.
    void StoreChecked(bool checked);

    bool checked_ = false;

private:
    void Build(const char* defaultSkin);

    Core::ObjectPtr skinImage_;
};

/// The Control script methods of both boxes, for class T.
#define GUI_CHECK_CONTROL_SCRIPT_METHODS(T)                                                                         \
    {"SetModulationColor", &T::ScriptSetModulationColor}, {"SetPosition", &T::ScriptSetPositionFromVector},         \
        {"SetOpacity", &T::ScriptSetOpacity}, {"SetVisible", &T::ScriptSetVisible},                                 \
        {"SetEnabled", &T::ScriptSetEnabled}, {"SetChecked", &T::ScriptSetChecked},                                 \
        {"GetChecked", &T::ScriptGetChecked}, GUI_CONTROL_SCRIPT_METHODS(T), {"UpdatePosition", &T::ScriptUpdatePosition}

} // namespace GUI
