#include "Gui_ProgressBar.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "Gui_HUD.h"
#include "Gui_Paths.h"
#include "Gui_SavedReferences.h"

#include <algorithm>
#include <cmath>

namespace GUI {

namespace {

Core::Object* NewProgressBar() { return new ProgressBar(); }
const Core::ClassRegistration registration("GUI::ProgressBar", &NewProgressBar);

const char* const DefaultSkin = "DefaultProgressBarSkin";
constexpr float BlockWidth = 16.0f;
constexpr uint32_t FrameLook = 0;
constexpr uint32_t BlockLook = 1;

// No bar gets more blocks than fill 16384 pixels, the widest picture the
// renderer draws into: whatever lies beyond is never seen, and a width from
// a script (2^31, infinity) would otherwise build a block image for every
// 16 pixels of it.
constexpr float MaxBlocks = 16384.0f / BlockWidth;

// One block per 16 pixels of the inner width (the width less a pixel at
// each side), rounded up; none for a bar 2 pixels wide or narrower (or a
// width that is not a number).
float BlockSpan(float width)
{
    return width > 2.0f ? std::ceil((width - 2.0f) * 0.0625f) : 0.0f;
}

// The blocks a bar of that width has: its span, at most MaxBlocks.
size_t BlocksForWidth(float width)
{
    return static_cast<size_t>(std::min(BlockSpan(width), MaxBlocks));
}

Core::ObjectPtr NewSkinImage(const Core::String& path) { return Core::ObjectPtr(CORE_NEW GuiImage(path, 64.0f, 32.0f)); }

} // namespace

ProgressBar::ProgressBar() : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    if (!IsHudLoading())
        Build();
}

ProgressBar::ProgressBar(lua_State* L) : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    Build();
    ApplyScriptArguments(L);
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::Build()
{
    TabStop = false;
    frameImage_ = NewSkinImage(GetSkinPathFromName(DefaultSkin));
    value_ = 0.0f;
    minimum_ = 0.0f;
    maximum_ = 100.0f;
    RebuildBlocks();
}

const char* ProgressBar::GetClassName() const { return "GUI::ProgressBar"; }
int ProgressBar::GetSize() const { return static_cast<int>(sizeof(ProgressBar)); }

void ProgressBar::SetValue(float x)
{
    if (!std::isfinite(x))
        return;
    if (x < minimum_)
        value_ = minimum_;
    else if (x > maximum_)
        value_ = maximum_;
    else
        value_ = x;
}

void ProgressBar::SetMinimum(float x)
{
    if (std::isfinite(x))
        minimum_ = x;
}

void ProgressBar::SetMaximum(float x)
{
    if (std::isfinite(x))
        maximum_ = x;
}

void ProgressBar::RebuildBlocks()
{
    blocks_.clear();
    const Core::String path = GetSkinPathFromName(DefaultSkin);
    const size_t count = BlocksForWidth(Width);
    for (size_t i = 0; i < count; ++i)
        blocks_.push_back(NewSkinImage(path));
}

size_t ProgressBar::GetFilledBlockCount() const
{
    // The fill is measured over the whole span, blocks past MaxBlocks
    // included, so that the blocks there are fill as they would anyway.
    const float span = BlockSpan(Width);
    if (span == 0.0f)
        return 0;
    const float step = (maximum_ - minimum_) / span;
    // An empty range has no step: nothing is filled. A value above a
    // lowered maximum fills at most the blocks there are.
    if (!(step > 0.0f))
        return 0;
    const float filled = std::trunc((value_ - minimum_) / step);
    if (!(filled > 0.0f))
        return 0;
    if (filled >= static_cast<float>(blocks_.size()))
        return blocks_.size();
    return static_cast<size_t>(filled);
}

void ProgressBar::OnSizeChanged() { RebuildBlocks(); }

void ProgressBar::OnSkinChanged()
{
    const Core::String path = GetSkinPathFromName(Skin);
    if (const auto* frame = frameImage_.GetAs<GuiImage>())
        frameImage_ = frame->CloneWithSkin(path);
    for (Core::ObjectPtr& block : blocks_) {
        if (const auto* image = block.GetAs<GuiImage>())
            block = image->CloneWithSkin(path);
    }
}

void ProgressBar::UpdatePosition() {}

void ProgressBar::Draw(float)
{
    auto* frame = frameImage_.GetAs<GuiImage>();
    if (!IsVisible() || frame == nullptr)
        return;
    const NRectangle clip = GetClipRegion();
    const Math::Vector2D at = GetAbsolutePosition();
    const float opacity = GetEffectiveOpacity();
    const Math::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    frame->SetOpacity(opacity);
    frame->SetFrame(FrameLook);
    frame->SetPosition(at);
    frame->SetColor(white);
    frame->SetWidth(Width);
    frame->SetHeight(Height);
    frame->SetDepth(Depth);
    frame->Draw(clip);
    NRectangle inner;
    const size_t filled = GetFilledBlockCount();
    if (!NRectangle::Intersect(inner, NRectangle(at.x + 1.0f, at.y + 1.0f, Width - 2.0f, Height - 2.0f), clip) ||
        filled == 0)
        return;
    for (size_t i = 0; i < filled; ++i) {
        auto* block = blocks_[i].GetAs<GuiImage>();
        if (block == nullptr)
            continue;
        block->SetFrame(BlockLook);
        block->SetColor(white);
        block->SetOpacity(opacity);
        block->SetWidth(BlockWidth);
        block->SetHeight(Height - 2.0f);
        block->SetDepth(Depth + 1.0f);
        block->SetPosition(Math::Vector2D(at.x + 1.0f + BlockWidth * static_cast<float>(i), at.y + 1.0f));
        block->Draw(inner);
    }
}

void ProgressBar::Save(Core::File* file)
{
    Control::Save(file);
    file->WriteObject(frameImage_.Get());
    WriteReferenceList(*file, blocks_);
    for (const float field : {minimum_, maximum_, value_})
        Core::File::WriteInt32(*file, field);
}

void ProgressBar::Load(Core::File* file)
{
    Control::Load(file);
    frameImage_ = file->ReadObjectAs<GuiImage>();
    ReadReferenceList<GuiImage>(*file, blocks_);
    for (float* field : {&minimum_, &maximum_, &value_})
        Core::File::ReadInt32(*file, *field);
    // The range and value go through the checks of their setters.
    if (!std::isfinite(minimum_) || !std::isfinite(maximum_) || !std::isfinite(value_))
        file->RefuseValue();
    else if (value_ < minimum_)
        value_ = minimum_;
    else if (value_ > maximum_)
        value_ = maximum_;
}

} // namespace GUI
