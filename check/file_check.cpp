#include "check/file_check.h"

#include "notation/diagnostics.h"
#include "notation/full_width.h"
#include "notation/panel_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kazumiru::check {

namespace {

constexpr char16_t replacementCharacter = u'\uFFFD';
constexpr char16_t fullWidthAmpersand = u'＆';
constexpr char16_t ideographicSpace = u'\u3000';

// The display panel at its start-up size, as the checker reports on it.
constexpr geometry::PanelSize startSize;

// A slot's width in full-width columns of the main line: the exponent line's are half.
double mainColumns(const PanelValue &panel, int slot)
{
    const double columns = geometry::columnsOf(panel.slots[std::size_t(slot)]);
    return slot == exponentLine ? columns / 2 : columns;
}

// Whether some slot of the panel is cut when its slots are drawn at factor k.
bool cutAt(const PanelValue &panel, bool question, double k)
{
    for (int slot = 0; slot < slotCount; ++slot) {
        if (geometry::firstCutIndex(panel.slots[std::size_t(slot)], slot, question, k, startSize))
            return true;
    }
    return false;
}

// Where the second line of a split plain line begins in the stored line: the typesetter shows
// the rest of the trimmed line there, after one inserted half-width space when it split by
// length. The rest is a suffix of the trimmed line, so its last occurrence is the one.
std::size_t secondLineStart(std::u16string_view stored, std::u16string_view lower, bool &byLength)
{
    byLength = !lower.empty() && lower.front() == u' ';
    const std::size_t found = stored.rfind(byLength ? lower.substr(1) : lower);
    return found == std::u16string_view::npos ? 0 : found;
}

bool isBlankLine(std::u16string_view line)
{
    return std::all_of(line.begin(), line.end(),
                       [](char16_t c) { return c == u' ' || c == ideographicSpace; });
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// What lies between two places of a line, as far as the line goes.
std::u16string_view between(std::u16string_view line, std::size_t from, std::size_t to)
{
    from = std::min(from, line.size());
    to = std::clamp(to, from, line.size());
    return line.substr(from, to - from);
}

std::u16string utf16(char32_t c)
{
    if (c < 0x10000)
        return std::u16string(1, char16_t(c));
    return {char16_t(0xD800 + ((c - 0x10000) >> 10)), char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))};
}

class FileChecker
{
public:
    FileChecker(const LoadFacts &file, Language messages, const FaceCoverage *coverage)
        : facts(file), language(messages), faces(coverage), lineCount(int(file.lines.size()))
    {
        classified.reserve(file.lines.size());
        for (const std::u16string &line : file.lines)
            classified.push_back(classifyLine(line));
    }
    std::vector<Diagnostic> run();

private:
    const std::u16string &raw(int n) const { return facts.lines[std::size_t(n)]; }
    // The line as the tables store it: a marked line without its "&".
    std::u16string_view stored(int n) const { return classified[std::size_t(n)].text; }
    LineKind kindAt(int n) const { return classified[std::size_t(n)].kind; }
    // Offset of the stored text in the file's line: a marked line lost its "&".
    int markOffset(int n) const { return kindAt(n) == LineKind::MarkedText ? 1 : 0; }
    // Pairs as shown: the title pair, the problems, and an unpaired last question.
    int pairCount() const { return (lineCount + 1) / 2; }
    bool hasAnswer(int pair) const { return 2 * pair + 1 < lineCount; }
    // A pair as shown, with line replacedLine read as replacement when there is one.
    DisplayValue showPair(int pair, int replacedLine = -1, ShownLine replacement = {}) const;
    int column(int n, std::size_t unit) const;
    void add(int line, int column, Severity severity, std::u16string message);
    void addAt(int n, std::size_t unit, Severity severity, std::u16string message);

