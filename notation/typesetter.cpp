#include "notation/typesetter.h"

#include "notation/full_width.h"
#include "notation/glyphs.h"
#include "notation/notation_pass.h"
#include "notation/stand_ins.h"

#include <algorithm>
#include <utility>

namespace kazumiru {

namespace {

constexpr std::size_t plainLineWidth = 15; // characters per kind step before a plain line splits

// The brush face goes with letters used as variables; upper-case and full-width ones do not
// count, the line is tested as the author wrote it.
SlotFace letterFace(std::u16string_view text)
{
    const bool letters = text.find_first_of(u"xyab") != std::u16string_view::npos;
    return letters ? SlotFace::Gyosho : SlotFace::Mincho;
}

// Only half-width spaces are trimmed: an ideographic space at the start marks a split that
// indents the second line, and the author put it there on purpose.
std::u16string_view trimmed(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

void setPlainUnits(PanelValue &panel, std::u16string_view line, LineKind currentKind)
{
    const std::u16string_view currentText = trimmed(line);
    // An out-of-range kind still gets a sane width rather than a negative one.
    const std::size_t limit
        = plainLineWidth * static_cast<std::size_t>(std::max(1, static_cast<int>(currentKind)));
    const std::size_t split = currentText.find(glyphs::blank);
    if (split != std::u16string_view::npos) {
        panel.slots[upperLine] = currentText.substr(0, split);
        panel.slots[lowerLine] = currentText.substr(split);
    } else if (currentText.size() < limit) {
        panel.slots[mainLine] = currentText;
    } else {
        panel.slots[upperLine] = currentText.substr(0, limit - 1);
        panel.slots[lowerLine] = std::u16string(glyphs::halfBlank);
        panel.slots[lowerLine] += currentText.substr(limit - 1);
    }
}

// A split by length counts characters, and never falls inside one.
void setPlainText(PanelValue &panel, std::u16string_view currentText, LineKind currentKind)
{
    const StandIns standIns(currentText);
    setPlainUnits(panel, standIns.text(), currentKind);
    if (standIns.empty())
        return;
    for (Slot slot : {mainLine, upperLine, lowerLine})
        standIns.restore(panel.slots[slot]);
}

} // namespace

ShownLine classifyLine(std::u16string_view line)
{
    if (std::none_of(line.begin(), line.end(), isNarrow))
        return {line, LineKind::WideText};
    if (line.front() == u'&')
        return {line.substr(1), LineKind::MarkedText};
    return {line, LineKind::Notation};
}

std::u16string_view faceName(SlotFace face)
{
    return face == SlotFace::Gyosho ? gyoshoFaceName : minchoFaceName;
}

void typesetQuestion(DisplayValue &display, std::u16string_view currentText, LineKind currentKind)
{
    for (int slot = 0; slot < slotCount; ++slot) {
        display.question.slots[slot].clear();
        display.answer.slots[slot] = glyphs::blank;
    }
    display.question.exponents.clear();
    display.answer.exponents.clear();
    // Every answer slot starts one blank column in; the half-size slot needs two cells for it.
    display.answer.slots[exponentLine] += glyphs::blank;
    display.rootSign = RootSignValue {};
    display.rootSignPlaces.clear();
    display.decimalSeen = 0;
    display.rootOverFraction = 0;
    display.question.face = letterFace(currentText);
    if (currentKind == LineKind::Notation)
        runNotationPass(questionProfile, currentText, display);
    else
        setPlainText(display.question, currentText, currentKind);
}

void typesetAnswer(DisplayValue &display, std::u16string_view currentText, LineKind currentKind)
{
    display.answer.face = letterFace(currentText);
    if (currentKind == LineKind::Notation)
        runNotationPass(answerProfile, currentText, display);
    else
        setPlainText(display.answer, currentText, currentKind);
}

DisplayValue typesetPair(ShownLine question, const std::optional<ShownLine> &answer)
{
    DisplayValue display;
    typesetQuestion(display, question.text, question.kind);
    if (answer)
        typesetAnswer(display, answer->text, answer->kind);
    return display;
}

} // namespace kazumiru
