/*
 * Draws a group box from two skin images and a title. Draw sizes the frame image so that its
 * bottom sits at the control's bottom and its top lies one text line below the control's top; y
 * grows upward, as in GuiImage::PlaceParts. It then reads the frame's top-edge part to find where
 * the title goes, draws the gap image over the rest of that edge, and lays the title into a clip
 * box over the edge through DrawTitle. Each step resets the shared Graphics state before setting
 * its own opacity, depth and clip. Save and Load handle the two images after the Control data, in
 * the same order.
 */
#include "Gui_GroupBox.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Engine_StringRenderContext.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "Gui_HUD.h"
#include "Gui_Paths.h"
#include "Gui_ScriptArguments.h"
#include "Lua_ScriptValues.h"

#include <algorithm>

namespace GUI {

namespace {

Core::Object* NewGroupBox() { return new GroupBox(); }
// Pairs the factory with the same name that GetClassName returns.
const Core::ClassRegistration registration("GUI::GroupBox", &NewGroupBox);

// Index of the frame's top-edge part (parts run from 0 top-left to 8 bottom-right). Its rectangle
// gives the span that the title and the gap image share.
constexpr int TopPart = 1;
const Math::Color White(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

GroupBox::GroupBox() : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    // While the HUD loads, both images stay empty for Load to fill; Draw skips a box whose images
    // are missing.
    if (IsHudLoading())
        return;
    TabStop = false;
    const Core::String skin = GetSkinPathFromName("DefaultGroupBoxSkin");
    frameImage_ = CORE_NEW GuiImage(skin, Width, Height);
    auto* gap = CORE_NEW GuiImage(skin, Width, Height);
    // The gap is a second image of the same skin showing frame 1; SetFrame ignores the index when
    // the skin has only one frame, leaving frame 0.
    gap->SetFrame(1);
    titleGapImage_ = gap;
    SetFont("DefaultFont");
}

GroupBox::GroupBox(lua_State* L) : GroupBox()
{
    ApplyScriptArguments(L);
}

GroupBox::~GroupBox() = default;

const char* GroupBox::GetClassName() const { return "GUI::GroupBox"; }
int GroupBox::GetSize() const { return static_cast<int>(sizeof(GroupBox)); }

void GroupBox::OnSizeChanged()
{
    // Draw sets the height again to Height minus the line height, so the full Height set here
    // lasts only until the next draw.
    for (const Core::ObjectPtr& entry : {frameImage_, titleGapImage_}) {
        if (auto* image = entry.GetAs<GuiImage>()) {
            image->SetWidth(Width);
            image->SetHeight(Height);
        }
    }
}

void GroupBox::OnSkinChanged()
{
    const Core::String path = GetSkinPathFromName(Skin);
    // Each image is replaced by a clone of the new skin that keeps its settings, including the
    // gap's frame 1 when the new skin has it; an empty entry stays empty.
    for (Core::ObjectPtr* entry : {&frameImage_, &titleGapImage_}) {
        if (const auto* image = entry->GetAs<GuiImage>())
            *entry = image->CloneWithSkin(path);
    }
}

void GroupBox::UpdatePosition() { Control::UpdatePosition(); }

void GroupBox::Draw(float)
{
    Graphics* graphics = Graphics::Instance();
    auto* frame = frameImage_.GetAs<GuiImage>();
    auto* gap = titleGapImage_.GetAs<GuiImage>();
    if (!IsVisible() || showOnlyControls_ || graphics == nullptr || frame == nullptr || gap == nullptr)
        return;
    const Engine::BitmapFont* font = GetFont();
    const float lineHeight = font != nullptr ? font->GetLineHeight() : 0.0f;
    const Math::Vector2D at = GetAbsolutePosition();
    const float opacity = GetEffectiveOpacity();
    graphics->Reset();
    graphics->SetOpacity(opacity);
    graphics->SetDepth(Depth);
    NRectangle clip;
    // A control wholly outside its clip region draws with a default-constructed rectangle instead
    // of the failed intersection.
    if (!NRectangle::Intersect(clip, NRectangle(at.x, at.y, Width, Height), GetClipRegion()))
        clip = NRectangle();
    for (GuiImage* image : {frame, gap}) {
        image->SetOpacity(opacity);
        image->SetColor(White);
        // These are set on every draw, but the image setters mark an image dirty only when a value
        // really changes, so an unchanged box reuses its contexts.
        image->SetHeight(Height - lineHeight);
        image->SetDepth(Depth);
    }
    frame->SetPosition(at);
    frame->SetWidth(Width);
    frame->Draw(clip);

    // The frame's SetPosition and SetWidth have already recomputed and placed its parts, so this
    // rectangle matches the current layout.
    const NRectangle top = frame->GetPart(TopPart);
    float textWidth = 0.0f, textHeight = 0.0f;
    const bool titled = !Text.empty() && font != nullptr;
    if (titled) {
        font->MeasureString(Text, textWidth, textHeight);
        // A title wider than the top edge is cut to the edge's width; DrawTitle's clip box hides
        // the rest.
        textWidth = std::min(textWidth, top.GetWidth());
    }
    // Example: with a top edge at left 10, width 100 and a 40-wide title, the gap starts at 54 and
    // is 58 wide; without a title it starts at 10 and is 101 wide.
    gap->SetPosition(Math::Vector2D(titled ? top.GetLeft() + textWidth + 4.0f : top.GetLeft(), at.y));
    gap->SetWidth(titled ? top.GetWidth() - textWidth - 3.0f + 1.0f : top.GetWidth() + 1.0f);
    gap->Draw(clip);
    if (titled)
        DrawTitle(top, textWidth, textHeight, clip, opacity);
}

void GroupBox::DrawTitle(const NRectangle& top, float textWidth, float textHeight, const NRectangle& clip,
                         float opacity)
{
    // No null check is needed here: Draw returns earlier when there is no instance.
    Graphics* graphics = Graphics::Instance();
    graphics->Reset();
    graphics->SetOpacity(opacity);
    // Example: with the top edge's bottom at 200 and a text height of 16, the pen and the clip box
    // start at y 192, and the box reaches up to 212.
    const float bottom = top.GetBottom() - textHeight / 2.0f;
    NRectangle box;
    if (!NRectangle::Intersect(box, NRectangle(top.GetLeft(), bottom, textWidth + 1.0f, textHeight + 4.0f), clip))
        box = NRectangle();
    graphics->SetClip(box);
    graphics->SetFont(Font);
    // Depth + 0.1 keeps the title apart from the two images, which draw at Depth.
    graphics->SetDepth(Depth + 0.1f);
    graphics->SetColor(TextModulationColor);
    graphics->UpdateTextContext(GetTextContext(), top.GetLeft(), bottom, Text, GetFont());
    // The context is refilled and queued on every draw; it is queued only when UpdateTextContext
    // marked it shown.
    Graphics::SubmitTextContext(GetTextContext());
}

void GroupBox::Save(Core::File* file)
{
    Control::Save(file);
    // Load reads back in exactly this order: the Control data, then the frame, then the gap.
    file->WriteObject(frameImage_.Get());
    file->WriteObject(titleGapImage_.Get());
}

void GroupBox::Load(Core::File* file)
{
    Control::Load(file);
    frameImage_ = file->ReadObjectAs<GuiImage>();
    titleGapImage_ = file->ReadObjectAs<GuiImage>();
}

// --- Script class ----------------------------------------------------------------------------

const char* const GroupBox::ScriptClassName = "GroupBox";

const Script::MethodEntry<GroupBox> GroupBox::ScriptMethods[] = {
    {"SetShowOnlyControls", &GroupBox::ScriptSetShowOnlyControls},
    {"GetShowOnlyControls", &GroupBox::ScriptGetShowOnlyControls},
    {"SetPosition", &GroupBox::ScriptSetPosition},
    GUI_CONTROL_SCRIPT_METHODS(GroupBox),
    {"SetVisible", &GroupBox::ScriptSetVisible},
    {"SetModulationColor", &GroupBox::ScriptSetModulationColor},
    {"SetOpacity", &GroupBox::ScriptSetOpacity},
    {"SetEnabled", &GroupBox::ScriptSetEnabled},
    {"UpdatePosition", &GroupBox::ScriptUpdatePosition},
    {nullptr, nullptr},
};

int GroupBox::PushToScript(lua_State* L) { return PushWithMetatable(L, ScriptClassName); }

int GroupBox::ScriptSetShowOnlyControls(lua_State* L)
{
    return CallWithFlag(L, *this, &GroupBox::SetShowOnlyControls);
}

int GroupBox::ScriptGetShowOnlyControls(lua_State* L) { return Script::PushBoolean(L, showOnlyControls_); }

} // namespace GUI