    void checkBlankLines();
    std::u16string lineRole(int n) const;
    void checkLine(int n, const DisplayValue &before, const DisplayValue &after);
    void checkDecoding(int n);
    void checkAmpersand(int n);
    void checkNotation(int n);
    std::u16string notationMessage(int n, const NotationIssue &issue, Severity &severity) const;
    std::u16string rootOverEachPart(int n, int position) const;
    void checkGlyphs(int n, const DisplayValue &after);
    std::u16string characterLabel(char32_t c) const;
    void checkWidth(int n, const DisplayValue &before, const DisplayValue &after);
    void checkSplit(int n);

    const LoadFacts &facts;
    Language language;
    const FaceCoverage *faces;
    int lineCount;
    std::vector<ShownLine> classified; // every line classified, as the load writes the tables
    std::vector<Diagnostic> found;
};

DisplayValue FileChecker::showPair(int pair, int replacedLine, ShownLine replacement) const
{
    const auto line
        = [&](int n) { return n == replacedLine ? replacement : classified[std::size_t(n)]; };
    std::optional<ShownLine> answer;
    if (hasAnswer(pair))
        answer = line(2 * pair + 1);
    return typesetPair(line(2 * pair), answer);
}

int FileChecker::column(int n, std::size_t unit) const
{
    const std::u16string &line = raw(n);
    unit = std::min(unit, line.size());
    int characters = 0;
    for (std::size_t i = 0; i < unit; ++i) {
        if (isHighSurrogate(line[i]) && i + 1 < line.size() && isLowSurrogate(line[i + 1]))
            ++i;
        ++characters;
    }
    return characters + 1;
}

void FileChecker::add(int line, int column, Severity severity, std::u16string message)
{
    found.push_back({line, column, severity, std::move(message)});
}

void FileChecker::addAt(int n, std::size_t unit, Severity severity, std::u16string message)
{
    add(n + 1, column(n, unit), severity, std::move(message));
}

std::vector<Diagnostic> FileChecker::run()
{
    const auto says = [this](Message message) { return std::u16string(text(message, language)); };
    if (facts.state == LoadState::CannotOpen) {
        add(1, 1, Severity::Error, says(Message::CannotOpen));
        return found;
    }
    // The program refuses such a file whole: nothing else about it would be true.
    if (facts.state == LoadState::NotText) {
        const bool control = facts.controlCharacter;
        add(control ? facts.notTextLine + 1 : 1, control ? facts.notTextColumn : 1, Severity::Error,
            facts.notTextMessage);
        return found;
    }
    if (facts.state == LoadState::CannotRead)
        add(1, 1, Severity::Error, says(Message::CannotRead));
    if (lineCount == 0 && facts.state == LoadState::Read)
        add(1, 1, Severity::Warning, says(Message::EmptyFile));

    for (int pair = 0; pair < pairCount(); ++pair) {
        const DisplayValue start;
        DisplayValue afterQuestion = start;
        typesetQuestion(afterQuestion, stored(2 * pair), kindAt(2 * pair));
        checkLine(2 * pair, start, afterQuestion);
        if (hasAnswer(pair)) {
            DisplayValue afterAnswer = afterQuestion;
            typesetAnswer(afterAnswer, stored(2 * pair + 1), kindAt(2 * pair + 1));
            checkLine(2 * pair + 1, afterQuestion, afterAnswer);
        }
    }

    checkBlankLines();
    if (lineCount % 2 == 1)
        add(lineCount, 1, Severity::Warning,
            says(lineCount == 1 ? Message::UnpairedTitle : Message::UnpairedQuestion));
    if (facts.moreLines)
        add(facts.lineLimit + 1, 1, Severity::Warning,
            withArguments(text(Message::LinesNotRead, language),
                          {integerText(facts.lineLimit), integerText(facts.lineLimit + 1)}));
    if (facts.mayBeEucJp)
        add(1, 1, Severity::Warning, says(Message::MayBeEucJp));
    if (facts.byteLimitReached && lineCount > 0)
        addAt(lineCount - 1, raw(lineCount - 1).size(), Severity::Warning,
              withArguments(text(Message::BytesNotRead, language),
                            {integerText(facts.byteLimit / (1024 * 1024))}));

    std::stable_sort(found.begin(), found.end(), [](const Diagnostic &a, const Diagnostic &b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });

    std::array<int, 3> kinds {};
    for (int n = 0; n < lineCount; ++n)
        ++kinds[std::size_t(kindAt(n))];
    // The problems the count header prints: none until a problem pair follows the title.
    const int problems = std::max(0, lineCount / 2 - 1);
    add(1, 1, Severity::Note,
        withArguments(text(Message::Summary, language),
                      {facts.encoding, integerText(lineCount), integerText(problems),
                       integerText(kinds[0]), integerText(kinds[1]), integerText(kinds[2])}));
    return found;
}

