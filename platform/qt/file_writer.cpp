#include "platform/qt/file_writer.h"

#include "platform/qt/file_names.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kazumiru {

namespace {

// Each write call is short and each one's result is checked: a disk that fills up after some
// parts is caught as surely as one that is full from the start.
constexpr qsizetype writePart = 16 * 1024;

struct Target
{
    QByteArray path;
    QByteArray folder;
    QByteArray name;
};

Target split(const QString &path)
{
    Target target;
    target.path = fileSystemPath(path);
    const qsizetype slash = target.path.lastIndexOf('/');
    target.folder = slash < 0 ? QByteArray(".") : target.path.left(std::max<qsizetype>(slash, 1));
    target.name = slash < 0 ? target.path : target.path.mid(slash + 1);
    return target;
}

WriteResult failed(WriteFailure failure, int error = 0)
{
    WriteResult result;
    result.failure = failure;
    result.error = error;
    return result;
}

bool sameFile(const struct stat &a, const QByteArray &other)
{
    struct stat status
    {
    };
    return ::stat(other.constData(), &status) == 0 && status.st_dev == a.st_dev
        && status.st_ino == a.st_ino;
}

// Asked as the process's effective user, the one its files are made by.
bool mayAccess(const QByteArray &path, int mode)
{
    return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS) == 0;
}

// Read-only is what the mode says, for root too: a teacher's write-protected sheet stays.
bool readOnly(const QByteArray &path, const struct stat &status)
{
    return (status.st_mode & 0222) == 0 || !mayAccess(path, W_OK);
}

bool beginsWith(const QByteArray &path, const QByteArray &signature)
{
    // No FIFO gets here, but a file swapped for one in between must not block the read.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    QByteArray head(signature.size(), '\0');
    qsizetype got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, std::size_t(head.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    return got == head.size() && head == signature;
}

// The checks before any write; status is the existing file's when there is one.
WriteResult inspect(const Target &target, const WriteRules &rules, struct stat &status,
                    bool &exists)
{
    exists = false;
    struct stat followed
    {
    };
    if (::stat(target.path.constData(), &followed) == 0) {
        for (const QByteArray &input : rules.inputs)
            if (sameFile(followed, input))
                return failed(WriteFailure::ReplacesInput);
    }
    if (::lstat(target.path.constData(), &status) != 0) {
        const int error = errno;
        struct stat folder
        {
        };
        if (error == ENOENT || error == ENOTDIR) {
            if (::stat(target.folder.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
                return failed(WriteFailure::FolderMissing, error);
            if (target.name.isEmpty())
                return failed(WriteFailure::FolderMissing, error);
        } else {
            return failed(WriteFailure::WriteFailed, error);
        }
    } else {
        exists = true;
        if (S_ISLNK(status.st_mode))
            return failed(WriteFailure::SymbolicLink);
        if (S_ISDIR(status.st_mode))
            return failed(WriteFailure::IsFolder);
        if (!S_ISREG(status.st_mode))
            return failed(WriteFailure::NotRegularFile);
        if (!rules.replacesOnly.isEmpty() && status.st_size > 0
            && !beginsWith(target.path, rules.replacesOnly))
            return failed(WriteFailure::OtherKind);
        if (readOnly(target.path, status))
            return failed(WriteFailure::ReadOnlyFile, EACCES);
    }
    if (!mayAccess(target.folder, W_OK | X_OK))
        return failed(WriteFailure::ReadOnlyFolder, errno);
    return {};
}

// A new file beside the target, hidden and named so that no file list takes it for a problem
// file or a sheet. New files get the usual mode under the umask; a replacement starts private
// and gets the old file's mode once its owner is set.
int createTemporary(const Target &target, bool replacing, QByteArray &name)
{
    const QByteArray stem = target.folder + "/." + target.name.left(200) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd
            = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                     replacing ? 0600 : 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Editors keep a file's owner and group where they may; a user who may not change the owner
// may still be able to keep the group.
void keepOwnerAndMode(int fd, const struct stat &old)
{
    struct stat now
    {
    };
    const bool differs
        = ::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid);
    if (differs && ::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid
        && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Neither kept: the file is the saving user's, as a new file of theirs would be.
    }
    ::fchmod(fd, old.st_mode & 0777);
}

int writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qsizetype part = std::min(writePart, bytes.size() - done);
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(part));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        done += n;
    }
    return 0;
}

} // namespace

WriteResult checkWriteTarget(const QString &path, const WriteRules &rules)
{
    struct stat status
    {
    };
    bool exists = false;
    return inspect(split(path), rules, status, exists);
}

WriteResult writeFileAtomically(const QString &path, const QByteArray &bytes,
                                const WriteRules &rules)
{
    const Target target = split(path);
    struct stat old
    {
    };
    bool exists = false;
    if (WriteResult checked = inspect(target, rules, old, exists); !checked.ok())
        return checked;

    QByteArray temporary;
    const int fd = createTemporary(target, exists, temporary);
    if (fd < 0) {
        const int error = errno;
        const bool folderRefuses
            = error == EACCES || error == EPERM || error == EROFS || error == ENOENT;
        return failed(folderRefuses ? WriteFailure::ReadOnlyFolder : WriteFailure::WriteFailed,
                      error);
    }
    if (exists)
        keepOwnerAndMode(fd, old);
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.path.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return failed(WriteFailure::WriteFailed, error);
    }
    // The rename itself reaches the disk with the folder; the file is whole either way.
    if (const int folder = ::open(target.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    WriteResult result;
    result.splitLinks = exists && old.st_nlink > 1;
    return result;
}

int otherNames(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(fileSystemPath(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return int(status.st_nlink) - 1;
}

} // namespace kazumiru
