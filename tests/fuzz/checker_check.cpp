#include "fuzz_checks.h"

#include "drill/line_table.h"
#include "platform/qt/decoding.h"
#include "platform/qt/qt_file_check.h"
#include "platform/qt/qt_text.h"

#include <QByteArray>
#include <QChar>

#include <vector>

namespace kazumiru::fuzz {

namespace {

// Faces that lack every other character, so the glyph findings run without a font database.
class PatchyFaces : public check::FaceCoverage
{
public:
    bool canDraw(SlotFace face, char32_t c) const override
    {
        return (c + (face == SlotFace::Mincho ? 1 : 0)) % 2 == 0;
    }
    std::u16string familyName(SlotFace face) const override
    {
        return face == SlotFace::Mincho ? u"mincho" : u"gyosho";
    }
    bool isPrintable(char32_t c) const override { return QChar::isPrint(c); }
};

} // namespace

void checkChecker(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    LoadedFile loaded;
    loaded.file = parseProblemFile(bytesOf(bytes), qtTextCodec());
    loaded.set.load(loaded.file);

    const PatchyFaces faces;
    for (check::Language language : {check::Language::Japanese, check::Language::English}) {
        const std::vector<check::Diagnostic> found = check::checkFile(loaded, language, &faces);
        // A file that is no text gets its one error. Any other gets at least the summary,
        // which comes last; every other one points into the file (or just past its last line
        // read), in line order.
        KAZUMIRU_FUZZ_REQUIRE(!found.empty());
        if (loaded.file.notText.found())
            KAZUMIRU_FUZZ_REQUIRE(found.size() == 1
                                  && found.front().severity == check::Severity::Error);
        else
            KAZUMIRU_FUZZ_REQUIRE(found.back().severity == check::Severity::Note);
        int previousLine = 1;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const check::Diagnostic &d = found[i];
            KAZUMIRU_FUZZ_REQUIRE(!d.message.empty());
            KAZUMIRU_FUZZ_REQUIRE(d.line >= 1 && d.line <= maxFileLines + 1);
            KAZUMIRU_FUZZ_REQUIRE(d.column >= 1);
            if (d.line <= loaded.set.lineCount)
                KAZUMIRU_FUZZ_REQUIRE(std::size_t(d.column)
                                      <= loaded.file.lines.at(std::size_t(d.line - 1)).size() + 1);
            if (i + 1 < found.size()) {
                KAZUMIRU_FUZZ_REQUIRE(d.line >= previousLine);
                previousLine = d.line;
            }
            KAZUMIRU_FUZZ_REQUIRE(!check::formatDiagnostic(u"f.txt"_qs, d).isEmpty());
        }
    }
    for (int pair = 0; pair < loaded.pairCount(); ++pair) {
        const DisplayValue display = typesetPair(loaded.set.problem, pair, loaded.set.lineCount);
        KAZUMIRU_FUZZ_REQUIRE(display.question.slots[mainLine].size() <= 2 * maxLineLength + 8);
    }
}

} // namespace kazumiru::fuzz
