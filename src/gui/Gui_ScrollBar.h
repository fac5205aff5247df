#pragma once
#include "Gui_Control.h"

#include <array>

namespace GUI {

/// A value between a minimum and a maximum shown as a thumb on a track
/// between two arrow buttons, horizontal (orientation 0) or vertical (1).
/// Arrow clicks step by the small change, track clicks by the large change;
/// holding either repeats, and the thumb can be dragged. Every change made
/// by the user fires ValueChanged.
class ScrollBar : public Control {
public:
    /// The pieces of the bar, in the order of their skin images.
    enum Piece { TrackBefore = 0, TrackAfter = 1, FirstArrow = 2, SecondArrow = 3, Thumb = 4 };

    /// A 64 x 64 bar of the orientation with the default range 0..100, small
    /// change 1, large change 10. While the HUD loads a saved game only the
    /// control is built.
    explicit ScrollBar(int32_t orientation = 0);
    /// ScrollBar.new([orientation]): the default bar of that orientation.
    explicit ScrollBar(lua_State* L);
    ~ScrollBar() override;

    int PushToScript(lua_State* L) override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;
    void SetVisible(bool visible) override;
    void SetModulationColor(const Math::Color& color) override;
    void OnClick() override;
    void OnReservedEvent() override;
    void OnMouseClick() override;
    void OnMouseDoubleClick() override;
    void OnMouseEnter() override;
    void OnMouseHover() override;
    void OnMouseLeave() override;
    void OnMouseMove(MouseEventArgs* args) override;
    void OnMouseUp(MouseEventArgs* args) override;
    void OnMouseDown(MouseEventArgs* args) override;
    void OnSizeChanged() override;
    void OnSkinChanged() override;
    void Update(float dt) override;
    void Draw(float dt) override;
    void UpdatePosition() override;
    void UpdateDepth() override;
    void OnGotFocus() override;
    void OnLostFocus() override;
    /// Fires ValueChanged with the bar.
    virtual void OnValueChanged();

    // The setters take finite numbers only: a NaN or an infinity changes
    // nothing.

    /// Minimum = x (below 0: 0); the changes are cut to the range.
    void SetMinimum(float x);
    /// Maximum = x (0 or less: 1); the changes are cut to the range.
    void SetMaximum(float x);
    /// Small change = x (0 or less: 1), at most the large change and the range.
    void SetSmallChange(float x);
    /// Large change = x (0 or less: 1), at least the small change, at most
    /// the range. It also sets the thumb's length.
    void SetLargeChange(float x);
    /// Value = x held within [minimum, maximum]; places the thumb. Fires nothing.
    void SetValue(float x);
    /// SetValue, then OnValueChanged.
    void ChangeValue(float x);
    /// The index of the bar's first frame in its skin.
    void SetBaseFrame(uint32_t frame) { baseFrame_ = frame; }
    /// The bar's own clip; drawing uses it cut to the control's clip region.
    void SetClipRectangle(const NRectangle& clip) { clip_ = clip; }

    float GetValue() const { return value_; }
    float GetMinimum() const { return minimum_; }
    float GetMaximum() const { return maximum_; }
    float GetSmallChange() const { return smallChange_; }
    float GetLargeChange() const { return largeChange_; }
    int32_t GetOrientation() const { return orientation_; }
    uint32_t GetBaseFrame() const { return baseFrame_; }
    float GetThumbWidth() const { return thumbWidth_; }
    float GetThumbHeight() const { return thumbHeight_; }
    const Math::Vector2D& GetThumbPosition() const { return thumbPosition_; }
    bool IsDragging() const { return dragging_; }
    /// The skin image of a piece (a GUI::GuiImage; empty while not built).
    const Core::ObjectPtr& GetPieceImage(Piece piece) const { return images_[piece]; }

    ControlEvent ValueChanged;

    static const char* const ScriptClassName;
    static const Script::MethodEntry<ScrollBar> ScriptMethods[];
    int ScriptSetSmallChange(lua_State* L);
    int ScriptGetSmallChange(lua_State* L);
    int ScriptSetLargeChange(lua_State* L);
    int ScriptGetLargeChange(lua_State* L);
    int ScriptSetMinimum(lua_State* L);
    int ScriptGetMinimum(lua_State* L);
    int ScriptSetMaximum(lua_State* L);
    int ScriptGetMaximum(lua_State* L);
    int ScriptSetValue(lua_State* L);
    int ScriptGetValue(lua_State* L);

private:
    void Initialize(int32_t orientation);
    void LoadIcons();
    void TakeLoadedRange(Core::File& file);
    bool IsVertical() const { return orientation_ == 1; }
    float Length() const { return IsVertical() ? Height : Width; }
    float ThumbLength() const { return IsVertical() ? thumbHeight_ : thumbWidth_; }
    void UpdateThumbWidth();
    void UpdateThumbHeight();
    /// The thumb's length along the bar (at least 8; the whole track for an
    /// empty range).
    float ThumbLengthAlong() const;
    void PlaceThumb();
    /// Cuts both changes to the range, then sizes and places the thumb.
    void ApplyRange();
    void LayoutParts();
    bool MouseIn(float left, float bottom, float width, float height) const;
    bool ThumbHit() const;
    bool FirstArrowHit() const;
    bool SecondArrowHit() const;
    bool TrackBeforeHit() const;
    bool TrackAfterHit() const;
    /// Another control has the mouse, or a modal form blocks the bar.
    bool Blocked() const;
    uint32_t ArrowFrame(bool hit, uint32_t first) const;
    uint32_t ThumbFrame() const;
    uint32_t TrackFrame(bool hit) const;
    void DrawPiece(Piece piece, float width, float height, uint32_t frame, const Math::Vector2D& at,
                   const NRectangle& clip, float depth);
    void DrawIcons(const NRectangle& clip);
    void ClearHeld();

    NRectangle clip_;
    Math::Vector2D dragAnchor_;
    Math::Vector2D origin_;
    Math::Vector2D trackBeforePosition_;
    Math::Vector2D trackAfterPosition_;
    Math::Vector2D firstArrowPosition_;
    Math::Vector2D secondArrowPosition_;
    Math::Vector2D thumbPosition_;
    Math::Vector2D trackStart_;
    std::array<Core::ObjectPtr, 5> images_;
    int32_t orientation_ = 0;
    uint32_t baseFrame_ = 0;
    float minimum_ = 0.0f;
    float maximum_ = 100.0f;
    float value_ = 0.0f;
    float smallChange_ = 1.0f;
    float largeChange_ = 10.0f;
    float dragStartValue_ = 0.0f;
    float arrowSize_ = 16.0f;
    float trackLength_ = 0.0f;
    float trackBeforeLength_ = 0.0f;
    float trackAfterLength_ = 0.0f;
    float thumbWidth_ = 0.0f;
    float thumbHeight_ = 0.0f;
    float repeatTimer_ = 0.0f;
    bool dragging_ = false;
    bool firstArrowHeld_ = false;
    bool secondArrowHeld_ = false;
    bool trackBeforeHeld_ = false;
    bool trackAfterHeld_ = false;
    std::array<Core::ObjectPtr, 2> iconContexts_;
    // First arrow, second arrow, first arrow disabled, second arrow disabled.
    std::array<Core::ObjectPtr, 4> icons_;
};

} // namespace GUI
