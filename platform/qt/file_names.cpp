/*
 * Carries file names between the bytes the file system holds and the text the user reads.
 * decodeFileName turns bytes into text without touching the disk; fileSystemPath goes the other
 * way and has to probe the disk, since the text alone does not tell which encoding a name was
 * stored in. The functions that take a path as text pass it through fileSystemPath just before the
 * system call. The only state they share is the process's working folder, against which relative
 * paths are probed.
 */
#include "platform/qt/file_names.h"

#include "platform/qt/decoding.h"
#include "platform/qt/file_encoder.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kazumiru {

namespace {

bool exists(const QByteArray &path)
{
    struct stat status
    {
    };
    return ::stat(path.constData(), &status) == 0;
}

} // namespace

QString decodeFileName(const QByteArray &name)
{
    // "/" is never the second byte of a code page 932 character: the components are whole.
    QString shown;
    // Splitting keeps empty components, so the slashes come back as they were: "/a" gives "" and
    // "a", and is joined to "/a" again.
    const QList<QByteArray> components = name.split('/');
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QByteArray &component = components.at(i);
        Utf8Validator utf8;
        for (char byte : component)
            utf8.feed(static_cast<unsigned char>(byte));
        if (i > 0)
            shown += u'/';
        shown += utf8.valid() ? QString::fromUtf8(component) : decodeCp932(component);
    }
    return shown;
}

QStringList decodeArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(decodeFileName(QByteArray(argv[i])));
    return arguments;
}

QString withControlsShown(const QString &text)
{
    QString shown;
    for (QChar c : text) {
        // Only the digits are padded and put in upper case: 0x07 becomes "7", then "07", and is
        // shown as "\x07".
        const char16_t unit = c.unicode();
        if (unit == u'\n')
            shown += u"\\n"_qs;
        else if (unit == u'\r')
            shown += u"\\r"_qs;
        else if (unit == u'\t')
            shown += u"\\t"_qs;
        else if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F))
            shown += u"\\x"_qs + QString::number(unit, 16).rightJustified(2, u'0').toUpper();
        else
            shown += c;
    }
    return shown;
}

QString shownFileName(const QByteArray &name)
{
    return withControlsShown(decodeFileName(name));
}

QByteArray fileSystemPath(const QString &path)
{
    QByteArray utf8 = QFile::encodeName(path);
    // A path that exists as UTF-8 is taken whole, which spares the search by component.
    if (path.isEmpty() || exists(utf8))
        return utf8;
    QByteArray resolved;
    const QStringList components = path.split(u'/');
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (i > 0)
            resolved += '/';
        const QString &component = components.at(i);
        const QByteArray asUtf8 = QFile::encodeName(component);
        const EncodedLine asCp932 = encodeLine(component, FileEncoding::Cp932);
        const bool cp932Differs = asCp932.ok() && asCp932.bytes != asUtf8;
        // Each probe builds on the bytes already chosen, so the order from the root down matters.
        // The UTF-8 name wins when both exist, and also when neither does, so a file yet to be
        // made gets a UTF-8 name even inside a code page 932 folder. ASCII components are the same
        // in both encodings and cost no probe.
        if (cp932Differs && !exists(resolved + asUtf8) && exists(resolved + asCp932.bytes))
            resolved += asCp932.bytes;
        else
            resolved += asUtf8;
    }
    return resolved;
}

QList<QByteArray> problemFileNames(const QByteArray &folder)
{
    QList<QByteArray> names;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir)
        return names;
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    while (const dirent *entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        // The size test drops a file named just ".txt"; "a.txt", with five bytes, passes.
        if (name.size() <= 4 || !name.right(4).toLower().endsWith(".txt"))
            continue;
        const QByteArray path = prefix + name;
        struct stat status
        {
        };
        if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode)
            || ::access(path.constData(), R_OK) != 0)
            continue;
        names.append(name);
    }
    // Two different byte names can decode to the same text, one in UTF-8 and one in code page 932;
    // comparing the bytes then keeps their order independent of readdir's.
    std::sort(names.begin(), names.end(), [](const QByteArray &a, const QByteArray &b) {
        const int shown = QString::compare(decodeFileName(a), decodeFileName(b));
        return shown != 0 ? shown < 0 : a < b;
    });
    return names;
}

bool isFolder(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(fileSystemPath(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

PathKind pathKind(const QString &path)
{
    struct stat status
    {
    };
    // Any failure of stat counts as missing, a folder on the way that may not be searched
    // included.
    if (path.isEmpty() || ::stat(fileSystemPath(path).constData(), &status) != 0)
        return PathKind::Missing;
    if (S_ISREG(status.st_mode))
        return PathKind::File;
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::Other;
}

QString currentFolder()
{
    // Given a null buffer, glibc's getcwd allocates one with malloc, hence std::free.
    const std::unique_ptr<char, void (*)(void *)> bytes(::getcwd(nullptr, 0), std::free);
    // A working folder that has gone has no name to read: Qt's answer is as good as any.
    return bytes ? decodeFileName(QByteArray(bytes.get())) : QDir::currentPath();
}

QString absolutePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(u'/'))
        return QDir::cleanPath(path);
    // cleanPath works on the text alone: "../a" in "/x/y" becomes "/x/a", even if "y" is a
    // symbolic link.
    return QDir::cleanPath(currentFolder() + u'/' + path);
}

bool setCurrentFolder(const QString &path)
{
    return !path.isEmpty() && ::chdir(fileSystemPath(path).constData()) == 0;
}

} // namespace kazumiru
