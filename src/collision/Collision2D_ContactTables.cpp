/*
 * Turns collision contact records into Lua tables for scripts. Each Push function calls a global
 * Lua builder named after the record type to create the table, then sets the record's fields on
 * it. Nested records and four-element arrays are pushed first and handed to the global helpers
 * CreateArrayTable or CreateArrayTableVar, which fill a new table that becomes the field. Each
 * Push function either leaves one table on the stack and returns its absolute index, or, for a
 * null record, pushes nothing and returns -1.
 */
#include "Collision2D_ContactTables.h"

#include "Lua_ScriptValues.h"

#include <lua.hpp>

#include <vector>

namespace Collision2D {

namespace {

// Calls the global function name with no arguments and one result; the
// result's stack index.
int CallBuilder(lua_State* L, const char* name)
{
    // Makes room for the builder call and the field values pushed one at a time after it;
    // luaL_checkstack raises a Lua error when the stack cannot grow.
    luaL_checkstack(L, 8, "contact table");
    lua_getglobal(L, name);
    lua_call(L, 0, 1);
    // The index is absolute, so it keeps naming the table while fields and nested tables are
    // pushed above it.
    return lua_gettop(L);
}

void SetNumber(lua_State* L, int table, const char* name, double value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, table, name);
}

void SetInteger(lua_State* L, int table, const char* name, int32_t value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, table, name);
}

void SetPoint(lua_State* L, int table, const char* name, const Math::Point2D& point)
{
    Script::PushPoint2D(L, point);
    lua_setfield(L, table, name);
}

void SetVector(lua_State* L, int table, const char* name, const Math::Vector2D& vector)
{
    Script::PushVector2D(L, vector);
    lua_setfield(L, table, name);
}

// Calls function with a new empty table followed by the count values on
// top of the stack (which it consumes) and sets the table as the field.
void SetFilledTable(lua_State* L, int table, const char* name, const char* function, int count)
{
    // With four values at stack indices 5 to 8, the new table lands at 9, the function at 10 and a
    // table copy at 11. filled is then 9, and the loop pushes copies of 5, 6, 7 and 8.
    lua_newtable(L);
    lua_getglobal(L, function);
    lua_pushvalue(L, -2);
    const int filled = lua_gettop(L) - 2;
    for (int i = 0; i < count; ++i)
        lua_pushvalue(L, filled - count + i);
    // The call consumes the function, the table copy and the value copies, and returns nothing.
    // The original table is then set as the field, and the original values are popped. The table
    // index must be absolute, since the pushes here would shift a negative one.
    lua_call(L, count + 1, 0);
    lua_setfield(L, table, name);
    lua_pop(L, count);
}

template <class Value, class PushValue>
void SetArrayOfFour(lua_State* L, int table, const char* name, const Value (&values)[4], PushValue push)
{
    // Four values, the new table, the function, a table copy and four value copies take 11 slots,
    // which 16 covers.
    luaL_checkstack(L, 16, "contact table");
    for (const Value& value : values)
        push(L, value);
    SetFilledTable(L, table, name, "CreateArrayTable", 4);
}

// The tables of every record of the list, gathered by "CreateArrayTableVar".
template <class Record, class Builder>
void SetRecordTables(lua_State* L, int table, const char* name, const RecordList<Record>& records, Builder build)
{
    // Each record leaves one table, and SetFilledTable adds a copy of each plus three more slots:
    // 2n + 3 in all, within 2n + 16. Every record the list holds is converted, not only those a
    // parent's current count covers.
    luaL_checkstack(L, 2 * static_cast<int>(records.size()) + 16, "too many contact records");
    for (const Record& record : records)
        build(L, &record);
    SetFilledTable(L, table, name, "CreateArrayTableVar", static_cast<int>(records.size()));
}

// Sets the four fields that every collision record table carries; shape, geometric and tile-map
// contacts all pass through here.
void SetCollisionFields(lua_State* L, int table, const COLLISION_C& record)
{
    SetNumber(L, table, "id", record.id);
    SetPoint(L, table, "contactPosition", record.contactPosition);
    SetNumber(L, table, "contactOrientation", record.contactOrientation);
    SetNumber(L, table, "penetrationDistance", record.penetrationDistance);
}

// Circle and line-segment contacts share this layout; only the builder name differs.
int PushShapeContact(lua_State* L, const ShapeContact* record, const char* builder)
{
    if (record == nullptr)
        return -1;
    const int table = CallBuilder(L, builder);
    SetCollisionFields(L, table, *record);
    SetArrayOfFour(L, table, "contactPoint", record->contactPoint,
                   [](lua_State* S, const Math::Point2D& p) { Script::PushPoint2D(S, p); });
    SetArrayOfFour(L, table, "normal", record->normal,
                   [](lua_State* S, const Math::Vector2D& v) { Script::PushVector2D(S, v); });
    SetNumber(L, table, "numberOfIntersectedPoints", record->numberOfIntersectedPoints);
    SetNumber(L, table, "userId", record->userId);
    // User ids go out as signed 32-bit integers, so values above 2147483647 wrap negative:
    // 4294967295 arrives as -1.
    auto pushInteger = [](lua_State* S, uint32_t value) { lua_pushinteger(S, static_cast<int32_t>(value)); };
    SetArrayOfFour(L, table, "myLineSegmentUserId", record->myLineSegmentUserId, pushInteger);
    SetArrayOfFour(L, table, "myCircleUserId", record->myCircleUserId, pushInteger);
    return table;
}

