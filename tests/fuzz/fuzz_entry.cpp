// The libFuzzer entry point of one target; KAZUMIRU_FUZZ_CHECK names its check function.
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    kazumiru::fuzz::KAZUMIRU_FUZZ_CHECK(data, size);
    return 0;
}
