/*
 * Builds and runs a combo box from three child controls held through object pointers: a list box,
 * a text box and a drop button. The button's Click toggles droppedDown_ and starts an animation.
 * Update chooses or closes on Enter, closes on Escape or a press outside the parts, and MoveList
 * then moves the list and its clip rectangle each frame. Handlers are attached in Build and again
 * after Load, since Save writes none. Size, skin, font, colour and focus changes are passed on to
 * all three parts.
 */
#include "Gui_ComboBox.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Gui_Button.h"
#include "Gui_HUD.h"
#include "Gui_ScrollBar.h"
#include "Gui_TextBox.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"

namespace GUI {

namespace {

Core::Object* NewComboBox() { return new ComboBox(); }
const Core::ClassRegistration registration("GUI::ComboBox", &NewComboBox);

const char* const PartsSkin = "DefaultComboBoxSkin";
constexpr int EscapeKey = 22;

} // namespace

ComboBox::ComboBox() : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    // While the HUD loads, the parts come from Load instead of Build.
    if (!IsHudLoading())
        Build();
}

ComboBox::ComboBox(lua_State* L) : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    Build();
    ApplyScriptArguments(L);
    // Built for a box 200 wide: without a size argument the box is 64 wide,
    // and its parts are laid out for the width it has.
    OnSizeChanged();
}

ComboBox::~ComboBox() = default;

void ComboBox::Build()
{
    SetFont("DefaultFont");
    const Engine::BitmapFont* font = GetFont();
    // A missing font gives a line height of 0, which keeps the default height and makes the drop
    // height 0.
    const float lineHeight = font != nullptr ? font->GetLineHeight() : 0.0f;
    // The height follows the font only for lines taller than 10 pixels; smaller fonts keep the 64
    // set by the Control constructor.
    if (lineHeight > 10.0f) {
        Height = lineHeight;
        UpdateRectangles();
    }
    // Room for eight lines: a 16-pixel line height gives 128.
    dropHeight_ = lineHeight * 8.0f;

    auto* list = CORE_NEW ListBox();
    listBox_ = list;
    list->SetSkin(PartsSkin);
    // The list and its scroll bar share the combo skin; the bar's frames start at 6 and the list
    // background uses frame 5.
    if (ScrollBar* bar = list->GetScrollBar()) {
        bar->SetSkin(PartsSkin);
        bar->SetBaseFrame(6);
    }
    list->SetBackgroundFrame(5);
    list->SetPosition(Math::Vector2D(0.0f, 0.0f));
    // Layout here assumes a width of 200: the list is 200 wide and the 16-wide button sits at 183,
    // 17 from the right edge, the same offset OnSizeChanged uses.
    list->SetControlSize(Math::Vector2D(200.0f, dropHeight_));
    list->SetHoverSelect(true);
    list->SetClipMode(0);

    auto* button = CORE_NEW Button();
    dropButton_ = button;
    button->SetPosition(Math::Vector2D(183.0f, 2.0f));
    // The button is 4 pixels shorter than a line and sits 2 pixels down, which centres it
    // vertically.
    button->SetControlSize(Math::Vector2D(16.0f, lineHeight - 4.0f));
    button->SetSkin(PartsSkin);
    button->SetNormalFrame(1);
    button->SetPressedFrame(2);
    button->SetMouseOverFrame(3);
    button->SetDisabledFrame(4);
    // Focus uses the normal frame, so a focused button looks the same as a resting one.
    button->SetFocusedFrame(1);
    button->SetEnterClicks(false);
    // Applies the frame numbers just set to the button's skin image.
    button->RefreshSkin();
    AttachHandlers();

    auto* text = CORE_NEW TextBox();
    textBox_ = text;
    text->SetPosition(Math::Vector2D(0.0f, 0.0f));
    text->SetControlSize(Math::Vector2D(Width, Height));
    text->SetFont("DefaultFont");
    text->SetSkin(PartsSkin);
    // The text may use only the width to the left of the button.
    text->SetTextWidthLimit(200.0f - button->GetWidth());

    AddControl(list);
    AddControl(text);
    AddControl(button);
    // Each part passes focus to the combo when clicked; this flag is also what makes the button
    // draw its drop-down arrow.
    for (Control* part : {static_cast<Control*>(text), static_cast<Control*>(list), static_cast<Control*>(button)})
        part->SetFocusParentOnClick(true);
    droppedDown_ = false;
    animating_ = false;
}

void ComboBox::AttachHandlers()
{
    using ControlHandler = MemberFunction1Param<ComboBox, Control*>;
    using SelectionHandler = MemberFunction2Param<ComboBox, ListBox*, unsigned int>;
    // Also runs after Load, when the parts are loaded objects without handlers; each part's user
    // data points back at the combo.
    ListBox* list = GetListBox();
    Button* button = GetDropButton();
    if (list != nullptr) {
        list->SetUserData(this);
        list->Click.AddHandler<ControlHandler>(this, &ComboBox::OnListClick);
        list->SelectedIndexChanged.AddHandler<SelectionHandler>(this, &ComboBox::OnListSelection);
    }
    if (button != nullptr) {
        button->SetUserData(this);
        button->Click.AddHandler<ControlHandler>(this, &ComboBox::OnButtonClick);
    }
}

