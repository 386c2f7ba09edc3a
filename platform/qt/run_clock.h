#pragma once

#include "drill/run_interfaces.h"

#include <QElapsedTimer>

#include <cstdint>
#include <vector>

class QEventLoop;

namespace kazumiru {

// Waits in a nested event loop that sleeps until an event arrives or a precise timer fires,
// so a run costs no processor time while the question is up.
class EventLoopClock : public RunClock
{
public:
    EventLoopClock();
    std::int64_t nowMs() override;
    void waitEvents(std::int64_t deadlineMs) override;
    void wake() override;

private:
    QElapsedTimer elapsed;
    std::vector<QEventLoop *> loops; // innermost last
};

} // namespace kazumiru
