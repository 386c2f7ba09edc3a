#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace kazumiru::bench {

// The clock the report reads before it starts a probe, so the two can be subtracted.
inline std::int64_t monotonicNs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Peak resident set of this process so far, in KiB (0 when /proc is not there).
inline long peakRssKiB()
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            std::sscanf(line + 6, "%ld", &kib);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

} // namespace kazumiru::bench
