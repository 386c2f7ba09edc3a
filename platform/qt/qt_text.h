#pragma once

// The core's standard text and bytes on Qt's types and back: the one place the window, the
// tools, the editor and the worksheets cross between them.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace kazumiru {

// Unit for unit: QString::fromUtf16 would take a leading U+FEFF for a byte-order mark and drop
// it, and a line may well start with one.
inline QString toQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

inline std::u16string fromQString(const QString &text)
{
    return text.toStdU16String();
}

inline QStringList toQStringList(const std::vector<std::u16string> &texts)
{
    QStringList list;
    list.reserve(qsizetype(texts.size()));
    for (const std::u16string &text : texts)
        list.append(toQString(text));
    return list;
}

inline std::vector<std::u16string> fromQStringList(const QList<QString> &texts)
{
    std::vector<std::u16string> list;
    list.reserve(std::size_t(texts.size()));
    for (const QString &text : texts)
        list.push_back(text.toStdU16String());
    return list;
}

// The bytes a QByteArray holds, valid as long as it lives unchanged.
inline std::string_view bytesOf(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

inline QByteArray toQByteArray(std::string_view bytes)
{
    return {bytes.data(), qsizetype(bytes.size())};
}

} // namespace kazumiru
