/*
 * Keeps a check box's skin image in step with the control. Every state change maps to one of five
 * looks, and ShowFrame adds 5 to pick the checked frame. Mouse and focus handlers act only while
 * enabled, so a disabled box keeps the disabled frame until OnEnabledChanged. Layout, visibility,
 * colour and opacity changes are copied to the image, which is drawn at the control's absolute
 * position within its clip region. Save and Load handle the control body, the image object and the
 * flag, in that order.
 */
#include "Gui_CheckControl.h"

#include "Core_File.h"
#include "Gui_GuiImage.h"
#include "Gui_HUD.h"
#include "Gui_Paths.h"
#include "Gui_ScriptArguments.h"
#include "Lua_ScriptValues.h"

namespace GUI {

namespace {

// The looks of the skin's unchecked frames.
constexpr uint32_t FocusedLook = 0;
constexpr uint32_t NormalLook = 1;
constexpr uint32_t DisabledLook = 2;
constexpr uint32_t MouseOverLook = 3;
constexpr uint32_t PressedLook = 4;
// Example: a checked box under the mouse shows frame 3 + 5 = 8.
constexpr uint32_t CheckedOffset = 5;
// Side of the box in pixels; Build replaces the 64 x 64 size set by the Control constructor with
// it.
constexpr float BoxSide = 13.0f;

} // namespace

CheckControl::CheckControl(const char* defaultSkin)
    : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    // While the HUD loads, no image is made; Load reads the saved one instead.
    if (!IsHudLoading())
        Build(defaultSkin);
}

CheckControl::CheckControl(const char* defaultSkin, lua_State* L)
    : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    // The script path always builds, then lets the arguments change position and size.
    Build(defaultSkin);
    ApplyScriptArguments(L);
}

CheckControl::~CheckControl() = default;

void CheckControl::Build(const char* defaultSkin)
{
    checked_ = false;
    Width = BoxSide;
    Height = BoxSide;
    // The image is made at box size and placed at (0, 0) until SetPosition moves it to the
    // absolute position.
    auto* image = CORE_NEW GuiImage(GetSkinPathFromName(defaultSkin), BoxSide, BoxSide);
    image->SetPosition(Math::Vector2D(0.0f, 0.0f));
    skinImage_ = image;
    // A box that is already focused rests on the focused look.
    ShowFrame(Focused ? FocusedLook : NormalLook);
}

void CheckControl::ShowFrame(uint32_t look)
{
    // Without an image, either not yet built or not yet loaded, nothing changes.
    if (auto* image = skinImage_.GetAs<GuiImage>())
        image->SetFrame(checked_ ? look + CheckedOffset : look);
}

uint32_t CheckControl::GetFrame() const
{
    const auto* image = skinImage_.GetAs<GuiImage>();
    // Returns 0 when there is no image, which is also the number of the unchecked focused frame.
    return image != nullptr ? image->GetFrame() : 0;
}

void CheckControl::StoreChecked(bool checked)
{
    checked_ = checked;
    // Example: an enabled, unfocused box set to checked shows 1 + 5 = 6; a disabled one shows 2 +
    // 5 = 7.
    ShowFrame(Focused ? FocusedLook : IsEnabled() ? NormalLook : DisabledLook);
}

void CheckControl::OnCheckedChanged() { CheckedChanged.FireEvent(this); }

// --- State frames --------------------------------------------------------------------------

void CheckControl::OnMouseEnter()
{
    if (!IsEnabled())
        return;
    // Hover shows the mouse-over look even while focused; leaving returns to the focused or normal
    // look.
    ShowFrame(MouseOverLook);
    Control::OnMouseEnter();
}

void CheckControl::OnMouseLeave()
{
    if (!IsEnabled())
        return;
    ShowFrame(Focused ? FocusedLook : NormalLook);
    Control::OnMouseLeave();
}

void CheckControl::OnMouseUp(MouseEventArgs* args)
{
    if (!IsEnabled())
        return;
    // Release shows mouse over, since the pointer is still on the box.
    ShowFrame(MouseOverLook);
    Control::OnMouseUp(args);
}

void CheckControl::OnMouseDown(MouseEventArgs* args)
{
    if (!IsEnabled())
        return;
    ShowFrame(PressedLook);
    Control::OnMouseDown(args);
}

void CheckControl::OnGotFocus()
{
    if (!IsEnabled())
        return;
    // Here the base handler runs before the frame changes; the mouse handlers set the frame first.
    Control::OnGotFocus();
    ShowFrame(FocusedLook);
}

