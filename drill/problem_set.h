#pragma once

#include "typesetter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace kazumiru {

// At most this many lines of a problem file are read: the title pair and 99 pairs and a half.
inline constexpr int maxFileLines = 201;
// Slots of each line table; 202 and 203 are never written and always read as empty.
inline constexpr int tableSlots = 204;
// A line longer than this (UTF-16 units) is cut: far beyond what any panel can show, and it
// keeps a file of one enormous line from exhausting memory.
inline constexpr int maxLineLength = 4096;

enum class FileEncoding { Cp932, Utf8, Utf8Bom, Utf16LE, Utf16BE };
const char *encodingName(FileEncoding encoding);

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

// Code page 932 (Windows-31J) to UTF-16; each invalid sequence becomes U+FFFD.
QString decodeCp932(const QByteArray &bytes, int *replaced = nullptr);

struct ClassifiedLine
{
    QString text; // without the leading "&" of a marked line
    LineKind kind;
};
ClassifiedLine classifyLine(const QString &line);

// One pair of tables: the texts and the kinds of the lines, indexed 0 to 203.
struct LineTable
{
    std::array<QString, tableSlots> lines;
    std::array<LineKind, tableSlots> kinds {}; // all Notation (0) until written

    // Any index outside the tables reads as the always-empty slots do.
    QString lineAt(qint64 index) const;
    LineKind kindAt(qint64 index) const;
};

// The loaded set: the lines in file order and their random-order copy.
struct ProblemSet
{
    LineTable problem; // problemLines, lineKinds
    LineTable shuffled; // shuffledLines, shuffledKinds
    int lineCount = 0;

    // Writes slots 0 to lineCount - 1 of both tables; the rest keep what they held.
    void load(const ProblemFile &file);
};

// Repeats the set's problems behind it up to slot 201.
void fillTail(LineTable &table, int lineCount);
// 21 swaps of whole problem pairs on the table's current order; random() is uniform in [0, 1).
void shufflePairs(LineTable &table, int lineCount, const std::function<double()> &random);
// The number at the start of the count box's text (0 when there is none or it is unusable);
// "すべて" is every problem of the set.
double chooseCount(const QString &countText, int lineCount);

// A number as the display panel prints it among texts: a sign place (blank or "-"), the
// digits, and one blank after them.
QString panelNumber(double value);
// The same without the blank after the digits, as the resume label shows it.
QString signedNumber(double value);

} // namespace kazumiru
