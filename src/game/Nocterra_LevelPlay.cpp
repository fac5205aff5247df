#include "Nocterra_LevelPlay.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_TransitionSprite.h"

namespace {

Core::Object* NewLevelPlay()
{
    return CORE_NEW LevelPlay();
}

const Core::ClassRegistration registration("LevelPlay", &NewLevelPlay);

} // namespace

const char* const LevelPlay::ScriptClassName = "LevelPlay";
Script::MethodEntry<LevelPlay> LevelPlay::ScriptMethods[22];

namespace {

const bool tableFilled = (FillGameScriptTable(LevelPlay::ScriptMethods, Zorvel::Level::ScriptMethods, LeftOutLevelMethods), true);

} // namespace

CardSprite* LevelPlay::shownArchetypeDiscard = nullptr;
CardSprite* LevelPlay::shownSymbolDiscard = nullptr;
CardSprite* LevelPlay::shownSpiritDiscard = nullptr;
TransitionSprite* LevelPlay::turnBanner = nullptr;
TransitionSprite* LevelPlay::turnVeil = nullptr;
bool LevelPlay::turnOverPending = false;
int32_t LevelPlay::backgroundFadeMode = -1;

LevelPlay::LevelPlay() : turnMachine(BuildPlayer1TurnMachine(this)) {}

LevelPlay::LevelPlay(lua_State*) : turnMachine(BuildPlayer1TurnMachine(this)) {}

LevelPlay::~LevelPlay() = default;

int LevelPlay::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

void LevelPlay::Save(Core::File* file)
{
    Zorvel::Level::Save(file);
}

void LevelPlay::Load(Core::File* file)
{
    Zorvel::Level::Load(file);
}

const char* LevelPlay::GetClassName() const
{
    return ScriptClassName;
}

int LevelPlay::GetSize() const
{
    return static_cast<int>(sizeof(LevelPlay));
}

void LevelPlay::OnStart() {}
void LevelPlay::Update(float) {}
void LevelPlay::DrawCardHypnos() {}
void LevelPlay::DrawCardEpiales() {}
void LevelPlay::GiveCardToEpiales(int32_t) {}
void LevelPlay::GiveCardToHypnos(int32_t) {}
void LevelPlay::PlayCardHypnos(int32_t) {}
void LevelPlay::PlayCardEpiales(int32_t) {}
void LevelPlay::CreateArchetypeTile(int32_t, int32_t) {}
void LevelPlay::CreateSymbolTile(int32_t, int32_t) {}
void LevelPlay::Reshuffle() {}
void LevelPlay::ShowMessage(const Core::String&, int32_t) {}
void LevelPlay::PutOnDiscardPile(CardSprite*, const Core::String&) {}
void LevelPlay::LayOutHand(int32_t, bool) {}
void LevelPlay::CountBoardCells(int32_t&, int32_t&) const {}
void LevelPlay::UpdateHoverPreview() {}
void LevelPlay::RemovePreview() {}
Zorvel::Sprite* FindSpriteByName(const Core::String&) { return nullptr; }
void PlayOneShotSound(const Core::String&) {}
OneShotSoundObserver SetOneShotSoundObserver(OneShotSoundObserver) { return nullptr; }
Zorvel::Layer* MatchLayer() { return nullptr; }
void RemoveDisplayObject(Zorvel::GameObject*) {}
Zorvel::SpriteAnimation* OneFrameAnimation(const Core::String&) { return nullptr; }
MousePoint ReadMouse() { return {}; }
bool IsMouseTriggered(int) { return false; }
