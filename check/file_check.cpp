#include "check/file_check.h"

#include "diagnostics.h"
#include "full_width.h"
#include "panel_fit.h"
#include "platform/qt/qt_problem_file.h"
#include "platform/qt/qt_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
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

std::u16string u16(const QString &text)
{
    return text.toStdU16String();
}

const std::u16string &u16(const std::u16string &text)
{
    return text;
}

// A pair as shown with one of its lines read otherwise.
DisplayValue showPairWith(const LoadedFile &loaded, int pair, int replacedLine,
                          const ClassifiedLine &replacement)
{
    LineTable lines = loaded.set.problem;
    lines.lines[std::size_t(replacedLine)] = replacement.text;
    lines.kinds[std::size_t(replacedLine)] = replacement.kind;
    return kazumiru::typesetPair(lines, pair, loaded.set.lineCount);
}

class FileChecker
{
public:
    FileChecker(const LoadedFile &file, Language messages, const FaceCoverage *coverage)
        : loaded(file), language(messages), faces(coverage)
    {
    }
    QList<Diagnostic> run();

private:
    QString raw(int n) const { return toQString(loaded.file.lines.at(std::size_t(n))); }
    // Offset of the stored text in the file's line: a marked line lost its "&".
    int markOffset(int n) const
    {
        return loaded.set.problem.kindAt(n) == LineKind::MarkedText ? 1 : 0;
    }
    int column(int n, qsizetype unit) const;
    void add(int line, int column, Severity severity, const QString &message);
    void addAt(int n, qsizetype unit, Severity severity, const QString &message);

    void checkBlankLines();
    QString lineRole(int n) const;
    void checkLine(int n, const DisplayValue &before, const DisplayValue &after);
    void checkDecoding(int n);
    void checkAmpersand(int n);
    void checkNotation(int n);
    QString notationMessage(int n, const NotationIssue &issue, Severity &severity) const;
    QString rootOverEachPart(int n, int position) const;
    void checkGlyphs(int n, const DisplayValue &after);
    QString characterLabel(char32_t c) const;
    void checkWidth(int n, const DisplayValue &before, const DisplayValue &after);
    void checkSplit(int n);

    const LoadedFile &loaded;
    Language language;
    const FaceCoverage *faces;
    QList<Diagnostic> found;
};

