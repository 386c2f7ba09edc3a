/*
 * Wraps a seeded engine in a callable, and reads the system clock for a seed.
 */
#include "drill/run_random.h"

#include <chrono>
#include <memory>
#include <random>

namespace kazumiru {

std::function<double()> uniformRandom(std::uint64_t seed)
{
    // Shared, so copies of the returned function advance one engine.
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

std::uint64_t timeSeed()
{
    return std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace kazumiru
