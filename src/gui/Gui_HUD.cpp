#include "Gui_HUD.h"

#include "Core_ScriptHandle.h"

namespace GUI {

HUD* HUD::instance_ = nullptr;

HUD::HUD()
{
    instance_ = this;
}

HUD::~HUD()
{
    if (instance_ == this)
        instance_ = nullptr;
}

void HUD::Clear()
{
}

void HUD::Update(float)
{
}

void HUD::RenderScreenPass()
{
}

void HUD::Save(Core::File&)
{
}

bool HUD::Load(Core::File&)
{
    return true;
}

LuaScript* HUD::GetScript()
{
    return nullptr;
}

int HUD::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, "HUD");
}

HUD* HUD::Instance()
{
    return instance_;
}

} // namespace GUI
