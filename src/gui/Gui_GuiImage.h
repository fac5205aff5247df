#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Gui_TRectangle.h"
#include "Math_Color.h"

#include <array>
#include <cstdint>
#include <vector>

namespace GUI {

/// A control's skin image: a frame of the skin's texture cut into nine
/// parts (four fixed corners, four edges stretched along one axis, a centre
/// stretched along both), laid out over the image's position and size. A
/// skin is "<name>.gui" (a 32-bit frame count, then eight floats per frame)
/// and "<name>.png". The nine screen objects are rebuilt only when
/// something changed.
class GuiImage : public Core::Object {
public:
    /// One frame of a skin, in texels of its texture.
    struct Frame {
        float regionX = 0.0f;
        float regionY = 0.0f;
        float regionWidth = 0.0f;
        float regionHeight = 0.0f;
        float innerLeft = 0.0f;
        float innerRight = 0.0f;
        float innerBottom = 0.0f;
        float innerTop = 0.0f;
    };
    /// The largest frame count a skin file may give.
    static constexpr int32_t MaxFrames = 65536;

    /// Reads the skin at the base path (empty: an empty image) and takes
    /// the size.
    GuiImage(const Core::String& path, float width, float height);
    /// Reads the skin at the base path and takes the settings image's
    /// visibility, opacity, size, depth, colour and (when the new skin has
    /// it) frame index; not its position.
    GuiImage(const Core::String& path, const GuiImage& settings);
    ~GuiImage() override;

    /// A new image of the skin at path with this image's settings.
    Core::ObjectPtr CloneWithSkin(const Core::String& path) const;

    void SetPosition(const Math::Vector2D& position);
    const Math::Vector2D& GetPosition() const { return position_; }
    void SetWidth(float width);
    void SetHeight(float height);
    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    /// Selects a frame; ignored when out of range or already current.
    void SetFrame(uint32_t index);
    uint32_t GetFrame() const { return frameIndex_; }
    uint32_t GetFrameCount() const { return static_cast<uint32_t>(frames_.size()); }
    void SetColor(const Math::Color& color);
    const Math::Color& GetColor() const { return color_; }
    void SetOpacity(float opacity);
    float GetOpacity() const { return opacity_; }
    void SetDepth(float depth);
    float GetDepth() const { return depth_; }
    /// Stores the flag (drawing happens only while it is set).
    void SetVisible(bool visible) { visible_ = visible; }
    bool IsVisible() const { return visible_; }
    bool IsDirty() const { return dirty_; }
    const Core::String& GetName() const { return name_; }
    /// Part 0..8 (0 top-left ... 4 centre ... 8 bottom-right).
    const TRectangle& GetPart(int index) const { return parts_[static_cast<size_t>(index)]; }
    /// The texture (a Renderer::ITexture reference).
    const Core::ObjectPtr& GetTexture() const { return texture_; }

    /// Draws the image clipped to the rectangle: rebuilds the nine contexts
    /// when needed, then queues those of the valid parts.
    void Draw(const NRectangle& clip);
    /// The rebuild step of Draw.
    void UpdateContexts(const NRectangle& clip);
    /// Sizes the nine parts and their texture coordinates for the current
    /// frame (no frame: nothing changes).
    void ComputeParts();
    /// Places the nine parts over the position.
    void PlaceParts();

    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;

private:
    void ReadSkin(const Core::String& path);
    void LoadTexture();
    void MakeContexts();
    const Frame* CurrentFrame() const;

    Core::String name_;
    std::array<TRectangle, 9> parts_;
    float leftBorder_ = 0.0f;
    float rightBorder_ = 0.0f;
    float topBorder_ = 0.0f;
    float bottomBorder_ = 0.0f;
    Core::ObjectPtr texture_;
    float textureWidth_ = 0.0f;
    float textureHeight_ = 0.0f;
    bool visible_ = true;
    Math::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity_ = 1.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
    float depth_ = 0.0f;
    Math::Vector2D position_;
    uint32_t frameIndex_ = 0;
    std::vector<Frame> frames_;
    std::array<Core::ObjectPtr, 9> contexts_;
    bool dirty_ = true;
    NRectangle lastClip_;
};

/// Reads the frames of a ".gui" file into frames; false (frames empty) when
/// the file is missing, short, or its count is negative, above
/// GuiImage::MaxFrames or longer than the file.
bool ReadSkinFrames(const Core::String& fileName, std::vector<GuiImage::Frame>& frames);

} // namespace GUI
