/*
 * Implements the GUI rectangle value: its edge tests, its intersection, its file form and the
 * methods scripts call on a rectangle handle. Script methods read their arguments from stack index
 * 1 onward, and luaL_checknumber raises a script error for a non-number. Where a method needs
 * arguments and too few are given, it changes nothing and returns no values. Rectangles handed to
 * scripts go through PushRectangleCopy, so a script's changes never reach the rectangle they were
 * copied from.
 */
#include "Gui_NRectangle.h"

#include "Core_File.h"
#include "Gui_SizeTable.h"
#include "Lua_ClassBinding.h"
#include "Lua_ScriptValues.h"

#include <algorithm>
#include <lua.hpp>

namespace GUI {

NRectangle::NRectangle(float left, float bottom, float width, float height)
    : left_(left), bottom_(bottom), width_(width), height_(height)
{
}

NRectangle::NRectangle(lua_State* L)
{
    // Fewer than four arguments leave all four fields at zero, so one to three numbers are ignored
    // rather than partly applied.
    if (lua_gettop(L) >= 4) {
        left_ = static_cast<float>(luaL_checknumber(L, 1));
        bottom_ = static_cast<float>(luaL_checknumber(L, 2));
        width_ = static_cast<float>(luaL_checknumber(L, 3));
        height_ = static_cast<float>(luaL_checknumber(L, 4));
    }
}

void NRectangle::SetPosition(const Math::Vector2D& position)
{
    left_ = position.x;
    bottom_ = position.y;
}

bool NRectangle::IsInside(float x, float y) const
{
    // Edges are inclusive: (0, 0, 10, 10) contains both (0, 0) and (10, 10). With a negative width
    // no x passes, since GetRight is then less than left.
    return left_ <= x && x <= GetRight() && bottom_ <= y && y <= GetTop();
}

bool NRectangle::IsValid() const
{
    // A rectangle under one pixel in either direction counts as empty, so 0.5 x 20 is not valid.
    return width_ >= 1.0f && height_ >= 1.0f;
}

bool NRectangle::Intersect(NRectangle& out, const NRectangle& a, const NRectangle& b)
{
    // The overlap takes the larger left and bottom edges and the smaller right and top edges. For
    // (0, 0, 10, 10) and (5, 5, 10, 10) that is left 5, bottom 5, right 10 and top 10, so out is
    // (5, 5, 5, 5) and valid.
    const float left = std::max(a.left_, b.left_);
    const float bottom = std::max(a.bottom_, b.bottom_);
    const float right = std::min(a.GetRight(), b.GetRight());
    const float top = std::min(a.GetTop(), b.GetTop());
    out.left_ = left;
    out.bottom_ = bottom;
    // Disjoint rectangles give a zero or negative width or height here; out is still written, and
    // only the false result tells the caller.
    out.width_ = right - left;
    out.height_ = top - bottom;
    return out.IsValid();
}

bool NRectangle::operator!=(const NRectangle& other) const
{
    return left_ != other.left_ || bottom_ != other.bottom_ || width_ != other.width_ || height_ != other.height_;
}

int NRectangle::PushToScript(lua_State* L)
{
    return PushRectangleCopy(L, *this);
}

Core::File& WriteRectangle(Core::File& file, const NRectangle& rectangle)
{
    // The order is left, bottom, width, height, and ReadRectangle must read it back in the same
    // order.
    Core::File::WriteInt32(file, rectangle.GetLeft());
    Core::File::WriteInt32(file, rectangle.GetBottom());
    Core::File::WriteInt32(file, rectangle.GetWidth());
    return Core::File::WriteInt32(file, rectangle.GetHeight());
}

Core::File& ReadRectangle(Core::File& file, NRectangle& rectangle)
{
    float values[4] = {};
    for (float& value : values)
        Core::File::ReadInt32(file, value);
    rectangle = NRectangle(values[0], values[1], values[2], values[3]);
    return file;
}

int PushRectangleCopy(lua_State* L, const NRectangle& rectangle)
{
    return Script::ClassBinding<NRectangle>::PushCopy(L, rectangle);
}

// --- Script methods ------------------------------------------------------

const char* const NRectangle::ScriptClassName = "NRectangle";

// Method lookup table for the script class; the null pair ends it.
const Script::MethodEntry<NRectangle> NRectangle::ScriptMethods[] = {
    {"LuaZeroize", &NRectangle::ScriptLuaZeroize},
    {"SetPosition", &NRectangle::ScriptSetPosition},
    {"GetPosition", &NRectangle::ScriptGetPosition},
    {"SetSize", &NRectangle::ScriptSetSize},
    {"GetSize", &NRectangle::ScriptGetSize},
    {"SetLeft", &NRectangle::ScriptSetLeft},
    {"GetLeft", &NRectangle::ScriptGetLeft},
    {"SetBottom", &NRectangle::ScriptSetBottom},
    {"GetBottom", &NRectangle::ScriptGetBottom},
    {"SetWidth", &NRectangle::ScriptSetWidth},
    {"GetWidth", &NRectangle::ScriptGetWidth},
    {"SetHeight", &NRectangle::ScriptSetHeight},
    {"GetHeight", &NRectangle::ScriptGetHeight},
    {"GetRight", &NRectangle::ScriptGetRight},
    {"GetTop", &NRectangle::ScriptGetTop},
    {"IsInside", &NRectangle::ScriptIsInside},
    {"IsValid", &NRectangle::ScriptIsValid},
    {"Translate", &NRectangle::ScriptTranslate},
    {"Intersect", &NRectangle::ScriptIntersect},
    {nullptr, nullptr},
};

namespace {

// Sets one field from the first argument; nothing without one.
int SetField(lua_State* L, float& field)
{
    // Without an argument the field keeps its value.
    if (lua_gettop(L) >= 1)
        field = static_cast<float>(luaL_checknumber(L, 1));
    return 0;
}

// The rectangle of a handle argument: an NRectangle handle, else a script
// argument error.
const NRectangle& CheckRectangle(lua_State* L, int index)
{
    return *Script::ClassBinding<NRectangle>::CheckObject(L, index);
}

} // namespace

// Resets all four fields to zero by assigning a default-constructed rectangle.
int NRectangle::ScriptLuaZeroize(lua_State*)
{
    *this = NRectangle();
    return 0;
}

int NRectangle::ScriptSetPosition(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetPosition(Script::ToVector2D(L, 1));
    return 0;
}

int NRectangle::ScriptGetPosition(lua_State* L)
{
    return Script::PushPoint2D(L, Math::Point2D(left_, bottom_));
}

int NRectangle::ScriptSetSize(lua_State* L)
{
    if (lua_gettop(L) >= 1) {
        // The size table gives the width in x and the height in y, and both fields change
        // together.
        const Math::Vector2D size = ReadSizeTable(L, 1);
        width_ = size.x;
        height_ = size.y;
    }
    return 0;
}

int NRectangle::ScriptGetSize(lua_State* L) { return PushSizeTable(L, width_, height_); }
int NRectangle::ScriptSetLeft(lua_State* L) { return SetField(L, left_); }
int NRectangle::ScriptGetLeft(lua_State* L) { return Script::PushNumber(L, left_); }
int NRectangle::ScriptSetBottom(lua_State* L) { return SetField(L, bottom_); }
int NRectangle::ScriptGetBottom(lua_State* L) { return Script::PushNumber(L, bottom_); }
int NRectangle::ScriptSetWidth(lua_State* L) { return SetField(L, width_); }
int NRectangle::ScriptGetWidth(lua_State* L) { return Script::PushNumber(L, width_); }
int NRectangle::ScriptSetHeight(lua_State* L) { return SetField(L, height_); }
int NRectangle::ScriptGetHeight(lua_State* L) { return Script::PushNumber(L, height_); }
int NRectangle::ScriptGetRight(lua_State* L) { return Script::PushNumber(L, GetRight()); }
int NRectangle::ScriptGetTop(lua_State* L) { return Script::PushNumber(L, GetTop()); }

int NRectangle::ScriptIsInside(lua_State* L)
{
    // Fewer than two arguments return nothing, which a script sees as nil rather than false.
    if (lua_gettop(L) < 2)
        return 0;
    const float x = static_cast<float>(luaL_checknumber(L, 1));
    const float y = static_cast<float>(luaL_checknumber(L, 2));
    return Script::PushBoolean(L, IsInside(x, y));
}

int NRectangle::ScriptIsValid(lua_State* L) { return Script::PushBoolean(L, IsValid()); }

// Moves the rectangle by (dx, dy). Width and height stay the same, so right and top move by the
// same amounts.
int NRectangle::ScriptTranslate(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return 0;
    left_ += static_cast<float>(luaL_checknumber(L, 1));
    bottom_ += static_cast<float>(luaL_checknumber(L, 2));
    return 0;
}

int NRectangle::ScriptIntersect(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return 0;
    // The result of Intersect is discarded: the script gets the overlap even when it is empty, and
    // must call IsValid on it to tell.
    NRectangle out;
    Intersect(out, CheckRectangle(L, 1), CheckRectangle(L, 2));
    return PushRectangleCopy(L, out);
}

} // namespace GUI
