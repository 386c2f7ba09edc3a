#include "problem_file.h"

#include "line_splitter.h"

#include <algorithm>

namespace kazumiru {

namespace {

constexpr char16_t ideographicSpace = u'\u3000';

} // namespace

bool isBlankLine(QStringView line)
{
    return std::all_of(line.cbegin(), line.cend(),
                       [](QChar c) { return c == u' ' || c == QChar(ideographicSpace); });
}

qsizetype linesBeforeTrailingBlanks(const QList<QString> &lines)
{
    qsizetype count = lines.size();
    while (count > 0 && isBlankLine(lines.at(count - 1)))
        --count;
    return count;
}

ProblemFile parseProblemFile(const QByteArray &bytes)
{
    LineSplitter splitter;
    splitter.feed(bytes.constData(), bytes.size());
    return splitter.finish();
}

} // namespace kazumiru