// A blank line is a line like any other: each one between the pairs moves every later line
// to the other side. Said once for each run of them, where it starts.
void FileChecker::checkBlankLines()
{
    for (int n = 0; n < lineCount; ++n) {
        if (!isBlankLine(raw(n)))
            continue;
        int next = n;
        while (next < lineCount && isBlankLine(raw(next)))
            ++next;
        const int blanks = next - n;
        // Nothing after blank lines at the end of what is read is read at all.
        if (next == lineCount)
            return;
        if (n == 1 && blanks == 1) {
            addAt(n, 0, Severity::Note, std::u16string(text(Message::BlankSubtitle, language)));
        } else {
            const Message message
                = blanks % 2 == 1 ? Message::BlankLinesShift : Message::BlankLinesInStep;
            addAt(n, 0, Severity::Warning,
                  withArguments(text(message, language), {integerText(blanks), lineRole(next)}));
        }
        n = next;
    }
}

// What the program reads line n as, in the words of a problem set.
std::u16string FileChecker::lineRole(int n) const
{
    if (n < 2)
        return std::u16string(text(Message::LineAsSubtitle, language));
    return withArguments(
        text(n % 2 == 0 ? Message::LineAsQuestion : Message::LineAsAnswer, language),
        {integerText(n / 2)});
}

void FileChecker::checkLine(int n, const DisplayValue &before, const DisplayValue &after)
{
    checkDecoding(n);
    checkAmpersand(n);
    if (kindAt(n) == LineKind::Notation)
        checkNotation(n);
    else
        checkSplit(n);
    checkGlyphs(n, after);
    checkWidth(n, before, after);
}

void FileChecker::checkDecoding(int n)
{
    const std::size_t line = std::size_t(n);
    const int replaced = line < facts.replacedSequences.size() ? facts.replacedSequences[line] : 0;
    if (replaced > 0) {
        const std::size_t at = raw(n).find(replacementCharacter);
        addAt(n, at == std::u16string::npos ? 0 : at, Severity::Warning,
              withArguments(text(Message::ReplacedSequences, language),
                            {integerText(replaced), facts.encoding}));
    }
    if (line < facts.cut.size() && facts.cut[line]) {
        const std::size_t end = raw(n).size();
        addAt(n, end, Severity::Warning,
              withArguments(text(Message::LineCut, language), {integerText(column(n, end) - 1)}));
    }
}

void FileChecker::checkAmpersand(int n)
{
    const std::u16string &line = raw(n);
    const LineKind kind = kindAt(n);
    if (kind == LineKind::MarkedText) {
        // The mark matters only if the line without it would be shown otherwise, on its own
        // panel or, through what a question leaves behind, on the answer's.
        const ShownLine unmarked = classifyLine(stored(n));
        const DisplayValue marked = showPair(n / 2);
        const DisplayValue plain = showPair(n / 2, n, unmarked);
        if (marked.question == plain.question && marked.rootSign == plain.rootSign
            && marked.answer == plain.answer)
            addAt(n, 0, Severity::Warning,
                  std::u16string(text(Message::AmpersandNoEffect, language)));
        return;
    }
    if (kind != LineKind::Notation)
        return;
    if (line.starts_with(fullWidthAmpersand))
        addAt(n, 0, Severity::Warning, std::u16string(text(Message::FullWidthAmpersand, language)));
    const std::size_t amp = line.find(u'&');
    if (amp == std::u16string::npos)
        return;
    const bool afterBlanks = isBlankLine(std::u16string_view(line).substr(0, amp));
    addAt(
        n, amp, Severity::Warning,
        std::u16string(text(
            afterBlanks ? Message::AmpersandAfterSpaces : Message::AmpersandInNotation, language)));
}

