#include "file_writer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kazumiru {

int replaceFileBytes(const QByteArray &path, const QByteArray &bytes)
{
    QByteArray target = path;
    // A file not there yet has no real path: it is made under the name given.
    if (const std::unique_ptr<char, void (*)(void *)> real(::realpath(path.constData(), nullptr),
                                                           std::free);
        real)
        target = real.get();
    struct stat old
    {
    };
    const bool replacing = ::stat(target.constData(), &old) == 0;
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    mode_t mode = 0;
    if (replacing) {
        mode = old.st_mode & 07777;
    } else {
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    // A stick's file system keeps no permissions and refuses to set them: no reason to fail.
    (void)::fchmod(fd, mode);
    int error = 0;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written
            = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            break;
        }
        done += written;
    }
    // The last of the bytes may wait in the kernel; a full disk says so here, or at the close.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.constData());
    return error;
}

} // namespace kazumiru
