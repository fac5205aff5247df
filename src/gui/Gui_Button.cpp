/*
 * Implements a GUI button: a Control that owns a skin image and draws it with the frame of its
 * current state. It centres its text over one part of the image and, when FocusParentOnClick is
 * set, draws an overlay texture. The mouse and focus handlers move state_ between normal, focused,
 * mouse-over, pressed and disabled, and forward to Control only while the button is enabled.
 * Position, visibility, colour, size, opacity and skin changes are passed on to the skin image.
 * Save writes the frames, the state and the image, and Load reads them back in that order.
 */
#include "Gui_Button.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Engine_StringRenderContext.h"
#include "Engine_TextRenderContext.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "Gui_HUD.h"
#include "Gui_Paths.h"
#include "Input_Mouse.h"
#include "Renderer_ITexture.h"
#include "Renderer_TextureRegistry.h"

#include <algorithm>

namespace GUI {

namespace {

Core::Object* NewButton() { return new Button(); }
const Core::ClassRegistration registration("GUI::Button", &NewButton);

// The fixed text colour of a disabled button; an enabled button uses TextModulationColor.
const Math::Color DisabledTextColor(172.0f / 255.0f, 168.0f / 255.0f, 153.0f / 255.0f, 1.0f);

} // namespace

Button::Button() : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    // Building is skipped while the HUD is loading; Load then reads the skin image and reloads the
    // arrow textures.
    if (!IsHudLoading())
        Build();
}

Button::Button(lua_State* L) : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    Build();
    // Build runs first, so the script's arguments apply on top of the default font and skin.
    ApplyScriptArguments(L);
}

Button::~Button() = default;

void Button::Build()
{
    SetFont("DefaultFont");
    Skin = "DefaultButtonSkin";
    auto* image = CORE_NEW GuiImage(GetSkinPathFromName(Skin), 75.0f, 25.0f);
    image->SetPosition(Math::Vector2D(0.0f, 0.0f));
    skinImage_ = image;
    state_ = RestingState();
    LoadArrowTextures();
}

void Button::LoadArrowTextures()
{
    arrowTexture_ = Renderer::LoadTexture(GetOverlayPathFromName("ComboDown.png"), true);
    disabledArrowTexture_ = Renderer::LoadTexture(GetOverlayPathFromName("ComboDownDisabled.png"), true);
    // Each call creates a new context, and Load calls this again, replacing any context Build
    // made.
    arrowContext_ = CORE_NEW Engine::TextRenderContext();
}

ButtonState Button::RestingState() const { return Focused ? ButtonState::Focused : ButtonState::Normal; }

const char* Button::GetClassName() const { return "GUI::Button"; }
int Button::GetSize() const { return static_cast<int>(sizeof(Button)); }

void Button::ApplyStateFrame()
{
    // frames_ is indexed by the numeric value of state_, so each state value in use needs a frame
    // entry.
    if (auto* image = skinImage_.GetAs<GuiImage>())
        image->SetFrame(frames_[static_cast<int32_t>(state_)]);
}

void Button::RefreshSkin()
{
    ApplyStateFrame();
    if (auto* image = skinImage_.GetAs<GuiImage>()) {
        image->ComputeParts();
        image->PlaceParts();
    }
}

// --- Overrides ---------------------------------------------------------------------------

void Button::SetPosition(const Math::Vector2D& position)
{
    Control::SetPosition(position);
    if (auto* image = skinImage_.GetAs<GuiImage>())
        image->SetPosition(GetAbsolutePosition());
}

void Button::SetVisible(bool visible)
{
    Control::SetVisible(visible);
    if (auto* image = skinImage_.GetAs<GuiImage>())
        image->SetVisible(visible);
}

void Button::SetModulationColor(const Math::Color& color)
{
    Control::SetModulationColor(color);
    if (auto* image = skinImage_.GetAs<GuiImage>())
        image->SetColor(color);
}

void Button::OnClick()
{
    // Each event override below forwards to Control only while the button is enabled, so a
    // disabled button's events stop here.
    if (IsEnabled())
        Control::OnClick();
}

void Button::OnReservedEvent()
{
    if (IsEnabled())
        Control::OnReservedEvent();
}

void Button::OnMouseClick()
{
    if (IsEnabled())
        Control::OnMouseClick();
}

