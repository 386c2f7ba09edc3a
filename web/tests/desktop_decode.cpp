// The desktop's reading of byte sequences, for the page's decoder tests: each input line is an
// encoding's name and the bytes in hex ("CP932 8160"); each output line is a JSON array of the
// text the desktop decodes them to and the number of invalid sequences it replaced.
#include "platform/qt/decoding.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <array>
#include <cstdio>

using kazumiru::FileEncoding;

int main()
{
    constexpr std::array encodings {
        FileEncoding::Cp932,   FileEncoding::Utf8,  FileEncoding::Utf8Bom,  FileEncoding::Utf16LE,
        FileEncoding::Utf16BE, FileEncoding::EucJp, FileEncoding::Iso2022Jp};
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        const qsizetype space = line.lastIndexOf(u' ');
        const QString name = line.left(space);
        const QByteArray bytes
            = QByteArray::fromHex(space < 0 ? QByteArray() : line.mid(space + 1).toLatin1());
        const FileEncoding *encoding = nullptr;
        for (const FileEncoding &candidate : encodings) {
            if (name == QLatin1String(kazumiru::encodingName(candidate)))
                encoding = &candidate;
        }
        if (!encoding) {
            std::fprintf(stderr, "unknown encoding: %s\n", qPrintable(name));
            return 2;
        }
        int replaced = 0;
        const QString text = kazumiru::decodeText(bytes, *encoding, &replaced);
        out << QJsonDocument(QJsonArray {text, replaced}).toJson(QJsonDocument::Compact) << '\n';
    }
    return 0;
}