void FileChecker::checkNotation(int n)
{
    const bool question = n % 2 == 0;
    const std::vector<int> smallRoots
        = question ? std::vector<int>() : smallRootsBeforeFractions(raw(n));
    for (int position : smallRoots)
        addAt(n, std::size_t(position - 1), Severity::Warning,
              withArguments(text(Message::SmallRootBeforeFraction, language),
                            {rootOverEachPart(n, position)}));
    for (const NotationIssue &issue : diagnoseNotation(raw(n), question)) {
        // What such a root leaves open is said by its own finding.
        if (issue.kind == NotationIssueKind::UnclosedRoot
            && std::find(smallRoots.begin(), smallRoots.end(), issue.position) != smallRoots.end())
            continue;
        Severity severity = Severity::Warning;
        std::u16string message = notationMessage(n, issue, severity);
        addAt(n, std::size_t(issue.position - 1), severity, std::move(message));
    }
}

std::u16string FileChecker::notationMessage(int n, const NotationIssue &issue,
                                            Severity &severity) const
{
    const char16_t at = raw(n).at(std::size_t(issue.position - 1));
    const std::u16string typed(1, at);
    const auto says = [this](Message message) { return std::u16string(text(message, language)); };
    switch (issue.kind) {
    case NotationIssueKind::MalformedFraction:
        severity = Severity::Error;
        return says(Message::MalformedFraction);
    case NotationIssueKind::RootAtEndOfPart:
        severity = Severity::Error;
        return says(Message::RootAtEndOfPart);
    case NotationIssueKind::UnclosedRoot:
        return says(Message::UnclosedRoot);
    case NotationIssueKind::TrailingCaret:
        return says(Message::TrailingCaret);
    case NotationIssueKind::TrailingRoot:
        return says(Message::TrailingRoot);
    case NotationIssueKind::StrayColon:
        return says(Message::StrayColon);
    case NotationIssueKind::CaretInFraction:
        return says(Message::CaretInFraction);
    case NotationIssueKind::RootEndsOnLast:
        return withArguments(text(Message::RootEndsOnLast, language), {typed});
    case NotationIssueKind::CaretBeforeOperator:
        return says(Message::CaretBeforeOperator);
    case NotationIssueKind::CaretBeforeFraction:
        return says(Message::CaretBeforeFraction);
    case NotationIssueKind::BracketInFraction:
        return says(Message::BracketInFraction);
    case NotationIssueKind::DisplayForm:
        break;
    }
    // What the notation writes for each shown form typed as a character.
    switch (at) {
    case u'²':
        return withArguments(text(Message::DisplayFormPower, language), {typed, u"2"});
    case u'³':
        return withArguments(text(Message::DisplayFormPower, language), {typed, u"3"});
    case u'½':
        return says(Message::DisplayFormHalf);
    case u'÷':
        return withArguments(text(Message::DisplayFormOperator, language), {typed, u"/"});
    case u'×':
        return withArguments(text(Message::DisplayFormOperator, language), {typed, u"*"});
    default:
        return says(Message::DisplayFormRoot);
    }
}

