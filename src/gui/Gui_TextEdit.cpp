/*
 * An editable multi-line text control that keeps its text in a TextBreaker and owns two scroll
 * bars, a caret and a skin image as child objects. Each frame Update reads keys only while the
 * control has focus, edits the end of the current line through HandleKey, then refits the scroll
 * bars, scrolls the view to the caret and places the caret. Draw paints the skin, then the
 * selection highlight, then lays the text out again and submits it. LayoutText has to run before
 * ScrollToCaret and before the text is drawn, because it sets the text area, which follows
 * position and scroll, and the clip band shared with the caret. Save and Load write and read the
 * same fields in one fixed order.
 */
#include "Gui_TextEdit.h"

#include "Core_ClassRegistry.h"
#include "Core_DiskFile.h"
#include "Engine_BitmapFont.h"
#include "Gui_Caret.h"
#include "Gui_Cursor.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "Gui_HUD.h"
#include "Gui_Paths.h"
#include "Gui_ScrollBar.h"
#include "PAL_FileSystem.h"
#include "PAL_Paths.h"

#include <algorithm>

namespace GUI {

namespace {

// Registers a factory under the name GetClassName returns, so the registry can create this control
// from that name.
Core::Object* NewTextEdit() { return new TextEdit(); }
const Core::ClassRegistration registration("GUI::TextEdit", &NewTextEdit);

// The key code HandleKey treats as backspace.
constexpr int BackspaceKey = 6;
// Thickness of each scroll bar. It is also the strip taken off the view size when fitting and
// centring; 17.0f below is this plus one.
constexpr float BarSize = 16.0f;

} // namespace

TextEdit::TextEdit() : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    // While the HUD is loading, the children are not built here: Load assigns the caret, scroll
    // bars and skin image from the file instead.
    if (!IsHudLoading())
        Build();
}

TextEdit::TextEdit(lua_State* L) : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    Build();
    // Script arguments are applied after Build, so they override the defaults it sets.
    ApplyScriptArguments(L);
}

TextEdit::~TextEdit() = default;

void TextEdit::Build()
{
    horizontalScrollBar_ = CORE_NEW ScrollBar(0);
    verticalScrollBar_ = CORE_NEW ScrollBar(1);
    caret_ = CORE_NEW Caret();
    SetFont("DefaultFont");
    lastWidth_ = Width;
    lastHeight_ = Height;
    reserved_ = 0.0f;
    SetWidth(Width);
    if (const Engine::BitmapFont* font = GetFont())
        SetHeight(font->GetLineHeight());
    keys_ = KeyRepeat();
    ScrollBar* vertical = GetVerticalScrollBar();
    ScrollBar* horizontal = GetHorizontalScrollBar();
    // With the default 64 by 64 size, the vertical bar sits at (47, 16) with size 16 by 46, and
    // the horizontal bar at (1, 1) with size 46 by 16. The 17 leaves a corner square free.
    vertical->SetPosition(Math::Vector2D(lastWidth_ - 1.0f - BarSize, BarSize));
    vertical->SetControlSize(Math::Vector2D(BarSize, lastHeight_ - 17.0f - 1.0f));
    vertical->SetVisible(false);
    AddControl(vertical);
    horizontal->SetPosition(Math::Vector2D(1.0f, 1.0f));
    horizontal->SetControlSize(Math::Vector2D(lastWidth_ - 17.0f - 1.0f, BarSize));
    horizontal->SetVisible(false);
    AddControl(horizontal);
    vertical->SetVisible(true);
    horizontal->SetVisible(true);
    SizeCaretToFont();
    skinImage_ = CORE_NEW GuiImage(GetSkinPathFromName("DefaultTextEditSkin"), Width, Height);
    Cursor = MakeCursor("EditCursor.png", Math::Vector2D(0.0f, 32.0f));
    SetHeight(lastHeight_);
    vertical->SetVisible(true);
    horizontal->SetVisible(true);
    // Text is laid out first so the breaker knows its measures before the scroll bars are fitted
    // to them.
    LayoutText();
    UpdateScrollBars();
}

