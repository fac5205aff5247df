#pragma once
#include "Collision2D_BRECT_C.h"
#include "Collision2D_CIR_C.h"
#include "Collision2D_COLLISION_C.h"
#include "Collision2D_DGEO_C.h"
#include "Collision2D_LNS_C.h"
#include "Collision2D_TMAP_C.h"
#include "Collision2D_TMAP_DATA.h"
#include "Collision2D_TMAP_DATA_BASE.h"

struct lua_State;

/// The script tables of contact records. Each builder calls the collision
/// library script's "Create..." function for the record's table, sets the
/// record's fields on it in their fixed order and answers the table's stack
/// index, leaving the table on the stack; it answers -1 and pushes nothing
/// for a null record. A missing or failing library function raises a
/// script error, so builders run inside script calls.
namespace Collision2D {

/// "CreateCOLLISION_C": id, contactPosition, contactOrientation,
/// penetrationDistance.
int PushCOLLISION_C(lua_State* L, const COLLISION_C* record);
/// "CreateBRECT_C": id, rectangleIntersection (a plain table with top,
/// left, right, bottom), contactPosition, contactOrientation.
int PushBRECT_C(lua_State* L, const BRECT_C* record);
/// "CreateCIR_C": the COLLISION_C fields, contactPoint and normal (array
/// tables of four points or vectors), numberOfIntersectedPoints, userId,
/// myLineSegmentUserId and myCircleUserId (array tables of four integers).
int PushCIR_C(lua_State* L, const CIR_C* record);
/// "CreateLNS_C": the same fields as a CIR_C table.
int PushLNS_C(lua_State* L, const LNS_C* record);
/// "CreateDGEO_C": the COLLISION_C fields, lineSegments and circles (the
/// tables of every record the lists hold, used or not), then
/// currentLineSegmentsNumber, currentCirclesNumber, deltaBuffer,
/// buffer_LineSegments, buffer_Circles.
int PushDGEO_C(lua_State* L, const DGEO_C* record);
/// "CreateTMAP_DATA_BASE": id, cellX, cellY, collisionSide, hotSpotIndex.
int PushTMAP_DATA_BASE(lua_State* L, const TMAP_DATA_BASE* entry);
/// "CreateTMAP_DATA": the TMAP_DATA_BASE fields, position, normal, zAngle.
int PushTMAP_DATA(lua_State* L, const TMAP_DATA* entry);
/// "CreateTMAP_C": the COLLISION_C fields, deltaBuffer,
/// currentNewIdsNumber, currentStaticIdsNumber, buffer_NewIds,
/// buffer_StaticIds, newEntries and staticEntries (the tables of every
/// entry held).
int PushTMAP_C(lua_State* L, const TMAP_C* record);

} // namespace Collision2D
