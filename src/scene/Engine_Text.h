#pragma once
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Engine_Node.h"
#include "Engine_TexCoord.h"
#include "Engine_TextCharge.h"
#include "Math_BoundingBox.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"

namespace Engine {

class BitmapFont;

/// A scene leaf that draws a string in a bitmap font, laid out in pixel
/// units in its parent's space: the first character's cell has its
/// lower-left corner at the origin (less the glyph's x offset), x grows to
/// the right and each line feed moves one line height down. The first draw
/// after its text or font changed lays it out into a mesh of one textured
/// quad per character (six vertices per character, whitespace and line
/// breaks included); every draw submits that mesh.
///
/// Its text never holds more than Core::MaxTextBytes, nor more than its
/// maker's share of TextBudget() leaves it (see TextCharge), each byte
/// counted at BytesPerCharacter (the byte and the mesh it lays out): the
/// constructors and SetText cut a longer text on a UTF-8 boundary (see
/// TextRoom), and Load refuses a saved one longer than its maker's texts
/// could have held (see TextCharge::RoomInFile), so that no text costs
/// more than those bounds allow.
class Text : public Node {
public:
    /// The text (cut as SetText cuts it), a new empty glyph mesh, no font, colour white, opacity 1
    /// and a new text effect.
    explicit Text(const Core::String& text = Core::String());
    /// Copies node part, text (cut as SetText cuts it), colour, opacity and
    /// the reserved values; the glyph mesh is cloned; font and effect are
    /// shared.
    Text(const Text& other);
    ~Text() override;

    /// A copy made by the copy constructor.
    Text* Create() const override;
    /// Node part, text, font name, colour, opacity, reserved values.
    void Save(Core::File* file) override;
    /// Reads what Save wrote (see LoadText); the font is loaded anew from
    /// the saved name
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

    /// Keeps the text's first TextRoom() bytes (see Core::Utf8Prefix).
    void SetText(const Core::String& text);
    /// Writes the text as a saved game keeps it, with who pays for it (see
    /// TextCharge::Write).
    void SaveText(Core::File& file) const;
    /// Reads a text SaveText wrote in place of this one, paid for by whoever
    /// the file names; a text longer than that maker's texts could have
    /// held fails the read (see TextCharge::Read) and leaves it empty.
    void LoadText(Core::File& file);
    /// The most bytes of text this text may hold now: Core::MaxTextBytes,
    /// or less where the texts it shares TextBudget() with leave less.
    size_t TextRoom() const;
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

    /// The bytes the text and the glyph mesh its draws build take
    /// (BytesPerCharacter a byte).
    uint64_t HeldBytes() const;

    /// What one byte of a text costs: the byte and the six positions and
    /// texture coordinates it lays out.
    static constexpr uint64_t BytesPerCharacter = 1 + 6 * (sizeof(Math::Vector3) + sizeof(TexCoord));
    /// The bytes all texts together may hold at once (see
    /// TextCharge::TextBudget): four texts at Core::MaxTextBytes by default.
    static uint64_t TextBudget();
    /// What the texts that exist now hold of TextBudget().
    static uint64_t TextBudgetUsed();
    /// The mesh the last layout built (an Engine::Mesh).
    Core::ObjectPtr GetGlyphMesh() const { return glyphMesh_; }
    /// The text's own effect (a Renderer::Effect).
    Core::ObjectPtr GetEffect() const { return effect_; }

    /// Lays the text out into the glyph mesh when it changed since the last
    /// layout and, unless it lies wholly outside the current scene graph's
    /// culling frustum (HUD texts are never culled), submits one item to
    /// the render queue. Nothing
    /// happens without a font.
    void BuildAndSubmit();

private:
    // The glyph mesh's one group for the current text.
    void ResetGlyphMesh();
    // The text becomes text's first TextRoom() bytes, charged to the budget.
    void KeepText(std::string_view text);
    // The text has changed: it is laid out anew.
    void OnTextChanged();

    TextCharge charge_;
    // The glyph mesh holds the current text in the current font, and the
    // box is the extent of its quads.
    bool laidOut_ = false;
    Math::BoundingBox laidOutBox_;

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