const char* ComboBox::GetClassName() const { return "GUI::ComboBox"; }
int ComboBox::GetSize() const { return static_cast<int>(sizeof(ComboBox)); }
TextBox* ComboBox::GetTextBox() const { return textBox_.GetAs<TextBox>(); }
ListBox* ComboBox::GetListBox() const { return listBox_.GetAs<ListBox>(); }
Button* ComboBox::GetDropButton() const { return dropButton_.GetAs<Button>(); }

// --- Handlers ------------------------------------------------------------------------------

void ComboBox::OnButtonClick(Control*)
{
    // Each click flips the state, and MoveList then moves the list in either direction.
    droppedDown_ = !droppedDown_;
    animating_ = true;
}

void ComboBox::OnListClick(Control*)
{
    // A list click copies the selected string into the text box, then closes the list.
    if (ListBox* list = GetListBox())
        SetText(list->GetSelectedString());
    Close();
}

// Forwards the selection unchanged, so the list, not the combo, is the sender.
void ComboBox::OnListSelection(ListBox* list, unsigned int index) { SelectedIndexChanged.FireEvent(list, index); }

// Only sets the flags; the list moves in MoveList on later Updates.
void ComboBox::Close()
{
    droppedDown_ = false;
    animating_ = true;
}

void ComboBox::ClearItems()
{
    if (ListBox* list = GetListBox())
        list->ClearItems();
    if (TextBox* text = GetTextBox())
        text->SetText(Core::String());
}

// --- Overrides -----------------------------------------------------------------------------

void ComboBox::SetText(const Core::String& text)
{
    if (TextBox* box = GetTextBox())
        box->SetText(text);
}

void ComboBox::SetModulationColor(const Math::Color& color)
{
    Control::SetModulationColor(color);
    // Every part that exists gets the colour; absent parts are skipped.
    for (Control* part : {static_cast<Control*>(GetTextBox()), static_cast<Control*>(GetListBox()),
                          static_cast<Control*>(GetDropButton())}) {
        if (part != nullptr)
            part->SetModulationColor(color);
    }
}

void ComboBox::OnSizeChanged()
{
    const Engine::BitmapFont* font = GetFont();
    ListBox* list = GetListBox();
    Button* button = GetDropButton();
    TextBox* text = GetTextBox();
    // Needs all three parts and a font, so it does nothing before Build or while loading.
    if (font == nullptr || list == nullptr || button == nullptr || text == nullptr)
        return;
    const float lineHeight = font->GetLineHeight();
    dropHeight_ = lineHeight * 8.0f;
    // The height is forced to one line whatever size was set; the list extends beyond it.
    Height = lineHeight;
    list->SetPosition(Math::Vector2D(0.0f, 0.0f));
    list->SetControlSize(Math::Vector2D(Width, dropHeight_));
    // Example: a width of 150 puts the button at x 133 and limits the text to 150 - 16 = 134
    // pixels.
    button->SetPosition(Math::Vector2D(Width - 17.0f, 2.0f));
    button->SetControlSize(Math::Vector2D(16.0f, lineHeight - 4.0f));
    text->SetPosition(Math::Vector2D(0.0f, 0.0f));
    text->SetControlSize(Math::Vector2D(Width, lineHeight));
    text->SetTextWidthLimit(Width - button->GetWidth());
    // Applies the combo's current position again once the parts are relaid.
    SetPosition(Position);
}

void ComboBox::OnSkinChanged()
{
    ListBox* list = GetListBox();
    if (list != nullptr) {
        list->SetSkin(Skin);
        if (ScrollBar* bar = list->GetScrollBar()) {
            bar->SetSkin(Skin);
            // The scroll bar's frames start at 6 whatever the skin, as in Build.
            bar->SetBaseFrame(6);
        }
    }
    if (Button* button = GetDropButton())
        button->SetSkin(Skin);
    if (TextBox* text = GetTextBox())
        text->SetSkin(Skin);
}

void ComboBox::OnFontChanged()
{
    TextBox* text = GetTextBox();
    ListBox* list = GetListBox();
    // The button must exist too, because OnSizeChanged needs it.
    if (text == nullptr || list == nullptr || GetDropButton() == nullptr)
        return;
    text->SetFont(FontName);
    list->SetFont(FontName);
    OnSizeChanged();
}

void ComboBox::OnFormClicked() { Close(); }

bool ComboBox::IsOverParts() const
{
    const ListBox* list = GetListBox();
    // Counts as over the parts: the combo, the list, any child of a visible list, the button and
    // the text box.
    if (IsHovered() || (list != nullptr && list->IsHovered()))
        return true;
    if (list != nullptr && list->IsVisible()) {
        for (size_t i = 0; i < list->GetControlsCount(); ++i) {
            if (list->GetControl(i)->IsHovered())
                return true;
        }
    }
    const Button* button = GetDropButton();
    const TextBox* text = GetTextBox();
    return (button != nullptr && button->IsHovered()) || (text != nullptr && text->IsHovered());
}

