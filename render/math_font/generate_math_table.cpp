// Reads the mathematics face's own MATH table and root-sign variants through HarfBuzz and
// writes them as a C++ table, so every front end sets mathematics by the face's numbers and
// none of them needs HarfBuzz or the font file at run time.
//
// Usage: generate_math_table FONT.otf FAMILY OUTPUT.inc

#include <hb-ot.h>
#include <hb.h>

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Pt
{
    double x;
    double y;
};

// Outlines come as curves; the canvas fills straight edges, so each curve is cut into
// segments short enough that no edge shows at the size of a worksheet's largest sign.
constexpr int curveSteps = 12;

struct Outline
{
    std::vector<std::vector<Pt>> contours;
    Pt current {0, 0};
};

void moveTo(hb_draw_funcs_t *, void *data, hb_draw_state_t *, float x, float y, void *)
{
    auto *outline = static_cast<Outline *>(data);
    outline->contours.push_back({{x, y}});
    outline->current = {x, y};
}

void lineTo(hb_draw_funcs_t *, void *data, hb_draw_state_t *, float x, float y, void *)
{
    auto *outline = static_cast<Outline *>(data);
    outline->contours.back().push_back({x, y});
    outline->current = {x, y};
}

void quadraticTo(hb_draw_funcs_t *, void *data, hb_draw_state_t *, float cx, float cy, float x,
                 float y, void *)
{
    auto *outline = static_cast<Outline *>(data);
    const Pt p0 = outline->current;
    for (int i = 1; i <= curveSteps; ++i) {
        const double t = double(i) / curveSteps;
        const double u = 1 - t;
        outline->contours.back().push_back(
            {u * u * p0.x + 2 * u * t * cx + t * t * x, u * u * p0.y + 2 * u * t * cy + t * t * y});
    }
    outline->current = {x, y};
}

void cubicTo(hb_draw_funcs_t *, void *data, hb_draw_state_t *, float c1x, float c1y, float c2x,
             float c2y, float x, float y, void *)
{
    auto *outline = static_cast<Outline *>(data);
    const Pt p0 = outline->current;
    for (int i = 1; i <= curveSteps; ++i) {
        const double t = double(i) / curveSteps;
        const double u = 1 - t;
        const double a = u * u * u;
        const double b = 3 * u * u * t;
        const double c = 3 * u * t * t;
        const double d = t * t * t;
        outline->contours.back().push_back(
            {a * p0.x + b * c1x + c * c2x + d * x, a * p0.y + b * c1y + c * c2y + d * y});
    }
    outline->current = {x, y};
}

