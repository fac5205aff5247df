// The symbol and archetype interactions, the symbol effects and the spirits
// of a match. Until they are built, each of them ends the move at once.
#include "Nocterra_LevelPlay.h"

void LevelPlay::UpdateSelectingSymbolInteraction(float)
{
    actionCode = MoveFinished;
}

void LevelPlay::UpdateSelectingArchetypeInteraction(float)
{
    actionCode = MoveFinished;
}

void LevelPlay::UpdateSpiritInteraction(float)
{
    actionCode = MoveFinished;
}

void LevelPlay::ApplyMask(BoardTile*) { actionCode = MoveFinished; }
void LevelPlay::ApplyCrown(BoardTile*) { actionCode = MoveFinished; }
void LevelPlay::EquipRing(BoardTile*) { actionCode = MoveFinished; }
void LevelPlay::EquipSword(BoardTile*) { actionCode = MoveFinished; }
void LevelPlay::EquipShield(BoardTile*) { actionCode = MoveFinished; }
void LevelPlay::ApplyHorn(BoardTile*) { actionCode = MoveFinished; }
void LevelPlay::ApplyDrum(BoardTile*) { actionCode = MoveFinished; }
void LevelPlay::ApplyMirror(BoardTile*) { actionCode = MoveFinished; }
void LevelPlay::ApplyCoin(BoardTile*) { actionCode = MoveFinished; }

void LevelPlay::BullCharge() { actionCode = MoveFinished; }
void LevelPlay::OwlGift() { actionCode = MoveFinished; }
void LevelPlay::SerpentBite() { actionCode = MoveFinished; }
void LevelPlay::FoxDistract() { actionCode = MoveFinished; }
void LevelPlay::RavenSteal() { actionCode = MoveFinished; }
void LevelPlay::WeaselSwap() { actionCode = MoveFinished; }
void LevelPlay::MonkeyInvert() { actionCode = MoveFinished; }
void LevelPlay::ChameleonLure() { actionCode = MoveFinished; }
void LevelPlay::HorseRetrieve() { actionCode = MoveFinished; }

void LevelPlay::ResetSpiritEffects()
{
}
