/*
 * A scroll bar built from two arrows, a track split into the parts before and after the thumb, and
 * the thumb, each drawn as a GuiImage showing a frame of one skin. The value stays within
 * [minimum, maximum]. An arrow press moves it by the small change and a track press by the large
 * change, and Update repeats the step while the part stays held. Dragging the thumb turns mouse
 * travel into a fraction of the range. Draw redoes the layout each frame before hit tests and
 * frame choice. Save and Load keep one field order, and Load then re-checks the range.
 */
#include "Gui_ScrollBar.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_TextRenderContext.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "Gui_HUD.h"
#include "Gui_Paths.h"
#include "Input_Mouse.h"
#include "Renderer_ITexture.h"
#include "Renderer_TextureRegistry.h"

#include <algorithm>
#include <cmath>

#include <lua.hpp>

namespace GUI {

namespace {

// Factory for the class registry: a bar with the default orientation.
Core::Object* NewScrollBar() { return new ScrollBar(); }
const Core::ClassRegistration registration("GUI::ScrollBar", &NewScrollBar);

// The thumb is never shorter than 8 pixels along the bar, even when the track itself is shorter
// than that.
constexpr float MinimumThumbLength = 8.0f;
// A press sets the timer to -0.5 and Update adds dt to it. The first repeat therefore comes after
// 0.55 s of holding, and each later one every 0.05 s, because the timer restarts at 0.
constexpr float RepeatDelay = -0.5f;
constexpr float RepeatInterval = 0.05f;

// Frames of the skin, counted from the bar's base frame.
constexpr uint32_t FirstArrowFrames = 0;
// Arrow frames: first is normal, first + 1 pressed, first + 2 hovered, first + 3 disabled (see
// ArrowFrame). Track frames are 8, 12 and 15; thumb frames are 16 to 19.
constexpr uint32_t SecondArrowFrames = 4;
constexpr uint32_t TrackPressedFrame = 8;
constexpr uint32_t TrackNormalFrame = 12;
constexpr uint32_t TrackDisabledFrame = 15;
constexpr uint32_t ThumbNormalFrame = 16;
constexpr uint32_t ThumbDraggedFrame = 17;
constexpr uint32_t ThumbOverFrame = 18;
constexpr uint32_t ThumbDisabledFrame = 19;

// Row 0 is horizontal and row 1 vertical. Indices 0 and 1 are the first and second arrow while
// enabled; 2 and 3 are the same arrows disabled, and DrawIcons picks them as i + 2.
const char* const IconNames[2][4] = {
    {"Left.png", "Right.png", "LeftDisabled.png", "RightDisabled.png"},
    {"Up.png", "Down.png", "UpDisabled.png", "DownDisabled.png"},
};

// False when there is no mouse instance. Otherwise true while button index 0 is down.
bool LeftButtonHeld()
{
    const Input::Mouse* mouse = Input::Mouse::GetInstance();
    return mouse != nullptr && mouse->IsPressed(0);
}

} // namespace

// Every bar starts at the origin with a size of 64 x 64.
ScrollBar::ScrollBar(int32_t orientation) : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    Initialize(orientation);
}

ScrollBar::ScrollBar(lua_State* L) : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    // The first script argument is the orientation. It is optional and defaults to 0; 1 selects
    // the vertical skin in Initialize.
    Initialize(static_cast<int32_t>(luaL_optinteger(L, 1, 0)));
}

ScrollBar::~ScrollBar() = default;

