/*
 * Sets a tree of mathematics boxes as textbook type and paints the result. layTextbook gives the
 * boxes to a Setter, whose list spaces a row while box picks the builder for each entry; scripts,
 * fractions and roots call list again for their parts. Each builder returns a Fragment measured
 * from its own baseline origin, and the parent moves it into place. block then stacks the finished
 * lines from the top of the block, and paintTextbook adds the page position. A lone TextLine box
 * goes through paragraph instead, the one path that wraps.
 */
#include "render/textbook_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kazumiru::render {

namespace {

// 12 points become 16 pixels.
constexpr double pixelsPerPoint = 96.0 / 72.0;
constexpr double mu = 1.0 / 18; // the unit of mathematical spacing, in ems
// The spaces are in ems, and list multiplies them by the em of its level: at 18 pixels to the em,
// thin, medium and thick come to 3, 4 and 5 pixels.
constexpr double thinSpace = 3 * mu;
constexpr double mediumSpace = 4 * mu; // around a binary operator
constexpr double thickSpace = 5 * mu; // around a relation
constexpr double japaneseSpace = 0.25; // between Japanese and mathematics, in the Japanese em
constexpr double authorSpace = 0.3; // a blank the author typed
constexpr double scriptGap = 0.04; // between a base's ink and its exponent's
constexpr double fractionSide = 0.1; // space beside a fraction, as a textbook leaves it
constexpr double barOverhang = 0.08; // a bar reaches this far past its longer part
constexpr double radicandKern = 0.06; // between the sign and what it covers
// Japanese beside the mathematics face's Latin: a kanji's face is some 1.15 times the height
// of a digit at the same size, so the Japanese is set a little smaller, as Japanese
// mathematics typesetting does, to look the same size.
constexpr double japaneseScale = 0.92;

// How an atom spaces against its neighbours.
enum class Atom { Ord, Bin, Rel, Open, Close, Punct, Japanese, Space };

// Sorts a box into its spacing class. Numbers, variables, fractions and roots fall to the default
// and count as ordinary.
Atom atomOf(const MathBox &box)
{
    switch (box.kind) {
    case MathKind::Operator:
        return Atom::Bin;
    case MathKind::Relation:
        return Atom::Rel;
    case MathKind::Open:
        return Atom::Open;
    case MathKind::Close:
        return Atom::Close;
    case MathKind::Punctuation:
        return Atom::Punct;
    case MathKind::Text:
    case MathKind::TextLine:
        return Atom::Japanese;
    case MathKind::Space:
        return Atom::Space;
    case MathKind::Script:
        // An exponent does not change how its base spaces: the class comes from the first box of
        // the base, and an empty base counts as ordinary.
        return box.first.empty() ? Atom::Ord : atomOf(box.first.front());
    default:
        return Atom::Ord;
    }
}

// Space between two atoms in ems, as a mathematics typesetter sets a display: medium
// around operators, thick around relations, thin after punctuation, tight elsewhere.
double spaceBetween(Atom left, Atom right)
{
    // Tested first, because a typed blank brings its own width and must get nothing added on
    // either side, not even next to a relation.
    if (left == Atom::Space || right == Atom::Space)
        return 0;
    if ((left == Atom::Japanese) != (right == Atom::Japanese))
        return -1; // a quarter of the Japanese em, set by the caller
    if (left == Atom::Japanese)
        return 0;
    // Two relations in a row stay tight against each other; a relation beside anything else that
    // gets this far has a thick space.
    if (left == Atom::Rel || right == Atom::Rel)
        return left == right ? 0 : thickSpace;
    if (left == Atom::Bin || right == Atom::Bin)
        return mediumSpace;
    // Looks at the left atom only, so a comma has space after it and none before.
    if (left == Atom::Punct)
        return thinSpace;
    return 0;
}

// A piece of set type with y growing downwards, so ink above the baseline has negative y. Ascent
// and descent start at 0 and only grow in add and place. Neither of these touches width: the
// builder that makes the fragment must set it.
struct Fragment
{
    std::vector<TextbookItem> items; // from the fragment's origin on its baseline
    double width = 0;
    double ascent = 0; // ink above the baseline
    double descent = 0; // ink below it
    // Stays unset while nothing is drawn, as for a typed blank, so that callers can tell no ink
    // from a box at the origin.
    std::optional<Rect> ink;

