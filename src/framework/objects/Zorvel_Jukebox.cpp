#include "Zorvel_Jukebox.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"

namespace Zorvel {

namespace {

Core::Object* NewJukeBox() { return CORE_NEW JukeBox(); }

const Core::ClassRegistration registration("Zorvel::JukeBox", &NewJukeBox);

} // namespace

const char* const JukeBox::ScriptClassName = "JukeBox";

JukeBox::~JukeBox() = default;

int JukeBox::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* JukeBox::GetClassName() const
{
    return registration.name;
}

int JukeBox::GetSize() const
{
    return static_cast<int>(sizeof(JukeBox));
}

void JukeBox::Update(float)
{
    ++updateCount_;
}

} // namespace Zorvel
