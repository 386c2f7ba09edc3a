#pragma once

// Simulated time for drill runs: waits return at once, moving the clock to their deadline or to
// the next scheduled action, which runs inside the wait as a user's click would.
#include "drill/run_interfaces.h"

#include <QString>
#include <QtTest>

#include <cstdint>
#include <functional>
#include <map>

namespace kazumiru::test {

class SimClock : public RunClock
{
public:
    qint64 now = 1'000'000;
    std::multimap<qint64, std::function<void()>> actions;
    // Called once for every distinct wait deadline, right after the run typeset what it waits on.
    std::function<void(qint64 waitMs)> onWait;
    bool stuck = false;

    void at(qint64 offset, std::function<void()> action)
    {
        actions.emplace(offset, std::move(action));
    }

    std::int64_t nowMs() override { return now; }

    void waitEvents(std::int64_t deadlineMs) override
    {
        if (deadlineMs >= 0 && deadlineMs != lastDeadline) {
            lastDeadline = deadlineMs;
            if (onWait)
                onWait(deadlineMs - now);
        }
        auto next = actions.begin();
        if (next != actions.end() && (deadlineMs < 0 || start + next->first <= deadlineMs)) {
            now = std::max(now, start + next->first);
            auto action = std::move(next->second);
            actions.erase(next);
            action();
            return;
        }
        if (deadlineMs < 0) {
            // Paused with nothing left to resume it: the run would wait for ever.
            stuck = true;
            throw std::runtime_error("wait without end");
        }
        now = std::max<qint64>(now, deadlineMs);
    }

    void wake() override { }

    const qint64 start = now;

private:
    qint64 lastDeadline = -1;
};

class CountingBeeper : public Beeper
{
public:
    QList<qint64> beeps;
    SimClock *clock = nullptr;
    void beep() override { beeps.append(clock ? clock->now - clock->start : 0); }
};

} // namespace kazumiru::test
