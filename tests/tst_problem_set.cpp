#include "drill/problem_set.h"

#include "byte_names.h"
#include "drill/loaded_file.h"
#include "platform/qt/decoding.h"
#include "platform/qt/file_names.h"
#include "platform/qt/local_files.h"
#include "platform/qt/qt_problem_file.h"
#include "platform/qt/qt_text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

using namespace kazumiru;

// Each enum or struct used as a column type below is registered so that QTest can store it in a
// row and hand it back through QFETCH.
Q_DECLARE_METATYPE(kazumiru::FileEncoding)
Q_DECLARE_METATYPE(kazumiru::ReadError)
Q_DECLARE_METATYPE(kazumiru::LineEnd)
Q_DECLARE_METATYPE(kazumiru::LineKind)
Q_DECLARE_METATYPE(kazumiru::NotText)

namespace {

// Slot → the slot of the table before whose contents it holds afterwards (-1: empty).
using SlotSources = QList<QPair<int, int>>;

// Reads up to the terminating NUL. Rows with a NUL inside the text call QString::fromUtf16 with a
// length instead.
QString q(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// n lines "line 0", "line 1", … each ended by CRLF.
QByteArray numberedLines(int count, const QByteArray &lineEnd = "\r\n")
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "line " + QByteArray::number(i) + lineEnd;
    return bytes;
}

// Puts the mark FF FE first, then each UTF-16 unit with its low byte in front: "中" (U+4E2D)
// becomes 2D 4E. It goes by units, so a surrogate pair comes out as two units and a lone surrogate
// is written as it is.
QByteArray utf16LE(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A zip as archivers write one: a local header for each part, its name, then its data.
QByteArray zipOf(const QList<QByteArray> &names, const QByteArray &data = "<x/>")
{
    QByteArray bytes;
    for (const QByteArray &name : names) {
        // 4 signature bytes and 22 zeros reach offset 26, where the name length stands; with the
        // two length fields the header is 30 bytes. The size fields stay zero, so a reader cannot
        // use them to jump to the next part.
        bytes += QByteArray("PK\x03\x04", 4) + QByteArray(22, '\0'); // up to the sizes
        // The length is written as a single low byte followed by three zeros, which suits the
        // short names used here.
        bytes += char(name.size()) + QByteArray(3, '\0'); // name length; no extra field
        bytes += name + data;
    }
    return bytes;
}

// An old Office file: the compound file's header, then a directory entry named as given.
QByteArray compoundFile(const char *stream)
{
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // The 8 signature bytes and 504 zeros fill the 512-byte header, so the name starts where the
    // first sector does. It is written as UTF-16LE, "W" as 57 00. With an empty name the header is
    // all there is.
    bytes += QByteArray(504, '\0');
    for (const char *c = stream; *c; ++c)
        bytes += QByteArray(1, *c) + '\0';
    return bytes;
}

QByteArray sampleBytes(const QString &name)
{
    QFile file(QStringLiteral(KAZUMIRU_EXAMPLES) + u'/' + name);
    // A sample that cannot be opened gives empty bytes, which would load without error; notText
    // therefore checks first that its bytes are not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when the function returns, so a test can open the path right away and find
// the whole content. A short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every slot 0 to 201 holds "old i" with a kind that varies along the table, so that a
// copy shows where it came from; 202 and 203 stay empty as they always are.
LineTable markedTable()
{
    LineTable table;
    for (int i = 0; i <= 201; ++i) {
        table.lines[i] = fromQString(QStringLiteral("old %1").arg(i));
        // Kinds repeat every three slots: slot 4 is "old 4" with kind 1. Text and kind are stored
        // apart, and a copy that moves one without the other shows up.
        table.kinds[i] = LineKind(i % 3);
    }
    return table;
}

// Problem n of a paired table: "q n" and "a n", with kinds that differ from problem to problem
// so that a kind left behind by a swap shows.
LineKind questionKind(int n)
{
    return LineKind(n % 3);
}

// Shifted by one from questionKind, so question and answer of a problem differ in kind: problem 2
// has 2 and 0. Swapping the two lines of a pair would be noticed.
LineKind answerKind(int n)
{
    return LineKind((n + 1) % 3);
}

LineTable pairedTable(int lineCount)
{
    LineTable table;
    table.lines[0] = u"title";
    table.lines[1] = u"subtitle";
    for (int n = 1; 2 * n < lineCount; ++n) {
        table.lines[2 * n] = fromQString(QStringLiteral("q %1").arg(n));
        table.kinds[2 * n] = questionKind(n);
        // An even last slot has no partner. With 7 lines the loop reaches n = 3 and writes "q 3"
        // into slot 6 but no answer, which gives the loose line the shuffle tests need.
        if (2 * n + 1 < lineCount) {
            table.lines[2 * n + 1] = fromQString(QStringLiteral("a %1").arg(n));
            table.kinds[2 * n + 1] = answerKind(n);
        }
    }
    return table;
}

// The order of the problems of a paired table; -1 where a pair came apart.
QList<int> problemOrder(const LineTable &table, int problems)
{
    QList<int> order;
    for (int n = 1; n <= problems; ++n) {
        // mid(2) drops the "q " in front of the number. A slot without a number gives 0, whose
        // answer "a 0" is not in the table, and so ends up as -1.
        const int number = toQString(table.lineAt(2 * n)).mid(2).toInt();
        const bool whole = toQString(table.lineAt(2 * n + 1)) == QStringLiteral("a %1").arg(number)
            && table.kindAt(2 * n) == questionKind(number)
            && table.kindAt(2 * n + 1) == answerKind(number);
        order.append(whole ? number : -1);
    }
    return order;
}

std::function<double()> sequence(const QList<double> &draws)
{
    // The position is held by a shared pointer because std::function copies what it wraps; copies
    // go on from the same place instead of starting over. The draws start again at the end of the
    // list, which must not be empty.
    auto next = std::make_shared<qsizetype>(0);
    return [draws, next]() { return draws.at((*next)++ % draws.size()); };
}

// On Linux ru_maxrss is in KiB. It is the peak of the process so far and does not fall when memory
// is released, so just the growth between two calls says something.
long peakResidentKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

class TestProblemSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void lineEnds_data();
    void lineEnds();
    void bundledSamplesKeepTheirEncoding();
    void boundedRead_data();
    void boundedRead();
    void lineLimit_data();
    void lineLimit();
    void longLine_data();
    void longLine();
    void hugeOneLineFile();
    void readErrors_data();
    void readErrors();
    void notText_data();
    void notText();
    void decodeCp932Table_data();
    void decodeCp932Table();
    void namesGivenAsBytes_data();
    void namesGivenAsBytes();
    void classify_data();
    void classify();
    void load_data();
    void load();
    void shorterLoadKeepsOlderSlots();
    void outsideTheTables();
    void fillTail_data();
    void fillTail();
    void shuffleEveryOrderOccurs_data();
    void shuffleEveryOrderOccurs();
    void shufflePinned_data();
    void shufflePinned();
    void shuffleTooFewProblems_data();
    void shuffleTooFewProblems();
    void chooseCount_data();
    void chooseCount();
    void numberFormat_data();
    void numberFormat();

private:
    // One folder serves the whole test object and is removed with it. Tests use file names of
    // their own inside it, and the rows of a test overwrite the same file.
    QTemporaryDir dir;
};

void TestProblemSet::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<FileEncoding>("encoding");
    // One count per line, of the replacement characters put in for bytes that could not be
    // decoded. The list has to be as long as the list of lines.
    QTest::addColumn<QList<int>>("replaced");

    const auto utf8 = FileEncoding::Utf8;
    const auto cp932 = FileEncoding::Cp932;
    QTest::newRow("empty file") << QByteArray() << QStringList() << utf8 << QList<int>();
    QTest::newRow("title pair, CRLF")
        << QByteArray("a\r\nb\r\n") << QStringList {"a", "b"} << utf8 << QList<int> {0, 0};
    QTest::newRow("last line without a line end")
        << QByteArray("a\r\nb") << QStringList {"a", "b"} << utf8 << QList<int> {0, 0};
    QTest::newRow("CR alone") << QByteArray("a\rb\r") << QStringList {"a", "b"} << utf8
                              << QList<int> {0, 0};
    QTest::newRow("LF alone") << QByteArray("a\nb\n") << QStringList {"a", "b"} << utf8
                              << QList<int> {0, 0};
    // CRLF counts as one line end, and the CR right after it as another, which makes the empty
    // second line. The two LFs make the empty fourth one.
    QTest::newRow("mixed line ends and empty lines")
        << QByteArray("a\r\n\rb\n\nc") << QStringList {"a", "", "b", "", "c"} << utf8
        << QList<int> {0, 0, 0, 0, 0};
    // Blank lines that end a file are no lines of it.
    QTest::newRow("CRLF alone is no line")
        << QByteArray("\r\n") << QStringList() << utf8 << QList<int>();
    QTest::newRow("LF then CR are no lines")
        << QByteArray("\n\r") << QStringList() << utf8 << QList<int>();
    // The length 5 takes in the NUL, where a plain literal would end after "a". The row is about
    // the lines; parse expects the error NotText for such a file.
    QTest::newRow("NUL bytes are kept")
        << QByteArray("a\0b\r\n", 5) << QStringList {QString::fromUtf16(u"a\0b", 3)} << utf8
        << QList<int> {0};

    QTest::newRow("CP932 grade name") << QByteArray("\x92\x86\x82\x50\r\n")
                                      << QStringList {q(u"中１")} << cp932 << QList<int> {0};
    QTest::newRow("CP932 backslash and tilde stay ASCII")
        << QByteArray("\x92\x86\x5C\x7E") << QStringList {q(u"中\\~")} << cp932 << QList<int> {0};
    QTest::newRow("CP932 half-width katakana")
        << QByteArray("\xB1\x92\x86") << QStringList {q(u"ｱ中")} << cp932 << QList<int> {0};
    QTest::newRow("CP932 NEC and IBM extensions")
        << QByteArray("\x87\x40\xFA\x40") << QStringList {q(u"①ⅰ")} << cp932 << QList<int> {0};
    QTest::newRow("CP932 NUL byte")
        << QByteArray("\x92\x86\0x", 4) << QStringList {QString::fromUtf16(u"中\0x", 3)} << cp932
        << QList<int> {0};
    // 81 is a lead byte but 20 is no trail byte, so 81 alone is replaced and the space stays. The
    // second line has three bytes that stand for nothing, A0, FD and FF, hence the counts 1, 3 and
    // 0.
    QTest::newRow("invalid CP932 counted per line")
        << QByteArray("\x92\x86\x81\x20\r\n\xA0x\xFD\xFF\r\nok")
        << QStringList {q(u"中\uFFFD "), q(u"\uFFFDx\uFFFD\uFFFD"), "ok"} << cp932
        << QList<int> {1, 3, 0};
    // The lead byte 92 must not swallow the CR after it as its trail byte, or the two lines would
    // run together.
    QTest::newRow("lead byte before a line end is cut off there")
        << QByteArray("\x92\x86\x92\r\n\x86") << QStringList {q(u"中\uFFFD"), q(u"\uFFFD")} << cp932
        << QList<int> {1, 1};

    QTest::newRow("UTF-8 without BOM")
        << QByteArray("\xE4\xB8\xAD\xEF\xBC\x91\r\n&x") << QStringList {q(u"中１"), "&x"} << utf8
        << QList<int> {0, 0};
    // The file has each kana followed by a combining mark, four characters in all; they are read
    // as the two composed ones.
    QTest::newRow("decomposed kana composed")
        << QByteArray("\xE3\x81\x8B\xE3\x82\x99\xE3\x83\x8F\xE3\x82\x9A")
        << QStringList {q(u"がパ")} << utf8 << QList<int> {0};
    QTest::newRow("characters beyond the basic plane")
        << QByteArray("\xF0\xA0\xAE\xB7\xF0\x9F\x8D\x8E") << QStringList {q(u"𠮷🍎")} << utf8
        << QList<int> {0};
    QTest::newRow("UTF-8 BOM dropped")
        << QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\r\nb") << QStringList {q(u"中"), "b"}
        << FileEncoding::Utf8Bom << QList<int> {0, 0};
    // The mark settles the encoding, so FF is replaced and does not turn the file into code page
    // 932. The cut-off E4 B8 counts once, while each of the three bytes ED A0 80, an encoded
    // surrogate, counts by itself.
    QTest::newRow("UTF-8 BOM, invalid sequences replaced")
        << QByteArray("\xEF\xBB\xBF"
                      "a\xFF"
                      "b\xE4\xB8\r\n\xED\xA0\x80")
        << QStringList {q(u"a\uFFFDb\uFFFD"), q(u"\uFFFD\uFFFD\uFFFD")} << FileEncoding::Utf8Bom
        << QList<int> {2, 3};
    QTest::newRow("UTF-8 BOM alone")
        << QByteArray("\xEF\xBB\xBF") << QStringList() << FileEncoding::Utf8Bom << QList<int>();
    // The first line alone is valid UTF-8 for "中". The second, 82 50, is not, and so the whole
    // file is read as code page 932, where E4 B8 AD is "荳" and a half-width "ｭ".
    QTest::newRow("one CP932 line makes the whole file CP932")
        << QByteArray("\xE4\xB8\xAD\r\n\x82\x50") << QStringList {q(u"荳ｭ"), q(u"１")} << cp932
        << QList<int> {0, 0};
    // The same three bytes as in the row with the mark: without it they are refused as UTF-8 and
    // read as code page 932, where ED A0 is a kanji and the leftover 80 is replaced.
    QTest::newRow("UTF-8 surrogate is not UTF-8")
        << QByteArray("\xED\xA0\x80") << QStringList {q(u"\u605D\uFFFD")} << cp932
        << QList<int> {1};

    // The second line ends with LF and the CR after it is a line end of its own, so an empty line
    // stands between. LF CR is not a pair as CR LF is.
    QTest::newRow("UTF-16LE with BOM")
        << utf16LE(q(u"中\r\n１\n\r😀")) << QStringList {q(u"中"), q(u"１"), "", q(u"😀")}
        << FileEncoding::Utf16LE << QList<int> {0, 0, 0, 0};
    QTest::newRow("UTF-16BE with BOM")
        << QByteArray("\xFE\xFF\x4E\x2D\x00\x0D\x00\x0A\x00\x61", 10) << QStringList {q(u"中"), "a"}
        << FileEncoding::Utf16BE << QList<int> {0, 0};
    // After "a" come the unit D800 without a partner, "b", a CR, and the single byte "c", which is
    // half a unit. Each line gets one replacement.
    QTest::newRow("UTF-16LE lone surrogate and half a unit")
        << utf16LE(q(u"a"))
            + QByteArray("\x00\xD8"
                         "b\x00\x0D\x00"
                         "c",
                         7)
        << QStringList {q(u"a\uFFFDb"), q(u"\uFFFD")} << FileEncoding::Utf16LE << QList<int> {1, 1};

    const QStringList rootTitle {q(u"平方根の計算"), q(u"r2:×r3:=")};
    QTest::newRow("EUC-JP") << QByteArray("\xCA\xBF\xCA\xFD\xBA\xAC\xA4\xCE\xB7\xD7\xBB\xBB\r\n"
                                          "r2:\xA1\xDFr3:=\r\n")
                            << rootTitle << FileEncoding::EucJp << QList<int> {0, 0};
    QTest::newRow("EUC-JP, short title pair")
        << QByteArray("\xC0\xB5\xC9\xE9\xA4\xCE\xBF\xF4\r\n\xC3\xE6\xA3\xB1\r\n")
        << QStringList {q(u"正負の数"), q(u"中１")} << FileEncoding::EucJp << QList<int> {0, 0};
    QTest::newRow("ISO-2022-JP") << QByteArray("\x1B$BJ?J}:,$N7W;;\x1B(B\r\n"
                                               "r2:\x1B$B!_\x1B(Br3:=\r\n")
                                 << rootTitle << FileEncoding::Iso2022Jp << QList<int> {0, 0};
    // Short code page 932 texts that are valid EUC-JP bytes too stay code page 932.
    QTest::newRow("CP932 half-width katakana pairs")
        << QByteArray("\xB6\xC0\xB6\xC5\r\n\xB6\xDE\xB7\xDE\r\n\xB1\xB2")
        << QStringList {q(u"ｶﾀｶﾅ"), q(u"ｶﾞｷﾞ"), q(u"ｱｲ")} << cp932 << QList<int> {0, 0, 0};
    QTest::newRow("CP932 kanji only")
        << QByteArray("\x8A\xBF\x8E\x9A") << QStringList {q(u"漢字")} << cp932 << QList<int> {0};
    // An escape alone does not make a file ISO-2022-JP: that encoding has 7-bit bytes, and 92 86
    // are outside it.
    QTest::newRow("CP932 escape byte stays CP932")
        << QByteArray("\x1B$B\x92\x86") << QStringList {q(u"\x1B$B中")} << cp932 << QList<int> {0};
}

void TestProblemSet::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(FileEncoding, encoding);
    QFETCH(QList<int>, replaced);

