/*
 * Holds the steps the match rules share: counting message lines, playing sounds from the sounds
 * folder, showing a side's picture, and keeping protection links and board cells. A protection
 * link lives on both tiles: protecting on the giver, and protectedBy and protectionArrow on the
 * protected tile. Both break functions clear all three together. ClearTileCells frees only cells
 * that still name the tile.
 */
#include "Nocterra_MatchRules.h"

#include "Nocterra_BoardTile.h"
#include "Nocterra_Card.h"
#include "Nocterra_ConnectorSprite.h"
#include "Nocterra_MatchScene.h"

// One plus the count of '\n': "A\nB" gives 2 and an empty text gives 1. text must not be null.
int32_t MessageLineCount(const char* text)
{
    int32_t lines = 1;
    for (const char* c = text; *c != '\0'; ++c)
        lines += *c == '\n' ? 1 : 0;
    return lines;
}

void PlaySoundEffect(const char* fileName)
{
    // PlayOneShotSound puts the game's directory in front of this folder path.
    PlayOneShotSound(Core::String("\\Resources\\Sounds\\") + fileName);
}

void ShowSide(Zorvel::Sprite* sprite, int32_t side)
{
    // The side is used as the animation index: side 0 shows the first animation, side 1 the
    // second.
    if (sprite != nullptr)
        sprite->ChangeCurrentAnimationIndex(side, false);
}

int32_t OtherSide(int32_t side)
{
    // Any value but 1 gives 1: 0 gives 1 and 2 gives 1.
    return side == 1 ? 0 : 1;
}

void BreakProtectionGiven(BoardTile* tile)
{
    // tile must not be null. The arrow belongs to the protected tile, not to the giver.
    BoardTile* protectedTile = tile->protecting;
    if (protectedTile == nullptr)
        return;
    RemoveDisplayObject(protectedTile->protectionArrow);
    protectedTile->protectionArrow = nullptr;
    protectedTile->protectedBy = nullptr;
    tile->protecting = nullptr;
    PlaySoundEffect("breakProtection.wav");
}

void BreakProtectionHeld(BoardTile* tile)
{
    BoardTile* protector = tile->protectedBy;
    if (protector == nullptr)
        return;
    RemoveDisplayObject(tile->protectionArrow);
    tile->protectionArrow = nullptr;
    protector->protecting = nullptr;
    tile->protectedBy = nullptr;
    PlaySoundEffect("breakProtection.wav");
}

void TurnArchetypeOver(BoardTile* archetype)
{
    archetype->side = OtherSide(archetype->side);
    ShowSide(archetype, archetype->side);
    // Every attached tile and its hinge switch to the archetype's new side, so their pictures
    // match it.
    for (BoardTile* attached : archetype->equipSlots) {
        if (attached == nullptr)
            continue;
        attached->side = archetype->side;
        ShowSide(attached, attached->side);
        ShowSide(attached->equipHinge, attached->side);
    }
}

void ClearTileCells(BoardTile** board, const BoardTile* tile)
{
    // A cell is freed only while it still holds this tile, so a cell another tile occupies since
    // stays. Coordinates outside the board are skipped.
    if (IsInsideBoard(tile->column, tile->row) && board[BoardIndex(tile->column, tile->row)] == tile)
        board[BoardIndex(tile->column, tile->row)] = nullptr;
    if (IsInsideBoard(tile->secondColumn, tile->secondRow) &&
        board[BoardIndex(tile->secondColumn, tile->secondRow)] == tile)
        board[BoardIndex(tile->secondColumn, tile->secondRow)] = nullptr;
}
