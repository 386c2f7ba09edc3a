/*
 * Checks that a problem file opened in the editor is saved without disturbing lines the user left
 * alone, and that the editor sees the same lines and findings as the program's own loader. The
 * tests build raw bytes, open them with ProblemDocument::fromBytes, edit the text or its split
 * lines, and compare the result of encode with bytes spelled out in the test. The loader's side
 * comes from load on a real file or from parseProblemFile on saved bytes. Rows come from the _data
 * function of the same name, so column names and types must agree in both.
 */
#include "editor/problem_document.h"
#include "platform/qt/local_files.h"
#include "platform/qt/qt_file_check.h"
#include "platform/qt/qt_problem_file.h"
#include "platform/qt/qt_text.h"

#include <QDirIterator>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace kazumiru;
using namespace kazumiru::editor;

// QTest keeps column values by meta type, which is how addColumn and QFETCH can carry the enum.
// The macro specialises a global template and so has to stand outside the namespaces.
Q_DECLARE_METATYPE(kazumiru::FileEncoding)

namespace {

QString q(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// The sample lines in each encoding, joined by the line end in that encoding; the code page's
// bytes are written out so that no encoder under test makes them.
const QStringList sampleLines
    = {q(u"正負の数"), q(u"計算しよう"), u"(-3)+5"_qs, q(u"２"), u"[1/2]+r3:"_qs, u"x^2"_qs};
// Entry n belongs to sampleLines[n] and fileBytes relies on that index, so a new sample line needs
// its bytes at the same place in each of the three lists.
QList<QByteArray> codePageLines(FileEncoding encoding)
{
    switch (encoding) {
    // EUC-JP is the JIS byte pair with the high bit set on both bytes: c0b5 here is 4035 in the
    // ISO-2022-JP list, since 0x40 + 0x80 = 0xc0 and 0x35 + 0x80 = 0xb5.
    case FileEncoding::EucJp:
        return {QByteArray::fromHex("c0b5c9e9a4cebff4"),
                QByteArray::fromHex("b7d7bbbba4b7a4e8a4a6"),
                "(-3)+5",
                QByteArray::fromHex("a3b2"),
                "[1/2]+r3:",
                "x^2"};
    // Kanji stand between ESC $ B (1b2442) and ESC ( B (1b2842). Each line is back in ASCII before
    // it ends, so lines can be joined or moved without a shift state running into the next one.
    case FileEncoding::Iso2022Jp:
        return {QByteArray::fromHex("1b244240354969244e3f741b2842"),
                QByteArray::fromHex("1b244237573b3b2437246824261b2842"),
                "(-3)+5",
                QByteArray::fromHex("1b244223321b2842"),
                "[1/2]+r3:",
                "x^2"};
    default:
        return {QByteArray::fromHex("90b3958982cc9094"),
                QByteArray::fromHex("8c768e5a82b582e682a4"),
                "(-3)+5",
                QByteArray::fromHex("8251"),
                "[1/2]+r3:",
                "x^2"};
    }
}

QByteArray unitBytes(const QString &text, FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Utf16LE:
        return QStringEncoder(QStringConverter::Utf16LE).encode(text);
    case FileEncoding::Utf16BE:
        return QStringEncoder(QStringConverter::Utf16BE).encode(text);
    // Code pages come here too, but just for their line ends: CR and LF are the same bytes in them
    // as in UTF-8. For UTF-8 with a mark the mark is not written here; fileBytes puts it once at
    // the front.
    default:
        return text.toUtf8();
    }
}

QByteArray fileBytes(FileEncoding encoding, const QStringList &lines, const QString &lineEnd,
                     bool finalLineEnd)
{
    QByteArray bytes = byteOrderMark(encoding);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (!isUnicode(encoding)) {
            // A line that is no sample falls back to Latin-1, which matches the code pages for
            // ASCII alone. So an edit made by a test must be ASCII, like "(-3)+6", or repeat a
            // sample, like the second "２".
            const qsizetype at = sampleLines.indexOf(lines.at(n));
            bytes += at >= 0 ? codePageLines(encoding).at(at) : lines.at(n).toLatin1();
        } else {
            bytes += unitBytes(lines.at(n), encoding);
        }
        // The last line gets its line end on request: "a" and "b" with CRLF give "a\r\nb\r\n" or,
        // without the final one, "a\r\nb".
        if (n + 1 < lines.size() || finalLineEnd)
            bytes += unitBytes(lineEnd, encoding);
    }
    return bytes;
}

} // namespace