    const ProblemFile parsed = parseProblemFile(bytes);
    QCOMPARE(toQStringList(parsed.lines), lines);
    // Names are compared instead of the enum values so that a failing row prints the encodings in
    // words.
    QCOMPARE(encodingName(parsed.encoding), encodingName(encoding));
    QCOMPARE(QList<int>(parsed.replacedSequences.begin(), parsed.replacedSequences.end()),
             replaced);
    QCOMPARE(QList<bool>(parsed.cut.begin(), parsed.cut.end()), QList<bool>(lines.size(), false));
    QVERIFY(!parsed.moreLines);

    // Reading the same bytes from a file gives the same result.
    const QString path = dir.filePath(QStringLiteral("parse.txt"));
    QVERIFY(writeFile(path, bytes));
    const LoadedFile loaded = kazumiru::load(openFile(path).get(), path);
    const ProblemFile &read = loaded.file;
    // A NUL is refused as no text, yet the lines read are still filled in, which lets the
    // comparisons below hold for those rows too.
    QCOMPARE(loaded.error, parsed.notText.found() ? ReadError::NotText : ReadError::None);
    QCOMPARE(read.lines, parsed.lines);
    QCOMPARE(read.encoding, parsed.encoding);
    QCOMPARE(read.replacedSequences, parsed.replacedSequences);
    QCOMPARE(read.moreLines, parsed.moreLines);
    // And from memory, as a front end without files hands them over.
    MemoryBytes memory(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    const LoadedFile fromMemory = kazumiru::load(&memory, {});
    QCOMPARE(fromMemory.error, loaded.error);
    QCOMPARE(fromMemory.file.lines, parsed.lines);

    // The whole-file reading (as an editor opens a file) agrees with the loader.
    QCOMPARE(encodingName(detectEncoding(bytes)), encodingName(encoding));
    QStringList whole = decodeText(bytes, encoding)
                            .normalized(QString::NormalizationForm_C)
                            .split(QRegularExpression(u"\r\n|\r|\n"_qs));
    // Splitting "a\r\n" gives "a" and an empty string after the line end. Dropping trailing blanks
    // removes it, as the loader does.
    whole.resize(linesBeforeTrailingBlanks(whole));
    QCOMPARE(whole, lines);
}

void TestProblemSet::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LineEnd>("lineEnd");
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<bool>("finalLineEnd");

    QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << LineEnd::CrLf << false << true;
    QTest::newRow("LF, last line open") << QByteArray("a\nb") << LineEnd::Lf << false << false;
    QTest::newRow("CR") << QByteArray("a\rb\r") << LineEnd::Cr << false << true;
    // The first line end decides what the file is said to use, here LF, and the different one at
    // the very end still marks the file as mixed.
    QTest::newRow("CR at the very end after LF")
        << QByteArray("a\nb\r") << LineEnd::Lf << true << true;
    QTest::newRow("CRLF then LF") << QByteArray("a\r\nb\nc") << LineEnd::CrLf << true << false;
    // With no line end to go by, CRLF is reported, and the file does not count as mixed.
    QTest::newRow("no line end") << QByteArray("abc") << LineEnd::CrLf << false << false;
    QTest::newRow("UTF-16LE LF") << utf16LE(q(u"中\n１\n")) << LineEnd::Lf << false << true;
    // The bytes end in LF, but the last line read is not the last of the file, so finalLineEnd is
    // false.
    QTest::newRow("more lines than are read")
        << numberedLines(maxFileLines + 1, "\n") << LineEnd::Lf << false << false;
}

void TestProblemSet::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(LineEnd, lineEnd);
    QFETCH(bool, mixed);
    QFETCH(bool, finalLineEnd);

    const ProblemFile parsed = parseProblemFile(bytes);
    QCOMPARE(parsed.lineEnd, lineEnd);
    QCOMPARE(parsed.mixedLineEnds, mixed);
    QCOMPARE(parsed.finalLineEnd, finalLineEnd);
}

void TestProblemSet::bundledSamplesKeepTheirEncoding()
{
    // The detector must not take a short Shift_JIS file for anything else.
    QDirIterator it(QStringLiteral(KAZUMIRU_EXAMPLES), {u"*.txt"_qs}, QDir::Files,
                    QDirIterator::Subdirectories);
    int samples = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        (void)utf8.decode(bytes).operator QString();
        const FileEncoding expected = utf8.hasError() ? FileEncoding::Cp932 : FileEncoding::Utf8;
        const LoadedFile loaded = kazumiru::load(openFile(path).get(), path);
        const ProblemFile &read = loaded.file;
        QCOMPARE(loaded.error, ReadError::None);
        QVERIFY2(read.encoding == expected, qPrintable(path));
        // One zero per line: a sample decoded by the wrong table would be likely to show
        // replacements here.
        QCOMPARE(read.replacedSequences, std::vector<int>(read.lines.size(), 0));
        ++samples;
    }
    QVERIFY(samples > 0);
}

void TestProblemSet::boundedRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sparse 3 GB file without line ends") << "sparse";
    QTest::newRow("symlink to a never-ending /proc file") << "proc";
}

void TestProblemSet::boundedRead()
{
    QFETCH(QString, kind);
    const QString path = dir.filePath(QStringLiteral("bounded.txt"));
    // Removes what an earlier row may have left when a check ended it early. Creating the link
    // fails if the name exists, and opening an old link for writing would reach its target.
    QFile::remove(path);
    if (kind == u"sparse") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("first\r\n") == 7);
        // Extending the file past its 7 bytes leaves a hole that reads as NULs and takes hardly
        // any disk space: 3 << 30 is 3221225472 bytes.
        if (!file.resize(3LL << 30))
            QSKIP("no sparse files here");
    } else {
        if (!QFile::exists(QStringLiteral("/proc/self/pagemap")))
            QSKIP("no /proc here");
        // Reads on as far as the address space goes: for a reader, without end.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/pagemap"), path));
    }

    // Both hold NULs, and are refused; but only once read to the byte limit, never further.
    const LoadedFile loaded = kazumiru::load(openFile(path).get(), path);
    const ProblemFile &read = loaded.file;
    QCOMPARE(loaded.error, ReadError::NotText);
    QCOMPARE(read.notText.kind, NotText::ControlCharacter);
    // The limit on bytes, not the one on lines, has to stop the reading. It falls inside an
    // unfinished line, which is why the last line is marked as cut while no further line is
    // reported.
    QVERIFY(read.byteLimitReached);
    QVERIFY(!read.moreLines);
    QVERIFY(!read.lines.empty());
    QVERIFY(read.cut.back());
    QFile::remove(path);
}

void TestProblemSet::lineLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<bool>("moreLines");

    const QByteArray full = numberedLines(201);
    QTest::newRow("201 lines, nothing after") << full << "line 200" << false;
    // chopped(2) takes the whole CRLF off and chopped(1) in the next row just the LF, so the 201st
    // line ends openly or with a CR.
    QTest::newRow("201 lines, the last without a line end")
        << full.chopped(2) << "line 200" << false;
    QTest::newRow("201 lines, the last ended by CR") << full.chopped(1) << "line 200" << false;
    QTest::newRow("one more byte") << full + "x"
                                   << "line 200" << true;
    // Blank lines after the last line read end the file: no line is left unread.
    QTest::newRow("one more empty line") << full + "\r\n"
                                         << "line 200" << false;
    QTest::newRow("CR of line 201 followed by CR") << full.chopped(1) + "\r"
                                                   << "line 200" << false;
    QTest::newRow("300 lines") << numberedLines(300) << "line 200" << true;
    QTest::newRow("300 LF lines") << numberedLines(300, "\n") << "line 200" << true;
    QByteArray wide = utf16LE(QString::fromLatin1(numberedLines(201)));
    QTest::newRow("blank lines of full-width and half-width spaces after them")
        << full + "\r\n\xE3\x80\x80\r\n \r\n"
        << "line 200" << false;
    QTest::newRow("a blank line, then a line") << full + "\r\nx"
                                               << "line 200" << true;
    QTest::newRow("UTF-16, 201 lines") << wide << "line 200" << false;
    QTest::newRow("UTF-16, half a unit more") << wide + "x"
                                              << "line 200" << true;
}

