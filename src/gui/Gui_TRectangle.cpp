/*
 * Adds one texture coordinate per corner to NRectangle. Clipping cuts those coordinates in step
 * with the rectangle. Saving writes them after the rectangle's own fields.
 */
#include "Gui_TRectangle.h"

#include "Core_File.h"

namespace GUI {

TRectangle::TRectangle(float left, float bottom, float width, float height)
    : NRectangle(left, bottom, width, height)
{
}

TRectangle::TRectangle(const NRectangle& rectangle) : NRectangle(rectangle) {}

// Indices outside 0..3 are ignored, so the four stored corners always stay in bottom-left,
// bottom-right, top-right, top-left order.
void TRectangle::SetTexCoord(int index, const Math::Vector2D& coordinate)
{
    if (index >= 0 && index < 4)
        texCoords_[index] = coordinate;
}

Math::Vector2D TRectangle::GetTexCoord(int index) const
{
    if (index < 0 || index >= 4)
        return Math::Vector2D();
    return texCoords_[index];
}

bool TRectangle::Clip(TRectangle& out, const TRectangle& in, const NRectangle& clip)
{
    NRectangle r;
    if (!NRectangle::Intersect(r, in, clip))
        return false;
    // The u span comes from the bottom edge and the v span from the left edge, so the
    // interpolation below treats the mapping as a straight stretch along each axis.
    const Math::Vector2D bl = in.texCoords_[0], br = in.texCoords_[1];
    const Math::Vector2D tr = in.texCoords_[2], tl = in.texCoords_[3];
    const float du = br.x - bl.x;
    const float dv = tl.y - bl.y;
    // A valid intersection implies in is at least 1 x 1: no division by 0.
    const float cutLeft = (r.GetLeft() - in.GetLeft()) / in.GetWidth();
    const float cutBottom = (r.GetBottom() - in.GetBottom()) / in.GetHeight();
    const float cutRight = (in.GetRight() - r.GetRight()) / in.GetWidth();
    const float cutTop = (in.GetTop() - r.GetTop()) / in.GetHeight();
    TRectangle result(r);
    result.texCoords_[0] = Math::Vector2D(bl.x + cutLeft * du, bl.y + cutBottom * dv);
    result.texCoords_[1] = Math::Vector2D(br.x - cutRight * du, br.y + cutBottom * dv);
    result.texCoords_[2] = Math::Vector2D(tr.x - cutRight * du, tr.y - cutTop * dv);
    result.texCoords_[3] = Math::Vector2D(tl.x + cutLeft * du, tl.y - cutTop * dv);
    // The result is built in a local copy, so out may be the same object as in.
    out = result;
    return true;
}

// Writes the rectangle fields first, then the four corners in index order; ReadTexturedRectangle
// reads them back in the same order.
Core::File& WriteTexturedRectangle(Core::File& file, const TRectangle& rectangle)
{
    WriteRectangle(file, rectangle);
    for (int i = 0; i < 4; ++i)
        Core::File::WriteVector2D(file, rectangle.GetTexCoord(i));
    return file;
}

Core::File& ReadTexturedRectangle(Core::File& file, TRectangle& rectangle)
{
    NRectangle base;
    ReadRectangle(file, base);
    // Starts from the default coordinates, then overwrites all four with the ones read from the
    // file.
    TRectangle result(base);
    for (int i = 0; i < 4; ++i) {
        Math::Vector2D coordinate;
        Core::File::ReadVector2D(file, coordinate);
        result.SetTexCoord(i, coordinate);
    }
    rectangle = result;
    return file;
}

} // namespace GUI
