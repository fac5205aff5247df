/*
 * Implements a single-line text box that feeds polled keys into a TextBreaker, lays out the
 * breaker's text inside the centre part of a skin image, and keeps a Caret at the end of the text.
 * On each Update, while the box holds the focus, it polls one key, edits the current line, adjusts
 * the horizontal scroll offset and moves the caret. Draw draws the skin, lays the text out again
 * against the scroll offset and the current clip, and draws the visible lines. Save and Load
 * handle the base control, the breaker, the scroll and size fields, the key repeater, the caret
 * and the skin image in one fixed order.
 */
#include "Gui_TextBox.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Gui_Caret.h"
#include "Gui_Cursor.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "Gui_HUD.h"
#include "Gui_Paths.h"

#include <cmath>

namespace GUI {

namespace {

Core::Object* NewTextBox() { return new TextBox(); }
// Registers a factory under the same name GetClassName returns, so an object of that name can be
// created from its name.
const Core::ClassRegistration registration("GUI::TextBox", &NewTextBox);

// The key code HandleKey treats as Backspace.
constexpr int BackspaceKey = 6;

} // namespace

TextBox::TextBox() : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    // While the HUD loads a saved game, Build is skipped; Load then supplies the caret and the
    // skin image from the file.
    if (!IsHudLoading())
        Build();
}

TextBox::TextBox(lua_State* L) : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    Build();
    // Runs after Build, so the script's position and size arguments override the 64 x 64 default.
    ApplyScriptArguments(L);
}

TextBox::~TextBox() = default;

void TextBox::Build()
{
    // The caret is created before SetFont, so the font change can size it.
    caret_ = CORE_NEW Caret();
    SetFont("DefaultFont");
    scrollOffset_ = 0.0f;
    lastWidth_ = Width;
    lastHeight_ = Height;
    textWidthLimit_ = lastWidth_;
    Skin = "DefaultTextBoxSkin";
    skinImage_ = CORE_NEW GuiImage(GetSkinPathFromName(Skin), Width, Height);
    Cursor = MakeCursor("EditCursor.png", Math::Vector2D(0.0f, 32.0f));
    // The breaker starts with one empty current line, so typing has a line to append to.
    textBreaker_.AddLine(Core::String());
    textBreaker_.SetCurrentLine(0);
}

const char* TextBox::GetClassName() const { return "GUI::TextBox"; }
int TextBox::GetSize() const { return static_cast<int>(sizeof(TextBox)); }
const Caret* TextBox::GetCaret() const { return caret_.GetAs<Caret>(); }

void TextBox::SetTextWidthLimit(float limit)
{
    // A limit below 0 or wider than the last recorded width is dropped, and the old limit stays.
    if (limit >= 0.0f && limit <= lastWidth_)
        textWidthLimit_ = limit;
}

// --- Text ----------------------------------------------------------------------------------

void TextBox::SetText(const Core::String& text)
{
    textBreaker_.SetText(text);
    // The new text may have fewer lines than before, so the current line is pulled back onto the
    // last line.
    textBreaker_.ClampCurrentLine();
    LayoutText();
}

const Core::String& TextBox::GetText() const { return textBreaker_.GetText(); }

// Measures the whole joined text, not only the current line. The caret and the scroll offset
// follow the end of the text.
float TextBox::TextWidth() const
{
    const Engine::BitmapFont* font = GetFont();
    float width = 0.0f, height = 0.0f;
    if (font != nullptr)
        font->MeasureString(textBreaker_.GetText(), width, height);
    return width;
}

void TextBox::HandleKey(int key)
{
    if (key == BackspaceKey) {
        textBreaker_.BackspaceAtCurrentLine();
        return;
    }
    // Tab and Enter are swallowed, so the box never gains a second line from the keyboard.
    if (key == TabKey || key == EnterKey)
        return;
    // Keys with no character come back as '\0' and type nothing.
    const char c = KeyRepeat::KeyAsChar(key);
    if (c != '\0')
        textBreaker_.TypeAtCurrentLine(c);
}