const char* TextEdit::GetClassName() const { return "GUI::TextEdit"; }
int TextEdit::GetSize() const { return static_cast<int>(sizeof(TextEdit)); }
const Caret* TextEdit::GetCaret() const { return caret_.GetAs<Caret>(); }
ScrollBar* TextEdit::GetHorizontalScrollBar() const { return horizontalScrollBar_.GetAs<ScrollBar>(); }
ScrollBar* TextEdit::GetVerticalScrollBar() const { return verticalScrollBar_.GetAs<ScrollBar>(); }

float TextEdit::ScrollValue(const ScrollBar* bar)
{
    // A missing or disabled bar gives no offset, so text that fits its view is never left
    // scrolled.
    return bar != nullptr && bar->IsEnabled() ? bar->GetValue() : 0.0f;
}

// --- Text ----------------------------------------------------------------------------------

void TextEdit::SetText(const Core::String& text)
{
    textBreaker_.SetText(text);
    // The new text may hold fewer lines than before, so the current line is brought back inside
    // it.
    textBreaker_.ClampCurrentLine();
    // Visible bars make LayoutText take their strips off the text area.
    for (ScrollBar* bar : {GetHorizontalScrollBar(), GetVerticalScrollBar()}) {
        if (bar != nullptr)
            bar->SetVisible(true);
    }
    LayoutText();
    UpdateScrollBars();
}

const Core::String& TextEdit::GetText() const { return textBreaker_.GetText(); }

bool TextEdit::SetTextFromFile(const Core::String& path)
{
    // A folder or a device (a pipe that never ends, a terminal) is no text
    // file: it is left unread.
    const std::string name(path.c_str());
    if (PAL::IsDirectory(name) || PAL::IsSystemFile(name))
        return false;
    Core::DiskFile file(path, Core::DiskFile::ReadMode);
    if (file.HasFailed())
        return false;
    // A byte past the bound, so that the text's cut sees whether the bound
    // falls inside a character.
    const uint64_t size = std::min<uint64_t>(file.GetRemaining(), MaxFileSize + 1);
    Core::String text;
    // The buffer is zero-filled to the size asked for. SetText then cuts it to Core::MaxTextBytes.
    text.Resize(static_cast<size_t>(size), '\0');
    if (size > 0)
        file.Read(text.data(), static_cast<int>(size));
    // On a failed read the control's text stays unchanged.
    if (file.HasReadFailed())
        return false;
    SetText(text);
    return true;
}

void TextEdit::HandleKey(int key)
{
    if (key == EnterKey) {
        // The caret stands at the end of the current line: the new line
        // starts right after it.
        textBreaker_.ClampCurrentLine();
        // With no line, the empty line goes in at index 0. Otherwise it goes right after the
        // current line.
        const uint32_t next = textBreaker_.GetLineCount() == 0 ? 0 : textBreaker_.GetCurrentLine() + 1;
        textBreaker_.InsertLine(next, Core::String());
        textBreaker_.SetCurrentLine(next);
        return;
    }
    if (key == BackspaceKey) {
        textBreaker_.BackspaceAtCurrentLine();
        return;
    }
    // A key with no character maps to '\0' and is ignored.
    const char c = KeyRepeat::KeyAsChar(key);
    if (c != '\0')
        textBreaker_.TypeAtCurrentLine(c);
}

// --- Layout --------------------------------------------------------------------------------

