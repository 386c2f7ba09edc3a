#include "problem_file.h"

#include "file_names.h"
#include "line_splitter.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kazumiru {

namespace {

constexpr qint64 readChunkSize = qint64(64) * 1024;
constexpr char16_t ideographicSpace = u'\u3000';

class FileDescriptor
{
public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) { }
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd; }

private:
    int fd;
};

} // namespace

bool isBlankLine(QStringView line)
{
    return std::all_of(line.cbegin(), line.cend(),
                       [](QChar c) { return c == u' ' || c == QChar(ideographicSpace); });
}

qsizetype linesBeforeTrailingBlanks(const QList<QString> &lines)
{
    qsizetype count = lines.size();
    while (count > 0 && isBlankLine(lines.at(count - 1)))
        --count;
    return count;
}

ProblemFile parseProblemFile(const QByteArray &bytes)
{
    LineSplitter splitter;
    splitter.feed(bytes.constData(), bytes.size());
    return splitter.finish();
}

ReadError readProblemFile(const QByteArray &path, ProblemFile &out)
{
    out = {};
    // Opened without blocking, then only a regular file is read: a folder cannot be, and a
    // device or a pipe could block or never end. A name is bytes here, whatever they decode
    // to, so a file named in another code page opens too.
    const FileDescriptor file(
        ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status
    {
    };
    if (path.isEmpty() || path.contains('\0') || file.get() < 0 || ::fstat(file.get(), &status) != 0
        || !S_ISREG(status.st_mode))
        return ReadError::CannotOpen;
    LineSplitter splitter;
    QByteArray chunk(readChunkSize, Qt::Uninitialized);
    while (!splitter.done()) {
        const ssize_t got = ::read(file.get(), chunk.data(), std::size_t(chunk.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            out = splitter.finish(false);
            return ReadError::CannotRead;
        }
        if (got == 0)
            break;
        splitter.feed(chunk.constData(), got);
    }
    out = splitter.finish();
    return out.notText.found() ? ReadError::NotText : ReadError::None;
}

ReadError readProblemFile(const QString &path, ProblemFile &out)
{
    return readProblemFile(fileSystemPath(path), out);
}

} // namespace kazumiru