// "r[N/D]" written as the answer panel can show it: "[rN:/rD:]", a root over each part.
std::u16string FileChecker::rootOverEachPart(int n, int position) const
{
    const std::u16string_view line = raw(n);
    const std::size_t open = std::size_t(position); // the "[" after the "r"
    const std::size_t slash = std::min(line.find(u'/', open), line.size());
    const std::size_t close = std::min(line.find(u']', open), line.size());
    std::u16string written = u"[r";
    written += between(line, open + 1, slash);
    written += u":/r";
    written += between(line, slash + 1, close);
    written += u":]";
    return written;
}

std::u16string FileChecker::characterLabel(char32_t c) const
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::u16string code;
    for (char32_t rest = c; rest != 0 || code.size() < 4; rest >>= 4)
        code.insert(code.begin(), char16_t(hexDigits[rest & 0xF]));
    code.insert(0, u"U+");
    if (!faces->isPrintable(c))
        return code;
    const std::u16string character = utf16(c);
    if (language == Language::English)
        return u'"' + character + u"\" (" + code + u')';
    return u"「" + character + u"」（" + code + u"）";
}

void FileChecker::checkGlyphs(int n, const DisplayValue &after)
{
    if (!faces)
        return;
    const bool question = n % 2 == 0;
    const SlotFace face = question ? after.question.face : after.answer.face;
    const bool notation = kindAt(n) == LineKind::Notation;
    const std::u16string &line = raw(n);
    // One finding per character a line cannot show, at its first column: a line of the same
    // control character pasted a thousand times is one mistake.
    std::vector<char32_t> told;
    for (std::size_t i = std::size_t(markOffset(n)); i < line.size(); ++i) {
        const std::size_t start = i;
        char32_t c = line[i];
        if (isHighSurrogate(line[i]) && i + 1 < line.size() && isLowSurrogate(line[i + 1])) {
            c = 0x10000 + ((char32_t(line[i]) - 0xD800) << 10) + (char32_t(line[i + 1]) - 0xDC00);
            ++i;
        }
        // A notation line shows what it does not build in full-width form.
        const char32_t shown = notation && c <= 0xFFFF ? toFullWidth(char16_t(c)) : c;
        // A replacement character is already reported as the bytes it stands for.
        if (shown == u' ' || shown == ideographicSpace || shown == replacementCharacter
            || std::find(told.begin(), told.end(), shown) != told.end()
            || faces->canDraw(face, shown))
            continue;
        told.push_back(shown);
        const bool otherFace = face == SlotFace::Gyosho && faces->canDraw(SlotFace::Mincho, shown);
        addAt(n, start, Severity::Warning,
              withArguments(
                  text(otherFace ? Message::MissingGlyphBrush : Message::MissingGlyph, language),
                  {characterLabel(shown), faces->familyName(face)}));
    }
}

void FileChecker::checkSplit(int n)
{
    // The plain path is the same on both panels; the question panel leaves unwritten slots
    // empty, so a second line shows as a non-empty lower line.
    DisplayValue scratch;
    const std::u16string_view stored = this->stored(n);
    typesetQuestion(scratch, stored, kindAt(n));
    const std::u16string &lower = scratch.question.slots[lowerLine];
    if (lower.empty())
        return;
    bool byLength = false;
    const std::size_t start = secondLineStart(stored, lower, byLength);
    const std::size_t unit = start + std::size_t(markOffset(n));
    if (byLength)
        addAt(n, unit, Severity::Warning,
              withArguments(text(Message::FixedSplit, language),
                            {integerText(std::int64_t(scratch.question.slots[upperLine].size()))}));
    else
        addAt(n, unit, Severity::Note, std::u16string(text(Message::SpaceSplit, language)));
}

