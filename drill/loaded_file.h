#pragma once

#include "drill/file_source.h"
#include "drill/problem_set.h"
#include "drill/text_codec.h"

#include <string>

namespace kazumiru {

// A problem file as the program's load leaves it: the decoded lines and the line tables.
struct LoadedFile
{
    std::u16string name; // as the messages about the file name it
    ReadError error = ReadError::None;
    ProblemFile file;
    ProblemSet set;

    // Pairs as shown: the title pair, the problems, and an unpaired last question.
    int pairCount() const { return (set.lineCount + 1) / 2; }
    bool hasAnswer(int pair) const { return 2 * pair + 1 < set.lineCount; }
    // The problems the count header prints: none until a problem pair follows the title.
    int questionTotal() const { return set.problemCount(); }
};

// The one load every front end goes through. bytes: the file as it was opened, null when it
// could not be. It is read in pieces, after maxFileLines lines or maxFileBytes bytes no more,
// so that neither time nor memory depends on the file's size beyond that. What was read
// before a read error is in the tables, as any read line would be; a file that is no text is
// not loaded into them at all.
LoadedFile load(ByteSource *bytes, std::u16string name, const TextCodec &codec);

} // namespace kazumiru