void SetCellFields(lua_State* L, int table, const TMAP_DATA_BASE& entry)
{
    SetNumber(L, table, "id", entry.id);
    SetInteger(L, table, "cellX", entry.cellX);
    SetInteger(L, table, "cellY", entry.cellY);
    SetInteger(L, table, "collisionSide", entry.collisionSide);
    SetInteger(L, table, "hotSpotIndex", entry.hotSpotIndex);
}

} // namespace

int PushCOLLISION_C(lua_State* L, const COLLISION_C* record)
{
    if (record == nullptr)
        return -1;
    const int table = CallBuilder(L, "CreateCOLLISION_C");
    SetCollisionFields(L, table, *record);
    return table;
}

int PushBRECT_C(lua_State* L, const BRECT_C* record)
{
    if (record == nullptr)
        return -1;
    const int table = CallBuilder(L, "CreateBRECT_C");
    SetNumber(L, table, "id", record->id);
    // The intersection rectangle is a plain table, not one made by a builder, with its four sides
    // as number fields; setfield pops it into the record's table.
    lua_newtable(L);
    const int rect = lua_gettop(L);
    SetNumber(L, rect, "top", record->rectangleIntersection.top);
    SetNumber(L, rect, "left", record->rectangleIntersection.left);
    SetNumber(L, rect, "right", record->rectangleIntersection.right);
    SetNumber(L, rect, "bottom", record->rectangleIntersection.bottom);
    lua_setfield(L, table, "rectangleIntersection");
    SetPoint(L, table, "contactPosition", record->contactPosition);
    SetNumber(L, table, "contactOrientation", record->contactOrientation);
    return table;
}

int PushCIR_C(lua_State* L, const CIR_C* record)
{
    return PushShapeContact(L, record, "CreateCIR_C");
}

int PushLNS_C(lua_State* L, const LNS_C* record)
{
    return PushShapeContact(L, record, "CreateLNS_C");
}

int PushDGEO_C(lua_State* L, const DGEO_C* record)
{
    if (record == nullptr)
        return -1;
    const int table = CallBuilder(L, "CreateDGEO_C");
    SetCollisionFields(L, table, *record);
    // Inner line-segment and circle records become arrays of their own tables; the current counts
    // follow as separate integer fields.
    SetRecordTables(L, table, "lineSegments", record->lineSegments, PushLNS_C);
    SetRecordTables(L, table, "circles", record->circles, PushCIR_C);
    SetInteger(L, table, "currentLineSegmentsNumber", record->currentLineSegmentsNumber);
    SetInteger(L, table, "currentCirclesNumber", record->currentCirclesNumber);
    SetInteger(L, table, "deltaBuffer", record->deltaBuffer);
    SetInteger(L, table, "buffer_LineSegments", record->buffer_LineSegments);
    SetInteger(L, table, "buffer_Circles", record->buffer_Circles);
    return table;
}

int PushTMAP_DATA_BASE(lua_State* L, const TMAP_DATA_BASE* entry)
{
    if (entry == nullptr)
        return -1;
    const int table = CallBuilder(L, "CreateTMAP_DATA_BASE");
    SetCellFields(L, table, *entry);
    return table;
}

int PushTMAP_DATA(lua_State* L, const TMAP_DATA* entry)
{
    if (entry == nullptr)
        return -1;
    const int table = CallBuilder(L, "CreateTMAP_DATA");
    SetCellFields(L, table, *entry);
    SetPoint(L, table, "position", entry->position);
    SetVector(L, table, "normal", entry->normal);
    SetNumber(L, table, "zAngle", entry->zAngle);
    return table;
}

int PushTMAP_C(lua_State* L, const TMAP_C* record)
{
    if (record == nullptr)
        return -1;
    const int table = CallBuilder(L, "CreateTMAP_C");
    SetCollisionFields(L, table, *record);
    // Each counter is converted to an unsigned 32-bit value before it becomes a Lua number.
    SetNumber(L, table, "deltaBuffer", static_cast<uint32_t>(record->deltaBuffer));
    SetNumber(L, table, "currentNewIdsNumber", static_cast<uint32_t>(record->currentNewIdsNumber));
    SetNumber(L, table, "currentStaticIdsNumber", static_cast<uint32_t>(record->currentStaticIdsNumber));
    SetNumber(L, table, "buffer_NewIds", static_cast<uint32_t>(record->buffer_NewIds));
    SetNumber(L, table, "buffer_StaticIds", static_cast<uint32_t>(record->buffer_StaticIds));
    // New entries carry position, normal and angle on top of the base cell fields; static entries
    // carry the base fields alone.
    SetRecordTables(L, table, "newEntries", record->newEntries, PushTMAP_DATA);
    SetRecordTables(L, table, "staticEntries", record->staticEntries, PushTMAP_DATA_BASE);
    return table;
}

} // namespace Collision2D
