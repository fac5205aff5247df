/*
 * Builds and runs a draggable window from four skinned border images (caption, bottom, left,
 * right), a close button child, a client-area picture and the caption text. Every geometry change
 * goes through SizeBorders, LayoutCloseButton and PlaceBorders, so the images follow Position,
 * Width, Height and the four border sizes; y grows upward, so the caption strip sits at the top of
 * the rectangle. A mouse down on the caption starts a drag that Update applies on later mouse
 * moves, and Draw colours the frame by active state and the blink. Save and Load handle the same
 * fields in the same order, and Load rebuilds the picture and the close handler that Build would
 * otherwise set up.
 */
#include "Gui_Form.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Engine_StringRenderContext.h"
#include "Engine_TextRenderContext.h"
#include "Gui_Button.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "Gui_HUD.h"
#include "Gui_Paths.h"
#include "PAL_Paths.h"
#include "Input_Mouse.h"
#include "Renderer_TextureRegistry.h"

#include <algorithm>

namespace GUI {

namespace {

Core::Object* NewForm() { return new Form(); }
// Pairs the class name that GetClassName returns with a factory that makes a default Form.
const Core::ClassRegistration registration("GUI::Form", &NewForm);

// Indices into images_. ImageFrames maps each one to a skin frame: the caption uses frame 0, the
// bottom frame 3, the left frame 1 and the right frame 2.
enum ImageIndex { CaptionImage = 0, BottomImage = 1, LeftImage = 2, RightImage = 3 };
// The skin frame of each border image.
constexpr uint32_t ImageFrames[4] = {0, 3, 1, 2};

// The skin name Build gives the border images and the close button.
const char* const DefaultSkin = "DefaultFormSkin";

} // namespace

Form::Form() : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    // While the HUD loads, Load assigns the images, the close button and the picture. Anything
    // Build made here would be overwritten.
    if (!IsHudLoading())
        Build();
}

Form::Form(lua_State* L) : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    // Build runs first, so the script's position and size arguments are applied on top of the
    // default 256 x 256 form.
    Build();
    ApplyScriptArguments(L);
}

Form::~Form() = default;

void Form::Build()
{
    captionHeight_ = 32.0f;
    bottomBorderHeight_ = 8.0f;
    leftBorderWidth_ = 8.0f;
    rightBorderWidth_ = 8.0f;
    modal_ = false;
    Width = 256.0f;
    Height = 256.0f;
    const Core::String skin = GetSkinPathFromName(DefaultSkin);
    // With the defaults the sides are 256 - 32 - 8 = 216 high, which fills the gap between the
    // bottom border and the caption.
    const float sideHeight = Height - captionHeight_ - bottomBorderHeight_;
    const Math::Vector2D sizes[4] = {{Width, captionHeight_},
                                     {Width, bottomBorderHeight_},
                                     {leftBorderWidth_, sideHeight},
                                     {rightBorderWidth_, sideHeight}};
    for (int i = 0; i < 4; ++i) {
        auto* image = CORE_NEW GuiImage(skin, sizes[i].x, sizes[i].y);
        image->SetFrame(ImageFrames[i]);
        images_[i] = image;
    }
    dragging_ = false;

    auto* button = CORE_NEW Button();
    // closeButton_ must hold the button before LayoutCloseButton runs, because that method finds
    // the button through GetCloseButton.
    closeButton_ = button;
    LayoutCloseButton();
    button->SetSkin(DefaultSkin);
    // Frames 4 to 6 of the form skin hold the close button's normal, pressed and hover looks; the
    // disabled and focused looks reuse frame 4.
    button->SetNormalFrame(4);
    button->SetPressedFrame(5);
    button->SetMouseOverFrame(6);
    button->SetDisabledFrame(4);
    button->SetFocusedFrame(4);
    button->RefreshSkin();
    button->SetTabStop(false);
    button->SetClipMode(1);
    button->SetName("CloseCloseClose");
    button->SetEnterClicks(false);
    // A click calls CloseClicked, which runs Close.
    button->Click.AddHandler<MemberFunction1Param<Form, Control*>>(this, &Form::CloseClicked);
    AddControl(button);

    pictureName_ = GetImagePathFromName("Gray.png");
    LoadPicture();
    // Besides moving the control, this places the four border images, which have no position until
    // now.
    SetPosition(Math::Vector2D(0.0f, 0.0f));
    SetFont("DefaultFont");
    blinkTimer_ = 0.0f;
    blinking_ = false;
    blinkElapsed_ = 0.0f;
    blinkOn_ = true;
    showOnlyControls_ = false;
    closeButtonVisible_ = true;
    // The colour of an active frame; inactiveModulationColor_ colours an inactive frame and one
    // half of the blink.
    ModulationColor = Math::Color(2.0f / 255.0f, 106.0f / 255.0f, 254.0f / 255.0f, 1.0f);
    inactiveModulationColor_ = Math::Color(129.0f / 255.0f, 169.0f / 255.0f, 232.0f / 255.0f, 1.0f);
}

