/*
 * Decides which lines count as blank, finds where the trailing blank ones begin, and parses a file
 * held in memory by feeding it to a LineSplitter in one piece.
 */
#include "drill/problem_file.h"

#include "drill/line_splitter.h"

#include <algorithm>

namespace kazumiru {

namespace {

constexpr char16_t ideographicSpace = u'\u3000';

} // namespace

bool isBlankLine(std::u16string_view line)
{
    return std::all_of(line.cbegin(), line.cend(),
                       [](char16_t c) { return c == u' ' || c == ideographicSpace; });
}

std::size_t linesBeforeTrailingBlanks(const std::vector<std::u16string> &lines)
{
    std::size_t count = lines.size();
    // The lines "a", "", "b", "" give 3: the blank in the middle stays.
    while (count > 0 && isBlankLine(lines[count - 1]))
        --count;
    return count;
}

ProblemFile parseProblemFile(std::string_view bytes, const TextCodec &codec)
{
    LineSplitter splitter(codec);
    splitter.feed(bytes.data(), bytes.size());
    return splitter.finish();
}

} // namespace kazumiru
