#pragma once

// The choices the window offers (drill/choice_lists.h), and a grade folder's name as Qt text.
#include "drill/choice_lists.h"

#include <QString>

namespace kazumiru {

// The folder name of grade option index; empty for an index out of range.
inline QString gradeFolderName(int index)
{
    if (index < 0 || index >= gradeCount)
        return {};
    const std::u16string_view name = gradeFolders[std::size_t(index)];
    return QString::fromUtf16(name.data(), qsizetype(name.size()));
}

} // namespace kazumiru