void TestProblemSet::lineLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lastLine);
    QFETCH(bool, moreLines);

    const QString path = dir.filePath(QStringLiteral("limit.txt"));
    QVERIFY(writeFile(path, bytes));
    const LoadedFile loaded = kazumiru::load(openFile(path).get(), path);
    const ProblemFile &read = loaded.file;
    QCOMPARE(loaded.error, ReadError::None);
    const ProblemFile parsed = parseProblemFile(bytes);
    // The streamed reading of a file and the reading of bytes in memory have to stop at the same
    // place.
    for (const ProblemFile &file : {read, parsed}) {
        QCOMPARE(file.lines.size(), maxFileLines);
        QCOMPARE(toQString(file.lines.back()), lastLine);
        QCOMPARE(file.moreLines, moreLines);
    }
}

void TestProblemSet::longLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("second");

    // As long as a line may be before it is cut, counted in UTF-16 units.
    const QString a4096(maxLineLength, u'a');
    QTest::newRow("exactly the limit") << a4096.toLatin1() + "\r\nb" << a4096 << false << "b";
    QTest::newRow("one unit over") << a4096.toLatin1() + "a\r\nb" << a4096 << true << "b";
    // The CR is byte 65535, the last of the first 65536-byte block, and the LF opens the next one.
    // Treated apart they would make an empty second line instead of "b".
    QTest::newRow("CRLF across two reads of 64 KiB")
        << QByteArray(65535, 'a') + "\r\nb" << a4096 << true << "b";
    // 5000 kanji are 10000 bytes. The limit is on characters read and not on bytes, so the line
    // keeps maxLineLength of them.
    QTest::newRow("CP932 kanji") << QByteArray("\x92\x86").repeated(5000)
                                 << QString(maxLineLength, u'中') << true << "";
    // The pair's first half would be the last unit allowed and its second half one too many.
    // Cutting between them would leave a lone surrogate, so the line ends one unit short of the
    // limit.
    QTest::newRow("surrogate pair at the cut stays whole")
        << QString(a4096.chopped(1) + q(u"😀")).toUtf8() << a4096.chopped(1) << true << "";
    // The mark keeps the file UTF-8 in spite of the two FF bytes. They are past the cut and appear
    // nowhere in the line, so the count stays 0.
    QTest::newRow("invalid bytes beyond the cut are not counted")
        << "\xEF\xBB\xBF" + a4096.toLatin1() + "\xFF\xFF" << a4096 << true << "";
}

void TestProblemSet::longLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, first);
    QFETCH(bool, cut);
    QFETCH(QString, second);

    const QString path = dir.filePath(QStringLiteral("long.txt"));
    QVERIFY(writeFile(path, bytes));
    const LoadedFile loaded = kazumiru::load(openFile(path).get(), path);
    const ProblemFile &read = loaded.file;
    QCOMPARE(loaded.error, ReadError::None);
    const ProblemFile parsed = parseProblemFile(bytes);
    for (const ProblemFile &file : {read, parsed}) {
        // An empty "second" in a row means that the file has just one line.
        QCOMPARE(file.lines.size(), second.isEmpty() ? 1 : 2);
        QCOMPARE(toQString(file.lines.front()), first);
        QCOMPARE(bool(file.cut.front()), cut);
        QCOMPARE(file.replacedSequences.front(), 0);
        if (!second.isEmpty())
            QCOMPARE(toQString(file.lines.at(1)), second);
    }
}

void TestProblemSet::hugeOneLineFile()
{
    // 10 MB in one line, written in pieces so that only the reader could hold it all.
    const QString path = dir.filePath(QStringLiteral("huge.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray piece(1 << 20, 'x');
        for (int i = 0; i < 10; ++i)
            QCOMPARE(file.write(piece), piece.size());
        file.write("\r\nsecond\r\n");
    }
    // Taken after the writing, so that memory used for the 1 MiB piece is already part of the peak
    // and is not charged to the loader.
    const long peakBefore = peakResidentKiB();
    const LoadedFile loaded = kazumiru::load(openFile(path).get(), path);
    const ProblemFile &read = loaded.file;
    QCOMPARE(loaded.error, ReadError::None);
    QCOMPARE(toQStringList(read.lines), (QStringList {QString(maxLineLength, u'x'), "second"}));
    QCOMPARE(read.cut, (std::vector<bool> {true, false}));
    // The file is 10 MiB, so holding the long line whole would break the 5 MiB bound. The loader
    // has to drop what goes beyond maxLineLength while it looks for the line end.
    QVERIFY2(peakResidentKiB() - peakBefore < 5 * 1024,
             qPrintable(QStringLiteral("peak grew by %1 KiB").arg(peakResidentKiB() - peakBefore)));
}

void TestProblemSet::readErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ReadError>("error");

    QTest::newRow("missing file") << "missing.txt" << ReadError::CannotOpen;
    QTest::newRow("folder named x.txt") << "x.txt" << ReadError::CannotOpen;
    QTest::newRow("no read permission") << "secret.txt" << ReadError::CannotOpen;
    QTest::newRow("read error") << "/proc/self/mem" << ReadError::CannotRead;
}

void TestProblemSet::readErrors()
{
    QFETCH(QString, name);
    QFETCH(ReadError, error);

    // A folder whose name looks like that of a problem file. mkpath also succeeds if the folder is
    // already there, which it is from the second row on.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("x.txt")));
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    QVERIFY(writeFile(secret, "a\r\nb\r\n"));
    // Leaves the owner the right to write but not to read, so the next row can write the file
    // again while loading it is refused.
    QVERIFY(QFile::setPermissions(secret, QFileDevice::WriteOwner));
    if (name == u"secret.txt" && geteuid() == 0)
        QSKIP("root reads any file");
    // Reading /proc/self/mem at offset 0 fails with EIO: nothing is mapped there.
    if (name.startsWith(u'/') && !QFile::exists(name))
        QSKIP("no /proc here");

    // The /proc row gives an absolute path and is used as it stands; the other names belong to the
    // temporary folder.
    const QString path = name.startsWith(u'/') ? name : dir.filePath(name);
    const LoadedFile loaded = kazumiru::load(openFile(path).get(), path);
    QCOMPARE(loaded.error, error);
    QVERIFY(loaded.file.lines.empty());
}

