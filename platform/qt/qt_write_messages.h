#pragma once

#include "check/write_messages.h"
#include "platform/qt/file_writer.h"

#include <QString>

namespace kazumiru {

// A failed write in the words of check/write_messages.h, for the Qt programs.

// The reason alone, a sentence without the file's name: the editor puts it under its own.
QString writeFailureReason(const WriteResult &result, const QString &kind, Language language);

// "OUTPUT: reason", as the tools and the window say it; kind names what was being written
// ("PDF", "PNG") for an existing file of another kind.
QString writeFailureText(const WriteResult &result, const QString &shownPath, const QString &kind,
                         Language language);

// The system's error number in words, in the program's language where it is a common one.
QString systemReason(int error, Language language);

} // namespace kazumiru