void ScrollBar::Initialize(int32_t orientation)
{
    // While the HUD loads, only the bare control is built: the images, icons and range all come
    // from Load.
    if (IsHudLoading())
        return;
    TabStop = false;
    // Captured once from the screen rectangle. Draw intersects it with the control's clip region.
    clip_ = GetScreenRectangle();
    // The skin names are used exactly as spelled. Any orientation other than 1 gets the horizontal
    // skin.
    const Core::String skin =
        GetSkinPathFromName(orientation == 1 ? "DefaultVerticalScroolbarSkin" : "DefaultHorizontalScroolbarSkin");
    for (Core::ObjectPtr& image : images_)
        image = CORE_NEW GuiImage(skin, 128.0f, 128.0f);
    // Set before the thumb sizes are computed, because UpdateThumbWidth and UpdateThumbHeight
    // choose their axis through IsVertical.
    orientation_ = orientation;
    UpdateThumbWidth();
    UpdateThumbHeight();
    // Clamps the starting value and places the thumb; no ValueChanged fires.
    SetValue(value_);
    LoadIcons();
}

void ScrollBar::LoadIcons()
{
    const auto& names = IconNames[IsVertical() ? 1 : 0];
    for (size_t i = 0; i < icons_.size(); ++i)
        icons_[i] = Renderer::LoadTexture(GetOverlayPathFromName(names[i]), true);
    for (Core::ObjectPtr& context : iconContexts_)
        context = CORE_NEW Engine::TextRenderContext();
}

const char* ScrollBar::GetClassName() const { return "GUI::ScrollBar"; }
int ScrollBar::GetSize() const { return static_cast<int>(sizeof(ScrollBar)); }

// --- Range, value and thumb ------------------------------------------------------------

float ScrollBar::ThumbLengthAlong() const
{
    // Example: a 200-long bar with 16-pixel arrows has a 168 track. With range 100 and large
    // change 10 the thumb is 168 / 10 = 16.8 long. With large change 1 it would be 1.68, so it is
    // raised to 8.
    const float range = maximum_ - minimum_;
    const float track = Length() - 2.0f * arrowSize_;
    // An empty range (or large change) would divide by zero: the thumb then
    // fills the track, as it does when the large change equals the range.
    const float along = range > 0.0f && largeChange_ > 0.0f ? track / (range / largeChange_) : track;
    return along <= MinimumThumbLength ? MinimumThumbLength : along;
}

// Along the bar the thumb takes its computed length; across it, it fills the bar's full width or
// height.
void ScrollBar::UpdateThumbWidth() { thumbWidth_ = IsVertical() ? Width : ThumbLengthAlong(); }
void ScrollBar::UpdateThumbHeight() { thumbHeight_ = IsVertical() ? ThumbLengthAlong() : Height; }

void ScrollBar::PlaceThumb()
{
    const float range = maximum_ - minimum_;
    const float travel = Length() - 2.0f * arrowSize_ - ThumbLength();
    // Example, vertical: Height 200, arrows 16, thumb 20, range 0..100, value 50. Travel is 148
    // and offset 74, so the thumb's y is at.y + 200 - 16 - 74 - 20 = at.y + 90. Higher values move
    // a vertical thumb toward lower y, away from the first arrow. An empty range puts the thumb at
    // offset 0.
    const float offset = range > 0.0f ? (value_ - minimum_) / range * travel : 0.0f;
    const Math::Vector2D at = GetAbsolutePosition();
    if (IsVertical())
        thumbPosition_ = Math::Vector2D(at.x, at.y + Height - arrowSize_ - offset - thumbHeight_);
    else
        thumbPosition_ = Math::Vector2D(at.x + arrowSize_ + offset, at.y);
}

// Fires no event. ChangeValue is the variant that also fires ValueChanged.
void ScrollBar::SetValue(float x)
{
    if (!std::isfinite(x))
        return;
    if (x > maximum_)
        x = maximum_;
    else if (x < minimum_)
        x = minimum_;
    value_ = x;
    PlaceThumb();
}

// ValueChanged fires even when clamping left the value where it was, for example when an arrow is
// pressed at the end of the range.
void ScrollBar::ChangeValue(float x)
{
    SetValue(x);
    OnValueChanged();
}

void ScrollBar::OnValueChanged() { ValueChanged.FireEvent(this); }