void TextEdit::UpdateScrollBars()
{
    ScrollBar* horizontal = GetHorizontalScrollBar();
    ScrollBar* vertical = GetVerticalScrollBar();
    if (horizontal == nullptr || vertical == nullptr)
        return;
    const auto fit = [](ScrollBar& bar, float excess) {
        bar.SetEnabled(excess > 0.0f);
        if (excess > 0.0f) {
            bar.SetMaximum(excess);
            bar.SetValue(bar.GetValue()); // back into a range that shrank
        }
    };
    fit(*horizontal, textBreaker_.GetMaxLineWidth() - (Width - BarSize));
    fit(*vertical, textBreaker_.GetTotalHeight() - (Height - BarSize));
    // The bars then follow the control's current size, leaving the 17-unit corner.
    horizontal->SetWidth(Width - 17.0f);
    vertical->SetPosition(Math::Vector2D(Width - 17.0f, BarSize));
    vertical->SetHeight(Height - 17.0f);
}

void TextEdit::LayoutText()
{
    const ScrollBar* horizontal = GetHorizontalScrollBar();
    const ScrollBar* vertical = GetVerticalScrollBar();
    const Math::Vector2D at = GetAbsolutePosition();
    const float h = ScrollValue(horizontal);
    const float v = ScrollValue(vertical);
    const float vx = vertical != nullptr && vertical->IsVisible() ? BarSize : 0.0f;
    const float hy = horizontal != nullptr && horizontal->IsVisible() ? BarSize : 0.0f;
    const float areaWidth = Width - vx;
    const float areaHeight = Height - hy;
    // The area moves left by the horizontal scroll value and up by the vertical one. The extra
    // unit on x keeps the text off the border.
    textBreaker_.SetArea(NRectangle(at.x - h + 1.0f, at.y + hy + v, areaWidth, areaHeight));
    NRectangle band;
    // The band is the text view without the bar strips, cut to the parent's clip region. The caret
    // gets the same band, so it vanishes with the text, and ScrollToCaret reads its size.
    NRectangle::Intersect(band, NRectangle(at.x, at.y + hy - 1.0f, areaWidth, areaHeight), GetClipRegion());
    textBreaker_.SetClip(band);
    if (auto* caret = caret_.GetAs<Caret>())
        caret->SetClip(band);
}

void TextEdit::PlaceCaret(uint32_t line)
{
    auto* caret = caret_.GetAs<Caret>();
    const Engine::BitmapFont* font = GetFont();
    if (caret == nullptr || font == nullptr)
        return;
    const Math::Vector2D at = GetAbsolutePosition();
    // The caret stands at the end of the line, shifted by the horizontal scroll.
    float x = at.x + textBreaker_.GetLineWidth(line) - ScrollValue(GetHorizontalScrollBar());
    // A caret that would fall under the vertical bar is pinned 18 units inside the right edge.
    if (x >= at.x + Width - BarSize)
        x = at.x + Width - 18.0f;
    const float y = at.y + Height + ScrollValue(GetVerticalScrollBar()) -
                    static_cast<float>(line + 1) * font->GetLineHeight();
    caret->SetPosition(Math::Vector2D(x, y));
}

void TextEdit::ScrollToCaret()
{
    const auto* caret = caret_.GetAs<Caret>();
    ScrollBar* horizontal = GetHorizontalScrollBar();
    ScrollBar* vertical = GetVerticalScrollBar();
    const Engine::BitmapFont* font = GetFont();
    if (caret == nullptr || horizontal == nullptr || vertical == nullptr || font == nullptr ||
        !caret->GetClip().IsValid())
        return;
    const uint32_t line = textBreaker_.GetCurrentLine();
    const float w = textBreaker_.GetLineWidth(line);
    const float viewWidth = caret->GetClip().GetWidth();
    const float hRaw = horizontal->GetValue();
    // When the line end lies left or right of the view, the view is recentred on it. For example,
    // w 500, value 0, view width 180 and Width 200 give 0 + 180 < 500, so the value becomes 500 -
    // 180 + 92 = 412.
    if (hRaw > w)
        horizontal->ChangeValue(w - (Width - BarSize) / 2.0f);
    else if (hRaw + viewWidth < w)
        horizontal->ChangeValue(w - viewWidth + (Width - BarSize) / 2.0f);
    // The same for the caret's line against the vertical view.
    const float lineHeight = font->GetLineHeight();
    const float lineTop = static_cast<float>(line) * lineHeight;
    const float lineBottom = lineTop + lineHeight;
    const float viewHeight = caret->GetClip().GetHeight();
    const float vRaw = vertical->GetValue();
    if (vRaw > lineTop)
        vertical->ChangeValue(lineTop - (Height - BarSize) / 2.0f);
    else if (vRaw + viewHeight < lineBottom)
        vertical->ChangeValue(lineBottom - viewHeight + (Height - BarSize) / 2.0f);
}

