#pragma once

#include "render/shapes.h"

#include <cstddef>
#include <span>
#include <string_view>

// The mathematics face a textbook page is set in, with the numbers its MATH table gives,
// generated from the font at build time so that every front end sets by the same numbers.
namespace kazumiru::render {

// Lengths in ems, y downwards from the baseline (a negative y is above it).
struct MathFontConstants
{
    double axisHeight = 0;
    double fractionRuleThickness = 0;
    double fractionNumeratorShiftUp = 0;
    double fractionDenominatorShiftDown = 0;
    double fractionNumeratorGapMin = 0;
    double fractionDenominatorGapMin = 0;
    double superscriptShiftUp = 0;
    double superscriptBottomMin = 0;
    double superscriptBaselineDropMax = 0;
    double scriptScale = 1; // the exponent's size to its base's
    double spaceAfterScript = 0;
    double radicalVerticalGap = 0;
    double radicalDisplayVerticalGap = 0;
    double radicalRuleThickness = 0;
    double radicalExtraAscender = 0;
};

struct MathContour
{
    std::size_t first = 0;
    std::size_t count = 0;
};

// One size of the root sign: it has no character of its own beyond the first, so it is drawn
// from its outline.
struct RadicalVariant
{
    double advance = 0;
    double left = 0; // ink box
    double top = 0;
    double right = 0;
    double bottom = 0;
    std::size_t firstContour = 0;
    std::size_t contourCount = 0;
};

struct MathFont
{
    std::u16string_view family;
    MathFontConstants constants;
    std::span<const RadicalVariant> radicals; // smallest first
    // A root sign's outline at a size (pixels to the em), its origin at `origin`; stretch
    // grows it downwards from its top, for a radicand taller than the largest size.
    Path radicalPath(std::size_t variant, double em, Point origin, double stretch = 1) const;

    std::span<const Point> points;
    std::span<const MathContour> contours;
};

const MathFont &textbookMathFont();

} // namespace kazumiru::render