void ScrollBar::ApplyRange()
{
    const float range = maximum_ - minimum_;
    // After a range change both step sizes are cut to the new range. Example: a range of 5 with a
    // large change of 10 sets the large change to 5.
    smallChange_ = std::min(smallChange_, range);
    largeChange_ = std::min(largeChange_, range);
    UpdateThumbWidth();
    UpdateThumbHeight();
    SetValue(value_);
}

void ScrollBar::SetMinimum(float x)
{
    if (!std::isfinite(x))
        return;
    // A negative minimum is stored as 0: SetMinimum(-5) gives 0.
    minimum_ = x < 0.0f ? 0.0f : x;
    ApplyRange();
}

void ScrollBar::SetMaximum(float x)
{
    if (!std::isfinite(x))
        return;
    // A maximum of 0 or below is stored as 1: SetMaximum(0) gives 1.
    maximum_ = x <= 0.0f ? 1.0f : x;
    ApplyRange();
}

void ScrollBar::SetSmallChange(float x)
{
    if (!std::isfinite(x))
        return;
    // Order of limits: values of 0 or below become 1, then the result is capped by the large
    // change, then by the range. Example: large change 10, range 100, x = 25 gives 10.
    if (x <= 0.0f)
        x = 1.0f;
    if (x > largeChange_)
        x = largeChange_;
    smallChange_ = std::min(x, maximum_ - minimum_);
    UpdateThumbWidth();
    UpdateThumbHeight();
    SetValue(value_);
}

void ScrollBar::SetLargeChange(float x)
{
    if (!std::isfinite(x))
        return;
    if (x <= 0.0f)
        x = 1.0f;
    // Order of limits: values of 0 or below become 1, then the result is raised to the small
    // change, then capped by the range. Example: small change 5, range 100, x = 2 gives 5.
    if (x < smallChange_)
        x = smallChange_;
    largeChange_ = std::min(x, maximum_ - minimum_);
    UpdateThumbWidth();
    UpdateThumbHeight();
    SetValue(value_);
}

// --- Layout and hit tests ------------------------------------------------------------

void ScrollBar::UpdatePosition()
{
    // Caches the absolute origin and moves the thumb to match before the base class updates.
    origin_ = GetAbsolutePosition();
    PlaceThumb();
    Control::UpdatePosition();
}

void ScrollBar::LayoutParts()
{
    // A bar moved or resized since its last UpdatePosition (a list box's bar
    // follows the list's size) is laid out where it is now.
    origin_ = GetAbsolutePosition();
    PlaceThumb();
    // Horizontal example: Width 200, arrows 16, thumb at ox + 90 and 20 wide. The before part runs
    // from ox + 16 with length 74. The after part starts at ox + 110 and reaches the second arrow
    // at ox + 184, also length 74. When the bar is disabled, one part covers the whole track and
    // Draw skips the other.
    const float ox = origin_.x, oy = origin_.y, a = arrowSize_;
    if (IsVertical()) {
        trackLength_ = Height - 2.0f * a;
        firstArrowPosition_ = Math::Vector2D(ox, oy + Height - a);
        trackStart_ = Math::Vector2D(ox, oy + a);
        secondArrowPosition_ = Math::Vector2D(ox, oy);
        trackBeforePosition_ = Math::Vector2D(thumbPosition_.x, thumbPosition_.y + thumbHeight_);
        trackBeforeLength_ = firstArrowPosition_.y - (thumbPosition_.y + thumbHeight_);
        trackAfterPosition_ = Math::Vector2D(ox, oy + a);
        trackAfterLength_ = IsEnabled() ? thumbPosition_.y - (oy + a) : Height - 2.0f * a;
    } else {
        trackLength_ = Width - 2.0f * a;
        firstArrowPosition_ = Math::Vector2D(ox, oy);
        trackStart_ = Math::Vector2D(ox + a, oy);
        secondArrowPosition_ = Math::Vector2D(ox + a + trackLength_, oy);
        trackBeforePosition_ = Math::Vector2D(ox + a, oy);
        trackBeforeLength_ = IsEnabled() ? thumbPosition_.x - (ox + a) : Width - 2.0f * a;
        trackAfterPosition_ = Math::Vector2D(thumbPosition_.x + thumbWidth_, thumbPosition_.y);
        trackAfterLength_ = secondArrowPosition_.x - (thumbPosition_.x + thumbWidth_);
    }
}

