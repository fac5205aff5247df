/*
 * Shows a string on screen as a game object by attaching an Engine::Text node with a bitmap font
 * to the object's scene node, and registers the class so it can be made empty by name. Each tick
 * copies the object's colour and opacity onto that node. A save stores the base state, the text,
 * the font's file name and a HUD byte, and loading reads them back in that order, rebuilding the
 * font path under the fonts folder. Network loading and receiving apply a change only if the read
 * succeeded. Most methods dereference the node without a check.
 */
#include "Zorvel_Text.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Engine_Text.h"
#include "Engine_TransformationGroup.h"
#include "PAL_Paths.h"

namespace Zorvel {

namespace {

Core::Object* NewText()
{
    return new Text(Core::String(), Core::String());
}

// The name recorded here is also what GetClassName returns.
const Core::ClassRegistration registration("Zorvel::Text", &NewText);

// The part of a font path after its last folder separator.
Core::String FontFileName(const Core::String& path)
{
    const size_t separator = path.find_last_of("\\/");
    // For example, "Fonts\\Arial\\Arial" gives "Arial"; a path with no separator comes back whole.
    return separator == Core::String::npos ? path : Core::String(path.substr(separator + 1));
}

} // namespace

Text::Text() : Text(Core::String(), Core::String()) {}

Text::Text(const Core::String& text, const Core::String& fontName)
{
    CreateTextNode(text, fontName);
}

Text::Text(const Text& other) : GameObject(other)
{
    if (Engine::Text* source = other.TextNode()) {
        // The copy gets its own engine node made from the source's and attached to this object's
        // scene node.
        node_ = Core::ObjectPtr(source->Create());
        SceneNode()->AddChild(node_);
    }
    // The script's clone hook runs with the source, after the copy is complete.
    if (IsScripted() && GetScript() != nullptr)
        CallOnClone(const_cast<Text*>(&other));
}

Text::~Text()
{
    node_.Reset();
}

Text* Text::Create() const
{
    return new Text(*this);
}

const char* Text::GetClassName() const
{
    return registration.name;
}

int Text::GetSize() const
{
    return sizeof(Text);
}

uint64_t Text::NetworkHeldBytes() const
{
    const Engine::Text* node = TextNode();
    // An object without a text node counts only the base object's bytes.
    return GameObject::NetworkHeldBytes() + (node != nullptr ? node->HeldBytes() : 0);
}

Engine::Text* Text::TextNode() const
{
    return node_.GetAs<Engine::Text>();
}

// The node it replaces leaves the scene node, so that only one string is
// drawn.
void Text::CreateTextNode(const Core::String& text, const Core::String& fontName)
{
    if (node_)
        SceneNode()->RemoveChild(node_);
    // The text it replaces leaves the text budget first.
    node_.Reset();
    auto* node = new Engine::Text(text);
    node_ = Core::ObjectPtr(node);
    node->SetFont(Engine::GetBitmapFont(fontName));
    SceneNode()->AddChild(node_);
}

void Text::ChangeText(const Core::String& text)
{
    TextNode()->SetText(text);
}

Core::String Text::TextString() const
{
    return TextNode()->GetText();
}

void Text::SetHUDObject(bool hud)
{
    TextNode()->SetHUDObject(hud);
}

bool Text::IsHUDObject() const
{
    return TextNode()->IsHUDObject();
}

Core::String Text::FontName() const
{
    const Core::ObjectPtr font = TextNode()->GetFont();
    const auto* bitmapFont = font.GetAs<Engine::BitmapFont>();
    return bitmapFont != nullptr ? bitmapFont->GetName() : Core::String();
}

void Text::AfterTick(float)
{
    Engine::Text* node = TextNode();
    node->SetModulationColor(ModulationColor());
    node->SetOpacity(Opacity());
}

void Text::Save(Core::File* file)
{
    GameObject::Save(file);
    TextNode()->SaveText(*file);
    Core::File::WriteString(*file, FontFileName(FontName()));
    Core::File::WriteByte(*file, IsHUDObject());
}

void Text::NetworkSave(Core::File* file)
{
    GameObject::NetworkSave(file);
    Core::File::WriteString(*file, TextString());
}

void Text::NetworkLoad(Core::File* file)
{
    GameObject::NetworkLoad(file);
    Core::String text;
    // The read is capped by the node's TextRoom, and the text changes only if nothing failed.
    Core::File::ReadString(*file, text, TextNode()->TextRoom());
    if (!file->HasReadFailed())
        ChangeText(text);
}

void Text::NetworkSyncSend(Core::File* file)
{
    GameObject::NetworkSyncSend(file);
    Core::File::WriteString(*file, TextString());
    // The write order, text then HUD byte, must match the reads in NetworkSyncReceive.
    Core::File::WriteByte(*file, IsHUDObject());
}

void Text::NetworkSyncReceive(Core::File* file)
{
    GameObject::NetworkSyncReceive(file);
    Core::String text;
    bool hud = false;
    Core::File::ReadString(*file, text, TextNode()->TextRoom());
    Core::File::ReadByte(*file, hud);
    // Any failed read leaves both the text and the HUD flag as they were.
    if (file->HasReadFailed())
        return;
    ChangeText(text);
    SetHUDObject(hud);
}

// A font name that would leave the fonts folder selects the default font.
void Text::Load(Core::File* file)
{
    GameObject::Load(file);
    Core::String fontName;
    bool hud = false;
    TextNode()->LoadText(*file);
    Core::File::ReadString(*file, fontName);
    if (file->HasReadFailed())
        return;
    Core::String path;
    // Only a single bare name below the folder is accepted. For example, "Arial" becomes root +
    // "\\Resources\\Fonts\\Arial\\Arial".
    if (PAL::IsNameBelowFolder(fontName.c_str()) && fontName.find_first_of("\\/") == Core::String::npos)
        path = PAL::GetResourceRoot() + "\\Resources\\Fonts\\" + fontName + "\\" + fontName;
    TextNode()->SetFont(Engine::GetBitmapFont(path));
    ChangeVisible(Visible());
    // The HUD byte comes last, matching Save; a failed read leaves hud false.
    Core::File::ReadByte(*file, hud);
    SetHUDObject(hud);
}

} // namespace Zorvel