void ComboBox::Update(float dt)
{
    const Input::Mouse* mouse = Input::Mouse::GetInstance();
    // Pressing mouse button 0 or 2 while the list is open and the pointer is over none of the
    // parts runs OnLostFocus, which closes the list.
    if (IsEnabled() && droppedDown_ && !IsOverParts() && mouse != nullptr && (mouse->IsDown(0) || mouse->IsDown(2)))
        OnLostFocus();
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    // Keys act only while the combo holds focus: Enter takes the selected item as a list click
    // does, and Escape closes without choosing.
    if (Focused && keyboard != nullptr) {
        if (keyboard->IsTriggered(EnterKey)) {
            if (ListBox* list = GetListBox())
                SetText(list->GetSelectedString());
            Close();
        } else if (keyboard->IsTriggered(EscapeKey)) {
            Close();
        }
    }
    // MoveList runs every frame, even while the combo is disabled or unfocused.
    MoveList(dt);
}

void ComboBox::MoveList(float dt)
{
    ListBox* list = GetListBox();
    const Button* button = GetDropButton();
    if (list == nullptr || button == nullptr)
        return;
    // List and button positions are relative to the combo; origin turns them into screen
    // coordinates for the clip.
    Math::Vector2D at = list->GetPosition();
    const float buttonY = button->GetPosition().y;
    const Math::Vector2D origin = GetAbsolutePosition();
    if (droppedDown_ && animating_) {
        // While opening, y falls by DropSpeed per second, 15.6 pixels for a 0.02-second frame.
        // Once buttonY - y exceeds dropHeight_, y is clamped to buttonY - dropHeight_ and the
        // animation ends.
        at.y -= dt * DropSpeed;
        if (buttonY - at.y > dropHeight_) {
            at.y = buttonY - dropHeight_;
            animating_ = false;
        }
        // The clip spans from the list's top to the button's y, so only the part that has moved
        // out shows.
        dropClip_ = NRectangle(origin.x + at.x, origin.y + at.y, Width, buttonY - at.y);
        list->SetClipRectangle(dropClip_);
        list->SetPosition(at);
    } else if (animating_) {
        animating_ = false;
        at.y = buttonY;
        list->SetPosition(at);
    } else {
        // At rest only the clip's position follows the combo; it keeps its last size.
        dropClip_.SetPosition(Math::Vector2D(origin.x + at.x, origin.y + at.y));
        list->SetClipRectangle(dropClip_);
    }
    // The list shows while open or moving; after a close it is hidden in the same frame it snaps
    // back.
    list->SetVisible(droppedDown_ || animating_);
}

void ComboBox::Draw(float)
{
    // Only pushes the text colour to the text box and list each frame.
    if (TextBox* text = GetTextBox())
        text->SetTextModulationColor(TextModulationColor);
    if (ListBox* list = GetListBox())
        list->SetTextModulationColor(TextModulationColor);
}

void ComboBox::OnGotFocus()
{
    if (!IsEnabled())
        return;
    // The parts get focus before the base handler runs.
    for (Control* part : {static_cast<Control*>(GetListBox()), static_cast<Control*>(GetTextBox()),
                          static_cast<Control*>(GetDropButton())}) {
        if (part != nullptr)
            part->OnGotFocus();
    }
    Control::OnGotFocus();
}

void ComboBox::OnLostFocus()
{
    if (!IsEnabled())
        return;
    for (Control* part : {static_cast<Control*>(GetListBox()), static_cast<Control*>(GetTextBox()),
                          static_cast<Control*>(GetDropButton())}) {
        if (part != nullptr)
            part->OnLostFocus();
    }
    Control::OnLostFocus();
    // Losing focus also closes an open list.
    if (droppedDown_)
        Close();
}

// Left empty, so tab handling does nothing for the combo.
void ComboBox::FocusNextTabStop() {}
void ComboBox::ApplyTabSelection() {}
void ComboBox::SelectFirstTabStop() {}

// --- Saved body ----------------------------------------------------------------------------

void ComboBox::Save(Core::File* file)
{
    // Save order: control body, drop clip, the three parts as objects, drop height, then the two
    // flags; Load mirrors it.
    Control::Save(file);
    WriteRectangle(*file, dropClip_);
    file->WriteObject(textBox_.Get());
    file->WriteObject(listBox_.Get());
    file->WriteObject(dropButton_.Get());
    Core::File::WriteInt32(*file, dropHeight_);
    Core::File::WriteByte(*file, droppedDown_);
    Core::File::WriteByte(*file, animating_);
}

void ComboBox::Load(Core::File* file)
{
    Control::Load(file);
    ReadRectangle(*file, dropClip_);
    textBox_ = file->ReadObjectAs<TextBox>();
    listBox_ = file->ReadObjectAs<ListBox>();
    dropButton_ = file->ReadObjectAs<Button>();
    Core::File::ReadInt32(*file, dropHeight_);
    Core::File::ReadByte(*file, droppedDown_);
    Core::File::ReadByte(*file, animating_);
    // Handlers are attached again because the saved data holds none.
    AttachHandlers();
}

int ComboBox::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

} // namespace GUI