// Only a hovered control reports a hit. The edges count as inside, and y is measured from the
// bottom edge.
bool ScrollBar::MouseIn(float left, float bottom, float width, float height) const
{
    if (!IsHovered())
        return false;
    const Math::Vector2D mouse = GetMousePosition();
    return left <= mouse.x && mouse.x <= left + width && bottom <= mouse.y && mouse.y <= bottom + height;
}

bool ScrollBar::ThumbHit() const
{
    return MouseIn(thumbPosition_.x, thumbPosition_.y, thumbWidth_, thumbHeight_);
}

bool ScrollBar::FirstArrowHit() const
{
    // Computed from the current position rather than the cached layout, unlike the other hit
    // tests, which use positions from the last LayoutParts.
    const Math::Vector2D at = GetAbsolutePosition();
    if (IsVertical())
        return MouseIn(at.x, at.y + Height - arrowSize_, Width, arrowSize_);
    return MouseIn(at.x, at.y, arrowSize_, Height);
}

bool ScrollBar::SecondArrowHit() const
{
    if (IsVertical())
        return MouseIn(secondArrowPosition_.x, secondArrowPosition_.y, Width, arrowSize_);
    return MouseIn(secondArrowPosition_.x, secondArrowPosition_.y, arrowSize_, Height);
}

bool ScrollBar::TrackBeforeHit() const
{
    if (IsVertical())
        return MouseIn(trackBeforePosition_.x, trackBeforePosition_.y, Width, trackBeforeLength_);
    return MouseIn(trackBeforePosition_.x, trackBeforePosition_.y, trackBeforeLength_, Height);
}

bool ScrollBar::TrackAfterHit() const
{
    if (IsVertical())
        return MouseIn(trackAfterPosition_.x, trackAfterPosition_.y, Width, trackAfterLength_);
    return MouseIn(trackAfterPosition_.x, trackAfterPosition_.y, trackAfterLength_, Height);
}

// --- Mouse and the per-frame update ------------------------------------------------------

void ScrollBar::ClearHeld()
{
    firstArrowHeld_ = secondArrowHeld_ = trackBeforeHeld_ = trackAfterHeld_ = false;
    repeatTimer_ = 0.0f;
}

void ScrollBar::OnMouseDown(MouseEventArgs* args)
{
    // A disabled bar ignores the press, and the base MouseDown does not fire. A thumb press starts
    // a drag from the current mouse position and value. Otherwise the first part hit, in the order
    // first arrow, second arrow, track before, track after, steps the value at once and is marked
    // held.
    if (!IsEnabled())
        return;
    if (ThumbHit()) {
        dragging_ = true;
        dragAnchor_ = GetMousePosition();
        dragStartValue_ = value_;
        // The held flags are cleared, but the repeat timer is left as it was.
        firstArrowHeld_ = secondArrowHeld_ = trackBeforeHeld_ = trackAfterHeld_ = false;
    } else {
        dragAnchor_ = Math::Vector2D(0.0f, 0.0f);
        dragging_ = false;
        dragStartValue_ = 0.0f;
        bool hit = true;
        if (FirstArrowHit()) {
            ChangeValue(value_ - smallChange_);
            firstArrowHeld_ = true;
        } else if (SecondArrowHit()) {
            ChangeValue(value_ + smallChange_);
            secondArrowHeld_ = true;
        } else if (TrackBeforeHit()) {
            ChangeValue(value_ - largeChange_);
            trackBeforeHeld_ = true;
        } else if (TrackAfterHit()) {
            ChangeValue(value_ + largeChange_);
            trackAfterHeld_ = true;
        } else {
            hit = false;
        }
        // A press that hits no part leaves the repeat timer unchanged.
        if (hit)
            repeatTimer_ = RepeatDelay;
    }
    Control::OnMouseDown(args);
}

