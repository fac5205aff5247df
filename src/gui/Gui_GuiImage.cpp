/*
 * Builds a nine-part skin image. The skin's frames come from "<name>.gui" through ReadSkinFrames,
 * and its texture from "<name>.png". ComputeParts sizes the nine parts and their texture
 * coordinates from the current frame, and PlaceParts puts them over the position, with y growing
 * upward from the bottom edge. Setters redo only what their value affects and set dirty_.
 * UpdateContexts refills the nine render contexts through the shared Graphics state only when
 * dirty_ is set or the clip changed, and Draw then queues the contexts of valid parts. Save and
 * Load handle all fields in one fixed order.
 */
#include "Gui_GuiImage.h"

#include "Core_ClassRegistry.h"
#include "Core_DiskFile.h"
#include "Gui_Graphics.h"
#include "Gui_ImageRenderContext.h"
#include "Gui_Paths.h"
#include "PAL_Paths.h"
#include "Renderer_ITexture.h"
#include "Renderer_TextureRegistry.h"

namespace GUI {

namespace {

// Builds an empty 32 x 32 image with no frames, texture or contexts, for Load to fill.
Core::Object* NewGuiImage() { return new GuiImage(Core::String(), 32.0f, 32.0f); }
const Core::ClassRegistration registration("GUI::GuiImage", &NewGuiImage);

// Bytes per frame in a skin file: eight 4-byte values, as WriteFrame writes them.
constexpr uint64_t FrameBytes = 32;

// a clamped to 0..limit.
float Clamp(float a, float limit)
{
    if (a > limit)
        return limit;
    return a < 0.0f ? 0.0f : a;
}

Core::File& WriteFrame(Core::File& file, const GuiImage::Frame& frame)
{
    // The values go in this order: region x, y, width and height, then inner left, right, bottom
    // and top; ReadFrame must read the same order.
    for (const float value : {frame.regionX, frame.regionY, frame.regionWidth, frame.regionHeight, frame.innerLeft,
                              frame.innerRight, frame.innerBottom, frame.innerTop})
        Core::File::WriteInt32(file, value);
    return file;
}

Core::File& ReadFrame(Core::File& file, GuiImage::Frame& frame)
{
    for (float* value : {&frame.regionX, &frame.regionY, &frame.regionWidth, &frame.regionHeight, &frame.innerLeft,
                         &frame.innerRight, &frame.innerBottom, &frame.innerTop})
        Core::File::ReadInt32(file, *value);
    return file;
}

// Reads a frame count and checks it against the cap and the bytes left.
bool ReadFrameCount(Core::File& file, uint32_t& count)
{
    int32_t raw = 0;
    Core::File::ReadInt32(file, raw);
    // A failed read, or a count outside 0..MaxFrames, is rejected before CheckCount runs.
    if (file.HasReadFailed() || raw < 0 || raw > GuiImage::MaxFrames)
        return false;
    count = static_cast<uint32_t>(raw);
    return file.CheckCount(count, FrameBytes);
}

} // namespace

bool ReadSkinFrames(const Core::String& fileName, std::vector<GuiImage::Frame>& frames)
{
    // frames is cleared first and filled only by the final swap. Any failure, including a short
    // read partway through the frames, therefore leaves it empty.
    frames.clear();
    Core::DiskFile file(fileName, 0);
    uint32_t count = 0;
    if (!ReadFrameCount(file, count))
        return false;
    std::vector<GuiImage::Frame> read(count);
    for (GuiImage::Frame& frame : read)
        ReadFrame(file, frame);
    if (file.HasReadFailed())
        return false;
    frames.swap(read);
    return true;
}

GuiImage::GuiImage(const Core::String& path, float width, float height) : width_(width), height_(height)
{
    // With an empty path there are no frames or contexts, so Draw draws nothing.
    if (path.empty())
        return;
    color_ = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    // The skin must be read before ComputeParts, which needs the frames and the texture size for
    // its texture coordinates. MakeContexts and PlaceParts follow so that the first Draw can
    // refill all nine contexts.
    ReadSkin(path);
    color_ = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    frameIndex_ = 0;
    ComputeParts();
    dirty_ = true;
    MakeContexts();
    PlaceParts();
}

GuiImage::GuiImage(const Core::String& path, const GuiImage& settings)
{
    visible_ = settings.visible_;
    opacity_ = settings.opacity_;
    width_ = settings.width_;
    height_ = settings.height_;
    depth_ = settings.depth_;
    color_ = settings.color_;
    if (path.empty())
        return;
    ReadSkin(path);
    frameIndex_ = settings.frameIndex_ < frames_.size() ? settings.frameIndex_ : 0;
    ComputeParts();
    dirty_ = true;
    MakeContexts();
    PlaceParts();
}

GuiImage::~GuiImage() = default;

Core::ObjectPtr GuiImage::CloneWithSkin(const Core::String& path) const
{
    return Core::ObjectPtr(CORE_NEW GuiImage(path, *this));
}

void GuiImage::ReadSkin(const Core::String& path)
{
    name_ = path;
    ReadSkinFrames(path + ".gui", frames_);
    LoadTexture();
}

void GuiImage::LoadTexture()
{
    // An empty name clears the texture and its size; ComputeParts then divides by 1 instead of 0.
    if (name_.empty()) {
        texture_.Reset();
        textureWidth_ = textureHeight_ = 0.0f;
        return;
    }
    texture_ = Renderer::LoadTexture(name_ + ".png", false);
    const auto* texture = texture_.GetAs<Renderer::ITexture>();
    textureWidth_ = texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    textureHeight_ = texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
}

void GuiImage::MakeContexts()
{
    // Fresh contexts replace any earlier ones, dropping what they held.
    for (Core::ObjectPtr& context : contexts_)
        context = CORE_NEW ImageRenderContext();
}

const GuiImage::Frame* GuiImage::CurrentFrame() const
{
    // Null when there are no frames, for example after a failed skin read; ComputeParts then
    // leaves the parts as they were.
    return frameIndex_ < frames_.size() ? &frames_[frameIndex_] : nullptr;
}

void GuiImage::SetPosition(const Math::Vector2D& position)
{
    if (position == position_)
        return;
    position_ = position;
    // A move keeps the parts' sizes and texture coordinates, so only PlaceParts runs.
    PlaceParts();
    dirty_ = true;
}

void GuiImage::SetWidth(float width)
{
    if (width == width_)
        return;
    width_ = width;
    // ComputeParts must come before PlaceParts, because placement reads the right and top borders
    // that ComputeParts sets.
    ComputeParts();
    PlaceParts();
    dirty_ = true;
}

void GuiImage::SetHeight(float height)
{
    if (height == height_)
        return;
    height_ = height;
    ComputeParts();
    PlaceParts();
    dirty_ = true;
}

void GuiImage::SetFrame(uint32_t index)
{
    if (index >= frames_.size() || index == frameIndex_)
        return;
    frameIndex_ = index;
    ComputeParts();
    PlaceParts();
    dirty_ = true;
}

void GuiImage::SetColor(const Math::Color& color)
{
    // Each channel is compared exactly; any difference marks the contexts for refilling.
    if (color.r == color_.r && color.g == color_.g && color.b == color_.b && color.a == color_.a)
        return;
    color_ = color;
    dirty_ = true;
}

void GuiImage::SetOpacity(float opacity)
{
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    dirty_ = true;
}

void GuiImage::SetDepth(float depth)
{
    if (depth == depth_)
        return;
    depth_ = depth;
    dirty_ = true;
}

void GuiImage::ComputeParts()
{
    const Frame* frame = CurrentFrame();
    if (frame == nullptr)
        return;
    const Frame& f = *frame;
    const float W = width_, H = height_;
    // Borders are in texels. Left and bottom are the inner edges themselves; right and top are the
    // distances from the inner edge to the far side of the region.
    leftBorder_ = f.innerLeft;
    rightBorder_ = f.regionWidth - f.innerRight;
    topBorder_ = f.regionHeight - f.innerTop;
    bottomBorder_ = f.innerBottom;
    const float l = Clamp(leftBorder_, W), r = Clamp(rightBorder_, W);
    const float t = Clamp(topBorder_, H), b = Clamp(bottomBorder_, H);
    // Example: with a 32 x 32 region, inner edges at 8 and 24, and a 100 x 50 image, every border
    // is 8; the columns are 8, 84, 8 wide and the rows 8, 34, 8 high. At width 10 the centre width
    // clamps from -6 to 0, while each side column stays 8.
    const float midW = Clamp(W - leftBorder_ - rightBorder_, W);
    const float midH = Clamp(H - topBorder_ - bottomBorder_, H);
    const float widths[3] = {l, midW, r};
    const float heights[3] = {t, midH, b};
    // Region spans per column (x) and per row (y), rows from the top.
    const float xs[4] = {0.0f, f.innerLeft, f.innerRight, f.regionWidth};
    const float ys[4] = {f.regionHeight, f.innerTop, f.innerBottom, 0.0f};
    // Without a texture size the divisor is 1, so the coordinates stay in texels.
    const float tw = textureWidth_ != 0.0f ? textureWidth_ : 1.0f;
    const float th = textureHeight_ != 0.0f ? textureHeight_ : 1.0f;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            TRectangle& part = parts_[static_cast<size_t>(row * 3 + column)];
            part.SetWidth(widths[column]);
            part.SetHeight(heights[row]);
            const float u0 = (f.regionX + xs[column]) / tw, u1 = (f.regionX + xs[column + 1]) / tw;
            // Because ys runs down from the region's top, v0 is the lower boundary of the row and
            // v1 the upper one. Corner 0 therefore takes the lower-left of the texture span and
            // corner 2 the upper-right.
            const float v0 = (f.regionY + ys[row + 1]) / th, v1 = (f.regionY + ys[row]) / th;
            part.SetTexCoord(0, Math::Vector2D(u0, v0));
            part.SetTexCoord(1, Math::Vector2D(u1, v0));
            part.SetTexCoord(2, Math::Vector2D(u1, v1));
            part.SetTexCoord(3, Math::Vector2D(u0, v1));
        }
    }
}

