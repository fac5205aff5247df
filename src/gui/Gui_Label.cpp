/*
 * Builds, sizes, draws and saves the Label control, and registers a factory for it under
 * "GUI::Label". Every change of text or font ends in SizeToText, which makes the height one line
 * of the font and the width the text's measured width. Draw puts the skin image at the control's
 * depth, but only while showOnlyText_ is off, and then the text at Depth + 0.1. Both are clipped
 * to the part of the label that lies inside the control's clip region. Save and Load handle the
 * same fields in the same order, so they must change together.
 */
#include "Gui_Label.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "Gui_HUD.h"
#include "Gui_Paths.h"

namespace GUI {

namespace {

Core::Object* NewLabel() { return new Label(); }
// The factory is registered under the same name that GetClassName returns.
const Core::ClassRegistration registration("GUI::Label", &NewLabel);

// The grey that Draw uses in place of TextModulationColor while the label is disabled.
const Math::Color DisabledTextColor(172.0f / 255.0f, 168.0f / 255.0f, 153.0f / 255.0f, 1.0f);

} // namespace

Label::Label() : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    // While the HUD loads, Build is skipped, and Load then supplies skinImage_ and showOnlyText_
    // from the file.
    if (!IsHudLoading())
        Build();
}

Label::Label(lua_State* L) : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    Build();
    ApplyScriptArguments(L);
}

Label::~Label() = default;

void Label::Build()
{
    SetTabStop(false);
    // The image starts at the control's current size, which is 64 x 64 from the constructor.
    skinImage_ = CORE_NEW GuiImage(GetSkinPathFromName("DefaultLabelSkin"), Width, Height);
    showOnlyText_ = true;
    SetFont("DefaultFont");
}

const char* Label::GetClassName() const { return "GUI::Label"; }
int Label::GetSize() const { return static_cast<int>(sizeof(Label)); }

void Label::SizeToText()
{
    const Engine::BitmapFont* font = GetFont();
    // Without a font the size stays as it is.
    if (font == nullptr)
        return;
    // Only the measured width is used, and the measured height is dropped. For example, a line
    // height of 16 and a text that measures 40 wide give a 40 x 16 label.
    SetHeight(font->GetLineHeight());
    float width = 0.0f, height = 0.0f;
    font->MeasureString(Text, width, height);
    SetWidth(width);
}

void Label::SetText(const Core::String& text)
{
    Control::SetText(text);
    // Sizing follows storing, so the label always fits the new text.
    SizeToText();
}

void Label::OnSizeChanged()
{
    if (auto* image = skinImage_.GetAs<GuiImage>()) {
        image->SetWidth(Width);
        image->SetHeight(Height);
    }
}

void Label::OnSkinChanged()
{
    // The clone replaces the image object. Before Build there is no image, so a skin change leaves
    // nothing to update.
    if (auto* image = skinImage_.GetAs<GuiImage>())
        skinImage_ = image->CloneWithSkin(GetSkinPathFromName(Skin));
}

void Label::OnFontChanged() { SizeToText(); }

void Label::Draw(float)
{
    Graphics* graphics = Graphics::Instance();
    if (!IsVisible() || graphics == nullptr)
        return;
    const Math::Vector2D at = GetAbsolutePosition();
    NRectangle clip;
    // The clip is the control's own rectangle cut down to the inherited clip region. It is shared
    // by the image and the text.
    NRectangle::Intersect(clip, NRectangle(at.x, at.y, Width, Height), GetClipRegion());
    auto* image = skinImage_.GetAs<GuiImage>();
    if (!showOnlyText_ && image != nullptr) {
        image->SetPosition(at);
        // White leaves the skin untinted, while its opacity still follows the control.
        image->SetColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
        image->SetWidth(Width);
        image->SetHeight(Height);
        image->SetDepth(Depth);
        image->SetOpacity(GetEffectiveOpacity());
        image->Draw(clip);
    }
    // Reset runs first so that no state from an earlier draw carries over into the text.
    graphics->Reset();
    graphics->SetOpacity(GetEffectiveOpacity());
    graphics->SetClip(clip);
    graphics->SetFont(Font);
    // The 0.1 offset keeps the text above the skin image, which is drawn at Depth.
    graphics->SetDepth(Depth + 0.1f);
    graphics->SetColor(IsEnabled() ? TextModulationColor : DisabledTextColor);
    graphics->UpdateTextContext(GetTextContext(), at.x, at.y, Text, GetFont());
    Graphics::SubmitTextContext(GetTextContext());
}

void Label::Save(Core::File* file)
{
    Control::Save(file);
    // reserved_ is written and read back so that the saved body keeps its layout.
    file->WriteObject(reserved_.Get());
    file->WriteObject(skinImage_.Get());
    // The flag is stored as one byte.
    Core::File::WriteByte(*file, showOnlyText_);
}

void Label::Load(Core::File* file)
{
    Control::Load(file);
    // Objects are read in exactly the order Save wrote them.
    reserved_ = file->ReadObject();
    skinImage_ = file->ReadObjectAs<GuiImage>();
    Core::File::ReadByte(*file, showOnlyText_);
}

int Label::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

} // namespace GUI
