/*
 * Feeds arbitrary bytes to the problem file parser and carries the result through loading,
 * classification, typesetting, tail filling, shuffling and the choice of a count, requiring sizes
 * and ranges to hold along the way. The order matters: the tables are compared with the parsed
 * lines before the tail fill and the shuffle can change them. All state is local to the call, so
 * no input depends on an earlier one.
 */
#include "fuzz_checks.h"

#include "drill/problem_set.h"
#include "notation/typesetter.h"
#include "platform/qt/decoding.h"

#include <cmath>

namespace kazumiru::fuzz {

void checkLoader(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const ProblemFile file = parseProblemFile(bytes, qtTextCodec());
    KAZUMIRU_FUZZ_REQUIRE(file.lines.size() <= std::size_t(maxFileLines));
    // The per-line lists run parallel to lines; the loop below indexes replacedSequences with a
    // line's number.
    KAZUMIRU_FUZZ_REQUIRE(file.replacedSequences.size() == file.lines.size());
    KAZUMIRU_FUZZ_REQUIRE(file.cut.size() == file.lines.size());
    for (std::size_t n = 0; n < file.lines.size(); ++n) {
        const std::u16string &line = file.lines.at(n);
        KAZUMIRU_FUZZ_REQUIRE(line.size() <= std::size_t(maxLineLength));
        KAZUMIRU_FUZZ_REQUIRE(line.find_first_of(u"\r\n") == std::u16string::npos);
        KAZUMIRU_FUZZ_REQUIRE(file.replacedSequences.at(n) >= 0);
        KAZUMIRU_FUZZ_REQUIRE(std::size_t(file.replacedSequences.at(n)) <= line.size());
    }

    ProblemSet set;
    set.load(file);
    KAZUMIRU_FUZZ_REQUIRE(std::size_t(set.lineCount) == file.lines.size());
    for (int n = 0; n < set.lineCount; ++n) {
        const ClassifiedLine line = classifyLine(file.lines.at(std::size_t(n)));
        KAZUMIRU_FUZZ_REQUIRE(set.problem.lineAt(n) == line.text);
        KAZUMIRU_FUZZ_REQUIRE(set.problem.kindAt(n) == line.kind);
    }

    // The title pair, as the loader shows it.
    DisplayValue display;
    std::u16string question = set.problem.lineAt(0);
    std::u16string answer = set.problem.lineAt(1);
    // Taken before typesetting, which may trim the strings it is handed; a question of 10 units
    // then allows slots of up to 28.
    const std::size_t questionLength = question.size();
    const std::size_t answerLength = answer.size();
    typesetQuestion(display, question, set.problem.kindAt(0));
    typesetAnswer(display, answer, set.problem.kindAt(1));
    for (const std::u16string &slot : display.question.slots)
        KAZUMIRU_FUZZ_REQUIRE(slot.size() <= 2 * questionLength + 8);
    for (const std::u16string &slot : display.answer.slots)
        KAZUMIRU_FUZZ_REQUIRE(slot.size() <= 2 * answerLength + 8);

    // A run over the set: the tail fill and the shuffle stay inside the tables, and the
    // first line read as a count box gives a finite count.
    double draw = 0;
    for (LineTable *table : {&set.problem, &set.shuffled}) {
        fillTail(*table, set.lineCount);
        // draw is captured by reference, so the second table goes on where the first stopped:
        // 0.618, 0.236, 0.854 and so on, below 1.
        shufflePairs(*table, set.lineCount, [&draw] {
            draw = std::fmod(draw + 0.6180339887, 1.0);
            return draw;
        });
    }
    const double count = chooseCount(set.problem.lineAt(0), set.lineCount);
    KAZUMIRU_FUZZ_REQUIRE(std::isfinite(count));
    KAZUMIRU_FUZZ_REQUIRE(!panelNumber(count).empty());
}

} // namespace kazumiru::fuzz