    void add(TextbookItem item)
    {
        // The first item's box is taken as it is; uniting it with a default box could wrongly pull
        // the origin into the ink.
        ink = ink ? ink->united(item.ink) : item.ink;
        ascent = std::max(ascent, -item.ink.top());
        descent = std::max(descent, item.ink.bottom());
        items.push_back(std::move(item));
    }
    // Moves every coordinate of the other fragment by the same offset, whichever kind of item it
    // belongs to, and passes the items through add so that this fragment's ink, ascent and descent
    // take them in.
    void place(Fragment other, double dx, double dy)
    {
        for (TextbookItem &item : other.items) {
            item.baseline = {item.baseline.x + dx, item.baseline.y + dy};
            item.rule.x += dx;
            item.rule.y += dy;
            item.ink.x += dx;
            item.ink.y += dy;
            for (auto &contour : item.path.contours) {
                for (Point &p : contour)
                    p = {p.x + dx, p.y + dy};
            }
            add(std::move(item));
        }
    }
};

// Holds references to the metrics and the style, so both must outlive it. Level 0 is the full size
// and each exponent adds one level.
class Setter
{
public:
    Setter(const FontMetrics &metrics, const TextbookStyle &style)
        : m_metrics(metrics), m_style(style), m_math(textbookMathFont()), m_c(m_math.constants)
    {
    }

    Fragment list(const std::vector<MathBox> &boxes, int level);
    std::vector<Fragment> paragraph(std::u16string_view text, double maxWidth);
    double em(int level) const { return points(level) * pixelsPerPoint; }

private:
    double points(int level) const
    {
        // Every level above 0 has the same script size, so an exponent on an exponent is no
        // smaller than the first one.
        return level == 0 ? m_style.points : m_style.points * m_c.scriptScale;
    }
    Face mathFace(int level) const { return {std::u16string(m_math.family), points(level), false}; }
    Face italicFace(int level) const
    {
        return {std::u16string(textbookItalicFamily), points(level), true};
    }
    Face japaneseFace(int level) const
    {
        return {m_style.japaneseFamily, points(level) * japaneseScale, false};
    }

    Fragment box(const MathBox &box, int level);
    Fragment text(std::u16string_view text, const Face &face, MathKind kind, int level);
    Fragment script(const MathBox &box, int level);
    Fragment fraction(const MathBox &box, int level);
    Fragment root(const MathBox &box, int level);

    const FontMetrics &m_metrics;
    const TextbookStyle &m_style;
    // Members are initialised in the order they are declared, and m_c is bound to a part of
    // m_math, so m_math must stay above it.
    const MathFont &m_math;
    const MathFontConstants &m_c;
};

Fragment Setter::text(std::u16string_view shown, const Face &face, MathKind kind, int level)
{
    Fragment fragment;
    TextbookItem item;
    item.kind = TextbookItem::Kind::Text;
    item.text = shown;
    item.face = face;
    item.ink = m_metrics.inkBox(face, shown);
    item.box = kind;
    item.scriptLevel = level;
    // Width is the advance, not the ink: a slanted letter's ink may reach past it, which script
    // allows for.
    fragment.width = m_metrics.advance(face, shown);
    fragment.add(std::move(item));
    return fragment;
}

Fragment Setter::box(const MathBox &box, int level)
{
    switch (box.kind) {
    case MathKind::Variable:
        return text(box.text, italicFace(level), box.kind, level);
    case MathKind::Text:
    case MathKind::TextLine:
        return text(box.text, japaneseFace(level), box.kind, level);
    // A typed blank has width but no item, so the fragment has no ink and paints nothing.
    case MathKind::Space: {
        Fragment space;
        space.width = authorSpace * em(level);
        return space;
    }
    case MathKind::Script:
        return script(box, level);
    case MathKind::Fraction:
        return fraction(box, level);
    case MathKind::Root:
        return root(box, level);
    default:
        return text(box.text, mathFace(level), box.kind, level);
    }
}

// Sets a row from left to right, with line.width as the pen position: space is added first, then
// the part is placed at the pen, then the pen moves on by the part's advance.
Fragment Setter::list(const std::vector<MathBox> &boxes, int level)
{
    Fragment line;
    std::optional<Atom> previous;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Atom atom = atomOf(boxes[i]);
        // An operator with nothing to stand between is a sign: "−3", "(−x)", "= −2".
        if (atom == Atom::Bin) {
            const bool leftOperand = previous
                && (*previous == Atom::Ord || *previous == Atom::Close
                    || *previous == Atom::Japanese);
            // Another operator on the right still counts as an operand: in "a × −3" the "×" stays
            // binary, while the "−" has an operator on its left and becomes a sign.
            const bool rightOperand = i + 1 < boxes.size() && atomOf(boxes[i + 1]) != Atom::Rel
                && atomOf(boxes[i + 1]) != Atom::Close && atomOf(boxes[i + 1]) != Atom::Punct
                && atomOf(boxes[i + 1]) != Atom::Space;
            if (!leftOperand || !rightOperand)
                atom = Atom::Ord;
        }
        if (previous) {
            const double space = spaceBetween(*previous, atom);
            line.width += space < 0 ? japaneseSpace * em(level) : space * em(level);
        }
        Fragment part = box(boxes[i], level);
        // Read before the move below hands the part's contents over.
        const double width = part.width;
        line.place(std::move(part), line.width, 0);
        line.width += width;
        // Keeps the class after the sign test. In "−3" the "−" is stored as ordinary, so the 3
        // follows it with no space; as a binary operator it would be set off by a medium one.
        previous = atom;
    }
    return line;
}