void Form::LoadPicture()
{
    // The old texture is dropped before anything is loaded, so an empty name leaves no texture. A
    // new context is made in both cases.
    pictureTexture_.Reset();
    if (!pictureName_.empty())
        pictureTexture_ = Renderer::LoadTexture(pictureName_, true);
    pictureContext_ = CORE_NEW Engine::TextRenderContext();
}

const char* Form::GetClassName() const { return "GUI::Form"; }
int Form::GetSize() const { return static_cast<int>(sizeof(Form)); }
// The index must be an ImageIndex value from 0 to 3; it is not checked.
GuiImage* Form::Image(int index) const { return images_[index].GetAs<GuiImage>(); }
Button* Form::GetCloseButton() const { return closeButton_.GetAs<Button>(); }

void Form::OnAdded() {}
void Form::OnClosing() {}

void Form::CloseClicked(Control*) { Close(); }

void Form::Close()
{
    OnClosing();
    // Without a HUD only OnClosing runs and the form is not queued for destruction.
    if (HUD* hud = HUD::Instance())
        hud->QueueDestroy(this);
}

// --- Layout ------------------------------------------------------------------------------

void Form::PlaceBorders()
{
    // With position (0, 0) and the defaults, the caption goes to y 224, the bottom to y 0, the
    // left side to (0, 8) and the right side to (248, 8).
    const Math::Vector2D at = GetAbsolutePosition();
    const Math::Vector2D places[4] = {{at.x, at.y + Height - captionHeight_},
                                      {at.x, at.y},
                                      {at.x, at.y + bottomBorderHeight_},
                                      {at.x + Width - rightBorderWidth_, at.y + bottomBorderHeight_}};
    for (int i = 0; i < 4; ++i) {
        if (GuiImage* image = Image(i))
            image->SetPosition(places[i]);
    }
}

void Form::SizeBorders()
{
    const float sideHeight = Height - captionHeight_ - bottomBorderHeight_;
    const Math::Vector2D sizes[4] = {{Width, captionHeight_},
                                     {Width, bottomBorderHeight_},
                                     {leftBorderWidth_, sideHeight},
                                     {rightBorderWidth_, sideHeight}};
    for (int i = 0; i < 4; ++i) {
        if (GuiImage* image = Image(i)) {
            image->SetWidth(sizes[i].x);
            image->SetHeight(sizes[i].y);
        }
    }
}

void Form::LayoutCloseButton()
{
    Button* button = GetCloseButton();
    if (button == nullptr)
        return;
    // The button's side is the caption height less 2, kept between 2 and 20. A 32 caption gives 20
    // and a 10 caption gives 8.
    const float side = std::clamp(captionHeight_ - 2.0f, 2.0f, 20.0f);
    button->SetControlSize(Math::Vector2D(side, side));
    // With the defaults the corner lands at 256 - 8 - 20 - 2 = 226 on both axes, so the button
    // (226 to 246 high) lies inside the caption strip (224 to 256).
    button->SetPosition(
        Math::Vector2D(Width - leftBorderWidth_ - side - 2.0f, Height - bottomBorderHeight_ - side - 2.0f));
}

void Form::Relayout()
{
    // Re-applying the unchanged position places the borders, then the sizes and the button follow.
    // UpdatePosition places the borders again before handing on to Control.
    SetPosition(Position);
    SizeBorders();
    LayoutCloseButton();
    UpdatePosition();
}