int FileChecker::column(int n, qsizetype unit) const
{
    const QString line = raw(n);
    unit = std::clamp<qsizetype>(unit, 0, line.size());
    int characters = 0;
    for (qsizetype i = 0; i < unit; ++i) {
        if (line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
            ++i;
        ++characters;
    }
    return characters + 1;
}

void FileChecker::add(int line, int column, Severity severity, const QString &message)
{
    found.append({line, column, severity, message});
}

void FileChecker::addAt(int n, qsizetype unit, Severity severity, const QString &message)
{
    add(n + 1, column(n, unit), severity, message);
}

QList<Diagnostic> FileChecker::run()
{
    if (loaded.error == ReadError::CannotOpen) {
        add(1, 1, Severity::Error, text(Message::CannotOpen, language));
        return found;
    }
    // The program refuses such a file whole: nothing else about it would be true.
    if (const NotTextFinding &notText = loaded.file.notText; notText.found()) {
        const bool control = notText.kind == NotText::ControlCharacter;
        add(control ? notText.line + 1 : 1, control ? notText.column : 1, Severity::Error,
            toQString(notTextMessage(notText, language == Language::English, false)));
        return found;
    }
    if (loaded.error == ReadError::CannotRead)
        add(1, 1, Severity::Error, text(Message::CannotRead, language));
    const int lineCount = loaded.set.lineCount;
    if (lineCount == 0 && loaded.error == ReadError::None)
        add(1, 1, Severity::Warning, text(Message::EmptyFile, language));

    for (int pair = 0; pair < loaded.pairCount(); ++pair) {
        const DisplayValue start;
        DisplayValue afterQuestion = start;
        std::u16string currentText = u16(loaded.set.problem.lineAt(2 * pair));
        typesetQuestion(afterQuestion, currentText, loaded.set.problem.kindAt(2 * pair));
        checkLine(2 * pair, start, afterQuestion);
        if (loaded.hasAnswer(pair)) {
            DisplayValue afterAnswer = afterQuestion;
            currentText = u16(loaded.set.problem.lineAt(2 * pair + 1));
            typesetAnswer(afterAnswer, currentText, loaded.set.problem.kindAt(2 * pair + 1));
            checkLine(2 * pair + 1, afterQuestion, afterAnswer);
        }
    }

    checkBlankLines();
    if (lineCount % 2 == 1)
        add(lineCount, 1, Severity::Warning,
            text(lineCount == 1 ? Message::UnpairedTitle : Message::UnpairedQuestion, language));
    if (loaded.file.moreLines)
        add(maxFileLines + 1, 1, Severity::Warning,
            text(Message::LinesNotRead, language)
                .arg(QString::number(maxFileLines), QString::number(maxFileLines + 1)));
    if (loaded.file.mayBeEucJp)
        add(1, 1, Severity::Warning, text(Message::MayBeEucJp, language));
    if (loaded.file.byteLimitReached && lineCount > 0)
        addAt(lineCount - 1, raw(lineCount - 1).size(), Severity::Warning,
              text(Message::BytesNotRead, language)
                  .arg(QString::number(maxFileBytes / (1024 * 1024))));

    std::stable_sort(found.begin(), found.end(), [](const Diagnostic &a, const Diagnostic &b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });

    std::array<int, 3> kinds {};
    for (int n = 0; n < lineCount; ++n)
        ++kinds[std::size_t(loaded.set.problem.kindAt(n))];
    add(1, 1, Severity::Note,
        text(Message::Summary, language)
            .arg(QString::fromLatin1(encodingName(loaded.file.encoding)),
                 QString::number(lineCount), QString::number(std::max(0, loaded.questionTotal())),
                 QString::number(kinds[0]), QString::number(kinds[1]), QString::number(kinds[2])));
    return found;
}

// A blank line is a line like any other: each one between the pairs moves every later line
// to the other side. Said once for each run of them, where it starts.
void FileChecker::checkBlankLines()
{
    const int lineCount = loaded.set.lineCount;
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
            addAt(n, 0, Severity::Note, text(Message::BlankSubtitle, language));
        } else {
            const Message message
                = blanks % 2 == 1 ? Message::BlankLinesShift : Message::BlankLinesInStep;
            addAt(n, 0, Severity::Warning,
                  text(message, language).arg(QString::number(blanks), lineRole(next)));
        }
        n = next;
    }
}

// What the program reads line n as, in the words of a problem set.
QString FileChecker::lineRole(int n) const
{
    if (n < 2)
        return text(Message::LineAsSubtitle, language);
    return text(n % 2 == 0 ? Message::LineAsQuestion : Message::LineAsAnswer, language)
        .arg(QString::number(n / 2));
}

void FileChecker::checkLine(int n, const DisplayValue &before, const DisplayValue &after)
{
    checkDecoding(n);
    checkAmpersand(n);
    if (loaded.set.problem.kindAt(n) == LineKind::Notation)
        checkNotation(n);
    else
        checkSplit(n);
    checkGlyphs(n, after);
    checkWidth(n, before, after);
}

void FileChecker::checkDecoding(int n)
{
    const auto line = std::size_t(n);
    const int replaced
        = line < loaded.file.replacedSequences.size() ? loaded.file.replacedSequences[line] : 0;
    if (replaced > 0) {
        const qsizetype at = std::max<qsizetype>(0, raw(n).indexOf(QChar(replacementCharacter)));
        addAt(n, at, Severity::Warning,
              text(Message::ReplacedSequences, language)
                  .arg(QString::number(replaced),
                       QString::fromLatin1(encodingName(loaded.file.encoding))));
    }
    if (line < loaded.file.cut.size() && loaded.file.cut[line]) {
        const qsizetype end = raw(n).size();
        addAt(n, end, Severity::Warning,
              text(Message::LineCut, language).arg(QString::number(column(n, end) - 1)));
    }
}

