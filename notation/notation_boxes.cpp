/*
 * Turns a line into a tree of MathBox values and prints such trees as text. For a notation line,
 * mathBoxes hands a MathBoxBuilder to the notation pass, which calls it for what it reads from
 * left to right; the builder classifies characters, joins digits and nests exponents, roots and
 * fractions. The builder's two flags, for an open root and a pending large sign, decide where the
 * next box goes, so its calls must come in reading order and end with take(). Other lines skip the
 * pass and become one trimmed box.
 */
#include "notation/notation_boxes.h"

#include "notation/notation_pass.h"
#include "notation/stand_ins.h"

namespace kazumiru {

namespace {

// Full-width digits, letters and brackets are what an author types to keep a command
// character from acting ("ｒ"); set as mathematics they are the characters themselves.
char16_t ascii(char16_t c)
{
    // Both ranges run in the same order: "２" is 0xFF12, which gives 0x32, "2".
    return c >= 0xFF01 && c <= 0xFF5E ? char16_t(c - 0xFF01 + 0x21) : c;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

MathBox run(MathKind kind, std::u16string_view text)
{
    MathBox box;
    box.kind = kind;
    // The text is copied, which matters because callers pass views of temporary strings.
    box.text = text;
    return box;
}

// Sorts by the ASCII form, so "ｒ" and "r" both become the variable r. A character that fits no
// case keeps the form it came in: "％" stays full-width text.
MathBox classified(char16_t shown)
{
    const char16_t c = ascii(shown);
    if (isDigit(c) || c == u'.')
        return run(MathKind::Number, std::u16string(1, c));
    if (isLetter(c))
        return run(MathKind::Variable, std::u16string(1, c));
    switch (c) {
    case u'+':
    case u'\u00B1':
    case u'\u00D7':
    case u'\u00F7':
        return run(MathKind::Operator, std::u16string(1, c));
    case u'-':
    case u'\u2212':
        return run(MathKind::Operator, u"\u2212");
    // In a fraction's part the panel shows these as they stand.
    case u'*':
        // A "*" typed on the main line does not get here as such, since operatorSign has already
        // made it a times sign.
        return run(MathKind::Operator, u"\u2217");
    case u'/':
        return run(MathKind::Operator, u"/");
    case u'=':
    case u'<':
    case u'>':
    case u'\u2260':
    case u'\u2264':
    case u'\u2265':
    case u'\u2266':
    case u'\u2267':
        return run(MathKind::Relation, std::u16string(1, c));
    case u',':
    case u':':
    case u';':
        return run(MathKind::Punctuation, std::u16string(1, c));
    case u'(':
    case u'[':
    case u'{':
        return run(MathKind::Open, std::u16string(1, c));
    case u')':
    case u']':
    case u'}':
        return run(MathKind::Close, std::u16string(1, c));
    case u' ':
    case u'\u3000':
        return run(MathKind::Space, u" ");
    default:
        return run(MathKind::Text, std::u16string(1, shown));
    }
}

// Digits and points run on as one number, and text runs on as one run; nothing else joins.
void appendJoined(std::vector<MathBox> &boxes, MathBox box)
{
    if (!boxes.empty() && boxes.back().kind == box.kind
        && (box.kind == MathKind::Number || box.kind == MathKind::Text)) {
        boxes.back().text += box.text;
        return;
    }
    boxes.push_back(std::move(box));
}

// A fraction's part: characters as they stand, the part's root over the characters after it
// but the last, which closes it.
std::vector<MathBox> partBoxes(std::u16string_view part, std::size_t rootPos)
{
    std::vector<MathBox> boxes;
    // For "2r3:" rootPos is 2, so one character stays plain. The loop below starts at index 2,
    // past the "r", and stops before the ":", leaving "3" under the root. For "r:" the root box
    // stays empty.
    const std::size_t plain = rootPos == 0 ? part.size() : rootPos - 1;
    for (std::size_t i = 0; i < plain; ++i)
        appendJoined(boxes, classified(part[i]));
    if (rootPos == 0)
        return boxes;
    MathBox root;
    root.kind = MathKind::Root;
    for (std::size_t i = rootPos; i + 1 < part.size(); ++i)
        appendJoined(root.first, classified(part[i]));
    boxes.push_back(std::move(root));
    return boxes;
}

// Goes down into both child lists, because the replaced characters may sit at any depth.
void restore(std::vector<MathBox> &boxes, const StandIns &standIns)
{
    for (MathBox &box : boxes) {
        standIns.restore(box.text);
        restore(box.first, standIns);
        restore(box.second, standIns);
    }
}

void print(std::u16string &out, const std::vector<MathBox> &boxes);

// Works with the list overload below, each calling the other down the tree. The line "11+x^2"
// prints as "n:11 o:+ sup(v:x|n:2)"; an exponent with no base leaves the left side empty, as in
// "sup(|n:2)".
void print(std::u16string &out, const MathBox &box)
{
    auto pair = [&](std::u16string_view name) {
        out += name;
        out += u'(';
        print(out, box.first);
        out += u'|';
        print(out, box.second);
        out += u')';
    };
    switch (box.kind) {
    case MathKind::Number:
        out += u"n:" + box.text;
        break;
    case MathKind::Variable:
        out += u"v:" + box.text;
        break;
    case MathKind::Operator:
        out += u"o:" + box.text;
        break;
    case MathKind::Relation:
        out += u"r:" + box.text;
        break;
    case MathKind::Punctuation:
        out += u"p:" + box.text;
        break;
    case MathKind::Open:
    case MathKind::Close:
        out += box.text;
        break;
    case MathKind::Text:
        out += u"t:" + box.text;
        break;
    case MathKind::Space:
        out += u'_';
        break;
    case MathKind::Script:
        pair(u"sup");
        break;
    case MathKind::Fraction:
        pair(u"frac");
        break;
    case MathKind::Root:
        out += box.large ? u"ROOT(" : u"root(";
        print(out, box.first);
        out += u')';
        break;
    case MathKind::TextLine:
        out += u"line:" + box.text;
        break;
    }
}

void print(std::u16string &out, const std::vector<MathBox> &boxes)
{
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (i > 0)
            out += u' ';
        print(out, boxes[i]);
    }
}

} // namespace

// While a root is open it is the last box of m_boxes, and new boxes go into its radicand. The
// reference is good only until m_boxes itself grows.
std::vector<MathBox> &MathBoxBuilder::current()
{
    return m_rootOpen ? m_boxes.back().first : m_boxes;
}

void MathBoxBuilder::character(char16_t c)
{
    appendJoined(current(), classified(c));
}

void MathBoxBuilder::operatorSign(char16_t c)
{
    // Gives the two signs the form the panel shows; "-" becomes the minus sign in classified.
    const char16_t shown = c == u'*' ? u'\u00D7' : c == u'/' ? u'\u00F7' : c;
    appendJoined(current(), classified(shown));
}

void MathBoxBuilder::raised(char16_t c, bool continues)
{
    std::vector<MathBox> &boxes = current();
    // A new exponent takes the whole box before it as its base: "23^2" raises 23, since the digits
    // have already joined, and "r2:^3" raises the closed root. Within an open root only the
    // radicand's boxes can be taken.
    if (!continues || boxes.empty() || boxes.back().kind != MathKind::Script) {
        // The exponent sits on whatever the panel shows before its column.
        MathBox script;
        script.kind = MathKind::Script;
        if (!boxes.empty()) {
            script.first.push_back(std::move(boxes.back()));
            boxes.pop_back();
        }
        boxes.push_back(std::move(script));
    }
    appendJoined(boxes.back().second, classified(c));
}

void MathBoxBuilder::openRoot()
{
    // One overline at a time: a further sign ends the root before it, as the panel's bar
    // leaves that sign's column bare.
    MathBox root;
    root.kind = MathKind::Root;
    // Pushed to m_boxes and not to current(), so that a second sign starts a sibling and does not
    // nest in the open root.
    m_boxes.push_back(std::move(root));
    m_rootOpen = true;
}

void MathBoxBuilder::closeRoot()
{
    m_rootOpen = false;
}

void MathBoxBuilder::largeRoot()
{
    // The pass calls this only when a well-formed fraction follows directly, so the next
    // fraction() call uses the flag up.
    m_largeRootNext = true;
}

void MathBoxBuilder::fraction(std::u16string_view numerator, std::size_t numRootPos,
                              std::u16string_view denominator, std::size_t denRootPos)
{
    MathBox fraction;
    fraction.kind = MathKind::Fraction;
    // Passing 0 makes an "r" in the part an ordinary letter, as the panel shows it under the large
    // sign.
    fraction.first = partBoxes(numerator, m_largeRootNext ? 0 : numRootPos);
    fraction.second = partBoxes(denominator, m_largeRootNext ? 0 : denRootPos);
    if (!m_largeRootNext) {
        current().push_back(std::move(fraction));
        return;
    }
    // Cleared only after both parts have read it, and before any later fraction could.
    m_largeRootNext = false;
    MathBox root;
    root.kind = MathKind::Root;
    root.large = true;
    root.first.push_back(std::move(fraction));
    current().push_back(std::move(root));
}

std::vector<MathBox> MathBoxBuilder::take()
{
    // Both flags must fall with the boxes: an open root would make current() read the last box of
    // an empty list.
    m_rootOpen = false;
    m_largeRootNext = false;
    return std::move(m_boxes);
}

std::vector<MathBox> mathBoxes(ShownLine line, bool questionSide)
{
    if (line.kind != LineKind::Notation) {
        // Trimmed as the panel trims a plain line: half-width spaces only.
        const std::size_t first = line.text.find_first_not_of(u' ');
        // Covers the empty line as well as one of half-width spaces only.
        if (first == std::u16string_view::npos)
            return {};
        const std::size_t last = line.text.find_last_not_of(u' ');
        return {run(MathKind::TextLine, line.text.substr(first, last - first + 1))};
    }
    DisplayValue display;
    MathBoxBuilder builder;
    // Replaced here although runNotationPass does the same for itself: it puts characters back
    // into the slots, not into the builder's boxes. The display is needed only to run the pass and
    // is then dropped.
    const StandIns standIns(line.text);
    runNotationPass(questionSide ? questionProfile : answerProfile, standIns.text(), display,
                    nullptr, nullptr, nullptr, &builder);
    std::vector<MathBox> boxes = builder.take();
    if (!standIns.empty())
        restore(boxes, standIns);
    return boxes;
}

std::u16string printedBoxes(const std::vector<MathBox> &boxes)
{
    std::u16string out;
    print(out, boxes);
    return out;
}

} // namespace kazumiru
