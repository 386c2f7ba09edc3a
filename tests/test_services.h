#pragma once

// Services for a window a test builds by itself: simulated time, a counting beeper, and an end
// of the program that is only counted.
#include "app/main_window.h"
#include "sim_clock.h"

namespace kazumiru::test {

struct TestServices
{
    SimClock clock;
    CountingBeeper beeper;
    int ended = 0;

    TestServices() = default;
    TestServices(const TestServices &) = delete;
    TestServices &operator=(const TestServices &) = delete;

    WindowServices services()
    {
        WindowServices s;
        s.clock = &clock;
        s.beeper = &beeper;
        s.endProgram = [this] { ++ended; };
        return s;
    }
};

} // namespace kazumiru::test