void GuiImage::PlaceParts()
{
    const float x = position_.x, y = position_.y;
    const float xs[3] = {x, x + leftBorder_, x + width_ - rightBorder_};
    // Example: with x 10, y 20, a 100 x 50 image and borders of 8, the columns start at 10, 18 and
    // 102, and the rows' bottoms are 62, 28 and 20.
    const float ys[3] = {y + height_ - topBorder_, y + bottomBorder_, y};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            TRectangle& part = parts_[static_cast<size_t>(row * 3 + column)];
            part.SetLeft(xs[column]);
            part.SetBottom(ys[row]);
        }
    }
}

void GuiImage::UpdateContexts(const NRectangle& clip)
{
    // UpdateImageContext bakes the clip into each context, so a new clip forces a refill even when
    // nothing else changed.
    if (clip != lastClip_) {
        lastClip_ = clip;
        dirty_ = true;
    }
    Graphics* graphics = Graphics::Instance();
    // Without a Graphics instance dirty_ stays set, and the refill happens on a later draw.
    if (!dirty_ || graphics == nullptr)
        return;
    // Graphics is shared by all callers, so it is reset and every setting this image needs is set
    // again.
    graphics->Reset();
    graphics->SetClip(clip);
    graphics->SetDepth(depth_);
    graphics->SetOpacity(opacity_);
    graphics->SetColor(color_);
    for (size_t i = 0; i < parts_.size(); ++i) {
        // Entries that are not ImageRenderContext objects are skipped.
        if (auto* context = contexts_[i].GetAs<ImageRenderContext>())
            graphics->UpdateImageContext(*context, parts_[i], texture_);
    }
    dirty_ = false;
}

