/*
 * Pulls bytes from a source through a LineSplitter until either has finished, then fills a problem
 * set from the result, reporting failures in the error field.
 */
#include "drill/loaded_file.h"

#include "drill/line_splitter.h"

#include <utility>
#include <vector>

namespace kazumiru {

namespace {

constexpr std::size_t readPieceSize = std::size_t(64) * 1024;

} // namespace

LoadedFile load(ByteSource *bytes, std::u16string name, const TextCodec &codec)
{
    LoadedFile loaded;
    // Set before the null check, so a file that cannot be opened still carries its name.
    loaded.name = std::move(name);
    if (!bytes) {
        loaded.error = ReadError::CannotOpen;
        return loaded;
    }
    LineSplitter splitter(codec);
    std::vector<char> piece(readPieceSize);
    bool complete = true;
    while (!splitter.done()) {
        const std::optional<std::size_t> got = bytes->read(piece.data(), piece.size());
        if (!got) {
            complete = false;
            break;
        }
        if (*got == 0)
            break;
        splitter.feed(piece.data(), *got);
    }
    loaded.file = splitter.finish(complete);
    // A read error outranks NotText, so the lines completed before it still load into the set.
    if (!complete)
        loaded.error = ReadError::CannotRead;
    else if (loaded.file.notText.found())
        loaded.error = ReadError::NotText;
    if (loaded.error != ReadError::NotText)
        loaded.set.load(loaded.file);
    return loaded;
}

} // namespace kazumiru