void TextEdit::SizeCaretToFont()
{
    auto* caret = caret_.GetAs<Caret>();
    const Engine::BitmapFont* font = GetFont();
    if (caret == nullptr || font == nullptr)
        return;
    caret->SetHeight(font->GetLineHeight());
    // One line tall and two units wide.
    caret->SetWidth(2.0f);
}

void TextEdit::LayoutScrollBars()
{
    ScrollBar* horizontal = GetHorizontalScrollBar();
    ScrollBar* vertical = GetVerticalScrollBar();
    // The same geometry as in Build, from the current size. Both bars must exist; OnSizeChanged
    // checks before calling.
    vertical->SetPosition(Math::Vector2D(Width - 1.0f - BarSize, BarSize));
    vertical->SetControlSize(Math::Vector2D(BarSize, Height - 17.0f - 1.0f));
    horizontal->SetPosition(Math::Vector2D(1.0f, 1.0f));
    horizontal->SetControlSize(Math::Vector2D(Width - 17.0f - 1.0f, BarSize));
    vertical->SetVisible(true);
    horizontal->SetVisible(true);
}

// --- Overrides -----------------------------------------------------------------------------

void TextEdit::OnSizeChanged()
{
    auto* image = skinImage_.GetAs<GuiImage>();
    // Nothing exists yet to resize before Build or Load has set the children.
    if (GetHorizontalScrollBar() == nullptr || GetVerticalScrollBar() == nullptr || image == nullptr)
        return;
    // These two values are what Save writes as the control's size.
    lastWidth_ = Width;
    lastHeight_ = Height;
    LayoutScrollBars();
    SizeCaretToFont();
    image->SetWidth(Width);
    image->SetHeight(Height);
}

void TextEdit::OnSkinChanged()
{
    if (auto* image = skinImage_.GetAs<GuiImage>())
        skinImage_ = image->CloneWithSkin(GetSkinPathFromName(Skin));
}

void TextEdit::OnFontChanged()
{
    // The breaker is handed the control's font object, so both measure text with one font.
    textBreaker_.SetFont(Font);
    SizeCaretToFont();
    for (ScrollBar* bar : {GetHorizontalScrollBar(), GetVerticalScrollBar()}) {
        if (bar != nullptr)
            bar->SetVisible(true);
    }
    LayoutText();
    UpdateScrollBars();
}

void TextEdit::Update(float dt)
{
    if (!IsFocusedControl())
        return;
    // Keys are polled every focused frame, even before any edit, so key repeat timing keeps
    // running.
    const int key = keys_.Poll(dt);
    // An empty text gets one empty line, so the caret always has a line to stand on.
    if (textBreaker_.GetLineCount() == 0) {
        textBreaker_.AddLine(Core::String());
        textBreaker_.SetCurrentLine(0);
        UpdateScrollBars();
        ScrollToCaret();
    }
    if (key >= 0) {
        HandleKey(key);
        UpdateScrollBars();
        ScrollToCaret();
    }
    PlaceCaret(textBreaker_.GetCurrentLine());
    if (auto* caret = caret_.GetAs<Caret>()) {
        // Depths run skin at Depth, selection at +0.1, text at +0.2 and caret at +0.3.
        caret->SetDepth(Depth + 0.3f);
        caret->SetOpacity(GetEffectiveOpacity());
        caret->Update(dt);
    }
}

