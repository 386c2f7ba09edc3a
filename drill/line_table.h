#pragma once

#include "typesetter.h"

#include <QString>

#include <array>

namespace kazumiru {

// Slots of each line table; 202 and 203 are never written and always read as empty.
inline constexpr int tableSlots = 204;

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

// Problem n as the panels show it: its question (line 2n) typeset, then its answer (line
// 2n + 1) onto what the question left. Lines from lineCount on are not the file's, so a last
// question there stands without an answer.
DisplayValue typesetPair(const LineTable &lines, qint64 n, qint64 lineCount = tableSlots);

} // namespace kazumiru