void Form::SetPosition(const Math::Vector2D& position)
{
    // Control moves first, so PlaceBorders reads the new absolute position.
    Control::SetPosition(position);
    PlaceBorders();
}

void Form::UpdatePosition()
{
    PlaceBorders();
    Control::UpdatePosition();
}

// Child controls are offset past the left and bottom borders.
Math::Vector2D Form::GetClientOffset() const { return Math::Vector2D(leftBorderWidth_, bottomBorderHeight_); }

void Form::UpdateClientRectangle()
{
    // With a 256 x 256 rectangle at (0, 0) and the default borders, the client area is (8, 8) and
    // 240 x 216.
    ClientRectangle = NRectangle(Rectangle.GetLeft() + leftBorderWidth_, Rectangle.GetBottom() + bottomBorderHeight_,
                                 Rectangle.GetWidth() - rightBorderWidth_ - leftBorderWidth_,
                                 Rectangle.GetHeight() - captionHeight_ - bottomBorderHeight_);
}

void Form::OnSizeChanged()
{
    // The borders and the button are resized before they are re-placed, then Control handles the
    // size change.
    SizeBorders();
    LayoutCloseButton();
    SetPosition(Position);
    Control::OnSizeChanged();
}

void Form::OnSkinChanged()
{
    const Core::String path = GetSkinPathFromName(Skin);
    // Each border image is replaced by a copy that uses the new skin's path. The copies need the
    // SetPosition below to be placed.
    for (Core::ObjectPtr& image : images_) {
        if (auto* current = image.GetAs<GuiImage>())
            image = current->CloneWithSkin(path);
    }
    if (Button* button = GetCloseButton())
        button->SetSkin(Skin);
    SetPosition(Position);
}

void Form::OnOpacityChanged()
{
    // The four borders and the close button all take the form's effective opacity.
    const float opacity = GetEffectiveOpacity();
    for (int i = 0; i < 4; ++i) {
        if (GuiImage* image = Image(i))
            image->SetOpacity(opacity);
    }
    if (Button* button = GetCloseButton())
        button->SetOpacity(opacity);
}

void Form::OnLostFocus()
{
    // A disabled form returns here without notifying itself or any child.
    if (!IsEnabled())
        return;
    Control::OnLostFocus();
    for (const Core::ObjectPtr& child : Controls)
        child.GetAs<Control>()->OnLostFocus();
}

// --- Visibility and state ---------------------------------------------------------------

void Form::UpdateCloseButtonVisibility()
{
    if (Button* button = GetCloseButton())
        button->SetVisible(IsVisible() && !showOnlyControls_ ? closeButtonVisible_ : false);
}

void Form::SetVisible(bool visible)
{
    Control::SetVisible(visible);
    UpdateCloseButtonVisibility();
}

void Form::SetShowOnlyControls(bool flag)
{
    showOnlyControls_ = flag;
    UpdateCloseButtonVisibility();
}

void Form::SetCloseButtonVisible(bool flag)
{
    closeButtonVisible_ = flag;
    UpdateCloseButtonVisibility();
}

void Form::SetCaptionHeight(float height)
{
    captionHeight_ = height;
    // Every border setter relays out the whole form, so borders, client offset and the close
    // button all follow the new size.
    Relayout();
}

void Form::SetBottomBorderHeight(float height)
{
    bottomBorderHeight_ = height;
    Relayout();
}

void Form::SetLeftBorderWidth(float width)
{
    leftBorderWidth_ = width;
    Relayout();
}

void Form::SetRightBorderWidth(float width)
{
    rightBorderWidth_ = width;
    Relayout();
}

void Form::SetModal(bool modal)
{
    // Repeating the current value does nothing, including when no HUD exists.
    if (modal == modal_)
        return;
    modal_ = modal;
    HUD* hud = HUD::Instance();
    // Without a HUD the flag is stored but no HUD modal form is set.
    if (hud == nullptr)
        return;
    if (modal) {
        // The HUD keeps one modal form. The previous one only has its flag cleared directly, so
        // the HUD is not updated twice.
        if (auto* previous = dynamic_cast<Form*>(hud->GetModalForm()))
            previous->modal_ = false;
        hud->SetModalForm(this);
    } else if (hud->GetModalForm() == this) {
        hud->SetModalForm(nullptr);
    }
}

