#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Math_Vector2D.h"

namespace GUI {

/// A GUI cursor: an image drawn as a 32 x 32 quad whose hot spot sits on
/// the mouse position, over every other screen object.
class Cursor : public Core::Object {
public:
    /// The quad's side in GUI pixels, whatever the image's size.
    static constexpr float Size = 32.0f;

    /// Hot spot (0, 0); the image of the path from the texture cache (with
    /// mipmaps); a new render context. An empty path loads nothing.
    explicit Cursor(const Core::String& imagePath);
    ~Cursor() override;

    void SetHotSpot(const Math::Vector2D& hotSpot) { hotSpot_ = hotSpot; }
    const Math::Vector2D& GetHotSpot() const { return hotSpot_; }
    const Core::String& GetImagePath() const { return imagePath_; }
    /// The render context (an Engine::TextRenderContext).
    const Core::ObjectPtr& GetContext() const { return context_; }

    /// Draws the cursor with its hot spot at the GUI position.
    void Draw(const Math::Vector2D& mousePosition);

    /// Hot spot, then the image path.
    void Save(Core::File* file) override;
    /// Reads both (a path outside the cursors folder is replaced by the
    /// cursors folder's file of the same name), reloads the image, makes a
    /// new context.
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;

private:
    void LoadImage();

    Math::Vector2D hotSpot_;
    Core::String imagePath_;
    Core::ObjectPtr texture_;
    Core::ObjectPtr context_;
};

/// A cursor of the cursors folder with its hot spot.
Core::ObjectPtr MakeCursor(const char* fileName, const Math::Vector2D& hotSpot);

} // namespace GUI