// The visible window starts at the scroll offset and is as wide as the caret's clip. When the end
// of the text falls outside it, the view jumps by half the box's width. Example: Width 100, clip
// width 100, offset 0, text width 150. The window's right edge (100) is less than 150, so the
// offset becomes 150 - 100 + 50 = 100.
void TextBox::ScrollToCaret()
{
    const auto* caret = caret_.GetAs<Caret>();
    if (caret == nullptr)
        return;
    const float textWidth = TextWidth();
    const NRectangle window(scrollOffset_, 0.0f, caret->GetClip().GetWidth(), caret->GetClip().GetHeight());
    if (window.IsValid()) {
        if (window.GetLeft() > textWidth)
            scrollOffset_ = textWidth - Width / 2.0f;
        else if (window.GetRight() < textWidth)
            scrollOffset_ = textWidth - window.GetWidth() + Width / 2.0f;
    }
    // The jump back can go negative for short text; the offset never scrolls left of the text's
    // start.
    if (scrollOffset_ < 0.0f)
        scrollOffset_ = 0.0f;
}

void TextBox::PlaceCaret(uint32_t line)
{
    auto* caret = caret_.GetAs<Caret>();
    const Engine::BitmapFont* font = GetFont();
    if (caret == nullptr || font == nullptr)
        return;
    const Math::Vector2D at = GetAbsolutePosition();
    // The caret sits 1 unit past the text end, shifted by the scroll offset. If that would reach
    // the box's right edge, it is kept 2 units inside.
    float x = at.x + TextWidth() + 1.0f - scrollOffset_;
    if (x >= at.x + Width)
        x = at.x + Width - 2.0f;
    const float y = at.y + Height + 2.0f - static_cast<float>(line + 1) * font->GetLineHeight();
    caret->SetPosition(Math::Vector2D(x, y));
}

// The text area is the skin's centre part shifted left by the scroll offset, so scrolled text
// slides under the clip. The caret shares that clip, and ScrollToCaret uses its width as the
// window width.
void TextBox::LayoutText()
{
    // Without a skin image there is no centre part, so nothing is laid out.
    auto* image = skinImage_.GetAs<GuiImage>();
    if (image == nullptr)
        return;
    image->SetPosition(GetAbsolutePosition());
    const NRectangle centre = image->GetPart(4);
    textBreaker_.SetArea(NRectangle(centre.GetLeft() - scrollOffset_, centre.GetBottom(), centre.GetWidth(),
                                    centre.GetHeight()));
    NRectangle clip;
    NRectangle::Intersect(clip, centre, GetClipRegion());
    textBreaker_.SetClip(clip);
    if (auto* caret = caret_.GetAs<Caret>())
        caret->SetClip(clip);
}

// --- Overrides -----------------------------------------------------------------------------

void TextBox::OnSizeChanged()
{
    // The height is forced back to one line of the font, whatever size was requested.
    if (const Engine::BitmapFont* font = GetFont())
        Height = font->GetLineHeight();
    lastWidth_ = Width;
    lastHeight_ = Height;
    // Any earlier width limit is reset to the new width.
    textWidthLimit_ = lastWidth_;
    if (auto* image = skinImage_.GetAs<GuiImage>()) {
        image->SetWidth(Width);
        image->SetHeight(Height);
    }
}

void TextBox::OnSkinChanged()
{
    if (auto* image = skinImage_.GetAs<GuiImage>())
        skinImage_ = image->CloneWithSkin(GetSkinPathFromName(Skin));
}

void TextBox::OnFontChanged()
{
    // Handing the font to the breaker marks it dirty, so the next Draw fills the lines with the
    // new glyphs.
    textBreaker_.SetFont(Font);
    const Engine::BitmapFont* font = GetFont();
    if (font != nullptr)
        SetHeight(font->GetLineHeight());
    if (auto* caret = caret_.GetAs<Caret>(); caret != nullptr && font != nullptr) {
        // The caret is 4 units shorter than a line and 2 units wide.
        caret->SetHeight(font->GetLineHeight() - 4.0f);
        caret->SetWidth(2.0f);
    }
    // The text width changes with the font, so the scroll offset is checked again.
    ScrollToCaret();
}

void TextBox::Update(float dt)
{
    // Both the control's focus and its own Focused flag are needed; otherwise keys are not polled
    // and the caret is not updated.
    if (!IsFocusedControl() || !Focused)
        return;
    const int key = keys_.Poll(dt);
    // Backspace on an empty line removes the line. This puts an empty current line back so typing
    // can continue.
    if (textBreaker_.GetLineCount() == 0) {
        textBreaker_.AddLine(Core::String());
        textBreaker_.SetCurrentLine(0);
        ScrollToCaret();
    }
    // A negative poll result means no key is due in this frame.
    if (key >= 0) {
        HandleKey(key);
        ScrollToCaret();
    }
    PlaceCaret(textBreaker_.GetCurrentLine());
    if (auto* caret = caret_.GetAs<Caret>()) {
        // The caret is drawn half a depth unit above the box.
        caret->SetDepth(Depth + 0.5f);
        caret->SetOpacity(GetEffectiveOpacity());
        caret->Update(dt);
    }
}

