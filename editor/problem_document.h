#pragma once

#include "drill/loaded_file.h"
#include "platform/qt/file_encoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <optional>

namespace kazumiru::editor {

// The editor's text split into a file's lines: "\n" separates them, and a "\n" at the very end
// means the last line has a line end of its own.
struct TextLines
{
    QStringList lines;
    bool finalLineEnd = false;
    // The lines of the whole text: more than lines holds when only the first were taken, as
    // many as the program reads.
    qsizetype count = 0;
    qsizetype size() const { return std::max(count, lines.size()); }
};
TextLines splitText(const QString &text);

// The text widget breaks a line wherever one of these stands, and writes it back as a line
// end: a line holding one is shown with hiddenStandIn in its place.
bool breaksShownLine(QChar c);
inline constexpr char16_t hiddenStandIn = u'\uFFFD';

// Characters an encoding cannot hold, each put as the look-alike it holds: what was put for
// what, and at which 1-based lines and columns (in characters) of the text.
struct LookAlikes
{
    struct Place
    {
        int line = 0;
        int column = 0;
    };
    struct Replacement
    {
        QChar character;
        QChar lookAlike;
        QList<Place> places;
    };
    TextLines text;
    QList<Replacement> replacements;
};
LookAlikes replaceLookAlikes(const TextLines &text, FileEncoding encoding);

// A problem file as the editor holds it: every line decoded as the loader decodes it, with the
// bytes and the line end it came with, so that a save writes back byte for byte whatever the
// user did not touch (even bytes that no encoding reads, and a mix of line ends).
class ProblemDocument
{
public:
    // Opens the bytes of a problem file, in the encoding the loader finds in them; bytes just
    // written in an encoding keep it where they read the same in every encoding (ASCII).
    static ProblemDocument fromBytes(const QByteArray &bytes,
                                     std::optional<FileEncoding> writtenIn = std::nullopt);
    // A file not yet on disk.
    static ProblemDocument fromText(const QString &text, FileEncoding encoding,
                                    LineEnd lineEnd = LineEnd::CrLf);

    FileEncoding encoding() const { return fileEncoding; }
    // Not yet read from a file or written to one: it has no encoding of its own yet.
    bool isNew() const { return !fromFile; }
    // The line end written after lines that the file did not have: the one most of its lines use.
    LineEnd lineEnd() const { return usualLineEnd; }
    QString text() const { return texts; } // as the program reads it
    // The text as the editor shows it, each character that breaks a shown line replaced by
    // hiddenStandIn. A line left as shown is saved with the bytes it came with.
    QString shownText() const { return shownTexts; }
    // The first line holding a character that breaks a shown line: its 1-based number and the
    // character; 0 and nothing when there is none.
    struct Hidden
    {
        qsizetype line = 0;
        QChar character;
    };
    Hidden firstHidden() const;
    // True when text is the shown text, line for line.
    bool shows(const TextLines &text) const;

    struct Encoded
    {
        QByteArray bytes;
        FileEncoding encoding = FileEncoding::Utf8;
        // 1-based place, in characters, of the first character the encoding cannot hold or
        // that the program would read back as something else; 0 when the bytes are good.
        int line = 0;
        int column = 0;
        bool ok() const { return line == 0; }
    };
    // text holds every line (count no more than lines).
    Encoded encode(const TextLines &text, FileEncoding encoding) const;
    Encoded encode(const QString &text, FileEncoding encoding) const
    {
        return encode(splitText(text), encoding);
    }
    Encoded encode(const QString &text) const { return encode(text, fileEncoding); }
    // In UTF-8, with a byte-order mark where the bytes alone would read as another encoding
    // (escape sequences as ISO-2022-JP).
    Encoded encodeInUtf8(const TextLines &text) const;

    // What the program's load makes of text once it is saved, as the checker sees a file; the
    // lines the program reads are enough, unless the lines after them are all blank: the
    // blank lines that end a file are none of its lines.
    LoadedFile load(const TextLines &text) const;
    LoadedFile load(const QString &text) const { return load(splitText(text)); }

private:
    // A file of short lines has millions of them: each is where it starts in the text and in
    // the bytes, and runs up to the next line's start, less its line end.
    struct Line
    {
        int textStart = 0; // in texts and shownTexts
        int byteStart = 0;
        LineEnd end = LineEnd::None;
    };
    QStringView original(qsizetype n) const;
    QStringView shown(qsizetype n) const;
    QByteArrayView lineBytes(qsizetype n) const; // without the line end
    bool hidden(qsizetype n) const;
    // The index of the file's line that line n of text leaves unchanged, or -1: the same line,
    // or the line as far from the end of the file.
    qsizetype origin(const TextLines &text, qsizetype n) const;
    // The text with the file's last line where the widget cannot show it.
    TextLines withUnseenEnd(const TextLines &text) const;
    void splitLines();
    void setText(qsizetype n, QStringView lineText); // line n's, after every line before it
    void finish(); // the shown text, once every line is in

    FileEncoding fileEncoding = FileEncoding::Utf8;
    LineEnd usualLineEnd = LineEnd::CrLf;
    QList<Line> lines;
    QByteArray bytes; // the file's; empty for a text not read from a file
    bool fromFile = false; // read from a file or written to one
    QString texts; // each line followed by "\n", the last one only when it has a line end
    QString shownTexts;
    QList<int> replaced; // of the lines the loader read: invalid byte sequences, as it counts them
    QList<qsizetype> hiddenLines; // in order
};

} // namespace kazumiru::editor
