/*
 * Implements the list box. Its items are held as object pointers, a child scroll bar's value gives
 * the first visible row, and drawing slides the rows toward a new scroll position. Rows are laid
 * out from one baseline: RowTop gives row 0's bottom edge, and row i sits i item heights below it,
 * with y growing upward. Drawing, mouse hit testing and the visibility check all use that same
 * arithmetic. A mouse press or hover picks a row through SelectRowUnderMouse, and Update moves the
 * selection with keys while the list is focused. UpdateScrollBar must run whenever the item count
 * or row height changes, to keep the bar's range and visibility right.
 */
#include "Gui_ListBox.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Engine_StringRenderContext.h"
#include "Engine_TextRenderContext.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "Gui_HUD.h"
#include "Gui_Paths.h"
#include "Gui_SavedReferences.h"
#include "Gui_ScrollBar.h"
#include "Input_Keyboard.h"
#include "Math_Functions.h"

#include <algorithm>
#include <cmath>

namespace GUI {

namespace {

Core::Object* NewListBox() { return new ListBox(); }
const Core::ClassRegistration registration("GUI::ListBox", &NewListBox);

// The bar's width, which is also taken off the item area while the bar shows.
constexpr float ScrollBarWidth = 16.0f;
// The time, in seconds, for rows to slide to a new scroll position.
constexpr float SlideTime = 0.3f;
// Engine key codes that Update tests with IsTriggered.
constexpr int UpKey = 33;
constexpr int DownKey = 35;
// The depth of a drop-down list: above everything else.
constexpr float DropDownDepth = 100000.0f;
// The highlight colour behind the selected row, with a light grey used in its place while the list
// is disabled.
const Math::Color HighlightColor(49.0f / 255.0f, 106.0f / 255.0f, 197.0f / 255.0f, 1.0f);
const Math::Color DisabledHighlightColor(230.0f / 255.0f, 230.0f / 255.0f, 230.0f / 255.0f, 1.0f);

} // namespace

ListBox::ListBox() : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    if (!IsHudLoading())
        Build();
}

ListBox::ListBox(lua_State* L) : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    Build();
    ApplyScriptArguments(L);
}

ListBox::~ListBox() = default;

void ListBox::Build()
{
    // The bar starts hidden. UpdateScrollBar shows it only when the rows do not fit.
    auto* bar = CORE_NEW ScrollBar(1);
    scrollBar_ = bar;
    bar->SetVisible(false);
    bar->SetMinimum(0.0f);
    scrollBarShown_ = false;
    backgroundFrame_ = 0;
    SetFont("DefaultFont");
    // The clip starts as the whole screen until SetClipRectangle or Update narrows it.
    clip_ = GetScreenRectangle();
    skinImage_ = CORE_NEW GuiImage(GetSkinPathFromName("DefaultListSkin"), Width, Height);
    PlaceScrollBar();
    // A click on the bar focuses the list.
    bar->SetFocusParentOnClick(true);
    bar->SetClipMode(2);
    AddControl(bar);
    bar->SetLargeChange(5.0f);
    // The render context that DrawHighlight uses for the selection quad.
    selectionContext_ = CORE_NEW Engine::TextRenderContext();
}

void ListBox::PlaceScrollBar()
{
    if (ScrollBar* bar = GetScrollBar()) {
        // For example, Width 100 and Height 64 put the bar at (83, 1), 16 wide and 62 high, which
        // leaves 1 pixel clear on three sides.
        bar->SetPosition(Math::Vector2D(Width - 1.0f - ScrollBarWidth, 1.0f));
        bar->SetControlSize(Math::Vector2D(ScrollBarWidth, Height - 2.0f));
    }
}

const char* ListBox::GetClassName() const { return "GUI::ListBox"; }
int ListBox::GetSize() const { return static_cast<int>(sizeof(ListBox)); }

ScrollBar* ListBox::GetScrollBar() const { return scrollBar_.GetAs<ScrollBar>(); }

// --- Items ---------------------------------------------------------------------------------