void Button::OnMouseDoubleClick()
{
    if (IsEnabled())
        Control::OnMouseDoubleClick();
}

void Button::OnMouseHover()
{
    if (IsEnabled())
        Control::OnMouseHover();
}

void Button::OnMouseMove(MouseEventArgs* args)
{
    if (IsEnabled())
        Control::OnMouseMove(args);
}

void Button::OnMouseEnter()
{
    if (!IsEnabled())
        return;
    // Entering, releasing and pressing set state_ before Control handles the event. Leaving
    // returns to the resting state, which is Focused if the control has focus.
    state_ = ButtonState::MouseOver;
    Control::OnMouseEnter();
}

void Button::OnMouseLeave()
{
    if (!IsEnabled())
        return;
    state_ = RestingState();
    Control::OnMouseLeave();
}

void Button::OnMouseUp(MouseEventArgs* args)
{
    if (!IsEnabled())
        return;
    state_ = ButtonState::MouseOver;
    Control::OnMouseUp(args);
}

void Button::OnMouseDown(MouseEventArgs* args)
{
    if (!IsEnabled())
        return;
    state_ = ButtonState::Pressed;
    Control::OnMouseDown(args);
}

void Button::OnGotFocus()
{
    if (!IsEnabled())
        return;
    Control::OnGotFocus();
    const Input::Mouse* mouse = Input::Mouse::GetInstance();
    // If mouse button 0 is held over the button when focus arrives, the state set by the press is
    // kept; otherwise the state becomes Focused.
    const bool held = IsHovered() && mouse != nullptr && mouse->IsPressed(0);
    if (!held)
        state_ = ButtonState::Focused;
}

void Button::OnLostFocus()
{
    if (!IsEnabled())
        return;
    Control::OnLostFocus();
    state_ = ButtonState::Normal;
}

// Unlike the other handlers, this runs while disabled, because it moves state_ into and out of
// Disabled. Re-enabling gives Normal even with focus.
void Button::OnEnabledChanged() { state_ = IsEnabled() ? ButtonState::Normal : ButtonState::Disabled; }

void Button::OnSizeChanged()
{
    if (auto* image = skinImage_.GetAs<GuiImage>()) {
        image->SetWidth(Width);
        image->SetHeight(Height);
    }
    Control::OnSizeChanged();
}

void Button::OnSkinChanged()
{
    if (auto* image = skinImage_.GetAs<GuiImage>()) {
        // The old image is replaced by a clone carrying the new skin, and the clone is placed at
        // the button's absolute position. With no image, a skin change does nothing.
        skinImage_ = image->CloneWithSkin(GetSkinPathFromName(Skin));
        skinImage_.GetAs<GuiImage>()->SetPosition(GetAbsolutePosition());
    }
}

void Button::UpdatePosition()
{
    if (auto* image = skinImage_.GetAs<GuiImage>())
        image->SetPosition(GetAbsolutePosition());
    Control::UpdatePosition();
}

void Button::OnOpacityChanged()
{
    if (auto* image = skinImage_.GetAs<GuiImage>())
        image->SetOpacity(GetEffectiveOpacity());
}

// --- Drawing ---------------------------------------------------------------------------

void Button::Draw(float)
{
    auto* image = skinImage_.GetAs<GuiImage>();
    if (!IsVisible() || image == nullptr)
        return;
    // The frame is reapplied on every draw, so state changes made by the event handlers show
    // without a separate refresh.
    ApplyStateFrame();
    image->SetDepth(Depth);
    const NRectangle clip = GetClipRegion();
    image->Draw(clip);
    if (!Text.empty())
        DrawText(clip);
    if (FocusParentOnClick)
        DrawArrow(clip);
}