Fragment Setter::script(const MathBox &box, int level)
{
    Fragment base = list(box.first, level);
    Fragment raised = list(box.second, level + 1);
    const double size = em(level);
    double shift = m_c.superscriptShiftUp * size;
    // A built base (a fraction, a root) carries its exponent at its own top.
    const bool built = !box.first.empty() && box.first.front().kind != MathKind::Number
        && box.first.front().kind != MathKind::Variable && box.first.front().kind != MathKind::Text
        && box.first.front().kind != MathKind::Close && box.first.front().kind != MathKind::Open;
    // Keeps the exponent's baseline from falling more than the allowed drop below the base's top:
    // with size 20, ascent 30 and a drop of 0.4, the shift is at least 30 - 8 = 22.
    if (built)
        shift = std::max(shift, base.ascent - m_c.superscriptBaselineDropMax * size);
    // An exponent that reaches far below its own baseline is raised further, so that its lowest
    // ink stays at least superscriptBottomMin above the line.
    shift = std::max(shift, m_c.superscriptBottomMin * size + raised.descent);
    // Set against the base's ink, so an italic letter's overhang neither collides with the
    // exponent nor leaves it a cell away.
    double x = base.width;
    // Solves for the origin that leaves scriptGap between the two inks: base ink ending at 12,
    // exponent ink starting at 1 and size 20 give x = 12 + 0.8 - 1 = 11.8. If either side has no
    // ink, the base's advance is used.
    if (base.ink && raised.ink)
        x = base.ink->right() + scriptGap * size - raised.ink->left();
    Fragment fragment;
    const double baseWidth = base.width;
    fragment.place(std::move(base), 0, 0);
    const double raisedWidth = raised.width;
    fragment.place(std::move(raised), x, -shift);
    // An exponent tucked in over its base must not make the whole narrower than the base itself.
    fragment.width = std::max(baseWidth, x + raisedWidth) + m_c.spaceAfterScript * size;
    return fragment;
}

Fragment Setter::fraction(const MathBox &box, int level)
{
    // Display style: both parts at full size.
    Fragment numerator = list(box.first, level);
    Fragment denominator = list(box.second, level);
    const double size = em(level);
    const double rule = m_c.fractionRuleThickness * size;
    const double axis = m_c.axisHeight * size;
    // At size 20, parts 20 and 30 wide give a bar of 30 + 3.2 = 33.2. With a side space of 2 the
    // numerator starts at 8.6, the denominator at 3.6, and the fraction is 37.2 wide.
    const double barWidth = std::max(numerator.width, denominator.width) + 2 * barOverhang * size;
    const double side = fractionSide * size;
    // The larger of the font's usual shift and the shift that keeps the minimum gap between the
    // bar's top and the numerator's lowest ink, so a deep numerator moves up instead of touching
    // the bar.
    const double up
        = std::max(m_c.fractionNumeratorShiftUp * size,
                   axis + rule / 2 + m_c.fractionNumeratorGapMin * size + numerator.descent);
    // The same rule below the bar. The axis is subtracted because the bar lies that far above the
    // baseline, which already gives the denominator some room.
    const double down
        = std::max(m_c.fractionDenominatorShiftDown * size,
                   m_c.fractionDenominatorGapMin * size + rule / 2 - axis + denominator.ascent);
    Fragment fragment;
    const double numeratorX = side + (barWidth - numerator.width) / 2;
    const double denominatorX = side + (barWidth - denominator.width) / 2;
    fragment.place(std::move(numerator), numeratorX, -up);
    fragment.place(std::move(denominator), denominatorX, down);
    TextbookItem bar;
    bar.kind = TextbookItem::Kind::Rule;
    // Centred on the axis, half its thickness above and half below; the shifts above count on this
    // position.
    bar.rule = {side, -axis - rule / 2, barWidth, rule};
    bar.ink = bar.rule;
    bar.box = MathKind::Fraction;
    bar.scriptLevel = level;
    fragment.add(std::move(bar));
    fragment.width = barWidth + 2 * side;
    return fragment;
}

