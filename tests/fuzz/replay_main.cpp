// Runs every committed corpus input through its target's check, without libFuzzer, so a
// build with any compiler keeps what fuzzing found fixed.
#include "fuzz_checks.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct Target
{
    const char *name;
    void (*check)(const std::uint8_t *, std::size_t);
};

constexpr Target targets[] = {
    {"typesetters", kazumiru::fuzz::checkTypesetters}, {"loader", kazumiru::fuzz::checkLoader},
    {"diagnostics", kazumiru::fuzz::checkDiagnostics}, {"checker", kazumiru::fuzz::checkChecker},
    {"editor", kazumiru::fuzz::checkEditor},
};

} // namespace

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path(KAZUMIRU_FUZZ_CORPUS);
    int replayed = 0;
    for (const Target &target : targets) {
        const fs::path folder = root / target.name;
        if (!fs::is_directory(folder)) {
            std::fprintf(stderr, "no corpus folder %s\n", folder.c_str());
            return 1;
        }
        std::vector<fs::path> inputs;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        }
        if (inputs.empty()) {
            std::fprintf(stderr, "empty corpus folder %s\n", folder.c_str());
            return 1;
        }
        for (const fs::path &input : inputs) {
            std::ifstream stream(input, std::ios::binary);
            const std::vector<char> bytes {std::istreambuf_iterator<char>(stream), {}};
            // Named first, so that a failed check or a sanitizer report shows which input.
            std::fprintf(stderr, "%s\n", input.c_str());
            target.check(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return 0;
}
