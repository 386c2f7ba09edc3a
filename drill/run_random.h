#pragma once

#include <cstdint>
#include <functional>

namespace kazumiru {

// The generator a random run draws from: uniform in [0, 1). The same seed gives the same
// draws, so a shuffled order can be made again from its seed.
std::function<double()> uniformRandom(std::uint64_t seed);

// A seed from the time of day, as every start of the program shuffles differently.
std::uint64_t timeSeed();

} // namespace kazumiru
