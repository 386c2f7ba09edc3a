#pragma once

#include "check/tool_language.h"

#include <QString>

namespace kazumiru::worksheet {

enum class SheetMessage {
    CannotRead, // %1 file
    NoProblems, // %1 file
    NotText, // %1 file, %2 what it is and what to do
    Written, // %1 output, %2 pages
    UnknownOption, // %1 option
    MissingArgument, // %1 option
    BadValue, // %1 option, %2 value
    BadCount, // %1 most problems
    NoFiles,
    NoOutput,
    TryHelp,
};

QString text(SheetMessage message, Language language);
QString printHelpText(Language language);

} // namespace kazumiru::worksheet
