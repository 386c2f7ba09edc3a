#pragma once

#include <cstdint>
#include <vector>

// The drawing's own plain values: points, boxes, colours, transforms and outlines in panel
// pixels, so that the marks and the canvas they draw on need no window system.
namespace kazumiru::render {

struct Point
{
    double x = 0;
    double y = 0;
};

// A box from its top-left corner; right and bottom lie at x + width and y + height.
struct Rect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    double centerX() const { return x + width / 2; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    void setRight(double r) { width = r - x; }

    // The smallest box holding both; an empty box adds nothing.
    Rect united(const Rect &other) const;
    Rect intersected(const Rect &other) const;
};

struct Color
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    bool valid = true; // invalid: draw nothing of this colour

    static Color none() { return {0, 0, 0, 0, false}; }
    friend bool operator==(const Color &, const Color &) = default;
};

inline constexpr Color black {0, 0, 0};
inline constexpr Color answerBlue {0, 0, 255}; // the answer as a run shows it
inline constexpr Color panelYellow {255, 255, 128}; // the panel's own colour

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct Transform
{
    double m11 = 1;
    double m12 = 0;
    double m21 = 0;
    double m22 = 1;
    double dx = 0;
    double dy = 0;

    bool isIdentity() const
    {
        return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0;
    }
    // Scales by (sx, sy) keeping the point (x, y) where it is.
    static Transform scaleAbout(double x, double y, double sx, double sy)
    {
        return {sx, 0, 0, sy, x + -x * sx, y + -y * sy};
    }
    Point map(Point p) const { return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy}; }
    // The box of a box mapped by a transform without rotation or shear.
    Rect mapRect(const Rect &r) const;
};

// A filled outline: closed contours of straight edges, filled by the non-zero rule.
struct Path
{
    std::vector<std::vector<Point>> contours;

    bool isEmpty() const { return contours.empty(); }
};

} // namespace kazumiru::render