void TextEdit::Draw(float)
{
    Graphics* graphics = Graphics::Instance();
    auto* image = skinImage_.GetAs<GuiImage>();
    if (!IsVisible() || graphics == nullptr || image == nullptr)
        return;
    const float opacity = GetEffectiveOpacity();
    // The scroll bars take the control's effective opacity, so they fade with it.
    for (ScrollBar* bar : {GetHorizontalScrollBar(), GetVerticalScrollBar()}) {
        if (bar != nullptr)
            bar->SetOpacity(opacity);
    }
    const Math::Vector2D at = GetAbsolutePosition();
    NRectangle clip;
    // The skin is drawn only where the control meets its parent's clip region.
    NRectangle::Intersect(clip, NRectangle(at.x, at.y, Width, Height), GetClipRegion());
    image->SetPosition(at);
    image->SetColor(ModulationColor);
    image->SetWidth(Width);
    image->SetHeight(Height);
    image->SetDepth(Depth);
    image->SetOpacity(opacity);
    image->Draw(clip);

    std::vector<NRectangle> selection;
    textBreaker_.GetSelectionRectangles(selection);
    if (!selection.empty()) {
        graphics->Reset();
        graphics->SetOpacity(opacity);
        // Highlights are clipped to the control's own rectangle.
        graphics->SetClip(NRectangle(at.x, at.y, Width, Height));
        graphics->SetDepth(Depth + 0.1f);
        graphics->SetColor(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
        for (const NRectangle& rectangle : selection)
            graphics->FillRectangle(rectangle);
    }

    // Laid out again here so the text follows any move or scroll made since the last Update.
    LayoutText();
    textBreaker_.SetDepth(Depth + 0.2f);
    textBreaker_.SetOpacity(opacity);
    textBreaker_.SetColor(TextModulationColor);
    textBreaker_.Draw();
}

void TextEdit::UpdatePosition()
{
    // The text area is refreshed before the base class updates the position.
    LayoutText();
    Control::UpdatePosition();
}

void TextEdit::OnGotFocus()
{
    Control::OnGotFocus();
    SetFocus();
}

// --- Saved body ----------------------------------------------------------------------------

void TextEdit::Save(Core::File* file)
{
    // Save and Load must keep the same order: base data, breaker, keys, both sizes, caret,
    // reserved value, horizontal bar, vertical bar and skin.
    Control::Save(file);
    textBreaker_.Save(*file);
    keys_.Save(*file);
    Core::File::WriteInt32(*file, lastWidth_);
    Core::File::WriteInt32(*file, lastHeight_);
    file->WriteObject(caret_.Get());
    Core::File::WriteInt32(*file, reserved_);
    file->WriteObject(horizontalScrollBar_.Get());
    file->WriteObject(verticalScrollBar_.Get());
    file->WriteObject(skinImage_.Get());
}

void TextEdit::Load(Core::File* file)
{
    Control::Load(file);
    // The breaker's font is not saved, so it is taken from the font that Control::Load has just
    // read, before the lines are read.
    textBreaker_.SetFont(Font);
    textBreaker_.Load(*file);
    keys_.Load(*file);
    Core::File::ReadInt32(*file, lastWidth_);
    Core::File::ReadInt32(*file, lastHeight_);
    caret_ = file->ReadObjectAs<Caret>();
    Core::File::ReadInt32(*file, reserved_);
    horizontalScrollBar_ = file->ReadObjectAs<ScrollBar>();
    verticalScrollBar_ = file->ReadObjectAs<ScrollBar>();
    skinImage_ = file->ReadObjectAs<GuiImage>();
}

int TextEdit::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

} // namespace GUI