// QTest finds its tests as private slots and runs them in the order declared, calling X_data first
// and then X once for each row it added.
class TestProblemDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void untouchedLinesKeepTheirBytes_data();
    void untouchedLinesKeepTheirBytes();
    void unencodableCharacter_data();
    void unencodableCharacter();
    void loadMatchesTheLoader();
    void linesReadMatchTheSavedFile_data();
    void linesReadMatchTheSavedFile();
    void blankAndControlLinesMatchTheLoader_data();
    void blankAndControlLinesMatchTheLoader();
};

void TestProblemDocument::roundTrip_data()
{
    QTest::addColumn<FileEncoding>("encoding");
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<bool>("finalLineEnd");
    const QList<QPair<FileEncoding, const char *>> encodings
        = {{FileEncoding::Cp932, "CP932"},          {FileEncoding::Utf8, "UTF-8"},
           {FileEncoding::Utf8Bom, "UTF-8 BOM"},    {FileEncoding::Utf16LE, "UTF-16LE"},
           {FileEncoding::Utf16BE, "UTF-16BE"},     {FileEncoding::EucJp, "EUC-JP"},
           {FileEncoding::Iso2022Jp, "ISO-2022-JP"}};
    const QList<QPair<QString, const char *>> ends
        = {{u"\r\n"_qs, "CRLF"}, {u"\n"_qs, "LF"}, {u"\r"_qs, "CR"}};
    // 7 encodings, 3 line ends and 2 ways to end the file make 42 rows. Each encoding meets each
    // line end, because in UTF-16 a line end is two bytes per character and in ISO-2022-JP it
    // follows an escape.
    for (const auto &[encoding, encodingLabel] : encodings) {
        for (const auto &[end, endLabel] : ends) {
            for (bool ended : {true, false}) {
                QTest::addRow("%s, %s%s", encodingLabel, endLabel, ended ? "" : ", no last end")
                    << encoding << end << ended;
            }
        }
    }
}

// Opening and saving gives back the file's bytes; so does writing every line afresh, and an
// edited line is written in the file's encoding with the file's line end.
void TestProblemDocument::roundTrip()
{
    QFETCH(FileEncoding, encoding);
    QFETCH(QString, lineEnd);
    QFETCH(bool, finalLineEnd);
    const QByteArray bytes = fileBytes(encoding, sampleLines, lineEnd, finalLineEnd);

    const ProblemDocument document = ProblemDocument::fromBytes(bytes);
    QCOMPARE(document.encoding(), encoding);
    // The document's text separates lines by a lone LF whatever the file uses; the file's own line
    // end comes back in encode.
    const QString text = sampleLines.join(u'\n') + (finalLineEnd ? u"\n"_qs : QString());
    QCOMPARE(document.text(), text);
    QCOMPARE(document.encode(text).bytes, bytes);

    // A document made from text has no original bytes to fall back on, so this compares the
    // encoder's own output with the hand-written bytes, where the check above could pass by
    // copying.
    const ProblemDocument fresh
        = ProblemDocument::fromText(text, document.encoding(), document.lineEnd());
    QCOMPARE(fresh.encode(text).bytes, bytes);

    QStringList edited = sampleLines;
    edited[2] = u"(-3)+6"_qs;
    // The inserted line equals the one after it, so two neighbouring lines read "２". Whichever of
    // them is matched with the old line, the saved bytes must come out the same.
    edited.insert(3, q(u"２"));
    const ProblemDocument::Encoded saved
        = document.encode(edited.join(u'\n') + (finalLineEnd ? u"\n"_qs : QString()));
    QVERIFY(saved.ok());
    QCOMPARE(saved.bytes, fileBytes(encoding, edited, lineEnd, finalLineEnd));
}

