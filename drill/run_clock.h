#pragma once

#include "run_interfaces.h"

#include <QElapsedTimer>

#include <vector>

class QEventLoop;

namespace kazumiru {

// Waits in a nested event loop that sleeps until an event arrives or a precise timer fires,
// so a run costs no processor time while the question is up.
class EventLoopClock : public RunClock
{
public:
    EventLoopClock();
    qint64 nowMs() override;
    void waitEvents(qint64 deadlineMs) override;
    void wake() override;

private:
    QElapsedTimer elapsed;
    std::vector<QEventLoop *> loops; // innermost last
};

} // namespace kazumiru
