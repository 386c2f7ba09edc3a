#include "line_table.h"

#include <optional>
#include <string>
#include <string_view>

namespace kazumiru {

ClassifiedLine classifyLine(const QString &line)
{
    const std::u16string_view units(reinterpret_cast<const char16_t *>(line.utf16()),
                                    std::size_t(line.size()));
    const ShownLine shown = classifyLine(units);
    return {line.mid(shown.text.data() - units.data(), qsizetype(shown.text.size())), shown.kind};
}

QString LineTable::lineAt(qint64 index) const
{
    if (index < 0 || index >= tableSlots)
        return {};
    return lines[size_t(index)];
}

LineKind LineTable::kindAt(qint64 index) const
{
    if (index < 0 || index >= tableSlots)
        return LineKind::Notation;
    return kinds[size_t(index)];
}

DisplayValue typesetPair(const LineTable &lines, qint64 n, qint64 lineCount)
{
    const std::u16string question = lines.lineAt(2 * n).toStdU16String();
    if (2 * n + 1 >= lineCount)
        return typesetPair({question, lines.kindAt(2 * n)}, std::nullopt);
    const std::u16string answer = lines.lineAt(2 * n + 1).toStdU16String();
    return typesetPair({question, lines.kindAt(2 * n)},
                       ShownLine {answer, lines.kindAt(2 * n + 1)});
}

} // namespace kazumiru
