/*
 * Registers the transition sprite under its script class name with the sprite script table. Create
 * clones a sprite through the copy constructor.
 */
#include "Nocterra_TransitionSprite.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"

namespace {

Core::Object* NewTransitionSprite()
{
    return CORE_NEW TransitionSprite();
}

const Core::ClassRegistration registration(TransitionSprite::ScriptClassName, &NewTransitionSprite);

const bool tableFilled = (FillGameScriptTable(TransitionSprite::ScriptMethods, Zorvel::Sprite::ScriptMethods), true);

} // namespace

TransitionSprite* TransitionSprite::Create() const
{
    return CORE_NEW TransitionSprite(*this);
}
