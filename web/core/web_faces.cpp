/*
 * Turns a design face's name into CSS font text by way of one constant table. cssFont puts the
 * style and size in front of the list that cssFamilies builds, and cssFamilies looks the name up
 * by exact match, so a face without a row still gets a usable list. Nothing here keeps state
 * between calls.
 */
#include "web/core/web_faces.h"

#include "render/design_faces.h"
#include "render/textbook_layout.h"

#include <array>
#include <cmath>

namespace kazumiru::web {

namespace {

struct FaceFamilies
{
    std::u16string_view designName;
    std::array<std::u16string_view, 3> installed; // empty entries end the list
    std::u16string_view generic;
};

// The desktop's substitutes (platform/qt/fonts.cpp), in its order. The textbook's faces go by
// their own names, under which the site's web fonts for them are declared (textbook.css).
constexpr std::array<FaceFamilies, 8> families = {{
    {faces::mincho, {u"Ume Mincho", u"IPAMincho", u""}, u"serif"},
    {faces::gyosho, {u"KouzanBrushFontGyousyo", u"SetoFont", u"IPAMincho"}, u"serif"},
    {faces::pGothic, {u"Ume P Gothic", u"IPAPGothic", u""}, u"sans-serif"},
    {faces::pMincho, {u"IPAPMincho", u"Ume P Mincho", u""}, u"serif"},
    {u"TeX Gyre Termes Math", {}, u"serif"},
    {render::textbookItalicFamily, {}, u"serif"},
    {render::textbookJapaneseFamily, {}, u"serif"},
    {render::textbookPrimaryFamily, {}, u"serif"},
}};

// A backslash goes before each quote or backslash, so a name holding one cannot end the CSS string
// early: a"b becomes "a\"b".
void appendQuoted(std::u16string &out, std::u16string_view name)
{
    out += u'"';
    for (const char16_t c : name) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
}

} // namespace

std::u16string cssFamilies(std::u16string_view designName)
{
    std::u16string out;
    appendQuoted(out, designName);
    for (const FaceFamilies &face : families) {
        if (face.designName != designName)
            continue;
        // A row with no substitutes stops at its first entry, giving "TeX Gyre Termes Math",
        // serif; a row with three runs to the array's end.
        for (const std::u16string_view name : face.installed) {
            if (name.empty())
                break;
            out += u", ";
            appendQuoted(out, name);
        }
        out += u", ";
        // Left unquoted, since CSS would read a quoted "serif" as the name of a font.
        out += face.generic;
        return out;
    }
    return out + u", sans-serif";
}

std::u16string cssFont(std::u16string_view designName, double pixels, bool italic)
{
    std::u16string out = italic ? u"italic " : u"";
    // Halves round away from zero: 63.5 gives 64, and 0.4 gives 0. The digits are plain ASCII, so
    // they can be widened one by one below.
    const std::string size = std::to_string(std::lround(pixels));
    out.append(size.begin(), size.end());
    out += u"px ";
    return out + cssFamilies(designName);
}

} // namespace kazumiru::web
