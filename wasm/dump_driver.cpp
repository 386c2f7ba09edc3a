// The WebAssembly core's entry points: the caller copies a prepared file in as UTF-16 units and
// reads its dump back as UTF-8 bytes, so nothing is decoded or encoded twice on the way.
#include "check/json_dump.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
    std::u16string_view rest = input;
    auto nextLine = [&rest] {
        const std::size_t end = rest.find(u'\n');
        const std::u16string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::u16string_view::npos ? rest.size() : end + 1);
        return line;
    };
    const std::u16string_view name = nextLine();
    std::vector<std::u16string> lines;
    while (!rest.empty())
        lines.emplace_back(nextLine());
    output = kazumiru::check::dumpPairs(name, lines);
    return output.size();
}

const char *kazumiruOutput()
{
    return output.data();
}

} // extern "C"
