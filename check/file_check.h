#pragma once

#include "check/check_messages.h"
#include "check/face_coverage.h"
#include "problem_set.h"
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

// A problem file as the program's load leaves it: the decoded lines and the line tables.
struct LoadedFile
{
    ReadError error = ReadError::None;
    ProblemFile file;
    ProblemSet set;

    // Pairs as shown: the title pair, the problems, and an unpaired last question.
    int pairCount() const { return (set.lineCount + 1) / 2; }
    bool hasAnswer(int pair) const { return 2 * pair + 1 < set.lineCount; }
    // The problems the count header prints: none until a problem pair follows the title.
    int questionTotal() const { return set.problemCount(); }
};
// The path's bytes as the file system holds them, or a path as the user reads it.
LoadedFile loadFile(const QByteArray &path);
LoadedFile loadFile(const QString &path);

// The lines the tables were loaded from, on standard types: none when the file was not loaded.
std::vector<std::u16string> loadedLines(const LoadedFile &loaded);

// What the panels show for a pair: typesetQuestion on its question line, then typesetAnswer
// on its answer line (when there is one), as the load and a run call them.
DisplayValue showPair(const LoadedFile &loaded, int pair);

// Every diagnostic of one file in line order, the summary note last. With faces, every
// character a line shows is also checked against the face the panel sets it in.
QList<Diagnostic> checkFile(const LoadedFile &loaded, Language language,
                            const FaceCoverage *faces = nullptr);

// FILE:LINE:COLUMN: severity: message
QString formatDiagnostic(const QString &fileName, const Diagnostic &diagnostic);

} // namespace kazumiru::check
