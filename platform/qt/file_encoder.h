#pragma once

#include "platform/qt/decoding.h"

#include <QByteArray>
#include <QString>

namespace kazumiru {

// A line's text in a file's encoding, without line end or byte-order mark. unencodable is the
// index (UTF-16 units) of the first character that the encoding cannot hold, or that would read
// back as another character; the bytes are then of no use.
struct EncodedLine
{
    QByteArray bytes;
    qsizetype unencodable = -1;
    bool ok() const { return unencodable < 0; }
};
EncodedLine encodeLine(const QString &text, FileEncoding encoding);

// The character of the same look that a code page holds where it cannot hold c (CP932 writes
// the wave dash "〜" as "～"), or a null QChar when c is held or has no such partner.
QChar lookAlike(QChar c, FileEncoding encoding);

// What a file in this encoding starts with (empty for code pages and UTF-8 without a mark).
QByteArray byteOrderMark(FileEncoding encoding);
bool isUnicode(FileEncoding encoding);

QByteArray lineEndBytes(LineEnd end, FileEncoding encoding);

} // namespace kazumiru