void ScrollBar::OnMouseUp(MouseEventArgs* args)
{
    if (!IsEnabled())
        return;
    if (dragging_) {
        dragAnchor_ = Math::Vector2D(0.0f, 0.0f);
        dragging_ = false;
        dragStartValue_ = 0.0f;
    }
    // Ends the drag and any repeat. A release on a disabled bar returns early, before this point.
    ClearHeld();
    Control::OnMouseUp(args);
}

void ScrollBar::Update(float dt)
{
    if (!IsVisible())
        return;
    // When the mouse is over the thumb, repeating stops: a track part that keeps stepping has just
    // moved the thumb under the pointer.
    if (ThumbHit())
        ClearHeld();
    if (firstArrowHeld_ || secondArrowHeld_ || trackBeforeHeld_ || trackAfterHeld_)
        repeatTimer_ += dt;
    // Drag example: travel 148, range 100, start value 50. Moving the mouse 37 pixels along the
    // bar gives fraction 0.25 and value 75. The vertical distance is negated because higher values
    // sit at lower y. ValueChanged fires on every mouse move, even when the value is clamped.
    if (dragging_) {
        const Input::Mouse* mouse = Input::Mouse::GetInstance();
        if (mouse == nullptr || !mouse->IsMoved())
            return;
        const Math::Vector2D at = GetMousePosition();
        const float along = IsVertical() ? -(at.y - dragAnchor_.y) : at.x - dragAnchor_.x;
        const float travel = Length() - 2.0f * arrowSize_ - ThumbLength();
        const float fraction = travel > 0.0f ? along / travel : 0.0f;
        SetValue(dragStartValue_ + (maximum_ - minimum_) * fraction);
        OnValueChanged();
    } else if (repeatTimer_ >= RepeatInterval) {
        if (firstArrowHeld_)
            ChangeValue(value_ - smallChange_);
        else if (secondArrowHeld_)
            ChangeValue(value_ + smallChange_);
        else if (trackBeforeHeld_)
            ChangeValue(value_ - largeChange_);
        else if (trackAfterHeld_)
            ChangeValue(value_ + largeChange_);
        repeatTimer_ = 0.0f;
    }
}

// --- Operations that act only while enabled ------------------------------------------------

void ScrollBar::OnClick()
{
    // All of these handlers pass the event to Control only while enabled, so a disabled bar raises
    // none of these events.
    if (IsEnabled())
        Control::OnClick();
}

void ScrollBar::OnReservedEvent()
{
    if (IsEnabled())
        Control::OnReservedEvent();
}

void ScrollBar::OnMouseClick()
{
    if (IsEnabled())
        Control::OnMouseClick();
}

void ScrollBar::OnMouseDoubleClick()
{
    if (IsEnabled())
        Control::OnMouseDoubleClick();
}

void ScrollBar::OnMouseEnter()
{
    if (IsEnabled())
        Control::OnMouseEnter();
}

void ScrollBar::OnMouseHover()
{
    if (IsEnabled())
        Control::OnMouseHover();
}

void ScrollBar::OnMouseLeave()
{
    if (IsEnabled())
        Control::OnMouseLeave();
}

void ScrollBar::OnMouseMove(MouseEventArgs* args)
{
    if (IsEnabled())
        Control::OnMouseMove(args);
}

void ScrollBar::OnGotFocus()
{
    if (IsEnabled())
        Control::OnGotFocus();
}

void ScrollBar::OnLostFocus()
{
    if (IsEnabled())
        Control::OnLostFocus();
}

// --- Appearance ------------------------------------------------------------------------------

void ScrollBar::SetVisible(bool visible)
{
    // Also shows or hides each skin image, so the pieces follow the control.
    Control::SetVisible(visible);
    for (const Core::ObjectPtr& image : images_) {
        if (auto* piece = image.GetAs<GuiImage>())
            piece->SetVisible(visible);
    }
}

