/*
 * Box arithmetic for the drawing: union, intersection and mapping through a transform, each
 * returning a new box and leaving its operands as they were.
 */
#include "render/shapes.h"

#include <algorithm>

namespace kazumiru::render {

Rect Rect::united(const Rect &other) const
{
    // As the platforms do: only a box of no width and no height adds nothing.
    if (other.width == 0 && other.height == 0)
        return *this;
    if (width == 0 && height == 0)
        return other;
    const double l = std::min(left(), other.left());
    const double t = std::min(top(), other.top());
    return {l, t, std::max(right(), other.right()) - l, std::max(bottom(), other.bottom()) - t};
}

Rect Rect::intersected(const Rect &other) const
{
    const double l = std::max(left(), other.left());
    const double t = std::max(top(), other.top());
    const double r = std::min(right(), other.right());
    const double b = std::min(bottom(), other.bottom());
    // Boxes that only touch along an edge share no area, so they give the default box at (0, 0).
    if (r <= l || b <= t)
        return {};
    return {l, t, r - l, b - t};
}

Rect Transform::mapRect(const Rect &r) const
{
    Rect out {m11 * r.x + dx, m22 * r.y + dy, m11 * r.width, m22 * r.height};
    // A negative scale mirrors the box: x 2, width 3 under m11 = -1 becomes x -2, width -3, then x
    // -5, width 3.
    if (out.width < 0) {
        out.width = -out.width;
        out.x -= out.width;
    }
    if (out.height < 0) {
        out.height = -out.height;
        out.y -= out.height;
    }
    return out;
}

} // namespace kazumiru::render
