#include "platform/qt/local_directories.h"

#include "platform/qt/file_names.h"
#include "platform/qt/qt_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kazumiru {

namespace {

bool folderBytes(const QByteArray &path)
{
    struct stat status
    {
    };
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// As mkdir -p, by the bytes of the path: a folder above it named in code page 932 stays the one.
int makePathBytes(const QByteArray &path)
{
    if (path.isEmpty() || folderBytes(path))
        return 0;
    if (::mkdir(path.constData(), 0777) == 0)
        return 0;
    int error = errno;
    if (error == ENOENT) {
        const qsizetype slash = path.lastIndexOf('/');
        if (slash > 0) {
            if (const int above = makePathBytes(path.left(slash)); above != 0)
                return above;
            if (::mkdir(path.constData(), 0777) == 0)
                return 0;
            error = errno;
        }
    }
    return error == EEXIST && folderBytes(path) ? 0 : error;
}

} // namespace

PathKind LocalDirectories::kind(const std::u16string &path) const
{
    return pathKind(toQString(path));
}

std::u16string LocalDirectories::current() const
{
    return fromQString(currentFolder());
}

bool LocalDirectories::enter(const std::u16string &path)
{
    return setCurrentFolder(toQString(path));
}

int LocalDirectories::makePath(const std::u16string &path)
{
    return makePathBytes(fileSystemPath(toQString(path)));
}

int LocalDirectories::makeFolder(const std::u16string &path)
{
    return ::mkdir(fileSystemPath(toQString(path)).constData(), 0777) == 0 ? 0 : errno;
}

void LocalDirectories::copyMissingFiles(const std::u16string &from, const std::u16string &to)
{
    const QDir source(toQString(from));
    for (const QString &name : source.entryList({u"*.txt"_qs}, QDir::Files, QDir::Name)) {
        const QString target = QDir(toQString(to)).filePath(name);
        // A teacher's own file of the same name is never replaced.
        if (!QFileInfo::exists(target))
            QFile::copy(source.filePath(name), target);
    }
}

// The bundled problem sets: installed beside the program's data, and copied there in the build
// tree, at the same place relative to the executable.
std::u16string LocalDirectories::sampleSets()
{
    return fromQString(QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/'
                                       + QString::fromUtf8(KAZUMIRU_DATA_FROM_BIN)
                                       + u"/examples"_qs));
}

std::u16string LocalDirectories::home() const
{
    return fromQString(qEnvironmentVariable("HOME"));
}

std::u16string LocalDirectories::documents() const
{
    // Qt takes the desktop's setting as it is written, so an empty one arrives as its quotes.
    return fromQString(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

std::u16string LocalDirectories::errorText(int error) const
{
    return fromQString(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace kazumiru