void TestProblemDocument::untouchedLinesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line"); // 0-based line replaced by the edit
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QByteArray>("expected");

    // 0x8790 and 0x81E0 are both "≒" in code page 932; a fresh encoding writes the second.
    QTest::newRow("code page duplicate") << QByteArray("a\r\n\x87\x90\r\nc\r\n") << 0 << u"b"_qs
                                         << QByteArray("b\r\n\x87\x90\r\nc\r\n");
    // The lone 0x81 is shown as a replacement character, which code page 932 cannot encode. The
    // save succeeds just because the untouched line goes back as its own bytes.
    QTest::newRow("bytes no encoding reads") << QByteArray("\x96\xe2\r\n\x81\r\nq\r\n") << 2
                                             << u"r"_qs << QByteArray("\x96\xe2\r\n\x81\r\nr\r\n");
    QTest::newRow("invalid UTF-8 past what the loader reads")
        << QByteArray(qsizetype(201) * 2, 'a').replace("aa", "a\n") + "\xff\n"
        << 0 << u"b"_qs
        << "b\n" + QByteArray(qsizetype(200) * 2, 'a').replace("aa", "a\n") + "\xff\n";
    // New lines take the document's line end, here CRLF, even where the replaced line ended in LF.
    // The untouched "v" keeps its CR.
    QTest::newRow("mixed line ends, edit inside")
        << QByteArray("t\r\nu\nv\rw\r\n") << 1 << u"x\ny"_qs
        << QByteArray("t\r\nx\r\ny\r\nv\rw\r\n");
    // "u" had no line end and gets one as soon as a line follows it, while the new last line stays
    // open.
    QTest::newRow("last line gains a follower")
        << QByteArray("t\nu") << 1 << u"u\nv"_qs << QByteArray("t\nu\nv");
    QTest::newRow("decomposed kana, read composed")
        << QByteArray("\xE3\x81\x8B\xE3\x82\x99\nb\n") << 1 << u"c"_qs
        << QByteArray("\xE3\x81\x8B\xE3\x82\x99\nc\n");
    // The length is passed because the bytes contain NULs, at which a plain C string would stop: 2
    // for the mark, 8 for "q", LF, "r", LF, and 1 odd byte make 11.
    QTest::newRow("UTF-16 odd byte at the end")
        << QByteArray("\xFF\xFEq\0\n\0r\0\n\0\x41", 11) << 0 << u"s"_qs
        << QByteArray("\xFF\xFEs\0\n\0r\0\n\0\x41", 11);
    // The last line reads as nothing: the text ends at the line end before it.
    QTest::newRow("ISO-2022-JP escapes alone on the last line")
        << QByteArray("\x1B$B%\\\x1B(B\n\x1B$B\x1B(B") << 0 << u"s"_qs
        << QByteArray("s\n\x1B$B\x1B(B");
    QTest::newRow("a DOS end mark after the last line end")
        << QByteArray("a\nb\n\x1A") << 0 << u"s"_qs << QByteArray("s\nb\n\x1A");
}

void TestProblemDocument::untouchedLinesKeepTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, replacement);
    QFETCH(QByteArray, expected);
    const ProblemDocument document = ProblemDocument::fromBytes(bytes);
    // Saving the unedited text comes first, so a failure here points at reading or matching and
    // not at the edit.
    QCOMPARE(document.encode(document.text()).bytes, bytes);
    TextLines split = splitText(document.text());
    // A replacement may hold an LF itself; the join below then turns one line into two.
    split.lines[line] = replacement;
    const ProblemDocument::Encoded saved
        = document.encode(split.lines.join(u'\n') + (split.finalLineEnd ? u"\n"_qs : QString()));
    QVERIFY(saved.ok());
    QCOMPARE(saved.bytes, expected);
}

void TestProblemDocument::unencodableCharacter_data()
{
    QTest::addColumn<FileEncoding>("encoding");
    QTest::addColumn<QString>("text");
    // Line and column count from 1, and the column counts characters, so "²" in "x²+1" on the
    // second line is at 2, 2.
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    QTest::newRow("superscript two in code page 932")
        << FileEncoding::Cp932 << q(u"題\nx²+1\n") << 2 << 2;
    QTest::newRow("wave dash read back as a full-width tilde")
        << FileEncoding::Cp932 << q(u"１〜３") << 1 << 2;
    QTest::newRow("yen sign read back as a backslash")
        << FileEncoding::Cp932 << q(u"題\n答\n¥100") << 3 << 1;
    QTest::newRow("a character outside the basic plane, counted as one")
        << FileEncoding::Cp932 << q(u"𠮷野家の𠮷") << 1 << 1;
    QTest::newRow("replacement character of a broken byte")
        << FileEncoding::Cp932 << q(u"ab\uFFFD") << 1 << 3;
    // In code page 932 these two katakana are C3 BD, which is also a well-formed UTF-8 sequence.
    // The saved file would be opened as UTF-8 and show another text, so the save is refused.
    QTest::newRow("code page bytes that read as UTF-8")
        << FileEncoding::Cp932 << q(u"ﾃｽ\n") << 1 << 1;
    // U+FEFF at the start would be written as EF BB BF, and reading takes those bytes for the mark
    // of a file and drops them.
    QTest::newRow("byte-order mark at the start of a UTF-8 file")
        << FileEncoding::Utf8 << QChar(0xFEFF) + q(u"題") << 1 << 1;
    QTest::newRow("surrogate without its partner")
        << FileEncoding::Utf16LE << u"ab\n"_qs + QChar(0xD800) + u"c"_qs << 2 << 1;
}

