#include "Nocterra_LevelPlay.h"

bool LevelPlay::IsSymbolLaid(float)
{
    return actionCode == SymbolLaid;
}

bool LevelPlay::IsElementLaid(float)
{
    return actionCode == ElementLaid;
}

bool LevelPlay::IsMoveFinished(float)
{
    return actionCode == MoveFinished;
}

bool LevelPlay::IsArchetypeToPlace(float)
{
    return actionCode == PlaceArchetype;
}

bool LevelPlay::IsSymbolToPlace(float)
{
    return actionCode == PlaceSymbol;
}

bool LevelPlay::IsSpiritPlayed(float)
{
    return actionCode == SpiritPlayed;
}

bool LevelPlay::IsCardToSelect(float)
{
    return actionCode == SelectCard;
}

bool LevelPlay::IsArchetypeLaid(float)
{
    return actionCode == ArchetypeLaid;
}

bool LevelPlay::IsTurnOver(float)
{
    return actionCode == TurnOver;
}

void LevelPlay::EnterNewGame(float)
{
}

void LevelPlay::StartNewTurn(float)
{
}

void LevelPlay::UpdateStartNewTurn(float)
{
}

void LevelPlay::EnterTurnTransition(float)
{
}

void LevelPlay::UpdateTurnTransition(float)
{
}

void LevelPlay::EnterSelectingCard(float)
{
}

void LevelPlay::UpdateSelectingCard(float)
{
}

void LevelPlay::UpdatePlacingArchetype(float)
{
}

void LevelPlay::UpdatePlacingSymbol(float)
{
}

void LevelPlay::ResolveElements(float)
{
}
