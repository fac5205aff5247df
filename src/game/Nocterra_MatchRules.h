#pragma once
#include "Core_String.h"

#include <cstdint>

class BoardTile;

namespace Zorvel {
class Sprite;
}

/// The steps the match's rules share: sounds, side changes, protection
/// links and board cells.

/// The number of text lines of a message: one more than its line feeds.
int32_t MessageLineCount(const char* text);

/// Plays a file of the game's sound folder once.
void PlaySoundEffect(const char* fileName);

/// Shows the picture of side on sprite (0 light, 1 dark); null is ignored.
void ShowSide(Zorvel::Sprite* sprite, int32_t side);

/// The other side: 0 for 1, 1 for any other value.
int32_t OtherSide(int32_t side);

/// When tile protects another archetype: the arrow on that archetype goes,
/// both links are cleared and the break sound plays.
void BreakProtectionGiven(BoardTile* tile);

/// When tile is protected: its arrow goes, both links are cleared and the
/// break sound plays.
void BreakProtectionHeld(BoardTile* tile);

/// The archetype serves the other side: it shows its new side, and so do
/// every tile attached to it and their hinges.
void TurnArchetypeOver(BoardTile* archetype);

/// Frees the board cells the tile covers (both cells of a domino). Cells
/// outside the board are ignored.
void ClearTileCells(BoardTile** board, const BoardTile* tile);