void CheckControl::OnLostFocus()
{
    if (!IsEnabled())
        return;
    Control::OnLostFocus();
    // Losing focus always returns to the normal look, even with the pointer still over the box.
    ShowFrame(NormalLook);
}

// Has no enabled check, so a disable always reaches the disabled look and an enable the normal
// one.
void CheckControl::OnEnabledChanged() { ShowFrame(IsEnabled() ? NormalLook : DisabledLook); }

// --- Operations that act only while enabled ----------------------------------------------------

void CheckControl::OnReservedEvent()
{
    // These handlers forward to Control only while enabled, so a disabled box raises none of their
    // events.
    if (IsEnabled())
        Control::OnReservedEvent();
}

void CheckControl::OnMouseClick()
{
    if (IsEnabled())
        Control::OnMouseClick();
}

void CheckControl::OnMouseDoubleClick()
{
    if (IsEnabled())
        Control::OnMouseDoubleClick();
}

void CheckControl::OnMouseHover()
{
    if (IsEnabled())
        Control::OnMouseHover();
}

void CheckControl::OnMouseMove(MouseEventArgs* args)
{
    if (IsEnabled())
        Control::OnMouseMove(args);
}

// --- Appearance and layout ---------------------------------------------------------------------

void CheckControl::SetPosition(const Math::Vector2D& position)
{
    // The base position is set first so that GetAbsolutePosition already reflects it.
    Control::SetPosition(position);
    // Where it is drawn: the absolute position, also for a box in a parent.
    if (auto* image = skinImage_.GetAs<GuiImage>())
        image->SetPosition(GetAbsolutePosition());
}

void CheckControl::SetVisible(bool visible)
{
    Control::SetVisible(visible);
    if (auto* image = skinImage_.GetAs<GuiImage>())
        image->SetVisible(visible);
}

void CheckControl::SetModulationColor(const Math::Color& color)
{
    Control::SetModulationColor(color);
    if (auto* image = skinImage_.GetAs<GuiImage>())
        image->SetColor(color);
}

void CheckControl::OnSizeChanged()
{
    if (auto* image = skinImage_.GetAs<GuiImage>()) {
        image->SetWidth(Width);
        image->SetHeight(Height);
    }
    Control::OnSizeChanged();
}

void CheckControl::OnSkinChanged()
{
    if (const auto* image = skinImage_.GetAs<GuiImage>()) {
        // The image is replaced by a clone with the new skin and then placed again; without an
        // image the new skin is not applied.
        skinImage_ = image->CloneWithSkin(GetSkinPathFromName(Skin));
        skinImage_.GetAs<GuiImage>()->SetPosition(GetAbsolutePosition());
    }
}

void CheckControl::UpdatePosition()
{
    if (auto* image = skinImage_.GetAs<GuiImage>())
        image->SetPosition(GetAbsolutePosition());
    Control::UpdatePosition();
}

void CheckControl::OnOpacityChanged()
{
    // The image takes the effective opacity rather than the control's own value.
    if (auto* image = skinImage_.GetAs<GuiImage>())
        image->SetOpacity(GetEffectiveOpacity());
}

void CheckControl::Draw(float)
{
    auto* image = skinImage_.GetAs<GuiImage>();
    // A hidden box draws nothing; depth is reapplied to the image on every draw.
    if (!IsVisible() || image == nullptr)
        return;
    image->SetDepth(Depth);
    image->Draw(GetClipRegion());
}

// --- Saved body and script methods ---------------------------------------------------------------

void CheckControl::Save(Core::File* file)
{
    Control::Save(file);
    // The image is written as an object after the control body, and Load reads it back in the same
    // place.
    file->WriteObject(skinImage_.Get());
    Core::File::WriteByte(*file, checked_);
}

void CheckControl::Load(Core::File* file)
{
    Control::Load(file);
    skinImage_ = file->ReadObjectAs<GuiImage>();
    Core::File::ReadByte(*file, checked_);
}

// The flag argument is handed to the virtual SetChecked, so the subclass decides what else
// happens.
int CheckControl::ScriptSetChecked(lua_State* L) { return CallWithFlag(L, *this, &CheckControl::SetChecked); }
int CheckControl::ScriptGetChecked(lua_State* L) { return Script::PushBoolean(L, checked_); }

} // namespace GUI
