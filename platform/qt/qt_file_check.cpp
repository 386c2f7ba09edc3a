/*
 * Lets callers with a QString file name use the core's formatDiagnostic, converting the name and
 * the result.
 */
#include "platform/qt/qt_file_check.h"

#include "platform/qt/qt_text.h"
#include "platform/qt/qt_tool_language.h"

namespace kazumiru::check {

QString formatDiagnostic(const QString &fileName, const Diagnostic &diagnostic)
{
    return toQString(formatDiagnostic(fileName.toStdU16String(), diagnostic));
}

} // namespace kazumiru::check