void ScrollBar::SetModulationColor(const Math::Color& color)
{
    // Also passes the colour to each skin image.
    Control::SetModulationColor(color);
    for (const Core::ObjectPtr& image : images_) {
        if (auto* piece = image.GetAs<GuiImage>())
            piece->SetColor(color);
    }
}

void ScrollBar::OnSizeChanged()
{
    // Only the thumb sizes change here. The thumb's position is recomputed by the next PlaceThumb,
    // which LayoutParts calls on each Draw.
    UpdateThumbWidth();
    UpdateThumbHeight();
    Control::OnSizeChanged();
}

void ScrollBar::OnSkinChanged()
{
    const Core::String path = GetSkinPathFromName(Skin);
    for (Core::ObjectPtr& image : images_) {
        // Each image present is replaced by a clone on the new skin's path; empty slots stay
        // empty.
        if (const auto* piece = image.GetAs<GuiImage>())
            image = piece->CloneWithSkin(path);
    }
}

void ScrollBar::UpdateDepth()
{
    // A bar that focuses its parent on click sits half a depth step above that parent instead of
    // following the base rule.
    if (FocusParentOnClick && Parent != nullptr)
        Depth = Parent->GetDepth() + 0.5f;
    else
        Control::UpdateDepth();
}

// --- Drawing ------------------------------------------------------------------------------

bool ScrollBar::Blocked() const
{
    // The bar counts as blocked under a modal control, or while some other control holds the mouse
    // capture. A blocked bar shows its normal frames.
    const HUD* hud = HUD::Instance();
    const Control* captured = hud != nullptr ? hud->GetCapturedControl() : nullptr;
    return IsModalBlocked() || (captured != nullptr && captured != this);
}

uint32_t ScrollBar::ArrowFrame(bool hit, uint32_t first) const
{
    // Example: an enabled first arrow that is hovered while the button is down shows frame 1.
    // During a thumb drag both arrows show their normal frame.
    if (!IsEnabled())
        return first + 3;
    if (Blocked() || dragging_)
        return first;
    if (hit)
        return LeftButtonHeld() ? first + 1 : first + 2;
    return first;
}

uint32_t ScrollBar::ThumbFrame() const
{
    if (!IsEnabled())
        return ThumbDisabledFrame;
    if (Blocked())
        return ThumbNormalFrame;
    if (dragging_)
        return ThumbDraggedFrame;
    // A thumb that is hovered while the button is down shows the normal frame, not the hovered
    // one.
    if (ThumbHit())
        return LeftButtonHeld() ? ThumbNormalFrame : ThumbOverFrame;
    return ThumbNormalFrame;
}

uint32_t ScrollBar::TrackFrame(bool hit) const
{
    if (!IsEnabled())
        return TrackDisabledFrame;
    // While the pointer is over the thumb, both track parts show the normal frame.
    if (Blocked() || ThumbHit())
        return TrackNormalFrame;
    if (hit)
        return LeftButtonHeld() ? TrackPressedFrame : TrackNormalFrame;
    return TrackNormalFrame;
}

void ScrollBar::DrawPiece(Piece piece, float width, float height, uint32_t frame, const Math::Vector2D& at,
                          const NRectangle& clip, float depth)
{
    // An empty image slot is skipped. The frame drawn is baseFrame_ plus the frame offset.
    auto* image = images_[piece].GetAs<GuiImage>();
    if (image == nullptr)
        return;
    image->SetDepth(depth);
    image->SetOpacity(GetEffectiveOpacity());
    image->SetWidth(width);
    image->SetHeight(height);
    image->SetFrame(baseFrame_ + frame);
    image->SetPosition(at);
    image->Draw(clip);
}

