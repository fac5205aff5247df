#pragma once
#include "Core_LiveRef.h"
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Engine_TextCharge.h"
#include "Script_MethodEntry.h"

namespace Engine {
class StringRenderContext;
}

namespace GUI {

/// One row of a list box: a name and an engine object a script attached
/// (not kept alive by the item), with the render context of its text. The
/// name, which the list box draws, keeps within Core::MaxTextBytes and the
/// texts' budget, as a control's text does.
class ListItem : public Core::Object {
public:
    /// An item of that name and data (the registry builds "" and none).
    explicit ListItem(const Core::String& name = Core::String(), Core::Object* data = nullptr);
    /// ListItem.new([name [, object]]).
    explicit ListItem(lua_State* L);
    ~ListItem() override;

    int PushToScript(lua_State* L) override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;

    const Core::String& GetName() const { return name_; }
    /// Keeps the name's first Core::MaxTextBytes, or less where the texts'
    /// budget leaves less (see GUI::Control::SetText); Load refuses a
    /// longer saved name.
    void SetName(const Core::String& name);
    /// The attached object, or null when none is attached or it has been
    /// destroyed since.
    Core::Object* GetData() const;
    /// Attaches the object without taking a reference.
    void SetData(Core::Object* data);
    /// The render context of the item's text.
    Engine::StringRenderContext& GetTextContext() const;

    static const char* const ScriptClassName;
    static const Script::MethodEntry<ListItem> ScriptMethods[];
    int ScriptGetName(lua_State* L);
    int ScriptSetName(lua_State* L);
    int ScriptGetData(lua_State* L);
    int ScriptSetData(lua_State* L);

private:
    Core::String name_;
    // What name_ holds of the texts' budget.
    Engine::TextCharge nameCharge_;
    Core::LiveRef<> data_;
    Core::ObjectPtr textContext_;
};

} // namespace GUI
