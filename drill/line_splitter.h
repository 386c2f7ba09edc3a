#pragma once

#include "drill/problem_file.h"
#include "drill/text_codec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kazumiru {

// Splits a problem file into raw lines as its bytes arrive, in pieces of any size, and decodes
// them once the encoding is known. The same machine serves a file read from disk and bytes
// already in memory.
class LineSplitter
{
public:
    explicit LineSplitter(const TextCodec &decoder) : codec(decoder) { }
    // Consumes bytes until maxFileLines lines are complete and it is known that more than blank
    // lines follows, and until the file's start tells its format.
    void feed(const char *data, std::size_t size);
    bool done() const { return stage == Stage::Done && !readingStart; }
    // complete is false after a read error: a line cut off by it is dropped.
    ProblemFile finish(bool complete = true);

private:
    enum class Stage { Header, Lines, Done };
    enum class Format { Bytes, Utf8Bom, Utf16LE, Utf16BE };

    struct RawLine
    {
        std::string bytes;
        bool overflow = false; // bytes beyond the raw line limit were thrown away
        bool started() const { return !bytes.empty() || overflow; }
    };

    void stop();
    void chooseFormat();
    bool wide() const { return format == Format::Utf16LE || format == Format::Utf16BE; }
    void take(unsigned char byte);
    void takeUnit(char16_t unit, unsigned char first, unsigned char second);
    void append(unsigned char byte);
    void endLine();
    void noteLineEnd(LineEnd end);
    void checkUtf8(unsigned char byte);
    FileEncoding encoding() const;
    std::string readBytes() const; // the lines read, each ended by LF

    const TextCodec &codec;
    Stage stage = Stage::Header;
    Format format = Format::Bytes;
    std::string header;
    std::string start; // the file's first formatBytes bytes, for recogniseFormat
    bool readingStart = false; // done with the lines, but the start may name a format yet
    std::string tail; // what follows the last line read, while it may be blank lines only
    std::vector<RawLine> rawLines;
    RawLine current;
    bool afterCarriageReturn = false;
    bool moreLines = false;
    bool oddByte = false;
    unsigned char pendingByte = 0;
    Utf8Validator utf8;
    std::int64_t consumed = 0;
    bool byteLimitReached = false;
    int lineEnds = 0;
    LineEnd firstLineEnd = LineEnd::CrLf;
    bool mixedLineEnds = false;
};

} // namespace kazumiru