void ListBox::AddItem(ListItem* item)
{
    // Null is dropped here, so items_ never holds null from this path.
    if (item == nullptr)
        return;
    items_.emplace_back(item);
    UpdateScrollBar();
}

void ListBox::RemoveItem(ListItem* item)
{
    // Only the first entry that holds this pointer is erased.
    const auto found = std::find(items_.begin(), items_.end(), item);
    if (found != items_.end())
        items_.erase(found);
    UpdateScrollBar();
}

void ListBox::ClearItems()
{
    items_.clear();
    // The selection goes back to row 0 even though no item is left, so GetSelectedString gives "".
    selectedIndex_ = 0;
    UpdateScrollBar();
}

ListItem* ListBox::GetItem(size_t index) const
{
    // The bounds check makes an index at or past the end give null.
    return index < items_.size() ? items_[index].GetAs<ListItem>() : nullptr;
}

Core::String ListBox::GetSelectedString() const
{
    const ListItem* item = GetItem(selectedIndex_);
    return item != nullptr ? item->GetName() : Core::String();
}

Core::Object* ListBox::GetSelectedData() const
{
    const ListItem* item = GetItem(selectedIndex_);
    return item != nullptr ? item->GetData() : nullptr;
}

void ListBox::SetClipRectangle(const NRectangle& clip)
{
    clip_ = clip;
    if (ScrollBar* bar = GetScrollBar())
        bar->SetClipRectangle(clip);
}

void ListBox::UpdateScrollBar()
{
    ScrollBar* bar = GetScrollBar();
    if (bar == nullptr)
        return;
    const size_t count = items_.size();
    // A row height of 0 fits every row (and would divide by zero), as does
    // a list whose height holds more rows than there are.
    const float rows = itemHeight_ > 0.0f ? Height / itemHeight_ : static_cast<float>(count);
    // For example, Height 100 and a row height of 20 give 5 rows. With 8 items, 5 are visible, the
    // bar shows, and its maximum is 3, so values 0 to 3 show rows 0-4 up to 3-7. With 4 items the
    // bar hides.
    const size_t visible = rows >= static_cast<float>(count) ? count : static_cast<size_t>(std::max(0.0f, rows));
    scrollBarShown_ = count > 0 && visible < count;
    if (scrollBarShown_)
        bar->SetMaximum(static_cast<float>(count - visible));
    // The bar is never visible while the list itself is hidden.
    bar->SetVisible(scrollBarShown_ && IsVisible());
}

void ListBox::OnSelectedIndexChanged(unsigned int index) { SelectedIndexChanged.FireEvent(this, index); }

// --- Rows and input -----------------------------------------------------------------------

int32_t ListBox::FirstVisibleRow() const
{
    const ScrollBar* bar = GetScrollBar();
    // The value is floored, so 2.7 gives row 2.
    return bar != nullptr ? Math::TruncateToInt32(std::floor(bar->GetValue())) : 0;
}

float ListBox::RowTop(int32_t first) const
{
    // The value is widened so that first - 1 cannot overflow int32. With Height 100, y 0 and a row
    // height of 20, first 0 gives 80, so row 0 spans 80 to 100 and row 1 spans 60 to 80. First 2
    // gives 120, which puts row 2 at 80 to 100.
    return Height + GetAbsolutePosition().y + static_cast<float>(int64_t{first} - 1) * itemHeight_;
}

