/*
 * Writes to stderr before aborting, since abort need not flush buffered output.
 */
#include "fuzz_checks.h"

#include <cstdio>
#include <cstdlib>

namespace kazumiru::fuzz {

void fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

} // namespace kazumiru::fuzz
