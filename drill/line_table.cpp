/*
 * Reads the line tables with bounds-checked lookups and typesets a question together with its
 * answer.
 */
#include "drill/line_table.h"

#include <optional>
#include <string_view>

namespace kazumiru {

ClassifiedLine classifyLine(const std::u16string &line)
{
    // The explicit view picks the overload returning ShownLine; line itself would select this
    // function again.
    const ShownLine shown = classifyLine(std::u16string_view(line));
    return {std::u16string(shown.text), shown.kind};
}

std::u16string LineTable::lineAt(std::int64_t index) const
{
    if (index < 0 || index >= tableSlots)
        return {};
    return lines[std::size_t(index)];
}

LineKind LineTable::kindAt(std::int64_t index) const
{
    if (index < 0 || index >= tableSlots)
        return LineKind::Notation;
    return kinds[std::size_t(index)];
}

DisplayValue typesetPair(const LineTable &lines, std::int64_t n, std::int64_t lineCount)
{
    const std::u16string question = lines.lineAt(2 * n);
    if (2 * n + 1 >= lineCount)
        return typesetPair({question, lines.kindAt(2 * n)}, std::nullopt);
    const std::u16string answer = lines.lineAt(2 * n + 1);
    return typesetPair({question, lines.kindAt(2 * n)},
                       ShownLine {answer, lines.kindAt(2 * n + 1)});
}

} // namespace kazumiru
