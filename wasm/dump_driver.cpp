// The WebAssembly core's entry points: the caller copies a prepared file in as UTF-16 units and
// reads its dump back as UTF-8 bytes, so nothing is decoded or encoded twice on the way.
#include "check/json_dump.h"

#include <cstddef>
#include <string>

namespace {

std::u16string input;
std::string output;

} // namespace

extern "C" {

// Room for a prepared file of this many UTF-16 units: its name, then the lines its tables are
// loaded from, each ended by a line feed.
char16_t *kazumiruInput(std::size_t units)
{
    input.assign(units, u'\0');
    return input.data();
}

// Dumps what kazumiruInput holds; the bytes stay at kazumiruOutput until the next dump.
std::size_t kazumiruDump()
{
    const kazumiru::check::PreparedFile file = kazumiru::check::readPreparedFile(input);
    output = kazumiru::check::dumpPairs(file.name, file.lines);
    return output.size();
}

const char *kazumiruOutput()
{
    return output.data();
}

} // extern "C"