void TestProblemSet::notText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<NotText>("kind"); // None: the file loads
    QTest::addColumn<int>("line"); // of a control character, 1-based
    QTest::addColumn<int>("column");

    const QByteArray contentTypes = "[Content_Types].xml";
    QTest::newRow("PDF") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n") << NotText::Pdf
                         << 0 << 0;
    QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << NotText::Png << 0
                         << 0;
    QTest::newRow("JPEG") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) << NotText::Jpeg << 0
                          << 0;
    QTest::newRow("GIF") << QByteArray("GIF89a\x01\0\x01\0", 10) << NotText::Gif << 0 << 0;
    QTest::newRow("zip") << zipOf({"問題.txt"}) << NotText::Zip << 0 << 0;
    QTest::newRow("Word document")
        << zipOf({contentTypes, "_rels/.rels", "word/document.xml"}) << NotText::Word << 0 << 0;
    QTest::newRow("Excel workbook")
        << zipOf({contentTypes, "xl/workbook.xml"}) << NotText::Excel << 0 << 0;
    // More than the loader's 201 lines of line ends before the part that names the program.
    QTest::newRow("Word parts after many line ends")
        << zipOf({contentTypes}, QByteArray(300, '\n')) + zipOf({"word/document.xml"})
        << NotText::Word << 0 << 0;
    // The content types part marks the zip as an Office file, but no part name such as word/ or
    // xl/ says which program it belongs to.
    QTest::newRow("Office zip that names no program")
        << zipOf({contentTypes}) << NotText::Office << 0 << 0;
    QTest::newRow("OpenDocument text")
        << zipOf({"mimetype"}, "application/vnd.oasis.opendocument.text") << NotText::OpenDocument
        << 0 << 0;
    QTest::newRow("old Word document")
        << compoundFile("WordDocument") << NotText::OldWord << 0 << 0;
    QTest::newRow("old Excel workbook") << compoundFile("Workbook") << NotText::OldExcel << 0 << 0;
    // An empty name leaves just the 512-byte header, so the kind of document cannot be told from
    // the bytes at hand.
    QTest::newRow("old Office file, its streams further on")
        << compoundFile("") << NotText::OldOffice << 0 << 0;
    QTest::newRow("RTF") << QByteArray("{\\rtf1\\ansi\\deff0 {\\fonttbl}}") << NotText::RichText
                         << 0 << 0;
    // The column counts characters and not bytes: 92 86 is the single character in column 1, so
    // the NUL after it is in column 2.
    QTest::newRow("NUL in CP932") << QByteArray("\x91\xE8\r\n\x92\x86\0x", 8)
                                  << NotText::ControlCharacter << 2 << 2;
    QTest::newRow("escape sequence of a terminal")
        << QByteArray("a\r\nb\x1B[0m") << NotText::ControlCharacter << 2 << 2;
    // C2 85 is U+0085. Control characters above the ASCII range are refused too, once the bytes
    // have been decoded.
    QTest::newRow("C1 control in UTF-8")
        << QByteArray("ok\n\xC2\x85") << NotText::ControlCharacter << 2 << 1;
    QTest::newRow("columns count a surrogate pair as one")
        << QByteArray("\xF0\x9F\x98\x80\x7F") << NotText::ControlCharacter << 1 << 2;
    // Without a mark the bytes are not taken for UTF-16, and the zero half of "a" is found as a
    // NUL in column 2.
    QTest::newRow("UTF-16 without its mark")
        << QByteArray("a\0\r\0\n\0", 6) << NotText::ControlCharacter << 1 << 2;

    QTest::newRow("Ctrl+Z inside a line")
        << QByteArray("a\x1A\r\nb\r\n") << NotText::ControlCharacter << 1 << 2;

    QTest::newRow("tab is text") << QByteArray("1\t2\r\n") << NotText::None << 0 << 0;
    QTest::newRow("DOS end mark after the last line")
        << QByteArray("\x91\xE8\r\n1\r\n2\r\n\x1A") << NotText::None << 0 << 0;
    // The end mark may follow the last line directly. It is accepted there and dropped from the
    // line, where the same byte before a line end, as in the row further up, is refused.
    QTest::newRow("DOS end mark ending the last line")
        << QByteArray("\x91\xE8\r\n1\r\n2\x1A") << NotText::None << 0 << 0;
    QTest::newRow("UTF-16LE with its mark")
        << utf16LE(q(u"題名\r\n副題\r\n")) << NotText::None << 0 << 0;
    QTest::newRow("UTF-16BE with its mark")
        << QByteArray("\xFE\xFF\x98\x4C\x00\x0D\x00\x0A\x00\x31", 10) << NotText::None << 0 << 0;
    // These escapes are part of the encoding and vanish in decoding, unlike the terminal's escape
    // above, which stays in the text as a control character.
    QTest::newRow("ISO-2022-JP escapes")
        << QByteArray("\x1B$BJ?J}:,\x1B(B\r\n") << NotText::None << 0 << 0;
    // "発展" in code page 932 begins 94 AD, which a format guesser takes for a key file.
    QTest::newRow("sample 発展/01")
        << sampleBytes(u"発展/01_二次方程式.txt"_qs) << NotText::None << 0 << 0;
    QTest::newRow("sample 発展/02")
        << sampleBytes(u"発展/02_根号と有理化.txt"_qs) << NotText::None << 0 << 0;
}

void TestProblemSet::notText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(NotText, kind);
    QFETCH(int, line);
    QFETCH(int, column);
    // Catches a sample that could not be read: no bytes at all would pass as a file without
    // faults.
    QVERIFY(!bytes.isEmpty());

    const QString path = dir.filePath(QStringLiteral("notText.txt"));
    QVERIFY(writeFile(path, bytes));
    const LoadedFile loaded = kazumiru::load(openFile(path).get(), path);
    const ProblemFile &read = loaded.file;
    QCOMPARE(loaded.error, kind == NotText::None ? ReadError::None : ReadError::NotText);
    for (const ProblemFile &file : {read, parseProblemFile(bytes)}) {
        QCOMPARE(file.notText.kind, kind);
        if (kind == NotText::ControlCharacter) {
            // The loader counts lines from 0 and columns from 1, and the rows give both from 1, so
            // just the line is adjusted.
            QCOMPARE(file.notText.line + 1, line);
            QCOMPARE(file.notText.column, column);
        }
        if (kind == NotText::None && !file.lines.empty())
            QVERIFY(!file.lines.back().ends_with(u'\x1A'));
    }
}

void TestProblemSet::decodeCp932Table_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("replaced");

    QTest::newRow("ASCII") << QByteArray("x=\\~") << "x=\\~" << 0;
    QTest::newRow("full-width minus") << QByteArray("\x81\x7C") << q(u"－") << 0;
    QTest::newRow("lone lead byte at the end") << QByteArray("a\x81") << q(u"a\uFFFD") << 1;
    // 81 20 is no valid pair, so decoding goes on at the space and not after it; the valid pair 82
    // 50 behind it is read correctly.
    QTest::newRow("bad trail byte skips only the lead")
        << QByteArray("\x81\x20\x82\x50") << q(u"\uFFFD １") << 1;
    QTest::newRow("bytes outside the code page")
        << QByteArray("\x80\xA0\xFD\xFE\xFF") << QString(5, u'\uFFFD') << 5;
}

void TestProblemSet::decodeCp932Table()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, replaced);

    // Starts at -1 so that a decoder that never set the count would not pass for one that found 0.
    // The call without a count, further down, must give the same text.
    int count = -1;
    QCOMPARE(decodeCp932(bytes, &count), text);
    QCOMPARE(count, replaced);
    QCOMPARE(decodeCp932(bytes), text);
}

void TestProblemSet::namesGivenAsBytes_data()
{
    QTest::addColumn<QByteArray>("folder"); // under the temporary folder; empty: none
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("fromFolder"); // given relative to the folder as the working one
    QTest::addColumn<QString>("shown"); // the path as the user reads it, under the temporary one

    const QByteArray cp932 = "\x96\xe2\x91\xe8.txt"; // 問題.txt
    QTest::newRow("UTF-8") << QByteArray() << u"問題.txt"_qs.toUtf8() << false << u"問題.txt"_qs;
    QTest::newRow("code page 932") << QByteArray() << cp932 << false << u"問題.txt"_qs;
    // The folder is UTF-8 and the file name is code page 932, so no single encoding reads the
    // whole path. The parts have to be decoded one by one.
    QTest::newRow("code page 932 in a UTF-8 folder")
        << u"中２"_qs.toUtf8() << cp932 << false << u"中２/問題.txt"_qs;
    QTest::newRow("folder and name in code page 932")
        << QByteArray("\x92\x86\x82\x51") << cp932 << false << u"中２/問題.txt"_qs;
    QTest::newRow("from a working folder named in code page 932")
        << QByteArray("\x92\x86\x82\x51") << cp932 << true << u"中２/問題.txt"_qs;
    // As Windows writes its own extensions: ① from the NEC rows, ⅰ from the IBM ones.
    QTest::newRow("extensions, as Windows writes them")
        << QByteArray() << QByteArray("\x87\x40\xfa\x40.txt") << false << u"①ⅰ.txt"_qs;
}