Fragment Setter::root(const MathBox &box, int level)
{
    Fragment radicand = list(box.first, level);
    const double size = em(level);
    const double rule = m_c.radicalRuleThickness * size;
    double gap = (box.large ? m_c.radicalDisplayVerticalGap : m_c.radicalVerticalGap) * size;
    // An empty root still covers the height of a letter.
    const double ascent = radicand.ink ? radicand.ascent : 0.45 * size;
    // Full height the sign must span, from the radicand's lowest ink up to the top of the
    // overline.
    const double needed = ascent + radicand.descent + gap + rule;
    // The smallest size of the sign that reaches; past the largest, the largest grown.
    std::size_t variant = 0;
    // Stops at the last variant even when that is too short, so the index stays within a list that
    // must hold at least one sign.
    while (variant + 1 < m_math.radicals.size()
           && (m_math.radicals[variant].bottom - m_math.radicals[variant].top) * size < needed)
        ++variant;
    const RadicalVariant &sign = m_math.radicals[variant];
    const double signHeight = (sign.bottom - sign.top) * size;
    // Only a sign that is still too short grows: 48 high where 60 is needed gives 1.25.
    const double stretch = signHeight < needed ? needed / signHeight : 1;
    // A sign taller than needed shares the surplus: needing 40 and getting 46, it puts 3 more
    // above the radicand and reaches 3 below it.
    gap += std::max(0.0, signHeight * stretch - needed) / 2;
    const double signTop = -ascent - gap - rule;
    Fragment fragment;
    TextbookItem mark;
    mark.kind = TextbookItem::Kind::Path;
    mark.path = m_math.radicalPath(variant, size, {0, signTop - sign.top * size}, stretch);
    mark.ink = {sign.left * size, signTop, (sign.right - sign.left) * size, signHeight * stretch};
    mark.box = MathKind::Root;
    mark.scriptLevel = level;
    fragment.add(std::move(mark));
    const double radicandX = sign.advance * size + radicandKern * size;
    const double radicandWidth = radicand.width;
    fragment.place(std::move(radicand), radicandX, 0);
    TextbookItem overline;
    overline.kind = TextbookItem::Kind::Rule;
    // Starts where the sign's advance ends and covers the kern as well as the radicand, so no
    // break shows between sign and bar. Its top is signTop, the same as the sign's.
    overline.rule
        = {sign.advance * size, signTop, radicandX + radicandWidth - sign.advance * size, rule};
    overline.ink = overline.rule;
    overline.box = MathKind::Root;
    overline.scriptLevel = level;
    fragment.add(std::move(overline));
    fragment.ascent = std::max(fragment.ascent, -signTop + m_c.radicalExtraAscender * size);
    fragment.width = radicandX + radicandWidth;
    return fragment;
}