void ScrollBar::Draw(float)
{
    Graphics* graphics = Graphics::Instance();
    if (!IsVisible() || graphics == nullptr)
        return;
    graphics->Reset();
    // The layout is redone before the hit tests below, so the frames match where the bar is now.
    LayoutParts();
    NRectangle clip;
    // When clip_ and the clip region do not overlap, a default NRectangle is used as the clip.
    if (!NRectangle::Intersect(clip, clip_, GetClipRegion()))
        clip = NRectangle();
    const float a = arrowSize_;
    const bool enabled = IsEnabled();
    const uint32_t firstFrame = ArrowFrame(FirstArrowHit(), FirstArrowFrames);
    const uint32_t secondFrame = ArrowFrame(SecondArrowHit(), SecondArrowFrames);
    const uint32_t beforeFrame = TrackFrame(TrackBeforeHit());
    const uint32_t afterFrame = TrackFrame(TrackAfterHit());
    if (IsVertical()) {
        DrawPiece(FirstArrow, Width, a, firstFrame, firstArrowPosition_, clip, Depth);
        // Track parts shorter than 1 pixel are skipped. When the bar is disabled, the part that
        // LayoutParts did not stretch is skipped.
        if (trackAfterLength_ >= 1.0f)
            DrawPiece(TrackAfter, Width, trackAfterLength_, afterFrame, trackAfterPosition_, clip, Depth);
        if (enabled && trackBeforeLength_ >= 1.0f)
            DrawPiece(TrackBefore, Width, trackBeforeLength_, beforeFrame, trackBeforePosition_, clip, Depth);
        DrawPiece(SecondArrow, Width, a, secondFrame, secondArrowPosition_, clip, Depth);
    } else {
        DrawPiece(FirstArrow, a, Height, firstFrame, firstArrowPosition_, clip, Depth);
        if (enabled && trackAfterLength_ >= 1.0f)
            DrawPiece(TrackAfter, trackAfterLength_, Height, afterFrame, trackAfterPosition_, clip, Depth);
        if (trackBeforeLength_ >= 1.0f)
            DrawPiece(TrackBefore, trackBeforeLength_, Height, beforeFrame, trackBeforePosition_, clip, Depth);
        DrawPiece(SecondArrow, a, Height, secondFrame, secondArrowPosition_, clip, Depth);
    }
    // A disabled bar draws no thumb. The thumb is drawn 0.001 above the track and the icons 0.01
    // above it.
    if (enabled)
        DrawPiece(Thumb, thumbWidth_, thumbHeight_, ThumbFrame(), thumbPosition_, clip, Depth + 0.001f);
    DrawIcons(clip);
}

void ScrollBar::DrawIcons(const NRectangle& clip)
{
    Graphics* graphics = Graphics::Instance();
    const auto* first = icons_[0].GetAs<Renderer::ITexture>();
    if (graphics == nullptr || first == nullptr)
        return;
    graphics->SetOpacity(GetEffectiveOpacity());
    graphics->SetDepth(Depth + 0.01f);
    graphics->SetSmooth(true);
    graphics->SetColor(ModulationColor);
    graphics->SetClip(clip);
    const float boxWidth = IsVertical() ? Width : arrowSize_;
    const float boxHeight = IsVertical() ? arrowSize_ : Height;
    // Example: a horizontal bar with 16-pixel arrows, Height 20 and a 32-pixel icon gives a side
    // of 16. Each icon is then centred 2 pixels up inside its 16 x 20 arrow box.
    const float side = std::min({boxWidth, boxHeight, static_cast<float>(first->GetWidth())});
    const Math::Vector2D arrows[2] = {firstArrowPosition_, secondArrowPosition_};
    for (size_t i = 0; i < 2; ++i) {
        auto* context = iconContexts_[i].GetAs<Engine::TextRenderContext>();
        if (context == nullptr)
            continue;
        const TRectangle square(arrows[i].x + (boxWidth - side) / 2.0f, arrows[i].y + (boxHeight - side) / 2.0f,
                                side, side);
        // A disabled bar shows the disabled icons at i + 2.
        graphics->UpdateImageContext(*context, square, IsEnabled() ? icons_[i] : icons_[i + 2]);
        Graphics::SubmitImageContext(*context);
    }
}