// An argument's bytes read as the user reads them, and the file found again by them.
void TestProblemSet::namesGivenAsBytes()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    QFETCH(bool, fromFolder);
    QFETCH(QString, shown);
    QTemporaryDir temporary;
    const QByteArray root = QFile::encodeName(temporary.path());
    const QByteArray place = folder.isEmpty() ? root : root + '/' + folder;
    // With no folder given this names the temporary folder itself, which already exists; that is
    // why ok is checked just for rows that have a folder.
    const test::ByteNamed madeFolder(place, test::ByteNamed::Folder);
    QVERIFY(folder.isEmpty() || madeFolder.ok);
    const test::ByteNamed file(place + '/' + name, test::ByteNamed::File, "t\n");
    QVERIFY(file.ok);
    const QString oldCwd = QDir::currentPath();
    // The working folder belongs to the whole process, and a failing QCOMPARE returns at once. The
    // guard puts it back on each way out, so later tests are not affected.
    const auto back = qScopeGuard([&oldCwd] { QDir::setCurrent(oldCwd); });
    QCOMPARE(::chdir((fromFolder ? place : root).constData()), 0);

    QByteArray argument = fromFolder ? name : file.path;
    // argv has to point to writable characters, hence an array instead of a literal. argument must
    // stay alive and unchanged while argv points into it.
    char program[] = "kazumiru";
    char *argv[] = {program, argument.data(), nullptr};
    const QStringList arguments = decodeArguments(2, argv);
    // The program's own name is left out: two entries in argv give one argument.
    QCOMPARE(arguments.size(), 1);
    const QString &path = arguments.first();
    QCOMPARE(absolutePath(path), temporary.path() + u'/' + shown);
    // The way back: the readable path has to lead to the exact bytes on disk. Encoding the shown
    // name as UTF-8 would name a file that does not exist.
    QCOMPARE(fileSystemPath(absolutePath(path)), file.path);
    QCOMPARE(pathKind(path), PathKind::File);
    QCOMPARE(currentFolder(), fromFolder ? QFileInfo(absolutePath(path)).path() : temporary.path());
}

void TestProblemSet::classify_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<LineKind>("kind");

    QTest::newRow("empty line") << ""
                                << "" << LineKind::WideText;
    QTest::newRow("full-width text")
        << q(u"次の計算をしなさい。") << q(u"次の計算をしなさい。") << LineKind::WideText;
    QTest::newRow("ideographic space")
        << q(u"分数の　計算") << q(u"分数の　計算") << LineKind::WideText;
    QTest::newRow("full-width ampersand")
        << q(u"＆全角だけ") << q(u"＆全角だけ") << LineKind::WideText;
    QTest::newRow("notation") << "x^2+3x"
                              << "x^2+3x" << LineKind::Notation;
    // A single half-width character, here a space and a digit among full-width ones, is enough to
    // make the line notation.
    QTest::newRow("one half-width space") << q(u"答え 5") << q(u"答え 5") << LineKind::Notation;
    QTest::newRow("half-width katakana") << q(u"ｱ") << q(u"ｱ") << LineKind::Notation;
    // The full-width ampersand is no mark: it stays in the text, and the half-width "x" decides
    // the kind. Just the ASCII "&" at the start of a line is taken off.
    QTest::newRow("full-width ampersand before notation")
        << q(u"＆x") << q(u"＆x") << LineKind::Notation;
    QTest::newRow("ampersand mark") << q(u"&(1)は3") << q(u"(1)は3") << LineKind::MarkedText;
    QTest::newRow("ampersand alone") << "&"
                                     << "" << LineKind::MarkedText;
    QTest::newRow("ampersand later") << "a&b"
                                     << "a&b" << LineKind::Notation;
}

void TestProblemSet::classify()
{
    QFETCH(QString, line);
    QFETCH(QString, text);
    QFETCH(LineKind, kind);

    const ClassifiedLine classified = classifyLine(fromQString(line));
    QCOMPARE(toQString(classified.text), text);
    QCOMPARE(classified.kind, kind);
}

void TestProblemSet::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<double>("problems");

    // The number of problems is lineCount / 2 - 1 in whole numbers: 0 lines give -1, 7 give 3 - 1
    // = 2, and the 201 lines read of 300 give 100 - 1 = 99.
    QTest::newRow("empty file") << QByteArray() << 0 << -1.0;
    QTest::newRow("title pair only") << QByteArray("title\r\nsub\r\n") << 2 << 0.0;
    QTest::newRow("7 lines") << numberedLines(7) << 7 << 2.0;
    QTest::newRow("300 lines") << numberedLines(300) << 201 << 99.0;
    QTest::newRow("CP932 marks and kinds")
        << QByteArray("\x92\x86\x82\x50\r\n&x^2\r\n\x81\x95\x91\x53\r\n\r\nx+1\r\n") << 5 << 1.0;
    // Blank lines that end the file are none of its lines; one in the middle is a line.
    QTest::newRow("two blank lines at the end make no empty problem")
        << QByteArray("t\r\ns\r\nq\r\na\r\n\r\n\r\n") << 4 << 1.0;
    QTest::newRow("spaces, half- and full-width, at the end of a CP932 file")
        << QByteArray("t\r\ns\r\nq\r\na\r\n  \r\n\x81\x40\x81\x40\r\n \x81\x40") << 4 << 1.0;
    QTest::newRow("UTF-16 blank lines at the end")
        << utf16LE(q(u"t\r\ns\r\nq\r\na\r\n\u3000\r\n \r\n")) << 4 << 1.0;
    QTest::newRow("a blank line in the middle still counts")
        << QByteArray("t\r\ns\r\n\r\nq\r\na\r\n") << 5 << 1.0;
    // Of 209 lines the last 10 are blank and the 201-line limit falls among them. The blank ones
    // before the limit must go as well, which leaves 199 lines and 99 - 1 = 98 problems.
    QTest::newRow("blank lines up to the 201st and past it")
        << numberedLines(199) + QByteArray("\r\n").repeated(10) << 199 << 98.0;
}

void TestProblemSet::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lineCount);
    QFETCH(double, problems);

    const QString path = dir.filePath(QStringLiteral("load.txt"));
    QVERIFY(writeFile(path, bytes));
    const LoadedFile loaded = kazumiru::load(openFile(path).get(), path);
    const ProblemFile &file = loaded.file;
    QCOMPARE(loaded.error, ReadError::None);
    ProblemSet set;
    set.load(file);
    QCOMPARE(set.lineCount, lineCount);
    QCOMPARE(kazumiru::chooseCount(u"すべて", set.lineCount), problems);
    // Both tables start out the same after a load. Each holds the classified text, without its
    // leading "&", and the kind next to it.
    for (int n = 0; n < lineCount; ++n) {
        const ClassifiedLine line = classifyLine(file.lines.at(n));
        QCOMPARE(toQString(set.problem.lineAt(n)), toQString(line.text));
        QCOMPARE(set.problem.kindAt(n), line.kind);
        QCOMPARE(toQString(set.shuffled.lineAt(n)), toQString(line.text));
        QCOMPARE(set.shuffled.kindAt(n), line.kind);
    }
    // Spelled out for one row, because the loop above takes its expected values from classifyLine
    // and would follow any mistake made there.
    if (QTest::currentDataTag() == QByteArrayLiteral("CP932 marks and kinds")) {
        QCOMPARE(toQString(set.problem.lines[1]), "x^2");
        QCOMPARE(set.problem.kinds[1], LineKind::MarkedText);
        QCOMPARE(toQString(set.problem.lines[2]), q(u"＆全"));
        QCOMPARE(set.problem.kinds[2], LineKind::WideText);
        QCOMPARE(set.problem.kinds[3], LineKind::WideText);
        QCOMPARE(set.shuffled.kinds[4], LineKind::Notation);
    }
}

// A load overwrites as many slots as the new file has lines and leaves the rest. After 50 lines
// and then 4, slots 4 to 49 still hold the first file, so lineCount and not the contents tells
// where the set ends.
void TestProblemSet::shorterLoadKeepsOlderSlots()
{
    ProblemSet set;
    set.load(parseProblemFile(numberedLines(50)));
    set.load(parseProblemFile("new 0\r\nnew 1\r\n&new 2\r\nnew 3\r\n"));
    QCOMPARE(set.lineCount, 4);
    QCOMPARE(toQString(set.problem.lineAt(2)), "new 2");
    QCOMPARE(set.shuffled.kindAt(2), LineKind::MarkedText);
    for (const LineTable *table : {&set.problem, &set.shuffled}) {
        QCOMPARE(toQString(table->lineAt(3)), "new 3");
        QCOMPARE(toQString(table->lineAt(4)), "line 4");
        QCOMPARE(toQString(table->lineAt(49)), "line 49");
        QCOMPARE(toQString(table->lineAt(50)), "");
    }

    set.load(parseProblemFile({}));
    QCOMPARE(set.lineCount, 0);
    // An empty file overwrites nothing, so even the title stays. fillTail builds on such leftovers
    // when there are fewer than two lines.
    QCOMPARE(toQString(set.problem.lineAt(0)), "new 0");
}

