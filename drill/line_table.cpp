#include "line_table.h"

#include "full_width.h"

#include <algorithm>

namespace kazumiru {

ClassifiedLine classifyLine(const QString &line)
{
    const bool anyNarrow
        = std::any_of(line.cbegin(), line.cend(), [](QChar c) { return isNarrow(c.unicode()); });
    if (!anyNarrow)
        return {line, LineKind::WideText};
    if (line.startsWith(u'&'))
        return {line.mid(1), LineKind::MarkedText};
    return {line, LineKind::Notation};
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

} // namespace kazumiru
