#pragma once

// The drill's text codec on this machine: glibc's iconv for the byte encodings with tables,
// the detector's guess, and Qt's composing; and the drill's decoding on Qt's types, for the
// window, the tools and the editor.
#include "drill/text_codec.h"

#include <QByteArray>
#include <QString>

namespace kazumiru {

class QtTextCodec final : public TextCodec
{
public:
    std::u16string decode(std::string_view bytes, FileEncoding encoding,
                          int &replaced) const override;
    std::u16string composed(const std::u16string &text) const override;
    std::optional<FileEncoding> guess(std::string_view bytes) const override;
};

// The one codec every load on this machine reads with.
const TextCodec &qtTextCodec();

// The drill's rule on Qt's types (text_codec.h says what each does).
FileEncoding detectUnmarked(const QByteArray &bytes, bool validUtf8);
bool readsAsEucJp(const QByteArray &bytes);
FileEncoding detectEncoding(const QByteArray &bytes);
QString decodeText(const QByteArray &bytes, FileEncoding encoding, int *replaced = nullptr);
QString decodeLine(const QByteArray &bytes, FileEncoding encoding, qsizetype limit, int &replaced);

// Code page 932 (Windows-31J) to UTF-16; each invalid sequence becomes U+FFFD.
QString decodeCp932(const QByteArray &bytes, int *replaced = nullptr);

} // namespace kazumiru
