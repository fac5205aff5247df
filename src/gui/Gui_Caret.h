#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Gui_NRectangle.h"
#include "Math_Vector2D.h"

namespace GUI {

/// The blinking insertion mark of the text controls: an image quad that its
/// control places, sizes and clips, lit and dark in turn every
/// blinkInterval seconds and kept lit while keys are held or the left mouse
/// button is pressed.
class Caret : public Core::Object {
public:
    /// 32 x 32 at (0, 0), clipped to the whole screen, lit and active, with
    /// "Caret.png" of the cursors folder.
    Caret();
    ~Caret() override;

    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;

    void SetPosition(const Math::Vector2D& position) { position_ = position; }
    const Math::Vector2D& GetPosition() const { return position_; }
    void SetWidth(float width) { width_ = width; }
    void SetHeight(float height) { height_ = height; }
    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    void SetDepth(float depth) { depth_ = depth; }
    void SetClip(const NRectangle& clip) { clip_ = clip; }
    const NRectangle& GetClip() const { return clip_; }
    void SetOpacity(float opacity) { opacity_ = opacity; }
    void SetActive(bool active) { active_ = active; }
    bool IsActive() const { return active_; }
    bool IsLit() const { return lit_; }
    float GetBlinkTimer() const { return blinkTimer_; }
    /// Whether the latest Update queued the caret's quad.
    bool WasDrawn() const { return drawn_; }

    /// Blinks (any key held or a left click relights it) and draws while
    /// lit; nothing at all while inactive.
    void Update(float dt);

private:
    void Draw();

    Core::ObjectPtr texture_;
    Math::Vector2D position_;
    NRectangle clip_;
    Core::ObjectPtr context_;
    float depth_ = 0.0f;
    float width_ = 32.0f;
    float height_ = 32.0f;
    float blinkInterval_ = 0.5f;
    float blinkTimer_ = 0.0f;
    float opacity_ = 1.0f;
    bool active_ = true;
    bool lit_ = true;
    bool drawn_ = false;
};

} // namespace GUI
