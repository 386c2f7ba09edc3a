/*
 * Opens files by the bytes of their names and hands them out as byte sources, and turns paths
 * between UTF-16 text and bytes. Both openFile functions end in LocalFiles::open, a QString going
 * through fileSystemPath first.
 */
#include "platform/qt/local_files.h"

#include "platform/qt/file_names.h"
#include "platform/qt/qt_text.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kazumiru {

namespace {

// Owns its descriptor, so it can't be copied: a second owner would close the same number again.
class LocalFile final : public ByteSource
{
public:
    explicit LocalFile(int descriptor) : fd(descriptor) { }
    ~LocalFile() override { ::close(fd); }
    LocalFile(const LocalFile &) = delete;
    LocalFile &operator=(const LocalFile &) = delete;

    // Returns 0 at the end of the file and nullopt on an error. A read that a signal interrupts is
    // tried again.
    std::optional<std::size_t> read(char *data, std::size_t size) override
    {
        for (;;) {
            const ssize_t got = ::read(fd, data, size);
            if (got >= 0)
                return std::size_t(got);
            if (errno != EINTR)
                return std::nullopt;
        }
    }

private:
    int fd;
};

} // namespace

std::unique_ptr<ByteSource> LocalFiles::open(const std::string &path)
{
    // A name is bytes here, whatever they decode to.
    if (path.empty() || path.find('\0') != std::string::npos)
        return nullptr;
    // Without O_NONBLOCK, opening a pipe would wait for a writer before the check below could turn
    // it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<LocalFile>(fd);
    struct stat status
    {
    };
    // Asks about the open descriptor, not the path, so the file checked is the one read; returning
    // here closes it.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    return file;
}

std::string LocalFiles::pathBytes(const std::u16string &path) const
{
    return fileSystemPath(toQString(path)).toStdString();
}

std::u16string LocalFiles::decodedPath(const std::string &path) const
{
    return fromQString(decodeFileName(toQByteArray(path)));
}

std::u16string LocalFiles::absolutePath(const std::u16string &path) const
{
    return fromQString(QFileInfo(toQString(path)).absoluteFilePath());
}

std::unique_ptr<ByteSource> openFile(const QByteArray &path)
{
    return LocalFiles().open(path.toStdString());
}

std::unique_ptr<ByteSource> openFile(const QString &path)
{
    return openFile(fileSystemPath(path));
}

} // namespace kazumiru
