#pragma once

#include <QtGlobal>

#include <unistd.h>

namespace kazumiru::test {

// Drops root's rights for as long as it lives, so that file modes bind as they bind a teacher.
class Unprivileged
{
public:
    Unprivileged() : wasRoot(geteuid() == 0)
    {
        if (wasRoot)
            dropped = seteuid(65534) == 0;
    }
    ~Unprivileged()
    {
        if (dropped && seteuid(0) != 0)
            qFatal("could not regain the test's own user");
    }
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;
    bool ok() const { return !wasRoot || dropped; }

private:
    bool wasRoot;
    bool dropped = false;
};

} // namespace kazumiru::test
