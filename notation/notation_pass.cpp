#include "notation/notation_pass.h"

#include "notation/fraction.h"
#include "notation/full_width.h"
#include "notation/glyphs.h"
#include "notation/stand_ins.h"

#include <algorithm>
#include <array>

namespace kazumiru {

namespace {

// What one column appends to each slot; an empty cell appends nothing.
using Column = std::array<std::u16string_view, slotCount>;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Shown forms typed as characters; the notation writes each of them its own way ("r2:",
// "^2", "[1/2]", "/", "*"), and typed they are plain characters that build nothing.
bool isDisplayForm(char16_t c)
{
    return c == glyphs::rootMark.front() || c == u'\u00B2' || c == u'\u00B3' || c == u'\u00BD'
        || c == glyphs::divisionSign.front() || c == glyphs::timesSign.front();
}

// Remembers which of ":", "[" and "^" occur in the line up to a position; the root sign's
// place uses them and positions only grow, so the line is scanned once.
class PrefixMarks
{
public:
    explicit PrefixMarks(std::u16string_view text) : m_text(text) { }
    void advanceTo(std::size_t count)
    {
        for (; m_scanned < count && m_scanned < m_text.size(); ++m_scanned) {
            m_colon = m_colon || m_text[m_scanned] == u':';
            m_bracket = m_bracket || m_text[m_scanned] == u'[';
            m_caret = m_caret || m_text[m_scanned] == u'^';
        }
    }
    // ":" and "^" make no column and a one-character fraction's five characters make one;
    // each is allowed for once, however often it occurs.
    int columnsSaved() const { return (m_colon ? 1 : 0) + (m_bracket ? 4 : 0) + (m_caret ? 1 : 0); }

private:
    std::u16string_view m_text;
    std::size_t m_scanned = 0;
    bool m_colon = false;
    bool m_bracket = false;
    bool m_caret = false;
};

class NotationPass
{
public:
    NotationPass(const PanelProfile &profile, std::u16string_view text, DisplayValue &display,
                 std::vector<NotationIssue> *issues, std::vector<int> *smallRoots,
                 std::vector<NotationToken> *tokens, MathBoxBuilder *boxes)
        : m_profile(profile), m_text(text), m_display(display), m_panel(display.*profile.panel),
          m_fractions(text), m_marks(text), m_issues(issues), m_smallRoots(smallRoots),
          m_tokens(tokens), m_boxes(boxes)
    {
    }

    void run();

private:
    char16_t at(std::size_t index) const { return index < m_text.size() ? m_text[index] : 0; }
    std::u16string_view overline() const { return m_overlineMode ? glyphs::bar : glyphs::blank; }
    void append(const Column &column);
    void report(std::size_t index, NotationIssueKind kind);
    void token(std::size_t index, TokenKind kind);
    void reportFractionPart(std::size_t start, std::u16string_view part, std::size_t rootPos);
    void endExponentByOperator();

    bool fraction(std::size_t &index);
    bool rootOverFraction(std::size_t index);
    void rootOverRun(std::size_t index);
    void colon(std::size_t index);
    void operatorColumn(std::u16string_view shown);
    void bracketOrPoint(char16_t c);
    void ordinary(std::size_t index, char16_t c);
    void reportOpenEnds();

    const PanelProfile &m_profile;
    std::u16string_view m_text;
    DisplayValue &m_display;
    PanelValue &m_panel;
    FractionFinder m_fractions;
    PrefixMarks m_marks;
    std::vector<NotationIssue> *m_issues;
    std::vector<int> *m_smallRoots;
    std::vector<NotationToken> *m_tokens;
    MathBoxBuilder *m_boxes;

    bool m_exponentMode = false;
    bool m_overlineMode = false;
    // Only for the issue list: where the open exponent and the open overline began.
    std::size_t m_caretIndex = 0;
    bool m_exponentFilled = false;
    std::size_t m_rootIndex = 0;
    // The ":" right after an exponent, which spaces it: the one ":" with a use besides roots.
    std::size_t m_spacingColon = std::u16string_view::npos;
    // The last raised character: a digit right after it goes on the same exponent.
    std::size_t m_lastRaised = std::u16string_view::npos;
};

void NotationPass::run()
{
    const std::size_t length = m_text.size();
    for (std::size_t index = 0; index < length; ++index) {
        const char16_t c = m_text[index];
        switch (c) {
        case u'^':
            token(index, TokenKind::Exponent);
            m_exponentMode = true;
            m_caretIndex = index;
            m_exponentFilled = false;
            break;
        case u'[':
            if (!fraction(index))
                ordinary(index, c);
            break;
        case u'r':
            token(index, TokenKind::Root);
            if (!rootOverFraction(index))
                rootOverRun(index);
            break;
        case u'/':
            endExponentByOperator();
            if (m_boxes)
                m_boxes->operatorSign(c);
            append({glyphs::divisionSign, glyphs::blank, glyphs::blank, glyphs::exponentBlank,
                    glyphs::blank, glyphs::blank});
            break;
        case u']':
            break;
        case u':':
            colon(index);
            break;
        case u'+':
        case u'-':
            if (m_boxes)
                m_boxes->operatorSign(c);
            operatorColumn(std::u16string_view(&c, 1));
            break;
        case u'*':
            if (m_boxes)
                m_boxes->operatorSign(c);
            operatorColumn(glyphs::timesSign);
            break;
        case u'(':
        case u')':
        case u'.':
            bracketOrPoint(c);
            break;
        default:
            ordinary(index, c);
            break;
        }
    }
    reportOpenEnds();
}

void NotationPass::append(const Column &column)
{
    for (int slot = 0; slot < slotCount; ++slot)
        m_panel.slots[slot] += column[slot];
}

void NotationPass::report(std::size_t index, NotationIssueKind kind)
{
    if (m_issues)
        m_issues->push_back({static_cast<int>(index) + 1, kind});
}

void NotationPass::token(std::size_t index, TokenKind kind)
{
    if (m_tokens)
        m_tokens->push_back({index, kind});
}

// Inside a part every character is shown as it stands, so the commands written there
// show as their full-width forms; rootPos is the part's working root, 0 when none.
void NotationPass::reportFractionPart(std::size_t start, std::u16string_view part,
                                      std::size_t rootPos)
{
    // The part's root: its sign, and the last character, which closes it.
    if (rootPos != 0 && !part.empty()) {
        token(start + rootPos - 1, TokenKind::Root);
        token(start + part.size() - 1, TokenKind::Root);
    }
    if (!m_issues)
        return;
    std::size_t shown = part.size();
    if (rootPos != 0 && !part.empty()) {
        // The last character closes the root and is not shown; ":" is the one meant for it.
        --shown;
        if (part.back() != u':')
            report(start + shown, NotationIssueKind::RootEndsOnLast);
    }
    for (std::size_t i = 0; i < shown; ++i) {
        if (part[i] == u'^')
            report(start + i, NotationIssueKind::CaretInFraction);
        else if (part[i] == u'[')
            report(start + i, NotationIssueKind::BracketInFraction);
        else if (part[i] == glyphs::rootMark.front())
            report(start + i, NotationIssueKind::DisplayForm);
    }
}

void NotationPass::endExponentByOperator()
{
    if (m_exponentMode && !m_exponentFilled)
        report(m_caretIndex, NotationIssueKind::CaretBeforeOperator);
    m_exponentMode = false;
}

// A "[" that does not open a well-formed fraction is left to the caller as ordinary text,
// so the author sees the stray "［" and the rest of the line reads as written.
bool NotationPass::fraction(std::size_t &index)
{
    const FractionSpan span = m_fractions.find(index);
    if (!span.wellFormed()) {
        report(index, NotationIssueKind::MalformedFraction);
        return false;
    }
    // A fraction is never raised: the exponent stays open for what follows it.
    if (m_exponentMode && !m_exponentFilled) {
        report(m_caretIndex, NotationIssueKind::CaretBeforeFraction);
        m_exponentFilled = true; // one finding for the one "^"
    }
    const FractionParts parts = fractionParts(m_text, index, span);
    const std::size_t denominatorStart = index + span.slashOffset;
    token(index, TokenKind::Fraction);
    if (m_boxes)
        m_boxes->fraction(parts.numerator, parts.numRootPos, parts.denominator, parts.denRootPos);
    if (m_profile.rootOverFraction && m_display.rootOverFraction == 1) {
        reportFractionPart(index + 1, parts.numerator, 0);
        token(denominatorStart - 1, TokenKind::Fraction);
        reportFractionPart(denominatorStart, parts.denominator, 0);
        const std::size_t overline = m_panel.slots[upperBarLine].size();
        layFractionUnderRoot(m_panel, parts);
        if (!m_display.rootSignPlaces.empty()) {
            RootSignPlace &place = m_display.rootSignPlaces.back();
            place.overlineIndex = overline;
            place.overlineLength = m_panel.slots[upperBarLine].size() - overline;
        }
        m_display.rootOverFraction = 0;
    } else {
        reportFractionPart(index + 1, parts.numerator, parts.numRootPos);
        token(denominatorStart - 1, TokenKind::Fraction);
        reportFractionPart(denominatorStart, parts.denominator, parts.denRootPos);
        if (parts.numStrayRoot != 0)
            report(index + parts.numStrayRoot, NotationIssueKind::RootAtEndOfPart);
        if (parts.denStrayRoot != 0)
            report(index + span.slashOffset - 1 + parts.denStrayRoot,
                   NotationIssueKind::RootAtEndOfPart);
        // A fraction that centres its numerator moves the large signs' overlines before it.
        const std::size_t inFront = layFraction(m_panel, parts);
        if (m_profile.rootOverFraction) {
            for (RootSignPlace &place : m_display.rootSignPlaces)
                place.overlineIndex += inFront;
        }
    }
    index += span.closeOffset - 1;
    token(index, TokenKind::Fraction);
    return true;
}

// Only a "[" that really opens a fraction takes the large sign, so it never stands over
// nothing; any other "r" is a root over a run.
bool NotationPass::rootOverFraction(std::size_t index)
{
    if (!m_profile.rootOverFraction || at(index + 1) != u'['
        || !m_fractions.find(index + 1).wellFormed())
        return false;
    m_display.rootOverFraction = 1;
    if (m_boxes)
        m_boxes->largeRoot();
    m_display.rootSignPlaces.push_back({m_panel.slots[mainLine].size(), 0, 0});
    append({glyphs::blank, glyphs::blank, glyphs::blank, glyphs::exponentBlank, glyphs::blank,
            glyphs::blank});
    m_marks.advanceTo(index + 1);
    const int column = static_cast<int>(index) - m_marks.columnsSaved();
    m_display.rootSign.visible = true;
    m_display.rootSign.left = geometry::rootSignLeft(column);
    return true;
}

void NotationPass::rootOverRun(std::size_t index)
{
    // Without the large sign a root before a fraction is a small sign with no bar over it.
    if (m_smallRoots && at(index + 1) == u'[' && m_fractions.find(index + 1).wellFormed())
        m_smallRoots->push_back(static_cast<int>(index) + 1);
    if (!m_overlineMode)
        m_rootIndex = index;
    m_overlineMode = true;
    if (m_boxes)
        m_boxes->openRoot();
    append({glyphs::rootMark, glyphs::blank, glyphs::blank, glyphs::exponentBlank, glyphs::blank,
            glyphs::blank});
}

void NotationPass::colon(std::size_t index)
{
    if (m_overlineMode)
        token(index, TokenKind::Root);
    if (!m_overlineMode && index != m_spacingColon)
        report(index, NotationIssueKind::StrayColon);
    if (m_overlineMode && m_boxes)
        m_boxes->closeRoot();
    m_overlineMode = false;
    if (m_profile.colonClosesDecimal && m_display.decimalSeen == 1) {
        m_display.decimalSeen = 0;
        append({glyphs::halfBlank,
                {},
                glyphs::halfBlank,
                glyphs::exponentHalfBlank,
                glyphs::halfBlank,
                glyphs::halfBlank});
    }
}

void NotationPass::operatorColumn(std::u16string_view shown)
{
    endExponentByOperator();
    const std::u16string wide = toFullWidth(shown);
    append({wide, overline(), glyphs::blank, glyphs::exponentBlank, glyphs::blank, glyphs::blank});
}

void NotationPass::bracketOrPoint(char16_t c)
{
    if (c == u'.')
        m_display.decimalSeen = 1;
    if (m_boxes)
        m_boxes->character(c);
    if (!m_profile.halfWidthBrackets) {
        const char16_t wide = toFullWidth(c);
        append({std::u16string_view(&wide, 1), overline(), glyphs::blank, glyphs::exponentBlank,
                glyphs::blank, glyphs::blank});
        return;
    }
    // Half-width on the answer panel: the two brackets under an overline share one bar.
    std::u16string_view upper = m_overlineMode ? glyphs::bar : glyphs::halfBlank;
    if (c == u')' && m_overlineMode)
        upper = {};
    append({std::u16string_view(&c, 1), upper, glyphs::halfBlank, glyphs::exponentHalfBlank,
            glyphs::halfBlank, glyphs::halfBlank});
}

void NotationPass::ordinary(std::size_t index, char16_t c)
{
    if (isDisplayForm(c))
        report(index, NotationIssueKind::DisplayForm);
    if (c == u'&')
        token(index, TokenKind::Mark);
    const char16_t wide = toFullWidth(c);
    const std::u16string_view shown(&wide, 1);
    if (!m_exponentMode) {
        if (m_boxes)
            m_boxes->character(c);
        append({shown, overline(), glyphs::blank, glyphs::exponentBlank, glyphs::blank,
                glyphs::blank});
        return;
    }
    m_exponentFilled = true;
    if (c != u'&')
        token(index, TokenKind::Exponent);
    std::u16string &raised = m_panel.slots[exponentLine];
    const bool goesOn = m_lastRaised != std::u16string_view::npos && m_lastRaised + 1 == index;
    if (m_boxes)
        m_boxes->raised(c, goesOn);
    if (!goesOn)
        m_panel.exponents.push_back({raised.size(), 0, m_panel.slots[mainLine].size()});
    m_lastRaised = index;
    append({glyphs::blank, overline(), glyphs::blank, {}, glyphs::blank, glyphs::blank});
    const std::size_t start = raised.size();
    raised += shown;
    raised += glyphs::halfBlank;
    m_panel.exponents.back().exponentLength += raised.size() - start;
    // The exponent goes on only through digits; past the end there is no digit.
    const bool more = index + 1 < m_text.size() && isDigit(m_text[index + 1]);
    if (more)
        return;
    m_exponentMode = false;
    if (at(index + 1) != u':')
        return;
    m_spacingColon = index + 1;
    const std::u16string_view upper = m_profile.exponentGapOnUpper ? glyphs::halfBlank : u"";
    append({glyphs::halfBlank, upper, glyphs::halfBlank, glyphs::exponentHalfBlank,
            glyphs::halfBlank, glyphs::halfBlank});
}

void NotationPass::reportOpenEnds()
{
    if (m_exponentMode && !m_exponentFilled)
        report(m_caretIndex, NotationIssueKind::TrailingCaret);
    if (!m_overlineMode)
        return;
    const std::size_t last = m_text.size() - 1;
    if (m_text[last] == u'r')
        report(last, NotationIssueKind::TrailingRoot);
    else
        report(m_rootIndex, NotationIssueKind::UnclosedRoot);
}

} // namespace

void runNotationPass(const PanelProfile &profile, std::u16string_view text, DisplayValue &display,
                     std::vector<NotationIssue> *issues, std::vector<int> *smallRoots,
                     std::vector<NotationToken> *tokens, MathBoxBuilder *boxes)
{
    const StandIns standIns(text);
    if (standIns.empty()) {
        NotationPass(profile, text, display, issues, smallRoots, tokens, boxes).run();
        return;
    }
    PanelValue &panel = display.*profile.panel;
    std::array<std::size_t, slotCount> before {};
    for (int slot = 0; slot < slotCount; ++slot)
        before[slot] = panel.slots[slot].size();
    const std::size_t signsBefore = display.rootSignPlaces.size();
    const std::size_t exponentsBefore = panel.exponents.size();
    std::vector<NotationIssue> found;
    std::vector<int> roots;
    const std::size_t tokensBefore = tokens ? tokens->size() : 0;
    NotationPass(profile, standIns.text(), display, issues ? &found : nullptr,
                 smallRoots ? &roots : nullptr, tokens, boxes)
        .run();
    if (tokens) {
        for (std::size_t i = tokensBefore; i < tokens->size(); ++i)
            (*tokens)[i].index = standIns.originalIndex((*tokens)[i].index);
    }
    if (smallRoots) {
        for (int position : roots)
            smallRoots->push_back(int(standIns.originalIndex(std::size_t(position) - 1)) + 1);
    }
    // The recorded columns count the slots' units, which the characters put back for their
    // stand-ins make more.
    auto restored = [&](int slot, std::size_t index) {
        const std::size_t from = std::min(before[slot], index);
        return from
            + standIns.restoredSize(
                std::u16string_view(panel.slots[slot]).substr(from, index - from));
    };
    if (profile.rootOverFraction) {
        for (std::size_t i = signsBefore; i < display.rootSignPlaces.size(); ++i) {
            RootSignPlace &place = display.rootSignPlaces[i];
            const std::size_t end
                = restored(upperBarLine, place.overlineIndex + place.overlineLength);
            place.overlineIndex = restored(upperBarLine, place.overlineIndex);
            place.overlineLength = end - place.overlineIndex;
            place.mainIndex = restored(mainLine, place.mainIndex);
        }
    }
    for (std::size_t i = exponentsBefore; i < panel.exponents.size(); ++i) {
        ExponentPlace &place = panel.exponents[i];
        const std::size_t end = restored(exponentLine, place.exponentIndex + place.exponentLength);
        place.exponentIndex = restored(exponentLine, place.exponentIndex);
        place.exponentLength = end - place.exponentIndex;
        place.mainIndex = restored(mainLine, place.mainIndex);
    }
    for (int slot = 0; slot < slotCount; ++slot)
        standIns.restore(panel.slots[slot], before[slot]);
    if (!issues)
        return;
    for (NotationIssue issue : found) {
        issue.position = int(standIns.originalIndex(std::size_t(issue.position) - 1)) + 1;
        issues->push_back(issue);
    }
}

} // namespace kazumiru
