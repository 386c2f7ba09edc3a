#include "problem_file.h"

#include "line_splitter.h"

#include <QFile>
#include <QFileInfo>

namespace kazumiru {

namespace {

constexpr qint64 readChunkSize = 64 * 1024;

} // namespace

ProblemFile parseProblemFile(const QByteArray &bytes)
{
    LineSplitter splitter;
    splitter.feed(bytes.constData(), bytes.size());
    return splitter.finish();
}

ReadError readProblemFile(const QString &path, ProblemFile &out)
{
    // Only a regular file: a folder cannot be read, and a device or a pipe could block or
    // never end.
    const QFileInfo info(path);
    if (!info.isFile()) {
        out = {};
        return ReadError::CannotOpen;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out = {};
        return ReadError::CannotOpen;
    }
    LineSplitter splitter;
    QByteArray chunk(readChunkSize, Qt::Uninitialized);
    while (!splitter.done()) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got < 0) {
            out = splitter.finish(false);
            return ReadError::CannotRead;
        }
        if (got == 0)
            break;
        splitter.feed(chunk.constData(), got);
    }
    out = splitter.finish();
    return ReadError::None;
}

} // namespace kazumiru
