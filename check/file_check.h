#pragma once

#include "check/check_messages.h"
#include "check/face_coverage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kazumiru::check {

enum class Severity { Error, Warning, Note };

struct Diagnostic
{
    int line = 1; // 1-based, as an editor counts
    int column = 1; // 1-based, in characters (a surrogate pair is one)
    Severity severity = Severity::Note;
    std::u16string message;
};

// How far a load got with a file.
enum class LoadState { Read, CannotOpen, CannotRead, NotText };

// What the program's load made of a file, as the check reads it: the lines and what the load
// noticed on the way. Whatever front end loaded the file fills it in.
struct LoadFacts
{
    LoadState state = LoadState::Read;
    std::u16string encoding; // as the author knows it: "CP932", "UTF-8"…
    // The lines the tables hold, decoded and composed, before classification; what was read
    // before a read error, none of a file that is no text.
    std::vector<std::u16string> lines;
    std::vector<int> replacedSequences; // per line: invalid byte sequences shown as U+FFFD
    std::vector<bool> cut; // per line: too long, cut
    int lineLimit = 0; // the most lines a load reads
    bool moreLines = false; // the file goes on after them
    std::int64_t byteLimit = 0; // the most bytes a load reads
    bool byteLimitReached = false; // the file goes on after them
    bool mayBeEucJp = false; // read as code page 932, though it reads as EUC-JP as well
    // A file that is no text: why it is not read, in the messages' language, and where its
    // control character stands when that is what it is.
    std::u16string notTextMessage;
    bool controlCharacter = false;
    int notTextLine = 0; // 0-based
    int notTextColumn = 1; // 1-based, in characters
};

// Every diagnostic of one file in line order, the summary note last. With faces, every
// character a line shows is also checked against the face the panel sets it in.
std::vector<Diagnostic> checkFile(const LoadFacts &facts, Language language,
                                  const FaceCoverage *faces = nullptr);

// FILE:LINE:COLUMN: severity: message
std::u16string formatDiagnostic(std::u16string_view fileName, const Diagnostic &diagnostic);

} // namespace kazumiru::check