void ListBox::SelectRowUnderMouse()
{
    const Math::Vector2D at = GetAbsolutePosition();
    const Math::Vector2D mouse = GetMousePosition();
    const ScrollBar* bar = GetScrollBar();
    // The bar's strip is left out, so a click on a visible bar selects no row.
    const float width = bar != nullptr && bar->IsVisible() ? Width - ScrollBarWidth : Width;
    if (!(at.x <= mouse.x && mouse.x <= at.x + width && at.y <= mouse.y && mouse.y <= at.y + Height))
        return;
    // A row height of 0 would divide by zero, and this form of the test also rejects NaN.
    if (!(itemHeight_ > 0.0f))
        return;
    // With Height 100, a row height of 20 and first 0, a mouse at y 85 gives 15, so 0.75, so row
    // 0. A mouse at y 65 gives 35, so row 1.
    const float fromTop = std::trunc(Height - (mouse.y - at.y));
    const double row = std::trunc(fromTop / itemHeight_ + static_cast<float>(FirstVisibleRow()));
    // A point below the last item selects nothing and fires no event.
    if (!(row >= 0.0 && row < static_cast<double>(items_.size())))
        return;
    selectedIndex_ = static_cast<uint32_t>(row);
    // The event fires on every hit, including the row already selected.
    OnSelectedIndexChanged(selectedIndex_);
}

void ListBox::OnMouseDown(MouseEventArgs* args)
{
    // A disabled list neither selects a row nor passes the press on to Control.
    if (!IsEnabled())
        return;
    SelectRowUnderMouse();
    Control::OnMouseDown(args);
}

void ListBox::OnMouseMove(MouseEventArgs* args)
{
    if (!IsEnabled())
        return;
    if (hoverSelect_)
        SelectRowUnderMouse();
    Control::OnMouseMove(args);
}

NRectangle ListBox::ItemArea(bool scrollBarShown) const
{
    const Math::Vector2D at = GetAbsolutePosition();
    NRectangle area;
    // The intersection can be empty, and callers check IsValid before using the area.
    NRectangle::Intersect(area, NRectangle(at.x, at.y, scrollBarShown ? Width - ScrollBarWidth : Width, Height),
                          clip_);
    return area;
}

bool ListBox::IsSelectedItemVisible() const
{
    // The narrower area is used whether or not the bar shows. A row only partly inside the area
    // counts as visible.
    const NRectangle area = ItemArea(true);
    const NRectangle row(GetAbsolutePosition().x,
                         RowTop(FirstVisibleRow()) - static_cast<float>(selectedIndex_) * itemHeight_, Width,
                         itemHeight_);
    NRectangle visible;
    return area.IsValid() && NRectangle::Intersect(visible, row, area);
}

void ListBox::StepSelection(int step)
{
    // The caller keeps the result in range: Update steps only while the index is above 0 or below
    // the last item.
    selectedIndex_ = static_cast<uint32_t>(static_cast<int64_t>(selectedIndex_) + step);
    ScrollBar* bar = GetScrollBar();
    if (bar != nullptr && bar->IsVisible() && !IsSelectedItemVisible())
        bar->ChangeValue(bar->GetValue() + static_cast<float>(step));
}

void ListBox::Update(float)
{
    // With FocusParentOnClick set, the case that UpdateDepth lifts to DropDownDepth, the clip set
    // through SetClipRectangle is kept. Otherwise the clip follows the parent each frame.
    if (Parent != nullptr && !FocusParentOnClick)
        SetClipRectangle(Parent->GetClippedClientRectangle());
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    if (!Focused || items_.empty() || keyboard == nullptr)
        return;
    // If both keys trigger in one frame, both steps apply in turn.
    if (keyboard->IsTriggered(UpKey) && selectedIndex_ > 0)
        StepSelection(-1);
    if (keyboard->IsTriggered(DownKey) && selectedIndex_ + 1 < items_.size())
        StepSelection(1);
}

// --- Control operations ---------------------------------------------------------------------

void ListBox::SetVisible(bool visible)
{
    Control::SetVisible(visible);
    if (ScrollBar* bar = GetScrollBar())
        bar->SetVisible(scrollBarShown_ && IsVisible());
}

void ListBox::OnSizeChanged()
{
    if (auto* image = skinImage_.GetAs<GuiImage>()) {
        image->SetWidth(Width);
        image->SetHeight(Height);
    }
    // The bar follows the new size.
    PlaceScrollBar();
}

void ListBox::OnSkinChanged()
{
    if (const auto* image = skinImage_.GetAs<GuiImage>())
        skinImage_ = image->CloneWithSkin(GetSkinPathFromName(Skin));
    if (ScrollBar* bar = GetScrollBar()) {
        bar->SetSkin(Skin);
        bar->SetBaseFrame(6);
    }
}

