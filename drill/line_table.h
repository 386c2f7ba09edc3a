#pragma once

#include "notation/typesetter.h"

#include <array>
#include <cstdint>
#include <string>

namespace kazumiru {

// Slots of each line table; 202 and 203 are never written and always read as empty.
inline constexpr int tableSlots = 204;

struct ClassifiedLine
{
    std::u16string text; // without the leading "&" of a marked line
    LineKind kind;
};
ClassifiedLine classifyLine(const std::u16string &line);

// One pair of tables: the texts and the kinds of the lines, indexed 0 to 203.
struct LineTable
{
    std::array<std::u16string, tableSlots> lines;
    std::array<LineKind, tableSlots> kinds {}; // all Notation (0) until written

    // Any index outside the tables reads as the always-empty slots do.
    std::u16string lineAt(std::int64_t index) const;
    LineKind kindAt(std::int64_t index) const;
};

// Problem n as the panels show it: its question (line 2n) typeset, then its answer (line
// 2n + 1) onto what the question left. Lines from lineCount on are not the file's, so a last
// question there stands without an answer.
DisplayValue typesetPair(const LineTable &lines, std::int64_t n,
                         std::int64_t lineCount = tableSlots);

} // namespace kazumiru