void Button::DrawText(const NRectangle& clip)
{
    Graphics* graphics = Graphics::Instance();
    const Engine::BitmapFont* font = GetFont();
    if (graphics == nullptr || font == nullptr)
        return;
    // Part 4 of the skin image bounds the text, which is clipped to where that part overlaps the
    // control's clip region.
    const NRectangle& centre = skinImage_.GetAs<GuiImage>()->GetPart(4);
    graphics->Reset();
    graphics->SetOpacity(GetEffectiveOpacity());
    NRectangle textClip;
    NRectangle::Intersect(textClip, centre, clip);
    graphics->SetClip(textClip);
    graphics->SetColor(IsEnabled() ? TextModulationColor : DisabledTextColor);
    // The text is drawn at Depth + 0.1 and the arrow at Depth + 0.01, both offset from the skin
    // image's Depth.
    graphics->SetDepth(Depth + 0.1f);
    float textWidth = 0.0f, textHeight = 0.0f;
    font->MeasureString(Text, textWidth, textHeight);
    const float lineHeight = font->GetLineHeight();
    float x = centre.GetLeft();
    // The text is centred only when it fits. For example, a 60-wide part with 40-wide text gives x
    // = left + 10, while text wider than the part starts at the left edge. The vertical placement
    // works the same way with the line height.
    if (centre.GetWidth() - textWidth > 0.0f)
        x += (centre.GetWidth() - textWidth) / 2.0f;
    float y = centre.GetBottom();
    if (centre.GetHeight() - lineHeight > 0.0f)
        y += (centre.GetHeight() - lineHeight) / 2.0f;
    x += 2.0f;
    graphics->UpdateTextContext(GetTextContext(), x, y, Text, font);
    Graphics::SubmitTextContext(GetTextContext());
}

void Button::DrawArrow(const NRectangle& clip)
{
    Graphics* graphics = Graphics::Instance();
    const auto* texture = arrowTexture_.GetAs<Renderer::ITexture>();
    auto* context = arrowContext_.GetAs<Engine::TextRenderContext>();
    if (graphics == nullptr || texture == nullptr || context == nullptr)
        return;
    graphics->Reset();
    graphics->SetOpacity(GetEffectiveOpacity());
    graphics->SetClip(clip);
    graphics->SetDepth(Depth + 0.01f);
    graphics->SetSmooth(true);
    graphics->SetColor(ModulationColor);
    const Math::Vector2D at = GetAbsolutePosition();
    // The arrow square is no larger than the control or the texture. For example, a 75-by-25
    // button with a 16-wide texture gets a 16-unit square at (at.x + 29.5, at.y + 4.5).
    const float side = std::min({Width, Height, static_cast<float>(texture->GetWidth())});
    const TRectangle square(at.x + (Width - side) / 2.0f, at.y + (Height - side) / 2.0f, side, side);
    graphics->UpdateImageContext(*context, square, IsEnabled() ? arrowTexture_ : disabledArrowTexture_);
    Graphics::SubmitImageContext(*context);
}

// --- Saved body ----------------------------------------------------------------------------

void Button::Save(Core::File* file)
{
    Control::Save(file);
    // The order here (Control's body, frames, state, then the image) is the order Load reads, so
    // changing one requires changing the other.
    for (const uint32_t frame : frames_)
        Core::File::WriteInt32(*file, frame);
    Core::File::WriteInt32(*file, state_);
    file->WriteObject(skinImage_.Get());
}

void Button::Load(Core::File* file)
{
    Control::Load(file);
    for (uint32_t& frame : frames_)
        Core::File::ReadInt32(*file, frame);
    int32_t state = 0;
    Core::File::ReadInt32(*file, state);
    // A state outside 0..4 in the file falls back to Normal; for example, 7 reads as Normal.
    state_ = state >= 0 && state <= 4 ? static_cast<ButtonState>(state) : ButtonState::Normal;
    skinImage_ = file->ReadObjectAs<GuiImage>();
    // The arrow textures are not saved, so they are loaded again after reading; the skin image
    // comes from the file rather than from Build.
    LoadArrowTextures();
}

// --- Script class ----------------------------------------------------------------------------

const char* const Button::ScriptClassName = "Button";

const Script::MethodEntry<Button> Button::ScriptMethods[] = {
    {"SetPosition", &Button::ScriptSetPosition},
    GUI_CONTROL_SCRIPT_METHODS(Button),
    {"SetVisible", &Button::ScriptSetVisible},
    {"SetModulationColor", &Button::ScriptSetModulationColor},
    {"SetOpacity", &Button::ScriptSetOpacity},
    {"SetEnabled", &Button::ScriptSetEnabled},
    {"UpdatePosition", &Button::ScriptUpdatePosition},
    {nullptr, nullptr},
};

// Pushes the button with the metatable named by ScriptClassName, "Button", not the registry name
// "GUI::Button".
int Button::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

} // namespace GUI
