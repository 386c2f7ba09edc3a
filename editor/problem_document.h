#pragma once

#include "check/file_check.h"
#include "file_encoder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kazumiru::editor {

// The editor's text split into a file's lines: "\n" separates them, and a "\n" at the very end
// means the last line has a line end of its own.
struct TextLines
{
    QStringList lines;
    bool finalLineEnd = false;
};
TextLines splitText(const QString &text);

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
    QString text;
    QList<Replacement> replacements;
};
LookAlikes replaceLookAlikes(const QString &text, FileEncoding encoding);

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
    bool isNew() const { return !onDisk; }
    // The line end written after lines that the file did not have: the one most of its lines use.
    LineEnd lineEnd() const { return usualLineEnd; }
    QString text() const;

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
    Encoded encode(const QString &text, FileEncoding encoding) const;
    Encoded encode(const QString &text) const { return encode(text, fileEncoding); }

    // What the program's load makes of text once it is saved, as the checker sees a file.
    check::LoadedFile load(const QString &text) const;

private:
    struct Line
    {
        QString text;
        QByteArray bytes; // as read, without the line end
        LineEnd end = LineEnd::None;
        int replaced = 0; // invalid byte sequences, as the loader counts them
        bool fromFile = true; // bytes holds what the file had
    };
    // For each of the lines, the index of the file's line it leaves unchanged, or -1: the
    // lines before and after the edited part are the file's own.
    QList<int> origins(const QStringList &edited) const;

    FileEncoding fileEncoding = FileEncoding::Utf8;
    LineEnd usualLineEnd = LineEnd::CrLf;
    bool onDisk = false; // read from a file or written to one
    QList<Line> lines;
};

} // namespace kazumiru::editor