void TestProblemSet::outsideTheTables()
{
    LineTable table = markedTable();
    // Gives slot 0 a kind other than the Notation expected outside the table, so a lookup that
    // ended up at slot 0 would be noticed.
    table.kinds[0] = LineKind::MarkedText;
    for (qint64 index :
         {qint64(-1), qint64(-2), qint64(202), qint64(203), qint64(204), qint64(1) << 40}) {
        QCOMPARE(toQString(table.lineAt(index)), "");
        QCOMPARE(table.kindAt(index), LineKind::Notation);
    }
    QCOMPARE(toQString(table.lineAt(201)), "old 201");
}

void TestProblemSet::fillTail_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<SlotSources>("sources");
    // Problem P + k is problem k again, for every problem up to 100.
    QTest::addColumn<bool>("wholeProblems");

    // 22 lines hold 10 problems in slots 2 to 21. Slot 22 starts them again from slot 2, and slot
    // 201, the answer of problem 100, gets the answer of problem 10 from slot 21.
    QTest::newRow("22 lines") << 22 << SlotSources {{21, 21}, {22, 2},   {23, 3},  {41, 21},
                                                    {42, 2},  {201, 21}, {202, -1}}
                              << true;
    // Problems fill slots 2 to 5 here. Slot 6 held the line without a partner and is overwritten
    // by slot 2; repeating it as well would put questions where answers belong.
    QTest::newRow("7 lines, the unpaired line left out")
        << 7 << SlotSources {{5, 5}, {6, 2}, {7, 3}, {8, 4}, {9, 5}, {10, 2}, {201, 5}} << true;
    QTest::newRow("5 lines") << 5 << SlotSources {{3, 3}, {4, 2}, {5, 3}, {201, 3}} << true;
    QTest::newRow("201 lines") << 201 << SlotSources {{199, 199}, {200, 2}, {201, 3}} << true;
    QTest::newRow("4 lines") << 4 << SlotSources {{4, 2}, {5, 3}, {200, 2}, {201, 3}} << true;
    QTest::newRow("3 lines repeat line 2")
        << 3 << SlotSources {{2, 2}, {3, 2}, {4, 2}, {201, 2}} << false;
    QTest::newRow("2 lines copy each slot onto itself")
        << 2 << SlotSources {{2, 2}, {3, 3}, {201, 201}} << false;
    // With fewer than two lines the source lies behind the slot: slot 1 takes slot 2, and slot 201
    // takes slot 202, which is empty. With no lines the distance is two, so slots 200 and 201 both
    // come out empty.
    QTest::newRow("1 line moves older slots down by one")
        << 1 << SlotSources {{0, 0}, {1, 2}, {2, 3}, {200, 201}, {201, -1}} << false;
    QTest::newRow("0 lines moves older slots down by two")
        << 0 << SlotSources {{0, 2}, {1, 3}, {199, 201}, {200, -1}, {201, -1}} << false;
}

void TestProblemSet::fillTail()
{
    QFETCH(int, lineCount);
    QFETCH(SlotSources, sources);
    QFETCH(bool, wholeProblems);

    const LineTable before = markedTable();
    // The table is filled in a copy, since the sources refer to the contents from before the call.
    LineTable table = before;
    kazumiru::fillTail(table, lineCount);
    for (const auto &[slot, source] : sources) {
        // A source of -1 works without a special case, because lineAt and kindAt answer an index
        // outside the table with an empty line of kind Notation.
        QCOMPARE(toQString(table.lineAt(slot)), toQString(before.lineAt(source)));
        QCOMPARE(table.kindAt(slot), before.kindAt(source));
    }
    QCOMPARE(toQString(table.lineAt(202)), "");
    QCOMPARE(toQString(table.lineAt(203)), "");
    // Rows with fewer than 4 lines have no whole problem: 3 / 2 - 1 is 0, which the remainder
    // below could not divide by.
    if (wholeProblems) {
        const int problems = lineCount / 2 - 1;
        // Problem 100 ends at slot 201, the last one filled. With 10 problems, problem 23 is
        // problem 3 again: (23 - 1) % 10 + 1 = 3.
        for (int n = 1; n <= 100; ++n) {
            const int k = (n - 1) % problems + 1;
            QCOMPARE(toQString(table.lineAt(2 * n)), toQString(before.lineAt(2 * k)));
            QCOMPARE(toQString(table.lineAt(2 * n + 1)), toQString(before.lineAt(2 * k + 1)));
        }
    }
}

void TestProblemSet::shuffleEveryOrderOccurs_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("orders");

    // The expected number is that of all orders: 2 problems have 2 and 3 have 6. The loose line of
    // a 7-line set adds none, since it stays where it is.
    QTest::newRow("6 lines, 2 problems") << 6 << 2;
    QTest::newRow("7 lines, 2 problems and a loose line") << 7 << 2;
    QTest::newRow("8 lines, 3 problems") << 8 << 6;
}

void TestProblemSet::shuffleEveryOrderOccurs()
{
    QFETCH(int, lineCount);
    QFETCH(int, orders);

    const int problems = lineCount / 2 - 1;
    QSet<QList<int>> seen;
    // Fixed seeds make the run repeatable. 300 shuffles have to be enough to meet each of the at
    // most 6 orders, while seen keeps each order once.
    for (quint32 seed = 1; seed <= 300; ++seed) {
        QRandomGenerator generator(seed);
        const LineTable before = pairedTable(lineCount);
        LineTable table = before;
        shufflePairs(table, lineCount, [&] { return generator.generateDouble(); });
        const QList<int> order = problemOrder(table, problems);
        QVERIFY2(!order.contains(-1), "a pair was split");
        seen.insert(order);
        for (int slot = 0; slot < tableSlots; ++slot) {
            // Title pair, loose line and the slots after it are not part of the shuffle. With 7
            // lines and 2 problems, slots 2 to 5 may change and slot 6 may not.
            if (slot < 2 || slot > 2 * problems + 1) {
                QCOMPARE(toQString(table.lineAt(slot)), toQString(before.lineAt(slot)));
                QCOMPARE(table.kindAt(slot), before.kindAt(slot));
            }
        }
    }
    QCOMPARE(seen.size(), orders);
}

void TestProblemSet::shufflePinned_data()
{
    QTest::addColumn<QList<double>>("first");
    QTest::addColumn<QList<double>>("second");
    QTest::addColumn<QList<int>>("afterFirst");
    QTest::addColumn<QList<int>>("afterSecond");

    // 8 lines, 3 problems; a pair of equal draws is a swap that changes nothing.
    const QList<double> still {0.5, 0.5};
    // With 3 problems a draw d picks problem floor(3d) + 1. 0.0 and 0.99 swap problems 1 and 3,
    // giving 3 2 1; then 0.0 and 0.4 swap the first two places, giving 2 3 1.
    QTest::newRow("one swap, then another on its order")
        << QList<double> {0.0, 0.99} + still << QList<double> {0.0, 0.4} + still
        << QList<int> {3, 2, 1} << QList<int> {2, 3, 1};
    // 3 times 1.0 would pick a fourth problem, so it is held at the third; 0.34 gives 1.02 and so
    // the second. In the next shuffle 0.7 and 1.0 both pick the third, and nothing moves.
    QTest::newRow("a draw of exactly 1 is the last problem")
        << QList<double> {1.0, 0.34} + still << QList<double> {0.7, 1.0} + still
        << QList<int> {1, 3, 2} << QList<int> {1, 3, 2};
    // -0.5 is held at the first problem and 7.0 at the last. NaN, which fails each comparison,
    // also has to end at the first: swapped with the second place it turns 3 2 1 into 2 3 1.
    QTest::newRow("draws outside the range stay in the set")
        << QList<double> {-0.5, 7.0} + still << QList<double> {qQNaN(), 0.5} + still
        << QList<int> {3, 2, 1} << QList<int> {2, 3, 1};
}