// --- Saved body ----------------------------------------------------------------------------

void ScrollBar::Save(Core::File* file)
{
    // Load reads these fields in exactly this order, so any change here must be made there too.
    // The icons and their contexts are not saved: Load rebuilds them with LoadIcons for the
    // orientation it read.
    Control::Save(file);
    for (const float field : {clip_.GetLeft(), clip_.GetBottom(), clip_.GetWidth(), clip_.GetHeight()})
        Core::File::WriteInt32(*file, field);
    for (const Math::Vector2D* vector : {&dragAnchor_, &origin_, &trackBeforePosition_, &trackAfterPosition_,
                                         &firstArrowPosition_, &secondArrowPosition_, &thumbPosition_, &trackStart_})
        Core::File::WriteVector2D(*file, *vector);
    for (const Core::ObjectPtr& image : images_)
        file->WriteObject(image.Get());
    Core::File::WriteInt32(*file, orientation_);
    Core::File::WriteInt32(*file, baseFrame_);
    for (const float field : {minimum_, maximum_, value_, smallChange_, largeChange_, dragStartValue_, arrowSize_,
                              trackLength_, trackBeforeLength_, trackAfterLength_, thumbWidth_, thumbHeight_,
                              repeatTimer_})
        Core::File::WriteInt32(*file, field);
    for (const bool flag : {dragging_, firstArrowHeld_, secondArrowHeld_, trackBeforeHeld_, trackAfterHeld_})
        Core::File::WriteByte(*file, flag);
}

void ScrollBar::Load(Core::File* file)
{
    Control::Load(file);
    float clip[4] = {};
    for (float& field : clip)
        Core::File::ReadInt32(*file, field);
    clip_ = NRectangle(clip[0], clip[1], clip[2], clip[3]);
    for (Math::Vector2D* vector : {&dragAnchor_, &origin_, &trackBeforePosition_, &trackAfterPosition_,
                                   &firstArrowPosition_, &secondArrowPosition_, &thumbPosition_, &trackStart_})
        Core::File::ReadVector2D(*file, *vector);
    for (Core::ObjectPtr& image : images_)
        image = file->ReadObjectAs<GuiImage>();
    Core::File::ReadInt32(*file, orientation_);
    Core::File::ReadInt32(*file, baseFrame_);
    for (float* field : {&minimum_, &maximum_, &value_, &smallChange_, &largeChange_, &dragStartValue_, &arrowSize_,
                         &trackLength_, &trackBeforeLength_, &trackAfterLength_, &thumbWidth_, &thumbHeight_,
                         &repeatTimer_})
        Core::File::ReadInt32(*file, *field);
    for (bool* flag : {&dragging_, &firstArrowHeld_, &secondArrowHeld_, &trackBeforeHeld_, &trackAfterHeld_})
        Core::File::ReadByte(*file, *flag);
    // Checks the range fields as read. The thumb position is not recomputed here; it stays as
    // saved.
    TakeLoadedRange(*file);
    LoadIcons();
}

// The range, value and changes a saved bar read go through the checks of
// their setters: a number that is not finite fails the load; the minimum,
// maximum and value are brought into their ranges as the setters bring them.
// (The changes, which the range may have cut below 0, are kept.)
void ScrollBar::TakeLoadedRange(Core::File& file)
{
    // Any field that is not finite refuses the file, and the fields are left as read.
    for (const float x : {minimum_, maximum_, value_, smallChange_, largeChange_}) {
        if (!std::isfinite(x)) {
            file.RefuseValue();
            return;
        }
    }
    // Example: minimum -3 becomes 0, maximum 0 becomes 1, and a value of 7 is then clamped to 1.
    minimum_ = std::max(minimum_, 0.0f);
    if (maximum_ <= 0.0f)
        maximum_ = 1.0f;
    if (value_ > maximum_)
        value_ = maximum_;
    else if (value_ < minimum_)
        value_ = minimum_;
}

} // namespace GUI
