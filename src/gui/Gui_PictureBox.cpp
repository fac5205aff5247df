/*
 * Implements the picture box: a skinned frame drawn by a GuiImage, with a texture stretched over
 * the frame's centre part. SetPicture and Load both go through LoadPicture, which swaps the
 * texture and rebuilds the render context the picture is drawn with. Draw sizes and places the
 * frame first and then reads the centre part from it, so the picture follows the frame's size even
 * when the frame itself is not drawn.
 */
#include "Gui_PictureBox.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_TextRenderContext.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "Gui_HUD.h"
#include "Gui_Paths.h"
#include "PAL_Paths.h"
#include "Renderer_TextureRegistry.h"

namespace GUI {

namespace {

Core::Object* NewPictureBox() { return new PictureBox(); }
const Core::ClassRegistration registration("GUI::PictureBox", &NewPictureBox);

constexpr int CentrePart = 4;

} // namespace

PictureBox::PictureBox() : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    // While the HUD loads, the tab flag, context and frame are left for Load to restore; Load's
    // call to LoadPicture makes the context.
    if (IsHudLoading())
        return;
    TabStop = false;
    pictureContext_ = CORE_NEW Engine::TextRenderContext();
    skinImage_ = CORE_NEW GuiImage(GetSkinPathFromName("DefaultPictureBoxSkin"), Width, Height);
}

PictureBox::PictureBox(lua_State* L) : PictureBox()
{
    ApplyScriptArguments(L);
}

PictureBox::~PictureBox() = default;

const char* PictureBox::GetClassName() const { return "GUI::PictureBox"; }
int PictureBox::GetSize() const { return static_cast<int>(sizeof(PictureBox)); }

void PictureBox::SetPicture(const Core::String& fileName)
{
    pictureName_ = fileName;
    LoadPicture();
}

void PictureBox::LoadPicture()
{
    // An empty name leaves no texture, and Draw then shows only the frame.
    pictureTexture_ = pictureName_.empty() ? Core::ObjectPtr() : Renderer::LoadTexture(pictureName_, true);
    pictureContext_ = CORE_NEW Engine::TextRenderContext();
}

void PictureBox::OnSkinChanged()
{
    // Without a frame there is nothing to re-skin; otherwise the frame is replaced by a clone that
    // uses the new skin's path.
    if (const auto* image = skinImage_.GetAs<GuiImage>())
        skinImage_ = image->CloneWithSkin(GetSkinPathFromName(Skin));
}

void PictureBox::UpdatePosition() { Control::UpdatePosition(); }

void PictureBox::Draw(float)
{
    Graphics* graphics = Graphics::Instance();
    auto* image = skinImage_.GetAs<GuiImage>();
    if (!IsVisible() || graphics == nullptr || image == nullptr)
        return;
    const Math::Vector2D at = GetAbsolutePosition();
    const float opacity = GetEffectiveOpacity();
    graphics->Reset();
    graphics->SetColor(ModulationColor);
    graphics->SetOpacity(opacity);
    graphics->SetDepth(Depth);
    NRectangle clip;
    // An empty overlap leaves negative sizes in clip, so it is replaced by the zero rectangle
    // before it reaches SetClip and the frame.
    if (!NRectangle::Intersect(clip, NRectangle(at.x, at.y, Width, Height), GetClipRegion()))
        clip = NRectangle();
    graphics->SetClip(clip);
    image->SetOpacity(opacity);
    image->SetPosition(at);
    image->SetColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    image->SetWidth(Width);
    image->SetHeight(Height);
    image->SetDepth(Depth);
    if (!showOnlyPicture_)
        image->Draw(clip);
    auto* context = pictureContext_.GetAs<Engine::TextRenderContext>();
    if (!pictureTexture_ || context == nullptr)
        return;
    graphics->SetDepth(Depth + 0.1f);
    graphics->SetSmooth(true);
    const TRectangle& centre = image->GetPart(CentrePart);
    const TRectangle picture(centre.GetLeft(), centre.GetBottom(), centre.GetWidth(), centre.GetHeight());
    graphics->UpdateImageContext(*context, picture, pictureTexture_);
    Graphics::SubmitImageContext(*context);
}

void PictureBox::Save(Core::File* file)
{
    Control::Save(file);
    // The picture is stored relative to the resource root. Load must read the base control, name,
    // frame and flag in this same order.
    Core::File::WriteString(*file, PAL::MakeRootRelativePath(pictureName_.c_str()));
    file->WriteObject(skinImage_.Get());
    Core::File::WriteByte(*file, showOnlyPicture_);
}

void PictureBox::Load(Core::File* file)
{
    Control::Load(file);
    Core::File::ReadString(*file, pictureName_);
    skinImage_ = file->ReadObjectAs<GuiImage>();
    Core::File::ReadByte(*file, showOnlyPicture_);
    // A saved game is outside input: its picture must lie below the
    // resource root.
    pictureName_ = SafeSavedResourcePath(pictureName_);
    // A path outside the root has become "" at this point, so no texture is loaded for it.
    LoadPicture();
}

} // namespace GUI