void FileChecker::checkAmpersand(int n)
{
    const QString line = raw(n);
    const LineKind kind = loaded.set.problem.kindAt(n);
    if (kind == LineKind::MarkedText) {
        // The mark matters only if the line without it would be shown otherwise, on its own
        // panel or, through what a question leaves behind, on the answer's.
        const ClassifiedLine unmarked = classifyLine(loaded.set.problem.lineAt(n));
        const DisplayValue marked
            = kazumiru::typesetPair(loaded.set.problem, n / 2, loaded.set.lineCount);
        const DisplayValue plain = showPairWith(loaded, n / 2, n, unmarked);
        if (marked.question == plain.question && marked.rootSign == plain.rootSign
            && marked.answer == plain.answer)
            addAt(n, 0, Severity::Warning, text(Message::AmpersandNoEffect, language));
        return;
    }
    if (kind != LineKind::Notation)
        return;
    if (line.startsWith(QChar(fullWidthAmpersand)))
        addAt(n, 0, Severity::Warning, text(Message::FullWidthAmpersand, language));
    const qsizetype amp = line.indexOf(u'&');
    if (amp < 0)
        return;
    const bool afterBlanks = std::all_of(line.cbegin(), line.cbegin() + amp, [](QChar c) {
        return c == u' ' || c == QChar(ideographicSpace);
    });
    addAt(
        n, amp, Severity::Warning,
        text(afterBlanks ? Message::AmpersandAfterSpaces : Message::AmpersandInNotation, language));
}

void FileChecker::checkNotation(int n)
{
    const bool question = n % 2 == 0;
    const std::vector<int> smallRoots
        = question ? std::vector<int>() : smallRootsBeforeFractions(u16(raw(n)));
    for (int position : smallRoots)
        addAt(n, position - 1, Severity::Warning,
              text(Message::SmallRootBeforeFraction, language).arg(rootOverEachPart(n, position)));
    for (const NotationIssue &issue : diagnoseNotation(u16(raw(n)), question)) {
        // What such a root leaves open is said by its own finding.
        if (issue.kind == NotationIssueKind::UnclosedRoot
            && std::find(smallRoots.begin(), smallRoots.end(), issue.position) != smallRoots.end())
            continue;
        Severity severity = Severity::Warning;
        const QString message = notationMessage(n, issue, severity);
        addAt(n, issue.position - 1, severity, message);
    }
}

QString FileChecker::notationMessage(int n, const NotationIssue &issue, Severity &severity) const
{
    const QChar at = raw(n).at(issue.position - 1);
    const QString typed(at);
    switch (issue.kind) {
    case NotationIssueKind::MalformedFraction:
        severity = Severity::Error;
        return text(Message::MalformedFraction, language);
    case NotationIssueKind::RootAtEndOfPart:
        severity = Severity::Error;
        return text(Message::RootAtEndOfPart, language);
    case NotationIssueKind::UnclosedRoot:
        return text(Message::UnclosedRoot, language);
    case NotationIssueKind::TrailingCaret:
        return text(Message::TrailingCaret, language);
    case NotationIssueKind::TrailingRoot:
        return text(Message::TrailingRoot, language);
    case NotationIssueKind::StrayColon:
        return text(Message::StrayColon, language);
    case NotationIssueKind::CaretInFraction:
        return text(Message::CaretInFraction, language);
    case NotationIssueKind::RootEndsOnLast:
        return text(Message::RootEndsOnLast, language).arg(typed);
    case NotationIssueKind::CaretBeforeOperator:
        return text(Message::CaretBeforeOperator, language);
    case NotationIssueKind::CaretBeforeFraction:
        return text(Message::CaretBeforeFraction, language);
    case NotationIssueKind::BracketInFraction:
        return text(Message::BracketInFraction, language);
    case NotationIssueKind::DisplayForm:
        break;
    }
    // What the notation writes for each shown form typed as a character.
    switch (at.unicode()) {
    case u'²':
        return text(Message::DisplayFormPower, language).arg(typed, u"2"_qs);
    case u'³':
        return text(Message::DisplayFormPower, language).arg(typed, u"3"_qs);
    case u'½':
        return text(Message::DisplayFormHalf, language);
    case u'÷':
        return text(Message::DisplayFormOperator, language).arg(typed, u"/"_qs);
    case u'×':
        return text(Message::DisplayFormOperator, language).arg(typed, u"*"_qs);
    default:
        return text(Message::DisplayFormRoot, language);
    }
}

// "r[N/D]" written as the answer panel can show it: "[rN:/rD:]", a root over each part.
QString FileChecker::rootOverEachPart(int n, int position) const
{
    const QString line = raw(n);
    const qsizetype open = position; // the "[" after the "r"
    const qsizetype slash = line.indexOf(u'/', open);
    const qsizetype close = line.indexOf(u']', open);
    return u"[r"_qs + line.mid(open + 1, slash - open - 1) + u":/r"_qs
        + line.mid(slash + 1, close - slash - 1) + u":]"_qs;
}

