#include "Nocterra_BoardTile.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Nocterra_GameScriptTable.h"

namespace {

Core::Object* NewBoardTile()
{
    return CORE_NEW BoardTile();
}

const Core::ClassRegistration registration("BoardTile", &NewBoardTile);

} // namespace

const char* const BoardTile::ScriptClassName = "BoardTile";

Script::MethodEntry<BoardTile> BoardTile::ScriptMethods[154];

namespace {

const bool tableFilled = (FillGameScriptTable(BoardTile::ScriptMethods, Zorvel::Sprite::ScriptMethods), true);

} // namespace

BoardTile* BoardTile::Create() const
{
    return CORE_NEW BoardTile(*this);
}

int BoardTile::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* BoardTile::GetClassName() const
{
    return ScriptClassName;
}

int BoardTile::GetSize() const
{
    return static_cast<int>(sizeof(BoardTile));
}

void BoardTile::RequestDestroy() { Zorvel::Sprite::RequestDestroy(); }
void BoardTile::OnStart() {}
void BoardTile::SetSide(int32_t) {}
void BoardTile::FollowMouse(BoardTile**) {}
void BoardTile::TurnClockwiseOnce() {}
void BoardTile::AnimateEquip(BoardTile**, BoardTile*) {}
void BoardTile::Unequip(BoardTile*) {}
void BoardTile::FindNeighbours(BoardTile**, BoardTile**, BoardTile**, BoardTile**, BoardTile**, BoardTile**,
                               BoardTile**, BoardTile**, BoardTile**) {}
void BoardTile::FindArchetypeNeighbours(BoardTile**, BoardTile**, BoardTile**, BoardTile**, BoardTile**) {}
void BoardTile::FindAffectedNeighbours(BoardTile**, BoardTile**, BoardTile**, BoardTile**, BoardTile**, BoardTile**,
                                       BoardTile**, BoardTile**, BoardTile**) {}
void BoardTile::PlaceHinge(BoardTile*, int32_t) {}

bool IsInsideBoard(int32_t column, int32_t row) { return column >= 0 && column < BoardSide && row >= 0 && row < BoardSide; }
int32_t BoardIndex(int32_t column, int32_t row) { return column * BoardSide + row; }
bool BoardCellAtPixel(int32_t, int32_t, int32_t&, int32_t&) { return false; }
CellOffset TurnClockwise(CellOffset offset, int32_t) { return offset; }
CellOffset SecondCellOffset(int32_t) { return {}; }
CellOffset EquipSlotOffset(int32_t, int32_t) { return {}; }
float OrientationRotation(int32_t) { return 0.0f; }
Math::Point2D CellCentre(int32_t, int32_t, int32_t, int32_t) { return {}; }
Math::Point2D DominoCentre(int32_t, int32_t, int32_t, int32_t, int32_t) { return {}; }
ScrollTextField* FindScrollTextField(const Core::String&) { return nullptr; }
