#include "platform/qt/run_clock.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace kazumiru {

EventLoopClock::EventLoopClock()
{
    elapsed.start();
}

std::int64_t EventLoopClock::nowMs()
{
    return elapsed.elapsed();
}

void EventLoopClock::waitEvents(std::int64_t deadlineMs)
{
    QEventLoop loop;
    // A coarse timer may fire 5 % early or late; the question's time must be exact.
    QTimer deadline;
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (deadlineMs >= 0) {
        const std::int64_t left = std::max<std::int64_t>(0, deadlineMs - nowMs());
        // The kernel lets a sleep end late by 0.1 % of its length (0.5 % when niced): 12 ms
        // of a 12 s question. Waking 1 % early leaves the caller's re-check a short rest to
        // sleep, which ends within a fraction of a millisecond.
        deadline.start(std::chrono::milliseconds(left - left / 100));
    }
    loops.push_back(&loop);
    loop.exec();
    // Nested waits end last-in first-out, but erase by identity all the same.
    loops.erase(std::remove(loops.begin(), loops.end(), &loop), loops.end());
}

void EventLoopClock::wake()
{
    for (QEventLoop *loop : loops)
        loop->quit();
}

} // namespace kazumiru
