/*
 * Reads a bracketed fraction such as "[1/2]" and draws it into a panel's slots. FractionFinder
 * locates the slash and the closing bracket, fractionParts cuts the text and settles which parts
 * hold a working root, and one of two lay functions appends the bar, the characters and their
 * fill. A span must pass wellFormed() before it is cut, since the lengths are unsigned and would
 * wrap. The laying code in turn relies on the root positions as fractionParts leaves them.
 */
#include "notation/fraction.h"

#include "notation/full_width.h"
#include "notation/glyphs.h"

#include <algorithm>
#include <utility>

namespace kazumiru {

namespace {

void appendRepeated(std::u16string &slot, std::u16string_view piece, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        slot += piece;
}

// Appends the last `count` characters of pad followed by body: the fill shrinks as the part
// grows, and a part is never longer than the bar, so the body itself is never cut.
void appendTail(std::u16string &slot, std::u16string_view pad, std::u16string_view body,
                std::size_t count)
{
    // Keeps the subtraction below from wrapping; with count 0 and an empty body nothing is
    // appended.
    if (count <= body.size()) {
        slot += body.substr(body.size() - count);
        return;
    }
    // For "1" over "12" count is 2 and padCount 1: one half blank here and one from the caller's
    // right fill bring the single character to two columns.
    const std::size_t padCount = count - body.size();
    slot += padCount < pad.size() ? pad.substr(pad.size() - padCount) : pad;
    slot += body;
}

void appendBarColumns(PanelValue &panel, std::size_t count, bool overNumerator)
{
    for (std::size_t i = 0; i < count; ++i) {
        panel.slots[mainLine] += glyphs::bar;
        panel.slots[exponentLine] += glyphs::exponentBlank;
        if (overNumerator)
            panel.slots[upperBarLine] += glyphs::bar;
    }
}

// Pairs a part's text slot with its overline slot, so the same code lays numerator and
// denominator.
struct PartSlots
{
    Slot text;
    Slot overline;
};

// Equal lengths: a part with a root shows one character fewer; when only one part has a
// root, half a column in front of it centres it over the other. Returns the units put in front.
std::size_t layEqualPart(PanelValue &panel, PartSlots slots, std::u16string_view part,
                         std::size_t rootPos, bool centre)
{
    std::u16string &text = panel.slots[slots.text];
    std::u16string &overline = panel.slots[slots.overline];
    if (rootPos >= 1) {
        if (rootPos > 1) {
            text += toFullWidth(part.substr(0, rootPos - 1));
            appendRepeated(overline, glyphs::blank, rootPos - 1);
        }
        // The sign takes the column of the "r" with a blank over it, so the bar from layEqualRest
        // starts after the sign.
        text += glyphs::rootMark;
        overline += glyphs::blank;
        if (centre) {
            // Both slots take the half blank, or the overline would slip off its characters.
            text.insert(0, glyphs::halfBlank);
            overline.insert(0, glyphs::halfBlank);
            return glyphs::halfBlank.size();
        }
    }
    return 0;
}

// Must follow layEqualPart on the same slots. For "r2:" restLength is 3 - 1 - 1 = 1, so only "2"
// is shown and barred and the closing character is dropped. Without a root the whole part goes
// under blanks.
void layEqualRest(PanelValue &panel, PartSlots slots, std::u16string_view part, std::size_t rootPos)
{
    const std::size_t restLength = part.size() - rootPos - (rootPos >= 1 ? 1 : 0);
    panel.slots[slots.text] += toFullWidth(part.substr(rootPos, restLength));
    appendRepeated(panel.slots[slots.overline], rootPos >= 1 ? glyphs::bar : glyphs::blank,
                   restLength);
}

void layUnequalPart(PanelValue &panel, PartSlots slots, std::u16string_view part,
                    std::size_t rootPos, std::size_t fieldWidth)
{
    std::u16string &text = panel.slots[slots.text];
    const std::size_t rightFill = fieldWidth - part.size();
    if (rootPos == 0) {
        appendTail(text, glyphs::plainPartPad, toFullWidth(part), fieldWidth);
        appendTail(text, glyphs::rightPad, {}, rightFill);
        return;
    }
    const std::size_t restLength = part.size() - rootPos - 1;
    std::u16string shown = toFullWidth(part.substr(0, rootPos - 1));
    shown += glyphs::rootMark;
    shown += toFullWidth(part.substr(rootPos, restLength));
    appendTail(text, glyphs::rootPartPad, shown, fieldWidth);
    appendTail(text, glyphs::rightPad, {}, rightFill);

    std::u16string &overline = panel.slots[slots.overline];
    appendRepeated(overline, glyphs::halfBlank,
                   fieldWidth - restLength + 1 + (rootPos > 1 ? 1 : 0));
    appendRepeated(overline, glyphs::bar, restLength);
}

constexpr PartSlots numeratorSlots {upperLine, upperBarLine};
constexpr PartSlots denominatorSlots {lowerLine, lowerBarLine};

} // namespace

// In "[1/2]" the slash at index 2 gives offset 3 and the "]" at index 4 gives 5. With "]" before
// the slash both offsets are still set, and wellFormed() rejects them by their order.
FractionSpan FractionFinder::find(std::size_t openIndex)
{
    FractionSpan span;
    const std::size_t slash = next(u'/', openIndex, m_slashFrom, m_slash);
    const std::size_t close = next(u']', openIndex, m_closeFrom, m_close);
    if (slash != std::u16string_view::npos)
        span.slashOffset = slash - openIndex + 1;
    if (close != std::u16string_view::npos)
        span.closeOffset = close - openIndex + 1;
    return span;
}

// A cached hit holds for any start from where its scan began up to the hit, because c does not
// occur in between; a scan that found nothing holds for all later starts. In "[[1/2]" the slash
// found at 3 from index 0 also serves index 1. Other starts scan again, so call order affects only
// the cost.
std::size_t FractionFinder::next(char16_t c, std::size_t from, std::size_t &cachedFrom,
                                 std::size_t &cached)
{
    const bool known = cachedFrom != std::u16string_view::npos && from >= cachedFrom
        && (cached == std::u16string_view::npos || cached >= from);
    if (!known) {
        cachedFrom = from;
        cached = m_text.find(c, from);
    }
    return cached;
}

std::size_t lastRootIndex(std::u16string_view part)
{
    const std::size_t index = part.rfind(u'r');
    return index == std::u16string_view::npos ? 0 : index + 1;
}

// The parts are views, so text must outlive them. For "[1/2]" the offsets 3 and 5 give 3 - 2 = 1
// and 5 - 3 - 1 = 1 characters. A part may be empty, as in "[/]".
FractionParts fractionParts(std::u16string_view text, std::size_t openIndex, FractionSpan span)
{
    FractionParts parts;
    parts.numerator = text.substr(openIndex + 1, span.slashOffset - 2);
    parts.denominator
        = text.substr(openIndex + span.slashOffset, span.closeOffset - span.slashOffset - 1);
    parts.numRootPos = lastRootIndex(parts.numerator);
    // In "2r" the root position equals the size, 2, and left in place it would make the rest
    // length wrap when laid. An earlier "r" is not tried instead: "r2r" has no working root.
    if (parts.numRootPos != 0 && parts.numRootPos == parts.numerator.size()) {
        parts.numStrayRoot = parts.numRootPos;
        parts.numRootPos = 0;
    }
    parts.denRootPos = lastRootIndex(parts.denominator);
    if (parts.denRootPos != 0 && parts.denRootPos == parts.denominator.size()) {
        parts.denStrayRoot = parts.denRootPos;
        parts.denRootPos = 0;
    }
    return parts;
}

std::size_t layFraction(PanelValue &panel, const FractionParts &parts)
{
    const std::size_t numLen = parts.numerator.size();
    const std::size_t denLen = parts.denominator.size();
    if (numLen == denLen) {
        // Two rooted parts both lose their closing character, so "[r2:/r3:]" needs 2 columns, not
        // 3. With one root the plain part still fills numLen columns.
        const bool bothRooted = parts.numRootPos >= 1 && parts.denRootPos >= 1;
        appendBarColumns(panel, bothRooted ? numLen - 1 : numLen, false);
        const std::size_t inFront = layEqualPart(panel, numeratorSlots, parts.numerator,
                                                 parts.numRootPos, parts.denRootPos == 0);
        // The result is dropped: callers are told only of shifts on the upper bar line.
        layEqualPart(panel, denominatorSlots, parts.denominator, parts.denRootPos,
                     parts.numRootPos == 0);
        layEqualRest(panel, numeratorSlots, parts.numerator, parts.numRootPos);
        layEqualRest(panel, denominatorSlots, parts.denominator, parts.denRootPos);
        return inFront;
    }
    const std::size_t fieldWidth = std::max(numLen, denLen);
    appendBarColumns(panel, fieldWidth, false);
    layUnequalPart(panel, numeratorSlots, parts.numerator, parts.numRootPos, fieldWidth);
    layUnequalPart(panel, denominatorSlots, parts.denominator, parts.denRootPos, fieldWidth);
    // Unequal parts are only appended, so nothing laid earlier moves.
    return 0;
}

// The notation pass takes the growth of the upper bar line during this call as the overline's
// length, so only the bars over the numerator may go there.
void layFractionUnderRoot(PanelValue &panel, const FractionParts &parts)
{
    const std::size_t numLen = parts.numerator.size();
    const std::size_t denLen = parts.denominator.size();
    if (numLen == denLen) {
        appendBarColumns(panel, numLen, true);
        panel.slots[upperLine] += toFullWidth(parts.numerator);
        panel.slots[lowerLine] += toFullWidth(parts.denominator);
        return;
    }
    const std::size_t fieldWidth = std::max(numLen, denLen);
    appendBarColumns(panel, fieldWidth, true);
    for (auto [slot, part] :
         {std::pair {upperLine, parts.numerator}, std::pair {lowerLine, parts.denominator}}) {
        appendTail(panel.slots[slot], glyphs::plainPartPad, toFullWidth(part), fieldWidth);
        appendTail(panel.slots[slot], glyphs::rightPad, {}, fieldWidth - part.size());
    }
}

} // namespace kazumiru