void GuiImage::Draw(const NRectangle& clip)
{
    // An image without frames, from an empty path or a failed skin read, draws nothing.
    if (!visible_ || frames_.empty())
        return;
    UpdateContexts(clip);
    for (size_t i = 0; i < parts_.size(); ++i) {
        auto* context = contexts_[i].GetAs<ImageRenderContext>();
        // Parts failing IsValid still had their contexts refilled, but they are not queued.
        if (context != nullptr && parts_[i].IsValid())
            Graphics::SubmitImageContext(*context);
    }
}

void GuiImage::Save(Core::File* file)
{
    Core::File& f = *file;
    // Relative to the resource root: the saved game is read back in any
    // installation (Load places the skin below its own skins folder).
    Core::File::WriteString(f, PAL::MakeRootRelativePath(name_.c_str()));
    // After the name come the nine parts, the borders and texture size, visibility, colour,
    // opacity, size, depth, position, frame index, the frame count with its frames, and the last
    // clip; Load reads them back in the same order.
    for (const TRectangle& part : parts_)
        WriteTexturedRectangle(f, part);
    for (const float value : {leftBorder_, rightBorder_, topBorder_, bottomBorder_, textureWidth_, textureHeight_})
        Core::File::WriteInt32(f, value);
    Core::File::WriteByte(f, visible_);
    Core::File::WriteColor(f, color_);
    for (const float value : {opacity_, width_, height_, depth_})
        Core::File::WriteInt32(f, value);
    Core::File::WriteVector2D(f, position_);
    Core::File::WriteInt32(f, frameIndex_);
    Core::File::WriteInt32(f, static_cast<uint32_t>(frames_.size()));
    for (const Frame& frame : frames_)
        WriteFrame(f, frame);
    WriteRectangle(f, lastClip_);
}

void GuiImage::Load(Core::File* file)
{
    Core::File& f = *file;
    Core::File::ReadString(f, name_);
    for (TRectangle& part : parts_)
        ReadTexturedRectangle(f, part);
    for (float* value : {&leftBorder_, &rightBorder_, &topBorder_, &bottomBorder_, &textureWidth_, &textureHeight_})
        Core::File::ReadInt32(f, *value);
    Core::File::ReadByte(f, visible_);
    Core::File::ReadColor(f, color_);
    for (float* value : {&opacity_, &width_, &height_, &depth_})
        Core::File::ReadInt32(f, *value);
    Core::File::ReadVector2D(f, position_);
    Core::File::ReadInt32(f, frameIndex_);
    uint32_t count = 0;
    frames_.clear();
    // An unreadable or out-of-range count leaves frames_ empty, so the loaded image draws nothing.
    if (ReadFrameCount(f, count)) {
        frames_.resize(count);
        for (Frame& frame : frames_)
            ReadFrame(f, frame);
    }
    ReadRectangle(f, lastClip_);
    // Parts are not recomputed: the nine saved rectangles are used as they were written.
    name_ = RerootSkinPath(name_);
    // Replaces the texture size read from the file with the size of the reloaded texture.
    LoadTexture();
    MakeContexts();
    // The fresh contexts hold nothing yet, so dirty_ makes the next draw refill them.
    dirty_ = true;
}

// Matches the name used by the registration above.
const char* GuiImage::GetClassName() const { return "GUI::GuiImage"; }
int GuiImage::GetSize() const { return static_cast<int>(sizeof(GuiImage)); }

} // namespace GUI
