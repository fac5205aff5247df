#pragma once
#include "Core_Base.h"
#include "Math_Vector2D.h"
#include "Script_MethodEntry.h"

struct lua_State;

namespace Core {
class File;
}

namespace GUI {

/// An axis-aligned rectangle in GUI space (window pixels, origin at the
/// bottom-left, y up): left, bottom, width, height. A value type; width and
/// height may be zero or negative. Valid means at least 1 x 1.
class NRectangle : public Core::Base {
public:
    NRectangle() = default;
    /// From the four fields.
    NRectangle(float left, float bottom, float width, float height);
    /// Builds a rectangle from script arguments: none gives zeros, four
    /// numbers give the fields.
    explicit NRectangle(lua_State* L);

    float GetLeft() const { return left_; }
    float GetBottom() const { return bottom_; }
    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    /// left + width.
    float GetRight() const { return left_ + width_; }
    /// bottom + height.
    float GetTop() const { return bottom_ + height_; }
    void SetLeft(float value) { left_ = value; }
    void SetBottom(float value) { bottom_ = value; }
    void SetWidth(float value) { width_ = value; }
    void SetHeight(float value) { height_ = value; }
    /// left = x, bottom = y.
    void SetPosition(const Math::Vector2D& position);
    /// (left, bottom).
    Math::Vector2D GetPosition() const { return Math::Vector2D(left_, bottom_); }
    /// Whether (x, y) lies inside, all four edges included.
    bool IsInside(float x, float y) const;
    /// Width and height both at least 1.
    bool IsValid() const;
    /// Writes the intersection of a and b into out (always) and returns
    /// whether it is valid.
    static bool Intersect(NRectangle& out, const NRectangle& a, const NRectangle& b);
    /// True when any of the four fields differs.
    bool operator!=(const NRectangle& other) const;
    bool operator==(const NRectangle& other) const { return !(*this != other); }

    /// Pushes a handle to a copy of this rectangle (the handle owns the
    /// copy, so it never outlives what it refers to); returns 1.
    int PushToScript(lua_State* L) override;

    /// The script class "NRectangle".
    static const char* const ScriptClassName;
    static const Script::MethodEntry<NRectangle> ScriptMethods[];

    int ScriptLuaZeroize(lua_State* L);
    int ScriptSetPosition(lua_State* L);
    int ScriptGetPosition(lua_State* L);
    int ScriptSetSize(lua_State* L);
    int ScriptGetSize(lua_State* L);
    int ScriptSetLeft(lua_State* L);
    int ScriptGetLeft(lua_State* L);
    int ScriptSetBottom(lua_State* L);
    int ScriptGetBottom(lua_State* L);
    int ScriptSetWidth(lua_State* L);
    int ScriptGetWidth(lua_State* L);
    int ScriptSetHeight(lua_State* L);
    int ScriptGetHeight(lua_State* L);
    int ScriptGetRight(lua_State* L);
    int ScriptGetTop(lua_State* L);
    int ScriptIsInside(lua_State* L);
    int ScriptIsValid(lua_State* L);
    int ScriptTranslate(lua_State* L);
    int ScriptIntersect(lua_State* L);

private:
    float left_ = 0.0f;
    float bottom_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
};

/// The 16-byte form: left, bottom, width, height. Returns the file.
Core::File& WriteRectangle(Core::File& file, const NRectangle& rectangle);
/// Reads the 16-byte form. Returns the file.
Core::File& ReadRectangle(Core::File& file, NRectangle& rectangle);
/// Pushes a handle to a new rectangle with the same fields; returns 1.
int PushRectangleCopy(lua_State* L, const NRectangle& rectangle);

} // namespace GUI
