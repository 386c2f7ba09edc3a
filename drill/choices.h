#pragma once

// The choices the window offers (drill/choice_lists.h), and a grade folder's name.
#include "drill/choice_lists.h"

#include <string>

namespace kazumiru {

// The folder name of grade option index; empty for an index out of range.
inline std::u16string gradeFolderName(int index)
{
    if (index < 0 || index >= gradeCount)
        return {};
    return std::u16string(gradeFolders[std::size_t(index)]);
}

} // namespace kazumiru