void ListBox::OnFontChanged()
{
    if (const Engine::BitmapFont* font = GetFont())
        itemHeight_ = font->GetLineHeight();
    UpdateScrollBar();
}

void ListBox::UpdatePosition()
{
    if (auto* image = skinImage_.GetAs<GuiImage>())
        image->SetPosition(GetAbsolutePosition());
    Control::UpdatePosition();
}

void ListBox::UpdateDepth()
{
    // A drop-down list draws above all other controls.
    if (FocusParentOnClick)
        Depth = DropDownDepth;
    else
        Control::UpdateDepth();
}

void ListBox::OnGotFocus()
{
    if (!IsEnabled())
        return;
    if (ScrollBar* bar = GetScrollBar())
        bar->OnGotFocus();
    Control::OnGotFocus();
}

void ListBox::OnLostFocus()
{
    if (!IsEnabled())
        return;
    if (ScrollBar* bar = GetScrollBar())
        bar->OnLostFocus();
    Control::OnLostFocus();
}

// The list's only child is its scroll bar: there is no tab order to walk.
void ListBox::FocusNextTabStop() {}
void ListBox::ApplyTabSelection() {}
void ListBox::SelectFirstTabStop() {}

// --- Drawing ----------------------------------------------------------------------------------

void ListBox::Draw(float dt)
{
    auto* image = skinImage_.GetAs<GuiImage>();
    // Without an image nothing is drawn, not even the rows.
    if (!IsVisible() || image == nullptr)
        return;
    const float opacity = GetEffectiveOpacity();
    image->SetFrame(backgroundFrame_);
    if (ScrollBar* bar = GetScrollBar())
        bar->SetOpacity(opacity);
    const Math::Vector2D at = GetAbsolutePosition();
    const int32_t first = FirstVisibleRow();
    if (first != shownFirstIndex_) {
        animating_ = true;
        // A changed first row starts a slide from where the old first row rests to where the new
        // one rests.
        scrollStart_ = RowTop(shownFirstIndex_);
        shownFirstIndex_ = first;
    }
    float slide = 1.0f;
    if (animating_) {
        scrollTimer_ += dt;
        // For example, after 0.15 s the slide is 0.5.
        slide = std::min(scrollTimer_ / SlideTime, 1.0f);
        if (scrollTimer_ > SlideTime) {
            slide = 1.0f;
            animating_ = false;
        }
    } else {
        // The timer is zeroed on a frame where no slide is running.
        scrollTimer_ = 0.0f;
    }
    image->SetPosition(at);
    image->SetOpacity(opacity);
    image->SetColor(ModulationColor);
    image->SetWidth(Width);
    image->SetHeight(Height);
    image->SetDepth(Depth);
    image->Draw(clip_);
    const float target = RowTop(first);
    // With a start of 80, a target of 120 and a slide of 0.5, rows are drawn from 100.
    const float top = scrollStart_ + (target - scrollStart_) * slide;
    const NRectangle area = ItemArea(scrollBarShown_);
    // When the list is clipped away, the background is drawn but no rows are.
    if (!area.IsValid())
        return;
    if (!items_.empty())
        DrawHighlight(area, top, opacity);
    DrawRows(area, top, opacity);
}

void ListBox::DrawHighlight(const NRectangle& area, float top, float opacity)
{
    Graphics* graphics = Graphics::Instance();
    auto* context = selectionContext_.GetAs<Engine::TextRenderContext>();
    if (graphics == nullptr || context == nullptr)
        return;
    // This is the same row rectangle as in IsSelectedItemVisible, but at the sliding position.
    const NRectangle row(GetAbsolutePosition().x, top - static_cast<float>(selectedIndex_) * itemHeight_, Width,
                         itemHeight_);
    NRectangle shown;
    if (!NRectangle::Intersect(shown, row, area))
        return;
    graphics->Reset();
    graphics->SetClip(shown);
    // The highlight sits between the background at Depth and the text at Depth + 0.2.
    graphics->SetDepth(Depth + 0.1f);
    graphics->SetColor(IsEnabled() ? HighlightColor : DisabledHighlightColor);
    graphics->SetOpacity(opacity);
    // Inset by a pixel at both sides and at the top.
    const TRectangle quad(shown.GetLeft() + 1.0f, shown.GetBottom(), shown.GetWidth() - 2.0f, shown.GetHeight() - 1.0f);
    // The white texture takes the colour set just above.
    graphics->UpdateImageContext(*context, quad, graphics->GetWhiteTexture());
    Graphics::SubmitImageContext(*context);
}

