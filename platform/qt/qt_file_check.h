#pragma once

#include "check/loaded_check.h"

#include <QString>

namespace kazumiru::check {

// FILE:LINE:COLUMN: severity: message
QString formatDiagnostic(const QString &fileName, const Diagnostic &diagnostic);

} // namespace kazumiru::check