void TextBox::Draw(float)
{
    Graphics* graphics = Graphics::Instance();
    auto* image = skinImage_.GetAs<GuiImage>();
    if (!IsVisible() || graphics == nullptr || image == nullptr)
        return;
    const Math::Vector2D at = GetAbsolutePosition();
    NRectangle clip;
    // The skin is clipped to the box itself cut to the control's clip region.
    NRectangle::Intersect(clip, NRectangle(at.x, at.y, Width, Height), GetClipRegion());
    image->SetPosition(at);
    image->SetColor(ModulationColor);
    image->SetWidth(Width);
    image->SetHeight(Height);
    image->SetDepth(Depth);
    image->SetOpacity(GetEffectiveOpacity());
    image->Draw(clip);
    // The layout runs every frame after the skin is placed. Position, scroll or clip changes only
    // mark the breaker dirty when they actually differ.
    LayoutText();
    // The text sits just above the skin's depth.
    textBreaker_.SetDepth(Depth + 0.002f);
    textBreaker_.SetColor(TextModulationColor);
    textBreaker_.SetOpacity(GetEffectiveOpacity());
    textBreaker_.Draw();
}

void TextBox::UpdatePosition()
{
    // The text area and clip are refreshed before the base class updates the position.
    LayoutText();
    Control::UpdatePosition();
}

void TextBox::OnGotFocus()
{
    Control::OnGotFocus();
    // After the base handling, the box takes the keyboard focus that Update checks.
    SetFocus();
}

// --- Saved body ----------------------------------------------------------------------------

void TextBox::Save(Core::File* file)
{
    // Load reads these fields back in exactly this order; adding or moving a field means changing
    // both methods.
    Control::Save(file);
    textBreaker_.Save(*file);
    Core::File::WriteInt32(*file, scrollOffset_);
    Core::File::WriteInt32(*file, textWidthLimit_);
    keys_.Save(*file);
    Core::File::WriteInt32(*file, lastWidth_);
    Core::File::WriteInt32(*file, lastHeight_);
    file->WriteObject(caret_.Get());
    file->WriteObject(skinImage_.Get());
}

void TextBox::Load(Core::File* file)
{
    Control::Load(file);
    // The breaker gets this box's font before loading, so any line widths it has to measure again
    // use that font.
    textBreaker_.SetFont(Font);
    textBreaker_.Load(*file);
    Core::File::ReadInt32(*file, scrollOffset_);
    Core::File::ReadInt32(*file, textWidthLimit_);
    // The limit goes through its setter's check (which also keeps it within
    // a width that may have changed since).
    if (!std::isfinite(textWidthLimit_))
        file->RefuseValue();
    keys_.Load(*file);
    Core::File::ReadInt32(*file, lastWidth_);
    Core::File::ReadInt32(*file, lastHeight_);
    // These replace whatever the constructor built; during HUD loading Build was skipped and these
    // are the only caret and image the box has.
    caret_ = file->ReadObjectAs<Caret>();
    skinImage_ = file->ReadObjectAs<GuiImage>();
}

// --- Script class ----------------------------------------------------------------------------

const char* const TextBox::ScriptClassName = "TextBox";

// Name-to-member table for the script class, ended by the null pair. It adds the shared control
// methods through the macro.
const Script::MethodEntry<TextBox> TextBox::ScriptMethods[] = {
    {"SetPosition", &TextBox::ScriptSetPosition},
    GUI_CONTROL_SCRIPT_METHODS(TextBox),
    {"SetVisible", &TextBox::ScriptSetVisible},
    {"SetModulationColor", &TextBox::ScriptSetModulationColor},
    {"SetOpacity", &TextBox::ScriptSetOpacity},
    {"SetEnabled", &TextBox::ScriptSetEnabled},
    {"UpdatePosition", &TextBox::ScriptUpdatePosition},
    {nullptr, nullptr},
};

int TextBox::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

} // namespace GUI