void TestProblemDocument::unencodableCharacter()
{
    QFETCH(FileEncoding, encoding);
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, column);
    // Starting from an empty document leaves no old line whose bytes could be reused, so each
    // character has to pass the encoder.
    const ProblemDocument document = ProblemDocument::fromText({}, encoding);
    const ProblemDocument::Encoded saved = document.encode(text);
    QVERIFY(!saved.ok());
    QCOMPARE(saved.line, line);
    QCOMPARE(saved.column, column);
    // A refused save hands back no partial bytes that a caller could write over the file.
    QVERIFY(saved.bytes.isEmpty());
    // UTF-8 holds everything a code page refuses.
    if (encoding == FileEncoding::Cp932)
        QVERIFY(document.encode(text, FileEncoding::Utf8).ok());
}

// What the editor checks is what the program loads: the same lines, kinds and counts, and so
// the same findings, for every bundled sample and test file.
void TestProblemDocument::loadMatchesTheLoader()
{
    int files = 0;
    for (const char *root : {KAZUMIRU_EXAMPLES, KAZUMIRU_TEST_DATA}) {
        QDirIterator it(QString::fromUtf8(root), {u"*.txt"_qs}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const ProblemDocument document = ProblemDocument::fromBytes(file.readAll());
            const LoadedFile fromDisk = kazumiru::load(openFile(path).get(), path);
            const LoadedFile edited = document.load(document.text());
            QCOMPARE(edited.file.lines, fromDisk.file.lines);
            QCOMPARE(edited.set.lineCount, fromDisk.set.lineCount);
            const auto expected = check::checkFile(fromDisk, check::Language::English);
            const auto found = check::checkFile(edited, check::Language::English);
            // Equal sizes are settled before the loop, which indexes both results by the same i.
            QCOMPARE(found.size(), expected.size());
            for (std::size_t i = 0; i < found.size(); ++i) {
                QCOMPARE(check::formatDiagnostic(path, found[i]),
                         check::formatDiagnostic(path, expected[i]));
            }
            ++files;
        }
    }
    // Without a lower bound the test would pass with a wrong folder, where the loop finds nothing
    // to compare.
    QVERIFY(files >= 10);
}

void TestProblemDocument::linesReadMatchTheSavedFile_data()
{
    QTest::addColumn<int>("line"); // 0-based, where the edit is
    QTest::addColumn<int>("removed");
    QTest::addColumn<QStringList>("inserted");
    QTest::newRow("unedited") << 0 << 0 << QStringList();
    QTest::newRow("a line inserted above the broken bytes") << 3 << 0 << QStringList {u"x"_qs};
    QTest::newRow("a line removed above them") << 3 << 1 << QStringList();
    QTest::newRow("the line with broken bytes retyped") << 5 << 1 << QStringList {u"ab"_qs};
    QTest::newRow("lines inserted past what the program reads")
        << 250 << 0 << QStringList {u"y"_qs, u"z"_qs};
}