void Form::SetPicture(const Core::String& path)
{
    pictureName_ = path;
    LoadPicture();
}

void Form::StartBlink()
{
    // Only the active form starts a blink. A call during a running blink changes nothing and does
    // not restart the timers.
    if (IsActiveForm() && !blinking_)
        blinking_ = true;
}

bool Form::IsMouseOverCaption() const
{
    const Math::Vector2D at = GetAbsolutePosition();
    NRectangle caption(at.x, at.y + Height - captionHeight_, Width, captionHeight_);
    // Inside a parent, only the part of the caption within the parent's clipped client area counts
    // as a hit.
    if (Parent != nullptr)
        NRectangle::Intersect(caption, caption, Parent->GetClippedClientRectangle());
    const Math::Vector2D mouse = GetMousePosition();
    return caption.IsInside(mouse.x, mouse.y);
}

// --- Dragging ----------------------------------------------------------------------------

void Form::OnMouseDown(MouseEventArgs* args)
{
    // Remembers the grab point relative to Position. With Position (100, 200) and the mouse at
    // (150, 440) the offset is (50, 240).
    if (IsMouseOverCaption() && !showOnlyControls_) {
        dragging_ = true;
        dragOffset_ = GetMousePosition() - Position;
    } else {
        dragging_ = false;
        dragOffset_ = Math::Vector2D();
    }
    // Control's handling runs whether or not a drag started.
    Control::OnMouseDown(args);
}

void Form::OnMouseUp(MouseEventArgs* args)
{
    dragging_ = false;
    dragOffset_ = Math::Vector2D();
    Control::OnMouseUp(args);
}

void Form::Update(float)
{
    const Input::Mouse* mouse = Input::Mouse::GetInstance();
    // A drag moves the form only on frames where the mouse reported movement. The mouse (160, 430)
    // with offset (50, 240) puts the form at (110, 190).
    if (dragging_ && mouse != nullptr && mouse->IsMoved())
        SetPosition(GetMousePosition() - dragOffset_);
}

// --- Drawing -----------------------------------------------------------------------------

void Form::AdvanceBlink(float dt)
{
    // The colour flips each time more than 0.1 s has passed. blinkOn_ starts true, so the blink
    // opens with the inactive colour.
    blinkTimer_ += dt;
    if (blinkTimer_ > 0.1f) {
        blinkTimer_ = 0.0f;
        blinkOn_ = !blinkOn_;
    }
    frameColor_ = blinkOn_ ? inactiveModulationColor_ : ModulationColor;
    blinkElapsed_ += dt;
    // After more than 0.8 s the blink ends with the active colour and reset timers. With 0.06 s
    // frames it ends on the 14th frame.
    if (blinkElapsed_ > 0.8f) {
        blinkElapsed_ = 0.0f;
        blinkTimer_ = 0.0f;
        frameColor_ = ModulationColor;
        blinking_ = false;
        blinkOn_ = true;
    }
}

