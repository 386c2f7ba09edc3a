#pragma once

// A folder with room for only so many more bytes, two ways: a small tmpfs filled up to that
// room, a disk really full (mounting one needs root), or the process's file size limit, which
// anyone may set and which the programs a test starts inherit.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kazumiru::test {

enum class Shortage {
    FullDisk, // writes fail with "no space left on the device"
    SizeLimit, // writes fail with "file too large"
};

// How much room a write gets, against the size of what it writes.
enum class Room {
    None,
    ShortOfTheEnd, // all but the last part, which a buffered writer writes last
    Halfway, // room runs out between parts
};

constexpr qint64 roomPage = 4096; // a tmpfs counts its room in pages

inline qint64 roomFor(Room room, qint64 size)
{
    switch (room) {
    case Room::None:
        return 0;
    case Room::ShortOfTheEnd:
        return (size - 1) / roomPage * roomPage;
    case Room::Halfway:
        return size / 2 / roomPage * roomPage;
    }
    return 0;
}

// The reason the programs give for the failure, as they word it.
inline QString reasonFor(Shortage shortage)
{
    return shortage == Shortage::FullDisk ? u"ディスクの空きがありません"_qs
                                          : u"ファイルの大きさの上限を超えます"_qs;
}

// Adds a row for each shortage and each room, named for both.
template<typename AddRow> void shortageRows(AddRow addRow)
{
    const struct
    {
        Shortage shortage;
        const char *name;
    } shortages[] = {{Shortage::FullDisk, "full disk"}, {Shortage::SizeLimit, "size limit"}};
    const struct
    {
        Room room;
        const char *name;
    } rooms[] = {{Room::None, "no room"},
                 {Room::ShortOfTheEnd, "short of the last part"},
                 {Room::Halfway, "room between parts"}};
    for (const auto &shortage : shortages)
        for (const auto &room : rooms)
            addRow(QByteArray(shortage.name) + ", " + room.name, shortage.shortage, room.room);
}

class LimitedRoom
{
public:
    // Makes the folder; for a full disk, a tmpfs of its own is mounted on it.
    LimitedRoom(Shortage shortage, const QString &folder)
        : kind(shortage), path(QFile::encodeName(folder))
    {
        if (!QDir().mkpath(folder)) {
            why = "cannot make the folder";
            return;
        }
        if (kind == Shortage::FullDisk) {
            if (geteuid() != 0) {
                why = "a disk of its own needs root; the size limit rows stand in";
                return;
            }
            if (::mount("kazumiru-test", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        "size=16m")
                != 0) {
                why = "mounting a tmpfs failed";
                return;
            }
            mounted = true;
        }
        ready = true;
    }
    ~LimitedRoom()
    {
        lift();
        if (mounted)
            ::umount2(path.constData(), MNT_DETACH);
    }
    LimitedRoom(const LimitedRoom &) = delete;
    LimitedRoom &operator=(const LimitedRoom &) = delete;

    bool ready = false;
    const char *why = "";

    // From now on a write gets room bytes more and then fails (on a full disk, room in whole
    // pages: what is left of a page is not to be had).
    [[nodiscard]] bool limit(qint64 room)
    {
        if (kind == Shortage::SizeLimit) {
            struct sigaction ignore
            {
            };
            ignore.sa_handler = SIG_IGN;
            if (::getrlimit(RLIMIT_FSIZE, &oldLimit) != 0
                || ::sigaction(SIGXFSZ, &ignore, &oldAction) != 0)
                return false;
            limited = true;
            const struct rlimit limit = {rlim_t(room), oldLimit.rlim_max};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        struct statvfs disk
        {
        };
        if (::statvfs(path.constData(), &disk) != 0)
            return false;
        const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize);
        filler = path + "/filler";
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        limited = true;
        const bool filled = free == room || ::posix_fallocate(fd, 0, free - room) == 0;
        ::close(fd);
        return filled && ::statvfs(path.constData(), &disk) == 0
            && qint64(disk.f_bavail) * qint64(disk.f_frsize) == room / roomPage * roomPage;
    }

    // Room as before; the filler goes, so that the folder holds only what the test put there.
    void lift()
    {
        if (!limited)
            return;
        limited = false;
        if (kind == Shortage::SizeLimit) {
            ::setrlimit(RLIMIT_FSIZE, &oldLimit);
            ::sigaction(SIGXFSZ, &oldAction, nullptr);
        } else {
            ::unlink(filler.constData());
        }
    }

private:
    Shortage kind;
    QByteArray path;
    QByteArray filler;
    bool mounted = false;
    bool limited = false;
    struct rlimit oldLimit
    {
    };
    struct sigaction oldAction
    {
    };
};

} // namespace kazumiru::test

// Skips a full-disk row where no disk of its own can be had.
#define KAZUMIRU_REQUIRE_ROOM(room)                                                                \
    do {                                                                                           \
        if (!(room).ready)                                                                         \
            QSKIP((room).why);                                                                     \
    } while (false)
