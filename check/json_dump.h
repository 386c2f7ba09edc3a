#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kazumiru::check {

// One JSON object per line pair, keys in a fixed order, UTF-8 without extra whitespace, each
// ended by a line feed: what the typesetters produce when the pair is shown. lines are the
// file's lines as the load keeps them (decoded and composed, not yet classified), as many as its
// tables hold; every front end dumps from these, whatever decoded them.
std::string dumpPairs(std::u16string_view fileName, std::span<const std::u16string> lines);

// A file as the WebAssembly callers hand it over: its name, then its lines, each ended by a line
// feed. The name is a view into the text.
struct PreparedFile
{
    std::u16string_view name;
    std::vector<std::u16string> lines;
};

PreparedFile readPreparedFile(std::u16string_view text);

} // namespace kazumiru::check
