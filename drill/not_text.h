#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kazumiru {

// What a file dropped or chosen by mistake is, when it is no text: every front end refuses it
// before it can turn into a hundred problems of binary noise.
enum class NotText {
    None,
    ControlCharacter, // decoded text holding a control character other than tab, CR and LF
    Pdf,
    Png,
    Jpeg,
    Gif,
    Zip,
    Word, // Office's zip formats, told apart by the folders of their parts
    Excel,
    PowerPoint,
    Office, // an Office zip whose parts named no program
    OpenDocument,
    OldWord, // Office's compound files, told apart by their streams' names
    OldExcel,
    OldPowerPoint,
    OldOffice,
    RichText,
};

// How much of a file's start recogniseFormat reads: a zip's first parts and the stream names of
// a small compound file lie in it.
inline constexpr std::size_t formatBytes = std::size_t(64) * 1024;

// A known format by the first bytes of a file (up to formatBytes of them).
NotText recogniseFormat(std::string_view start);
// Whether more of the start (up to formatBytes) could name the format more exactly: a zip or
// a compound file says which program made it only further on.
bool formatWantsMore(std::string_view start);

struct NotTextFinding
{
    NotText kind = NotText::None;
    int line = 0; // 0-based line of the control character
    int column = 1; // its 1-based column, in characters
    char32_t character = 0;
    bool found() const { return kind != NotText::None; }
};

// The first control character of the lines, tab aside, as a ControlCharacter finding.
NotTextFinding findControlCharacter(const std::vector<std::u16string> &lines);

// Why the file is not read, in the program's Japanese or in English: what the file is and, for
// a teacher's document, how to make a problem file of it. withPlace names a control
// character's line and column, for a front end that shows no place of its own.
std::u16string notTextMessage(const NotTextFinding &finding, bool english, bool withPlace);

} // namespace kazumiru