void FileChecker::checkWidth(int n, const DisplayValue &before, const DisplayValue &after)
{
    const bool question = n % 2 == 0;
    const auto panelOf = [question](const DisplayValue &d) -> const PanelValue & {
        return question ? d.question : d.answer;
    };
    // A line too wide is drawn smaller, down to the floor; only beyond that is it cut. The
    // finding stands where the line stops fitting: at full size, or at the floor.
    const double k = geometry::fitFactor(panelOf(after), question, startSize);
    if (k == 1)
        return;
    const bool cut = cutAt(panelOf(after), question, k);
    const double atFactor = cut ? geometry::minimumFit : 1;

    const std::u16string_view stored = this->stored(n);
    const LineKind kind = kindAt(n);
    std::size_t cutIndex = 0;
    if (kind == LineKind::Notation) {
        // The pass only appends, so the shortest prefix that is too wide ends in the first
        // character that does not fit.
        auto tooWide = [&](std::size_t length) {
            DisplayValue display = before;
            const std::u16string_view prefix = stored.substr(0, length);
            if (question)
                typesetQuestion(display, prefix, kind);
            else
                typesetAnswer(display, prefix, kind);
            return cutAt(panelOf(display), question, atFactor);
        };
        std::size_t low = 1;
        std::size_t high = stored.size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (tooWide(middle))
                high = middle;
            else
                low = middle + 1;
        }
        cutIndex = low - 1;
    } else {
        // A plain line's slots hold pieces of the line itself: find the earliest cut one.
        cutIndex = stored.size();
        for (int slot : {int(mainLine), int(upperLine), int(lowerLine)}) {
            const std::u16string &shown = panelOf(after).slots[std::size_t(slot)];
            const auto cutFrom
                = geometry::firstCutIndex(shown, slot, question, atFactor, startSize);
            if (!cutFrom)
                continue;
            std::size_t start = 0;
            std::size_t skipped = 0;
            if (slot == lowerLine) {
                bool byLength = false;
                start = secondLineStart(stored, shown, byLength);
                skipped = byLength ? 1 : 0;
            } else {
                start = std::min(stored.find(shown), stored.size());
            }
            cutIndex = std::min(cutIndex, start + (*cutFrom > skipped ? *cutFrom - skipped : 0));
        }
        cutIndex = std::min(cutIndex, stored.empty() ? 0 : stored.size() - 1);
    }
    // Said in full-width columns, as a teacher counts a line.
    double columns = 0;
    double shownColumns = 1e9;
    for (int slot = 0; slot < slotCount; ++slot) {
        const PanelValue &panel = panelOf(after);
        columns = std::max(columns, mainColumns(panel, slot));
        const std::u16string &text = panel.slots[std::size_t(slot)];
        if (const auto from = geometry::firstCutIndex(text, slot, question, k, startSize)) {
            PanelValue kept;
            kept.slots[std::size_t(slot)] = text.substr(0, *from);
            shownColumns = std::min(shownColumns, mainColumns(kept, slot));
        }
    }
    const int percent = int(std::floor(k * 100 + 1e-9));
    std::u16string message = cut
        ? withArguments(
            text(Message::TooWide, language),
            {numberText(columns), integerText(percent), numberText(std::floor(shownColumns))})
        : withArguments(text(Message::Shrunk, language),
                        {numberText(columns),
                         integerText(std::lround(geometry::mainColumnsAtStart)),
                         integerText(percent)});
    addAt(n, cutIndex + std::size_t(markOffset(n)), Severity::Warning, std::move(message));
}

} // namespace

std::vector<Diagnostic> checkFile(const LoadFacts &facts, Language language,
                                  const FaceCoverage *faces)
{
    return FileChecker(facts, language, faces).run();
}

std::u16string formatDiagnostic(std::u16string_view fileName, const Diagnostic &diagnostic)
{
    static constexpr std::u16string_view severities[] = {u"error", u"warning", u"note"};
    std::u16string line(fileName);
    line += u':' + integerText(diagnostic.line) + u':' + integerText(diagnostic.column) + u": ";
    line += severities[std::size_t(diagnostic.severity)];
    line += u": " + diagnostic.message;
    return line;
}

} // namespace kazumiru::check
