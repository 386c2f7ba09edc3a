#pragma once

#include "decoding.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kazumiru {

// At most this many lines of a problem file are read: the title pair and 99 pairs and a half.
inline constexpr int maxFileLines = 201;
// A line longer than this (UTF-16 units) is cut: far beyond what any panel can show, and it
// keeps a file of one enormous line from exhausting memory.
inline constexpr int maxLineLength = 4096;

// A problem file as the loader reads it: its first lines, decoded, before classification.
struct ProblemFile
{
    FileEncoding encoding = FileEncoding::Cp932;
    QList<QString> lines; // at most maxFileLines, line ends removed
    QList<int> replacedSequences; // per line: invalid byte sequences shown as U+FFFD
    QList<bool> cut; // per line: longer than maxLineLength, cut there
    bool moreLines = false; // the file goes on after the last line read
};

// Splits and decodes the bytes of a problem file. Lines end at CR, CRLF or LF. A file with a
// UTF-8 byte-order mark, or valid UTF-8 throughout what is read, is UTF-8; one with a UTF-16
// byte-order mark is UTF-16; anything else is code page 932.
ProblemFile parseProblemFile(const QByteArray &bytes);

enum class ReadError { None, CannotOpen, CannotRead };
// Reads a problem file in pieces, stopping after maxFileLines lines, so that neither time nor
// memory depends on the file's size beyond that.
ReadError readProblemFile(const QString &path, ProblemFile &out);

} // namespace kazumiru
