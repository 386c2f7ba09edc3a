#include "fuzz_checks.h"

#include "editor/problem_document.h"
#include "platform/qt/decoding.h"
#include "platform/qt/qt_text.h"

#include <QByteArray>

namespace kazumiru::fuzz {

void checkEditor(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    const editor::ProblemDocument document = editor::ProblemDocument::fromBytes(bytes);
    const QString text = document.text();

    // Opening and saving without an edit gives back the very bytes, whatever they are.
    const editor::ProblemDocument::Encoded saved = document.encode(text);
    KAZUMIRU_FUZZ_REQUIRE(saved.ok());
    KAZUMIRU_FUZZ_REQUIRE(saved.bytes == bytes);
    // So does saving the text as the editor shows it, stand-ins and all.
    const editor::ProblemDocument::Encoded shown = document.encode(document.shownText());
    KAZUMIRU_FUZZ_REQUIRE(shown.ok());
    KAZUMIRU_FUZZ_REQUIRE(shown.bytes == bytes);

    // What the editor checks is what the program loads.
    const LoadedFile edited = document.load(text);
    const ProblemFile read = parseProblemFile(bytesOf(bytes), qtTextCodec());
    KAZUMIRU_FUZZ_REQUIRE(edited.file.lines == read.lines);
    KAZUMIRU_FUZZ_REQUIRE(edited.file.cut == read.cut);
    KAZUMIRU_FUZZ_REQUIRE(edited.file.replacedSequences == read.replacedSequences);
    KAZUMIRU_FUZZ_REQUIRE(edited.file.moreLines == read.moreLines);

    // UTF-8 holds any text the editor shows; only a leading U+FEFF would read as a mark.
    if (!text.startsWith(QChar(0xFEFF))) {
        const editor::ProblemDocument::Encoded utf8
            = document.encodeInUtf8(editor::splitText(text));
        KAZUMIRU_FUZZ_REQUIRE(utf8.ok());
        KAZUMIRU_FUZZ_REQUIRE(parseProblemFile(bytesOf(utf8.bytes), qtTextCodec()).lines
                              == read.lines);
    }
}

} // namespace kazumiru::fuzz