void ListBox::DrawRows(const NRectangle& area, float top, float opacity)
{
    Graphics* graphics = Graphics::Instance();
    const Engine::BitmapFont* font = GetFont();
    if (graphics == nullptr || font == nullptr)
        return;
    graphics->Reset();
    graphics->SetOpacity(opacity);
    graphics->SetClip(area);
    graphics->SetColor(TextModulationColor);
    graphics->SetDepth(Depth + 0.2f);
    const float x = GetAbsolutePosition().x + 1.0f;
    // Every item is submitted, and the clip to the area hides rows that fall outside it.
    for (size_t i = 0; i < items_.size(); ++i) {
        ListItem* item = items_[i].GetAs<ListItem>();
        graphics->UpdateTextContext(item->GetTextContext(), x, top - static_cast<float>(i) * itemHeight_,
                                    item->GetName(), font);
        Graphics::SubmitTextContext(item->GetTextContext());
    }
}

// --- Saved body --------------------------------------------------------------------------------

void ListBox::Save(Core::File* file)
{
    Control::Save(file);
    file->WriteObject(skinImage_.Get());
    file->WriteObject(scrollBar_.Get());
    WriteReferenceList(*file, items_);
    // Six values go out in a fixed order, which Load reads back into fields[0] to fields[5].
    for (const float field : {clip_.GetLeft(), clip_.GetBottom(), clip_.GetWidth(), clip_.GetHeight(), itemHeight_,
                              scrollTimer_})
        Core::File::WriteInt32(*file, field);
    Core::File::WriteInt32(*file, shownFirstIndex_);
    Core::File::WriteInt32(*file, scrollStart_);
    // reserved_ keeps the layout of the saved body.
    Core::File::WriteInt32(*file, reserved_);
    for (const bool flag : {animating_, hoverSelect_, scrollBarShown_})
        Core::File::WriteByte(*file, flag);
    Core::File::WriteInt32(*file, selectedIndex_);
    Core::File::WriteInt32(*file, backgroundFrame_);
}

void ListBox::Load(Core::File* file)
{
    Control::Load(file);
    skinImage_ = file->ReadObjectAs<GuiImage>();
    scrollBar_ = file->ReadObjectAs<ScrollBar>();
    ReadReferenceList<ListItem>(*file, items_);
    // The values come back in Save's order: the four clip values, the row height, then the timer.
    float fields[6] = {};
    for (float& field : fields)
        Core::File::ReadInt32(*file, field);
    clip_ = NRectangle(fields[0], fields[1], fields[2], fields[3]);
    itemHeight_ = fields[4];
    scrollTimer_ = fields[5];
    Core::File::ReadInt32(*file, shownFirstIndex_);
    // The first row shown is the scroll bar's value, which is never negative.
    if (shownFirstIndex_ < 0)
        file->RefuseValue();
    Core::File::ReadInt32(*file, scrollStart_);
    Core::File::ReadInt32(*file, reserved_);
    for (bool* flag : {&animating_, &hoverSelect_, &scrollBarShown_})
        Core::File::ReadByte(*file, *flag);
    Core::File::ReadInt32(*file, selectedIndex_);
    Core::File::ReadInt32(*file, backgroundFrame_);
    // The highlight context is not saved, so a new one is made on every load.
    selectionContext_ = CORE_NEW Engine::TextRenderContext();
}

} // namespace GUI
