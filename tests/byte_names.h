#pragma once

// Files and folders named by bytes that need not be UTF-8, as a Windows zip leaves code page 932
// names: made and removed by those bytes, which a temporary folder's own clean-up, reading
// names as text, would miss.
#include <QByteArray>
#include <QList>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kazumiru::test {

class ByteNamed
{
public:
    enum Kind { File, Folder };
    // Declare what goes inside a folder after the folder: it is removed first.
    ByteNamed(QByteArray bytes, Kind made, const QByteArray &content = {})
        : path(std::move(bytes)), kind(made)
    {
        if (kind == Folder) {
            ok = ::mkdir(path.constData(), 0755) == 0;
            return;
        }
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ok = fd >= 0
            && ::write(fd, content.constData(), std::size_t(content.size()))
                == ssize_t(content.size());
        if (fd >= 0)
            ::close(fd);
    }
    ~ByteNamed()
    {
        if (kind == Folder)
            ::rmdir(path.constData());
        else
            ::unlink(path.constData());
    }
    ByteNamed(const ByteNamed &) = delete;
    ByteNamed &operator=(const ByteNamed &) = delete;

    const QByteArray path;
    const Kind kind;
    bool ok = false;
};

// The whole of a file, opened by the bytes of its name.
inline QByteArray readByBytes(const QByteArray &path)
{
    QByteArray content;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    ssize_t n = 0;
    while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, n);
    if (fd >= 0)
        ::close(fd);
    return content;
}

// A shell script that runs "$0" with these arguments, each handed over as its very bytes
// (through printf's octal escapes), as a shell passes on a name that is no UTF-8.
inline QString execWithBytes(const QList<QByteArray> &arguments)
{
    QString script = QStringLiteral("exec \"$0\"");
    for (const QByteArray &argument : arguments) {
        QString escaped;
        for (char byte : argument)
            escaped += u'\\' + QString::number(uchar(byte), 8).rightJustified(3, u'0');
        script += QStringLiteral(" \"$(printf '%1')\"").arg(escaped);
    }
    return script;
}

} // namespace kazumiru::test