void TestProblemSet::shufflePinned()
{
    QFETCH(QList<double>, first);
    QFETCH(QList<double>, second);
    QFETCH(QList<int>, afterFirst);
    QFETCH(QList<int>, afterSecond);

    // The first pair of draws is the first swap; the rest repeat "still".
    auto pinned = [](const QList<double> &draws) {
        QList<double> all = draws.mid(0, 2);
        for (int i = 1; i < 21; ++i)
            all += draws.mid(2, 2);
        return all;
    };
    int drawn = 0;
    auto counted = [&](const std::function<double()> &draw) {
        // The draw function is copied into the lambda because the one passed in is a temporary;
        // the counter is shared by reference.
        return [&drawn, draw] {
            ++drawn;
            return draw();
        };
    };
    LineTable table = pairedTable(8);
    shufflePairs(table, 8, counted(sequence(pinned(first))));
    QCOMPARE(problemOrder(table, 3), afterFirst);
    // A shuffle takes 21 swaps of two draws each, even if both draws pick the same problem.
    // Another number of swaps would shift the draws and fail here.
    QCOMPARE(drawn, 42);
    // Goes on from the order the first shuffle left, so the swaps apply to places in the table and
    // not to the original problem numbers.
    shufflePairs(table, 8, counted(sequence(pinned(second))));
    QCOMPARE(problemOrder(table, 3), afterSecond);
    QCOMPARE(toQString(table.lineAt(0)), "title");
    QCOMPARE(toQString(table.lineAt(1)), "subtitle");
}

void TestProblemSet::shuffleTooFewProblems_data()
{
    QTest::addColumn<int>("lineCount");

    QTest::newRow("0 lines") << 0;
    QTest::newRow("1 line") << 1;
    QTest::newRow("title pair only") << 2;
    QTest::newRow("3 lines") << 3;
    QTest::newRow("1 problem") << 4;
    // 5 / 2 - 1 = 1, so the fifth line does not count as a second problem to swap with.
    QTest::newRow("1 problem and a loose line") << 5;
}

void TestProblemSet::shuffleTooFewProblems()
{
    QFETCH(int, lineCount);

    const LineTable before = markedTable();
    LineTable table = before;
    // Draws at both ends of the range would pick the first and last of any problems wrongly found.
    // The whole table is compared, so a write to older slots behind lineCount would show as well.
    shufflePairs(table, lineCount, [] { return 0.0; });
    shufflePairs(table, lineCount, [] { return 0.999; });
    QVERIFY(table.lines == before.lines);
    QVERIFY(table.kinds == before.kinds);
}

void TestProblemSet::chooseCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<double>("count");

    QTest::newRow("every problem of 22 lines") << q(u"すべて") << 22 << 10.0;
    QTest::newRow("every problem of 7 lines") << q(u"すべて") << 7 << 2.0;
    QTest::newRow("every problem of an empty set") << q(u"すべて") << 0 << -1.0;
    QTest::newRow("every problem of 1 line") << q(u"すべて") << 1 << -1.0;
    // The word has to match exactly. With a blank in front it is read as a number, which it is
    // not, so the result is 0 and not the number of problems.
    QTest::newRow("all, with a blank, is no number") << q(u" すべて") << 22 << 0.0;
    QTest::newRow("list value") << "25" << 22 << 25.0;
    QTest::newRow("blanks and a fraction") << "  7.5" << 22 << 7.5;
    // Blanks in front of the number are skipped, the full-width one included. Blanks after the
    // sign are not, as the row "- 3" shows.
    QTest::newRow("tab and ideographic space") << q(u"\t\u3000 12") << 22 << 12.0;
    QTest::newRow("negative") << "-3" << 22 << -3.0;
    QTest::newRow("plus sign") << "+4" << 22 << 4.0;
    QTest::newRow("sign apart from the digits") << "- 3" << 22 << 0.0;
    QTest::newRow("fraction only") << ".5" << 22 << 0.5;
    QTest::newRow("point without a fraction") << "7." << 22 << 7.0;
    QTest::newRow("letters") << "abc" << 22 << 0.0;
    // As much as forms a number at the start is used and the rest is ignored, so 12abc is 12 and,
    // further down, 1,000 is 1 and 2e+ is 2.
    QTest::newRow("digits then letters") << "12abc" << 22 << 12.0;
    QTest::newRow("digits then a word") << q(u"10問") << 22 << 10.0;
    QTest::newRow("thousands separator ends the number") << "1,000" << 22 << 1.0;
    QTest::newRow("empty") << "" << 22 << 0.0;
    QTest::newRow("minus zero") << "-0" << 22 << 0.0;
    QTest::newRow("exponent") << "1e3" << 22 << 1000.0;
    QTest::newRow("exponent without digits") << "2e+" << 22 << 2.0;
    // A value too large for a double gives 0, as does one beyond 2147483647, the largest 32-bit
    // signed integer. They are not held at the limit.
    QTest::newRow("infinite") << "1e999" << 22 << 0.0;
    QTest::newRow("largest count") << "2147483647" << 22 << 2147483647.0;
    QTest::newRow("one beyond the largest") << "2147483648" << 22 << 0.0;
    QTest::newRow("huge negative") << "-1e20" << 22 << 0.0;
    QTest::newRow("1000 digits") << QString(1000, u'9') << 22 << 0.0;
    // 997 zeros and "101" are 1000 characters as well, so the value decides and not the length of
    // the text.
    QTest::newRow("1000 digits of a small number") << QString(997, u'0') + "101" << 22 << 101.0;
    QTest::newRow("full-width digits") << q(u"１０") << 22 << 0.0;
}

void TestProblemSet::chooseCount()
{
    QFETCH(QString, text);
    QFETCH(int, lineCount);
    QFETCH(double, count);

    const double chosen = kazumiru::chooseCount(text.toStdU16String(), lineCount);
    QCOMPARE(chosen, count);
    // QCOMPARE takes -0.0 and 0.0 as equal, so the sign is looked at separately: a result with its
    // sign bit set has to be truly below zero, and "-0" has to come out as plain 0.
    QVERIFY(!std::signbit(chosen) || chosen < 0);
}

void TestProblemSet::numberFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("signedText");

    // The first place is for the sign: a minus, or a space for zero and above. The panel's form
    // adds a space behind the digits, the signed form does not.
    QTest::newRow("count") << 12.0 << " 12 "
                           << " 12";
    QTest::newRow("negative") << -1.0 << "-1 "
                              << "-1";
    QTest::newRow("zero") << 0.0 << " 0 "
                          << " 0";
    // The minus of -0.0 must not reach the user; it is shown just like 0.
    QTest::newRow("minus zero") << -0.0 << " 0 "
                                << " 0";
    QTest::newRow("fraction") << 7.5 << " 7.5 "
                              << " 7.5";
    QTest::newRow("negative fraction") << -0.25 << "-0.25 "
                                       << "-0.25";
    // 0.1 has no exact binary form, so the fewest digits that give the same double back are shown
    // instead of its long expansion.
    QTest::newRow("shortest digits") << 0.1 << " 0.1 "
                                     << " 0.1";
    QTest::newRow("largest count") << 2147483647.0 << " 2147483647 "
                                   << " 2147483647";
    // All 21 digits are written out where a shortest format might turn to 1e+20.
    QTest::newRow("large, without exponent") << 1e20 << " 100000000000000000000 "
                                             << " 100000000000000000000";
}

void TestProblemSet::numberFormat()
{
    QFETCH(double, value);
    QFETCH(QString, panel);
    QFETCH(QString, signedText);

    QCOMPARE(QString::fromStdU16String(panelNumber(value)), panel);
    QCOMPARE(QString::fromStdU16String(signedNumber(value)), signedText);
}

// Runs without a GUI application. The generated .moc is included because the Q_OBJECT class lives
// in this .cpp file, and the linker would otherwise miss its meta object.
QTEST_GUILESS_MAIN(TestProblemSet)
#include "tst_problem_set.moc"
