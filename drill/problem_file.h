#pragma once

#include "drill/not_text.h"
#include "drill/text_codec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kazumiru {

// At most this many lines of a problem file are read: the title pair and 99 pairs and a half.
inline constexpr int maxFileLines = 201;
// A line longer than this (UTF-16 units) is cut: far beyond what any panel can show, and it
// keeps a file of one enormous line from exhausting memory.
inline constexpr int maxLineLength = 4096;
// At most this many bytes of a problem file are read: 201 lines of any use are far shorter,
// and a file without line ends (a huge sparse file, a never-ending one) stops here.
inline constexpr std::int64_t maxFileBytes = std::int64_t(16) * 1024 * 1024;

// A problem file as the loader reads it: its first lines, decoded, before classification.
struct ProblemFile
{
    FileEncoding encoding = FileEncoding::Cp932;
    std::vector<std::u16string> lines; // at most maxFileLines, line ends removed, in NFC
    std::vector<int> replacedSequences; // per line: invalid byte sequences shown as U+FFFD
    std::vector<bool> cut; // per line: longer than maxLineLength, cut there
    bool moreLines = false; // the file goes on after the last line read
    // Read as code page 932, though every byte beyond ASCII reads as EUC-JP as well: a short
    // EUC-JP file without kana cannot be told apart.
    bool mayBeEucJp = false;
    bool byteLimitReached = false; // the file goes on past maxFileBytes: the rest is not read
    // How the lines end, so that a file can be written back as it was: the first line end;
    // CRLF in a file without one.
    LineEnd lineEnd = LineEnd::CrLf;
    bool mixedLineEnds = false; // a later line end differs from the first
    bool finalLineEnd = false; // the file's last byte ends a line (read to its end)
    // A file that is no text: a known format by its first bytes, or a control character in
    // the lines read. Its lines are decoded all the same.
    NotTextFinding notText;
};

// A line a teacher sees as empty: nothing, or only half- and full-width spaces.
bool isBlankLine(std::u16string_view line);
// How many of the lines belong to the file: the blank lines that end it are no lines of it, as
// a teacher means them (a last Enter pressed twice is no empty problem).
std::size_t linesBeforeTrailingBlanks(const std::vector<std::u16string> &lines);

// Splits and decodes the bytes of a problem file, at most maxFileBytes of them. Lines end at CR,
// CRLF or LF; the blank lines that end the file are dropped. The encoding is detectEncoding's
// for the bytes read: a byte-order mark, else UTF-8, ISO-2022-JP, EUC-JP or code page 932.
ProblemFile parseProblemFile(std::string_view bytes, const TextCodec &codec);

// A decoded line as the loader keeps it: composed, as Windows editors write (a "が" typed as
// "か" and a combining mark, as macOS saves it, is one character in one cell), and cut to
// maxLineLength units, never through a surrogate pair. The cut comes before composing, which
// may shorten the text, and after it, since a few characters grow. cut: anything was cut.
std::u16string keptLine(std::u16string text, bool &cut, const TextCodec &codec);

// NotText: read, but no text (ProblemFile::notText says what it is); no front end loads it.
enum class ReadError { None, CannotOpen, CannotRead, NotText };

} // namespace kazumiru
