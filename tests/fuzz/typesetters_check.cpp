#include "fuzz_checks.h"
#include "fuzz_input.h"

#include "notation/glyphs.h"
#include "notation/typesetter.h"

#include <string>

namespace kazumiru::fuzz {

namespace {

// What one line can put on a slot: every character makes at most one column, and a column
// costs at most two units (the half-size slot's "　　"); a fraction adds at most three
// half-width fills on a part's line and an overline at most two half columns, and the answer
// slots start one column in. So twice the length and a small constant, never more.
bool withinBound(const PanelValue &panel, std::size_t length)
{
    for (const std::u16string &slot : panel.slots) {
        if (slot.size() > 2 * length + 8)
            return false;
    }
    return true;
}

// The large root sign's left value counts columns from its start; the columns that ":", "["
// and "^" save can put it at most three columns left of the start. Where the signs are drawn,
// their blank columns, lies inside the main line's text, and each overline has a bar column
// of the main line under every one of its units.
bool rootSignPlaced(const DisplayValue &display, std::size_t length)
{
    const RootSignValue &sign = display.rootSign;
    if (!sign.visible)
        return sign.left == rootSignStartLeft && display.rootSignPlaces.empty();
    const long long left = sign.left;
    const long long perColumn = geometry::rootSignLeftPerColumn;
    const std::u16string &main = display.question.slots[mainLine];
    const std::u16string &overlines = display.question.slots[upperBarLine];
    for (const RootSignPlace &place : display.rootSignPlaces) {
        if (place.mainIndex >= main.size() || main[place.mainIndex] != glyphs::blank.front()
            || place.overlineIndex + place.overlineLength > overlines.size())
            return false;
        for (std::size_t i = 0; i < place.overlineLength; ++i) {
            if (overlines[place.overlineIndex + i] != glyphs::bar.front()
                || main[place.mainIndex + 1 + i] != glyphs::bar.front())
                return false;
        }
    }
    return !display.rootSignPlaces.empty() && left >= rootSignStartLeft - 3 * perColumn
        && left <= rootSignStartLeft + perColumn * static_cast<long long>(length);
}

// Every exponent lies inside its slot's text and over a blank column of the main line.
bool exponentsPlaced(const PanelValue &panel)
{
    const std::u16string &main = panel.slots[mainLine];
    const std::u16string &raised = panel.slots[exponentLine];
    for (const ExponentPlace &place : panel.exponents) {
        if (place.exponentLength == 0 || place.exponentIndex + place.exponentLength > raised.size()
            || place.mainIndex >= main.size() || main[place.mainIndex] != glyphs::blank.front())
            return false;
    }
    return true;
}

} // namespace

void checkTypesetters(const std::uint8_t *data, std::size_t size)
{
    DisplayValue display;
    std::size_t from = 0;
    bool question = true;
    std::size_t questionLength = 0;
    while (from < size) {
        // Any int a kind could hold, also the ones no loader writes.
        const auto kind = static_cast<LineKind>(static_cast<std::int8_t>(data[from++]));
        std::u16string text = readUnits(data, size, from, u'\n');
        const std::u16string &original = text;
        if (question) {
            typesetQuestion(display, text, kind);
            questionLength = original.size();
            KAZUMIRU_FUZZ_REQUIRE(withinBound(display.question, original.size()));
            KAZUMIRU_FUZZ_REQUIRE(rootSignPlaced(display, original.size()));
            KAZUMIRU_FUZZ_REQUIRE(exponentsPlaced(display.question));
        } else {
            typesetAnswer(display, text, kind);
            KAZUMIRU_FUZZ_REQUIRE(withinBound(display.answer, original.size()));
            KAZUMIRU_FUZZ_REQUIRE(rootSignPlaced(display, questionLength));
        }
        KAZUMIRU_FUZZ_REQUIRE(exponentsPlaced(display.answer));
        // A plain line is only trimmed: what is left is part of what was written.
        KAZUMIRU_FUZZ_REQUIRE(text.size() <= original.size());
        KAZUMIRU_FUZZ_REQUIRE(original.find(text) != std::u16string::npos);
        KAZUMIRU_FUZZ_REQUIRE(display.decimalSeen == 0 || display.decimalSeen == 1);
        KAZUMIRU_FUZZ_REQUIRE(display.rootOverFraction == 0 || display.rootOverFraction == 1);
        question = !question;
    }
}

} // namespace kazumiru::fuzz
