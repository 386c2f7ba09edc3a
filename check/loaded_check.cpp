/*
 * Turns the drill's loaded file into the plain facts the check works on, then runs the check on
 * them. loadFacts copies the load's findings and settles on one state where several could apply;
 * checkFile passes the result to the overload that takes LoadFacts.
 */
#include "check/loaded_check.h"

#include <cstddef>
#include <string>

namespace kazumiru::check {

namespace {

LoadState stateOf(ReadError error)
{
    switch (error) {
    case ReadError::None:
        break;
    case ReadError::CannotOpen:
        return LoadState::CannotOpen;
    case ReadError::CannotRead:
        return LoadState::CannotRead;
    case ReadError::NotText:
        return LoadState::NotText;
    }
    // None ends up here, as would a value outside the enum.
    return LoadState::Read;
}

} // namespace

LoadFacts loadFacts(const LoadedFile &loaded, Language language)
{
    LoadFacts facts;
    // Only a first answer: the two tests further down may replace it, and their order matters. A
    // finding in notText overrides Read and CannotRead, and CannotOpen overrides that in turn.
    facts.state = stateOf(loaded.error);
    const char *encoding = encodingName(loaded.file.encoding);
    // Widens the name char by char, which is right because encodingName returns plain ASCII.
    facts.encoding.assign(encoding, encoding + std::char_traits<char>::length(encoding));
    facts.lines = loadedLines(loaded);
    facts.replacedSequences = loaded.file.replacedSequences;
    facts.cut = loaded.file.cut;
    facts.lineLimit = maxFileLines;
    facts.moreLines = loaded.file.moreLines;
    facts.byteLimit = maxFileBytes;
    facts.byteLimitReached = loaded.file.byteLimitReached;
    facts.mayBeEucJp = loaded.file.mayBeEucJp;
    if (const NotTextFinding &notText = loaded.file.notText; notText.found()) {
        // A file the load kept for its lines' sake is refused all the same.
        facts.state = LoadState::NotText;
        facts.notTextMessage = notTextMessage(notText, language == Language::English, false);
        facts.controlCharacter = notText.kind == NotText::ControlCharacter;
        facts.notTextLine = notText.line;
        facts.notTextColumn = notText.column;
    }
    // A file that could not be opened says so, whatever else it holds.
    if (loaded.error == ReadError::CannotOpen)
        facts.state = LoadState::CannotOpen;
    return facts;
}

std::vector<Diagnostic> checkFile(const LoadedFile &loaded, Language language,
                                  const FaceCoverage *faces)
{
    return checkFile(loadFacts(loaded, language), language, faces);
}

std::vector<std::u16string> loadedLines(const LoadedFile &loaded)
{
    // The tables' count decides, not the size of file.lines, so lineCount must not exceed that
    // size.
    const auto count = std::size_t(loaded.set.lineCount);
    return {loaded.file.lines.begin(), loaded.file.lines.begin() + std::ptrdiff_t(count)};
}

} // namespace kazumiru::check
