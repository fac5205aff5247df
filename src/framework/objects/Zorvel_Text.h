#pragma once
#include "Core_ObjectPtr.h"
#include "Script_MethodEntry.h"
#include "Zorvel_GameObject.h"

namespace Engine {
class Text;
}

namespace Zorvel {

/// A game object that shows a string in a bitmap font: it owns one engine
/// text node under its scene node, drawn with the object's opacity and
/// modulation colour. The node keeps the string within Core::MaxTextBytes
/// and the texts' budget (see Engine::Text::TextRoom); a received string
/// longer than that fails the read, and so does a saved one longer than its
/// maker's texts could have held (see Engine::Text::LoadText).
class Text : public GameObject {
public:
    /// The class registry's form: an empty string in the default font.
    Text();
    /// The string in the font of that name (a full path without extension;
    /// the empty name is the default font).
    Text(const Core::String& text, const Core::String& fontName);
    /// A copy of the source's node; then the clone's script gets "OnClone"
    /// with the source.
    Text(const Text& other);
    /// The script constructor "Text"(text, font name): with fewer than two
    /// arguments the text has an empty string in the default font.
    explicit Text(lua_State* L);
    ~Text() override;

    /// Pushes a handle with the metatable "Text".
    int PushToScript(lua_State* L) override;
    Text* Create() const override;
    /// The GameObject body, the string, the font's file name without its
    /// folders, the HUD flag.
    void Save(Core::File* file) override;
    /// Reads what Save wrote; the font comes from the folder of its own name
    /// below "Resources/Fonts".
    void Load(Core::File* file) override;
    /// "Zorvel::Text".
    const char* GetClassName() const override;
    int GetSize() const override;
    /// The GameObject network save, then the string.
    void NetworkSave(Core::File* file) override;
    void NetworkLoad(Core::File* file) override;
    /// The GameObject sync record, the string, the HUD flag.
    void NetworkSyncSend(Core::File* file) override;
    void NetworkSyncReceive(Core::File* file) override;
    /// The GameObject's bytes and those of the text node: a peer's text is
    /// counted with the glyph mesh drawing it builds.
    uint64_t NetworkHeldBytes() const override;
    /// Copies the object's opacity and colour into the node.
    void AfterTick(float dt) override;

    /// Makes a new node with the string and font and attaches it under the
    /// scene node in place of the one held.
    void CreateTextNode(const Core::String& text, const Core::String& fontName);
    void ChangeText(const Core::String& text);
    Core::String TextString() const;
    void SetHUDObject(bool hud);
    bool IsHUDObject() const;
    /// The text node.
    Engine::Text* TextNode() const;
    /// The font's path without extension ("" without a font).
    Core::String FontName() const;

    /// The script class "Text" and its methods.
    static const char* const ScriptClassName;
    static const Script::MethodEntry<Text> ScriptMethods[];

    int ScriptSetText(lua_State* L);
    int ScriptGetText(lua_State* L);
    int ScriptSetHUDObject(lua_State* L);
    int ScriptIsHUDObject(lua_State* L);
    int ScriptClone(lua_State* L);

private:
    Core::ObjectPtr node_;
};

} // namespace Zorvel