// The editor checks the lines the program reads and no more, however long the file: what it
// makes of them is what the program loads from the file once it is saved, broken bytes and
// all, after lines are added or taken away above them.
void TestProblemDocument::linesReadMatchTheSavedFile()
{
    QFETCH(int, line);
    QFETCH(int, removed);
    QFETCH(QStringList, inserted);
    QByteArray bytes = "t\r\nu\r\n";
    // The literal is split after \xff because a hex escape takes in as many hex digits as follow,
    // and "b" is one.
    for (int n = 2; n < 300; ++n)
        bytes += n == 5 || n == 150 ? "a\xff"
                                      "b\r\n"
                                    : "x^" + QByteArray::number(n) + "\r\n";
    const ProblemDocument document = ProblemDocument::fromBytes(bytes);
    QCOMPARE(document.encoding(), FileEncoding::Cp932);

    TextLines edited = splitText(document.shownText());
    edited.lines.remove(line, removed);
    for (qsizetype i = 0; i < inserted.size(); ++i)
        edited.lines.insert(line + i, inserted.at(i));
    // count is the length of the whole text. The copy made next keeps it while its lines are
    // trimmed to what the program reads, so load can still tell that more lines follow.
    edited.count = edited.lines.size();
    TextLines read = edited;
    read.lines.resize(maxFileLines);

    const LoadedFile checked = document.load(read);
    const ProblemDocument::Encoded saved = document.encode(edited, document.encoding());
    QVERIFY(saved.ok());
    const ProblemFile loaded = parseProblemFile(saved.bytes);
    QCOMPARE(checked.file.lines, loaded.lines);
    QCOMPARE(checked.file.replacedSequences, loaded.replacedSequences);
    QCOMPARE(checked.file.cut, loaded.cut);
    QVERIFY(checked.file.moreLines && loaded.moreLines);
    // Just the unedited row can be compared with the input; it has to give back the two broken
    // lines and the 300 CRLFs exactly.
    if (inserted.isEmpty() && removed == 0)
        QCOMPARE(saved.bytes, bytes);
}

void TestProblemDocument::blankAndControlLinesMatchTheLoader_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("two blank lines at the end") << QByteArray("t\r\ns\r\nq\r\na\r\n\r\n\r\n");
    // 81 40 is the ideographic space in code page 932, so the last line is blank without holding
    // an ASCII space.
    QTest::newRow("spaces at the end of a CP932 file")
        << QByteArray("\x91\xE8\r\ns\r\nq\r\na\r\n  \r\n\x81\x40\r\n");
    QTest::newRow("a blank line in the middle") << QByteArray("t\ns\n\nq\na\n");
    QByteArray longer;
    for (int i = 0; i < 201; ++i)
        longer += "1+" + QByteArray::number(i) + '\n';
    // Blank lines past the 201st end the file and leave nothing unread, while a "1" after them, as
    // in the next row, is an unread line. The editor has to draw the same distinction.
    QTest::newRow("201 lines, then blank lines") << longer + "\n \n\n";
    QTest::newRow("201 lines, a blank line, a line") << longer + "\n1\n";
    QTest::newRow("201 lines, a blank line, a DOS end mark") << longer + "\n\x1A";
    QTest::newRow("a control character") << QByteArray("t\ns\nq\x07\na\n");
    QTest::newRow("a DOS end mark alone") << QByteArray("\x1A");
    QTest::newRow("a DOS end mark after the last line end") << QByteArray("t\ns\nq\na\n\x1A");
    QTest::newRow("a Ctrl+Z before the DOS end mark")
        << QByteArray("\xEF\xBB\xBFt\ns\nq\na\x1A\x1A");
    QTest::newRow("escape sequences in UTF-8 with a mark")
        << QByteArray("\xEF\xBB\xBFt\ns\nq\x1B$B\x1B(B\na\n");
}

// The editor reads the text it shows by the loader's rules for blank lines and control
// characters: the same lines, the same count, the same findings, and a save that reads back.
void TestProblemDocument::blankAndControlLinesMatchTheLoader()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing flushes what QFile has buffered; the loader opens the same path next and would
    // otherwise see a short file.
    file.close();
    const ProblemDocument document = ProblemDocument::fromBytes(bytes);
    const LoadedFile fromDisk = kazumiru::load(openFile(path).get(), path);
    const LoadedFile edited = document.load(document.text());
    QCOMPARE(edited.file.lines, fromDisk.file.lines);
    QCOMPARE(edited.file.moreLines, fromDisk.file.moreLines);
    QCOMPARE(edited.file.notText.kind, fromDisk.file.notText.kind);
    const auto expected = check::checkFile(fromDisk, check::Language::English);
    const auto found = check::checkFile(edited, check::Language::English);
    QCOMPARE(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        QCOMPARE(check::formatDiagnostic(path, found[i]),
                 check::formatDiagnostic(path, expected[i]));
    QVERIFY(document.encode(document.text()).ok());
    // Besides its own encoding, the text must survive a save as UTF-8: parsing those bytes gives
    // the lines the loader read from disk.
    const ProblemDocument::Encoded utf8 = document.encodeInUtf8(splitText(document.text()));
    QVERIFY(utf8.ok());
    QVERIFY(parseProblemFile(utf8.bytes).lines == fromDisk.file.lines);
}

QTEST_GUILESS_MAIN(TestProblemDocument)
#include "tst_problem_document.moc"