// A plain line: the author's "　" breaks it (the break keeps it, as an indent, as the panel
// does), and each part wraps at the width, a character at a time as Japanese wraps.
std::vector<Fragment> Setter::paragraph(std::u16string_view shown, double maxWidth)
{
    std::vector<std::u16string_view> parts;
    const std::size_t split = shown.find(u'\u3000');
    // Only the first such space breaks the line. One at the very start is just an indent, and
    // splitting there would give an empty first part.
    if (split != std::u16string_view::npos && split > 0) {
        parts.push_back(shown.substr(0, split));
        parts.push_back(shown.substr(split));
    } else {
        parts.push_back(shown);
    }
    const Face face = japaneseFace(0);
    // No line starts with a closing mark.
    auto closing = [](char16_t c) {
        return std::u16string_view(u"、。，．）」』】〕！？ー").find(c)
            != std::u16string_view::npos;
    };
    auto isHighSurrogate = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    std::vector<Fragment> lines;
    for (std::u16string_view part : parts) {
        while (!part.empty()) {
            std::size_t end = 0;
            while (end < part.size()) {
                std::size_t next
                    = end + (isHighSurrogate(part[end]) && end + 1 < part.size() ? 2 : 1);
                // The first character is accepted even when it is wider than maxWidth; otherwise
                // end would stay 0 and the outer loop would never finish.
                if (end > 0 && m_metrics.advance(face, part.substr(0, next)) > maxWidth)
                    break;
                end = next;
            }
            // Takes the character before a closing mark down with it: if "あいう" fits and "。" comes
            // next, the line ends after "あい" and the next begins "う。". Stopping at 1 leaves
            // something on the line, so the loop still moves forward.
            while (end < part.size() && end > 1 && closing(part[end]))
                --end;
            lines.push_back(text(part.substr(0, end), face, MathKind::TextLine, 0));
            part.remove_prefix(end);
        }
    }
    return lines;
}

// Turns fragments, each on its own baseline, into one block measured from its top-left corner.
// With no lines the block is returned as constructed.
TextbookBlock block(std::vector<Fragment> lines, const FontMetrics &metrics, const Face &face,
                    double pitch)
{
    TextbookBlock out;
    // The face's own ascent and descent are the least a line takes, so plain lines get the same
    // height whichever characters they hold.
    const double ascent = metrics.ascent(face);
    const double descent = metrics.descent(face);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Fragment &line = lines[i];
        // Only the first line sets the top. Later baselines follow at an even pitch, however tall
        // their ink: 18 and a pitch of 30 give 18, 48, 78.
        if (i == 0)
            out.baseline = std::max(ascent, line.ascent);
        const double baseline = out.baseline + double(i) * pitch;
        for (TextbookItem &item : line.items) {
            item.baseline.y += baseline;
            item.rule.y += baseline;
            item.ink.y += baseline;
            for (auto &contour : item.path.contours) {
                for (Point &p : contour)
                    p.y += baseline;
            }
            out.items.push_back(std::move(item));
        }
        out.width = std::max(out.width, line.width);
        out.lines = int(i) + 1;
        // Overwritten on each pass, so the last line decides the height.
        out.height = baseline + std::max(descent, line.descent);
    }
    return out;
}

} // namespace

// maxWidth acts only on a lone TextLine. Other boxes are set on one line that may come out wider,
// so the caller has to look at the block's width.
TextbookBlock layTextbook(const std::vector<MathBox> &boxes, const FontMetrics &metrics,
                          const TextbookStyle &style, double maxWidth)
{
    Setter setter(metrics, style);
    // Must match the face Setter uses for Japanese at level 0, since block takes the line's ascent
    // and descent from it.
    const Face japanese {style.japaneseFamily, style.points * japaneseScale, false};
    if (boxes.size() == 1 && boxes.front().kind == MathKind::TextLine)
        return block(setter.paragraph(boxes.front().text, maxWidth), metrics, japanese,
                     style.lineSpacing * setter.em(0));
    std::vector<Fragment> line;
    line.push_back(setter.list(boxes, 0));
    return block(std::move(line), metrics, japanese, style.lineSpacing * setter.em(0));
}

// The origin is the block's top-left corner, not a baseline. It is added while painting and the
// block stays unchanged, so one block can be painted in several places.
void paintTextbook(Canvas &canvas, const TextbookBlock &block, Point origin, Color color)
{
    for (const TextbookItem &item : block.items) {
        switch (item.kind) {
        case TextbookItem::Kind::Text:
            canvas.drawText({origin.x + item.baseline.x, origin.y + item.baseline.y}, item.text,
                            item.face, color);
            break;
        case TextbookItem::Kind::Rule:
            canvas.fillRect(
                {origin.x + item.rule.x, origin.y + item.rule.y, item.rule.width, item.rule.height},
                color);
            break;
        case TextbookItem::Kind::Path: {
            // Works on a copy, because the stored outline has to stay relative to the block.
            Path path = item.path;
            for (auto &contour : path.contours) {
                for (Point &p : contour)
                    p = {origin.x + p.x, origin.y + p.y};
            }
            canvas.fillPath(path, color);
            break;
        }
        }
    }
}

} // namespace kazumiru::render