void closePath(hb_draw_funcs_t *, void *, hb_draw_state_t *, void *) { }

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "usage: generate_math_table FONT FAMILY OUTPUT\n";
        return 2;
    }
    hb_blob_t *blob = hb_blob_create_from_file_or_fail(argv[1]);
    if (!blob) {
        std::cerr << "generate_math_table: cannot read " << argv[1] << "\n";
        return 1;
    }
    hb_face_t *face = hb_face_create(blob, 0);
    hb_font_t *font = hb_font_create(face);
    if (!hb_ot_math_has_data(face)) {
        std::cerr << "generate_math_table: " << argv[1] << " has no MATH table\n";
        return 1;
    }
    const double upem = hb_face_get_upem(face);
    std::ostringstream out;
    out << std::setprecision(6);
    out << "// Generated from " << argv[1] << " by generate_math_table; do not edit.\n";
    out << "// Lengths in ems of the mathematics face, y downwards from the baseline.\n\n";

    auto constant = [&](hb_ot_math_constant_t which) {
        return double(hb_ot_math_get_constant(font, which)) / upem;
    };
    std::string family = argv[2];
    out << "inline constexpr char16_t mathFamily[] = u\"" << family << "\";\n";
    out << "inline constexpr MathFontConstants mathConstantsOfFace {\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT) << ", // axisHeight\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS)
        << ", // fractionRuleThickness\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_DISPLAY_STYLE_SHIFT_UP)
        << ", // fractionNumeratorShiftUp\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_DISPLAY_STYLE_SHIFT_DOWN)
        << ", // fractionDenominatorShiftDown\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN)
        << ", // fractionNumeratorGapMin\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_FRACTION_DENOM_DISPLAY_STYLE_GAP_MIN)
        << ", // fractionDenominatorGapMin\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP)
        << ", // superscriptShiftUp\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MIN)
        << ", // superscriptBottomMin\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BASELINE_DROP_MAX)
        << ", // superscriptBaselineDropMax\n";
    out << "    "
        << hb_ot_math_get_constant(font, HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0
        << ", // scriptScale\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_SPACE_AFTER_SCRIPT) << ", // spaceAfterScript\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP)
        << ", // radicalVerticalGap\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP)
        << ", // radicalDisplayVerticalGap\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_RADICAL_RULE_THICKNESS)
        << ", // radicalRuleThickness\n";
    out << "    " << constant(HB_OT_MATH_CONSTANT_RADICAL_EXTRA_ASCENDER)
        << ", // radicalExtraAscender\n";
    out << "};\n\n";

    // The root sign and its taller variants, smallest first, as outlines: the larger ones
    // have no character of their own, so a canvas fills them as paths.
    hb_codepoint_t radical = 0;
    if (!hb_font_get_nominal_glyph(font, 0x221A, &radical)) {
        std::cerr << "generate_math_table: " << argv[1] << " has no root sign\n";
        return 1;
    }
    std::vector<hb_codepoint_t> glyphs;
    hb_ot_math_glyph_variant_t variants[32];
    unsigned count = 32;
    hb_ot_math_get_glyph_variants(font, radical, HB_DIRECTION_BTT, 0, &count, variants);
    for (unsigned i = 0; i < count; ++i)
        glyphs.push_back(variants[i].glyph);
    if (glyphs.empty() || glyphs.front() != radical)
        glyphs.insert(glyphs.begin(), radical);

    hb_draw_funcs_t *funcs = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(funcs, moveTo, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(funcs, lineTo, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(funcs, quadraticTo, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(funcs, cubicTo, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(funcs, closePath, nullptr, nullptr);

    std::ostringstream points;
    std::ostringstream contours;
    std::ostringstream signs;
    points << std::setprecision(6);
    signs << std::setprecision(6);
    std::size_t pointCount = 0;
    std::size_t contourCount = 0;
    for (hb_codepoint_t glyph : glyphs) {
        Outline outline;
        hb_font_get_glyph_shape(font, glyph, funcs, &outline);
        hb_glyph_extents_t extents {};
        hb_font_get_glyph_extents(font, glyph, &extents);
        const std::size_t firstContour = contourCount;
        for (const auto &contour : outline.contours) {
            contours << "    {" << pointCount << ", " << contour.size() << "},\n";
            for (const Pt &p : contour)
                points << "    {" << p.x / upem << ", " << -p.y / upem << "},\n";
            pointCount += contour.size();
            ++contourCount;
        }
        signs << "    {" << hb_font_get_glyph_h_advance(font, glyph) / upem << ", "
              << extents.x_bearing / upem << ", " << -extents.y_bearing / upem << ", "
              << (extents.x_bearing + extents.width) / upem << ", "
              << -(extents.y_bearing + extents.height) / upem << ", " << firstContour << ", "
              << contourCount - firstContour << "},\n";
    }
    hb_draw_funcs_destroy(funcs);
    out << "inline constexpr Point radicalPoints[] = {\n" << points.str() << "};\n\n";
    out << "inline constexpr MathContour radicalContours[] = {\n" << contours.str() << "};\n\n";
    out << "// advance, ink left, top, right, bottom, first contour, contours\n";
    out << "inline constexpr RadicalVariant radicalVariants[] = {\n" << signs.str() << "};\n";

    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);

    // Written only when it changed, so a build that read the same font compiles nothing again.
    const std::string text = out.str();
    {
        std::ifstream old(argv[3], std::ios::binary);
        std::ostringstream had;
        had << old.rdbuf();
        if (old && had.str() == text)
            return 0;
    }
    std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::cerr << "generate_math_table: cannot write " << argv[3] << "\n";
        std::remove(argv[3]);
        return 1;
    }
    return 0;
}