void Form::Draw(float dt)
{
    // With showOnlyControls_ on or the form hidden, nothing of the form itself is drawn.
    if (showOnlyControls_ || !IsVisible())
        return;
    frameColor_ = IsActiveForm() ? ModulationColor : inactiveModulationColor_;
    if (IsActiveForm() && blinking_)
        AdvanceBlink(dt);
    // Borders are clipped to the parent's client rectangle, or to the screen for a top-level form.
    const NRectangle clip = Parent != nullptr ? Parent->GetClientRectangle() : GetScreenRectangle();
    for (int i = 0; i < 4; ++i) {
        if (GuiImage* image = Image(i)) {
            image->SetDepth(Depth);
            image->SetColor(frameColor_);
            image->Draw(clip);
        }
    }
    Graphics* graphics = Graphics::Instance();
    // Without Graphics the borders are still drawn, but the picture and the caption text are
    // skipped.
    if (graphics == nullptr)
        return;
    auto* picture = pictureContext_.GetAs<Engine::TextRenderContext>();
    if (picture != nullptr) {
        graphics->Reset();
        // The picture's opacity follows the caption image, or is full when that image is missing.
        graphics->SetOpacity(Image(CaptionImage) != nullptr ? Image(CaptionImage)->GetOpacity() : 1.0f);
        graphics->SetDepth(Depth);
        graphics->SetSmooth(true);
        // The picture fills the clipped client rectangle with smoothing on. Smoothing is turned
        // off again afterwards for later users of Graphics.
        graphics->UpdateImageContext(*picture, TRectangle(ClippedClientRectangle), pictureTexture_);
        Graphics::SubmitImageContext(*picture);
        graphics->SetSmooth(false);
    }
    const Engine::BitmapFont* font = GetFont();
    if (Image(CaptionImage) == nullptr || font == nullptr || Text.empty())
        return;
    // Part 4 of the caption image is the area the caption text is clipped to and placed in.
    const NRectangle& centre = Image(CaptionImage)->GetPart(4);
    graphics->Reset();
    graphics->SetClip(centre);
    // The text sits 0.1 above the frame's depth.
    graphics->SetDepth(Depth + 0.1f);
    graphics->SetColor(TextModulationColor);
    graphics->SetOpacity(GetEffectiveOpacity());
    float y = centre.GetBottom();
    // Centres one line vertically. A 16-high line in a 24-high area starts at bottom + 4; a taller
    // line starts at the bottom.
    if (font->GetLineHeight() < centre.GetHeight())
        y += (centre.GetHeight() - font->GetLineHeight()) / 2.0f;
    graphics->UpdateTextContext(GetTextContext(), centre.GetLeft(), y, Text, font);
    Graphics::SubmitTextContext(GetTextContext());
}

// --- Saved body ----------------------------------------------------------------------------

void Form::Save(Core::File* file)
{
    // Control's fields come first. Everything after must match Load's order exactly.
    Control::Save(file);
    Core::File& f = *file;
    for (const Core::ObjectPtr& image : images_)
        f.WriteObject(image.Get());
    f.WriteObject(closeButton_.Get());
    // The picture path is stored relative to the root; Load passes it through
    // SafeSavedResourcePath.
    Core::File::WriteString(f, PAL::MakeRootRelativePath(pictureName_.c_str()));
    for (const bool flag : {closeButtonVisible_, showOnlyControls_, blinking_, blinkOn_, modal_})
        Core::File::WriteByte(f, flag);
    // The six floats go through WriteInt32, and Load reads them back with ReadInt32 in the same
    // order.
    for (const float value :
         {blinkTimer_, blinkElapsed_, captionHeight_, bottomBorderHeight_, leftBorderWidth_, rightBorderWidth_})
        Core::File::WriteInt32(f, value);
    Core::File::WriteColor(f, inactiveModulationColor_);
    Core::File::WriteByte(f, dragging_);
    Core::File::WriteVector2D(f, dragOffset_);
}

void Form::Load(Core::File* file)
{
    // Reads in the same order Save writes, so a field added to one must be added at the same place
    // in the other.
    Control::Load(file);
    Core::File& f = *file;
    for (Core::ObjectPtr& image : images_)
        image = f.ReadObjectAs<GuiImage>();
    closeButton_ = f.ReadObjectAs<Button>();
    Core::File::ReadString(f, pictureName_);
    for (bool* flag : {&closeButtonVisible_, &showOnlyControls_, &blinking_, &blinkOn_, &modal_})
        Core::File::ReadByte(f, *flag);
    for (float* value :
         {&blinkTimer_, &blinkElapsed_, &captionHeight_, &bottomBorderHeight_, &leftBorderWidth_, &rightBorderWidth_})
        Core::File::ReadInt32(f, *value);
    Core::File::ReadColor(f, inactiveModulationColor_);
    Core::File::ReadByte(f, dragging_);
    Core::File::ReadVector2D(f, dragOffset_);
    // A path rejected by SafeSavedResourcePath, or an empty one, falls back to the default
    // Gray.png picture.
    pictureName_ = SafeSavedResourcePath(pictureName_);
    if (pictureName_.empty())
        pictureName_ = GetImagePathFromName("Gray.png");
    LoadPicture();
    // The button read from the file gets the close handler here, because Build, which adds it
    // otherwise, is skipped while the HUD loads.
    if (Button* button = GetCloseButton())
        button->Click.AddHandler<MemberFunction1Param<Form, Control*>>(this, &Form::CloseClicked);
}

} // namespace GUI
