#pragma once
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Engine_Node.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"

namespace Engine {

class BitmapFont;

/// A scene leaf that draws a string in a bitmap font, laid out in pixel
/// units in its parent's space: the first character's cell has its
/// lower-left corner at the origin (less the glyph's x offset), x grows to
/// the right and each line feed moves one line height down. At every draw
/// it rebuilds a mesh of one textured quad per character (six vertices per
/// character, whitespace and line breaks included) and submits it.
///
/// Its text never holds more than Core::MaxTextBytes: the constructor and
/// SetText cut a longer one on a UTF-8 boundary, and Load refuses a saved
/// one, so that no frame lays out more than that bound.
class Text : public Node {
public:
    /// The text (cut as SetText cuts it), a new empty glyph mesh, no font, colour white, opacity 1
    /// and a new text effect.
    explicit Text(const Core::String& text = Core::String());
    /// Copies node part, text, colour, opacity and the reserved values;
    /// the glyph mesh is cloned; font and effect are shared.
    Text(const Text& other);
    ~Text() override;

    /// A copy made by the copy constructor.
    Text* Create() const override;
    /// Node part, text, font name, colour, opacity, reserved values.
    void Save(Core::File* file) override;
    /// Reads what Save wrote (a text longer than Core::MaxTextBytes fails
    /// the read); the font is loaded anew from the saved name
    /// (not through the font cache) when the name lies below the resource
    /// folder's "Resources" folder, otherwise the text has no font; the
    /// text gets a fresh effect.
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;

    /// Calls only the update callback.
    void Update(float dt) override;
    /// All three draw the text (see BuildAndSubmit).
    void RenderSubtree(const Math::Frustum& frustum) override;
    void Render() override;
    void RenderRecursive() override;

    /// Keeps the text's first Core::MaxTextBytes (see Core::Utf8Prefix).
    void SetText(const Core::String& text);
    const Core::String& GetText() const { return text_; }
    /// The font (an Engine::BitmapFont reference, shared).
    void SetFont(const Core::ObjectPtr& font);
    Core::ObjectPtr GetFont() const { return font_; }
    /// The colour's red, green and blue tint the text; its alpha is kept
    /// but the opacity is drawn instead.
    void SetModulationColor(const Math::Color& color) { color_ = color; }
    const Math::Color& GetModulationColor() const { return color_; }
    void SetOpacity(float opacity) { opacity_ = opacity; }
    float GetOpacity() const { return opacity_; }

    /// The bytes the text and the glyph mesh its draws build take (six
    /// positions and texture coordinates a byte).
    uint64_t HeldBytes() const;
    /// The mesh the last draw built (an Engine::Mesh).
    Core::ObjectPtr GetGlyphMesh() const { return glyphMesh_; }
    /// The text's own effect (a Renderer::Effect).
    Core::ObjectPtr GetEffect() const { return effect_; }

    /// Lays the text out into the glyph mesh and, unless it lies wholly
    /// outside the current scene graph's culling frustum (HUD texts are
    /// never culled), submits one item to the render queue. Nothing
    /// happens without a font.
    void BuildAndSubmit();

private:
    // The glyph mesh's one group for the current text.
    void ResetGlyphMesh();

    Core::String text_;
    Core::ObjectPtr glyphMesh_;
    Core::ObjectPtr font_;
    Math::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity_ = 1.0f;
    // Carried only by the saved form.
    Math::Vector2D reservedVector_;
    bool reservedFlag_ = false;
    float reservedFloats_[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    Core::ObjectPtr effect_;
};

} // namespace Engine