QString FileChecker::characterLabel(char32_t c) const
{
    QString code = u"U+"_qs + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
    if (!QChar::isPrint(c))
        return code;
    const QString shown = QString::fromUcs4(&c, 1);
    if (language == Language::English)
        return u'"' + shown + u"\" ("_qs + code + u')';
    return u"「"_qs + shown + u"」（"_qs + code + u"）"_qs;
}

void FileChecker::checkGlyphs(int n, const DisplayValue &after)
{
    if (!faces)
        return;
    const bool question = n % 2 == 0;
    const SlotFace face = question ? after.question.face : after.answer.face;
    const bool notation = loaded.set.problem.kindAt(n) == LineKind::Notation;
    const QString line = raw(n);
    // One finding per character a line cannot show, at its first column: a line of the same
    // control character pasted a thousand times is one mistake.
    std::vector<char32_t> told;
    for (qsizetype i = markOffset(n); i < line.size(); ++i) {
        const qsizetype start = i;
        char32_t c = line.at(i).unicode();
        if (line.at(i).isHighSurrogate() && i + 1 < line.size()
            && line.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(line.at(i), line.at(i + 1));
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
              text(otherFace ? Message::MissingGlyphBrush : Message::MissingGlyph, language)
                  .arg(characterLabel(shown), faces->familyName(face)));
    }
}

void FileChecker::checkSplit(int n)
{
    // The plain path is the same on both panels; the question panel leaves unwritten slots
    // empty, so a second line shows as a non-empty lower line.
    DisplayValue scratch;
    const std::u16string stored = u16(loaded.set.problem.lineAt(n));
    typesetQuestion(scratch, stored, loaded.set.problem.kindAt(n));
    const std::u16string &lower = scratch.question.slots[lowerLine];
    if (lower.empty())
        return;
    bool byLength = false;
    const std::size_t start = secondLineStart(stored, lower, byLength);
    const qsizetype unit = qsizetype(start) + markOffset(n);
    if (byLength)
        addAt(n, unit, Severity::Warning,
              text(Message::FixedSplit, language)
                  .arg(QString::number(scratch.question.slots[upperLine].size())));
    else
        addAt(n, unit, Severity::Note, text(Message::SpaceSplit, language));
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

    const std::u16string stored = u16(loaded.set.problem.lineAt(n));
    const LineKind kind = loaded.set.problem.kindAt(n);
    std::size_t cutIndex = 0;
    if (kind == LineKind::Notation) {
        // The pass only appends, so the shortest prefix that is too wide ends in the first
        // character that does not fit.
        auto tooWide = [&](std::size_t length) {
            DisplayValue display = before;
            std::u16string prefix = stored.substr(0, length);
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
    const QString message = cut
        ? text(Message::TooWide, language)
              .arg(QString::number(columns), QString::number(percent),
                   QString::number(std::floor(shownColumns)))
        : text(Message::Shrunk, language)
              .arg(QString::number(columns),
                   QString::number(std::lround(geometry::mainColumnsAtStart)),
                   QString::number(percent));
    addAt(n, qsizetype(cutIndex) + markOffset(n), Severity::Warning, message);
}

} // namespace

std::vector<std::u16string> loadedLines(const LoadedFile &loaded)
{
    std::vector<std::u16string> lines;
    lines.reserve(std::size_t(loaded.set.lineCount));
    for (int n = 0; n < loaded.set.lineCount; ++n)
        lines.push_back(u16(loaded.file.lines.at(n)));
    return lines;
}

QList<Diagnostic> checkFile(const LoadedFile &loaded, Language language, const FaceCoverage *faces)
{
    return FileChecker(loaded, language, faces).run();
}

QString formatDiagnostic(const QString &fileName, const Diagnostic &diagnostic)
{
    static const char *const severities[] = {"error", "warning", "note"};
    return fileName + u':' + QString::number(diagnostic.line) + u':'
        + QString::number(diagnostic.column) + u": "_qs
        + QLatin1StringView(severities[int(diagnostic.severity)]) + u": "_qs + diagnostic.message;
}

} // namespace kazumiru::check
