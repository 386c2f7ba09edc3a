#pragma once

#include "check/check_messages.h"
#include "check/face_coverage.h"
#include "loaded_file.h"
#include "typesetter.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <string>
#include <vector>

namespace kazumiru::check {

enum class Severity { Error, Warning, Note };

struct Diagnostic
{
    int line = 1; // 1-based, as an editor counts
    int column = 1; // 1-based, in characters (a surrogate pair is one)
    Severity severity = Severity::Note;
    QString message;
};

// The lines the tables were loaded from, on standard types: none when the file was not loaded.
std::vector<std::u16string> loadedLines(const LoadedFile &loaded);

// Every diagnostic of one file in line order, the summary note last. With faces, every
// character a line shows is also checked against the face the panel sets it in.
QList<Diagnostic> checkFile(const LoadedFile &loaded, Language language,
                            const FaceCoverage *faces = nullptr);

// FILE:LINE:COLUMN: severity: message
QString formatDiagnostic(const QString &fileName, const Diagnostic &diagnostic);

} // namespace kazumiru::check
