// kazumiru-check run as its authors run it: a process given problem files.
#include "byte_names.h"
#include "limited_room.h"
#include "tool_process.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Run = kazumiru::test::ToolRun;
using kazumiru::test::writeFile;
using namespace kazumiru::test;

// A missing file reads as empty, just like an empty one. Comparing the result with bytes that are
// not empty therefore also proves that the file is still there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything in a folder, hidden names too: a temporary file left behind shows.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                  | QDir::System);
}

// The tool is looked up relative to the test's own executable, so the build tree must keep the
// tools folder beside the folder the test is built in.
QString toolPath()
{
    return QCoreApplication::applicationDirPath() + u"/../tools/kazumiru-check"_qs;
}

QStringList lines(const QByteArray &bytes)
{
    return kazumiru::test::outputLines(bytes);
}

// Runs the tool in dir under a Japanese-or-neutral locale; env entries "NAME=value" are set,
// "NAME=" unset.
Run runTool(const QStringList &arguments, const QString &dir,
            const QStringList &env = {u"LC_ALL=C.UTF-8"_qs})
{
    return kazumiru::test::runProgram(toolPath(), arguments, dir, env);
}

// Waits for a started run and collects what it wrote.
Run finished(QProcess &process)
{
    Run run;
    // A run that takes over 60 seconds or crashes returns Run as constructed, with no output
    // collected. Tests that expect output or messages then fail instead of hanging.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = lines(process.readAllStandardOutput());
    run.err = lines(process.readAllStandardError());
    return run;
}

// Two ways for standard output to fail: Full opens normally and refuses the write, Closed leaves
// the process without the descriptor at all.
enum class Stdout { Full, Closed };

// Runs the tool with its standard output on a full device or closed.
Run runToolWithStdout(const QStringList &arguments, const QString &dir, Stdout target)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    // Writing to /dev/full fails with "no space left on device", which stands in for a full disk
    // without the need to fill one.
    if (target == Stdout::Full)
        process.setStandardOutputFile(u"/dev/full"_qs);
    // The modifier runs in the child between fork and exec, so the test's own standard output
    // stays open. Code placed here may call only async-signal-safe functions, and close() is one.
    if (target == Stdout::Closed)
        process.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    process.start(toolPath(), arguments);
    return finished(process);
}

// Runs the tool on the one "*.txt" file of dir through the shell, which hands the name over
// as the bytes it is, whatever they decode to.
Run runToolOnTheFile(const QString &dir)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_qs, u"C.UTF-8"_qs);
    process.setProcessEnvironment(environment);
    // With sh -c, the first argument after the command becomes $0, here the tool's path, quoted so
    // that spaces in it survive. The pattern stays unquoted for the shell to expand, "--" keeps a
    // name with a leading dash from being read as an option, and exec makes the exit status the
    // tool's own.
    process.start(u"/bin/sh"_qs, {u"-c"_qs, u"exec \"$0\" -- *.txt"_qs, toolPath()});
    return finished(process);
}

// The text must end in a zero unit, as a u"" literal does, and a zero inside it would cut it
// short.
QByteArray utf8(const char16_t *text)
{
    return QString::fromUtf16(text).toUtf8();
}

// "LINE:COLUMN: severity" of each finding for f.txt.
QStringList places(const QStringList &output)
{
    // Splitting "f.txt:3:5: warning: text" at ": " gives "f.txt:3:5", "warning" and "text".
    // Dropping the six characters of "f.txt:" leaves "3:5", and the result is "3:5: warning".
    // Lines of another shape are passed over, and duplicates and order are kept.
    QStringList result;
    for (const QString &line : output) {
        const QStringList parts = line.split(u": "_qs);
        if (parts.size() < 3 || !parts[0].startsWith(u"f.txt:"_qs))
            continue;
        result << parts[0].mid(6) + u": "_qs + parts[1];
    }
    return result;
}

// Runs of consecutive true entries, as [first, last] pairs.
QList<QPair<int, int>> runsOf(const QList<bool> &marks)
{
    // For the marks false, true, true, false, true, index 1 opens [1, 1], index 2 extends it to
    // [1, 2], and index 4 opens [4, 4] because the last run ended at 2 and not at 3. No true entry
    // gives an empty list.
    QList<QPair<int, int>> runs;
    for (int i = 0; i < marks.size(); ++i) {
        if (!marks.at(i))
            continue;
        if (runs.isEmpty() || runs.last().second != i - 1)
            runs.append({i, i});
        else
            runs.last().second = i;
    }
    return runs;
}

// White fails this test because its blue is 255, and black because its red and green are 0, so
// neither the sheet's ground nor the text counts as panel.
bool isPanelYellow(QRgb c)
{
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 100 && qBlue(c) < 160;
}

// The bounds take the solid core of a stroke. Edge pixels blended with the yellow panel have too
// much red or green and are not counted.
bool isBlueInk(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80;
}

// The limit on blue is what keeps the answers' blue ink out, since that ink is as low in red and
// green as black is.
bool isDarkInk(QRgb c)
{
    return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80;
}

// The image is expected in QImage::Format_RGB32.
int countPixels(const QImage &image, const QRect &area, bool (*test)(QRgb))
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops. Nothing is clipped, so the area must lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // The cast relies on 32 bits a pixel, and constScanLine() reads the row without making a
        // deep copy of the image.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(line[x]);
    }
    return count;
}

} // namespace

// QtTest runs the slots in the order declared here and calls each test once for every row of its
// _data function. The tests share no state: those that write files do so in a temporary folder of
// their own.
class TestKazumiruCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findings_data();
    void findings();
    void exitStatus_data();
    void exitStatus();
    void language_data();
    void language();
    void usageErrors_data();
    void usageErrors();
    void namedCharacters_data();
    void namedCharacters();
    void notText_data();
    void notText();
    void summary_data();
    void summary();
    void dump_data();
    void dump();
    void images_data();
    void images();
    void imageStyles_data();
    void imageStyles();
    void sheet_data();
    void sheet();
    void imageFolderNames();
    void writeErrors_data();
    void writeErrors();
    void outputGuards_data();
    void outputGuards();
    void imagesShortOfRoom_data();
    void imagesShortOfRoom();
    void fileNames_data();
    void fileNames();
    void outputsNamedInCodePage932_data();
    void outputsNamedInCodePage932();
    void samplesCheckClean();
};

// When this slot fails, QtTest skips the remaining tests, so a tool that was not built shows as
// one clear failure with its path.
void TestKazumiruCheck::initTestCase()
{
    QVERIFY2(QFileInfo(toolPath()).isExecutable(), qPrintable(toolPath()));
}

// Each file's findings in order; the summary note, always last, is left out.
void TestKazumiruCheck::findings_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    const QByteArray title = utf8(u"題名\n副題\n");
    QTest::newRow("clean notation and plain lines")
        << title + utf8(u"2x^2+3\n[1/3]\nr2:+1\n&x+y\n") << QStringList {};
    QTest::newRow("fraction without a slash and a bracket") << title + "[1/2\n1\n"
                                                            << QStringList {u"3:1: error"_qs};
    // The bracket at column 3 is closed before a slash has come, and the finding points at that
    // opening bracket, not at the later slash.
    QTest::newRow("bracket before the slash") << title + "1+[1]2/3]\n1\n"
                                              << QStringList {u"3:3: error"_qs};
    // In "[r/2r]" the roots stand at columns 2 and 5, and each of them has nothing left in its
    // part to cover.
    QTest::newRow("root that ends its numerator and its denominator")
        << (title + "[r/2r]\n1\n") << QStringList {u"3:2: error"_qs, u"3:5: error"_qs};
    QTest::newRow("root over a run never closed") << title + "1+r2\n1\n"
                                                  << QStringList {u"3:3: warning"_qs};
    QTest::newRow("trailing caret and trailing root")
        << (title + "x^\n1+r\n") << QStringList {u"3:2: warning"_qs, u"4:3: warning"_qs};
    QTest::newRow("root before a fraction: a sign on the question, a run on the answer")
        << utf8(u"r[1/2]\nr[1/2]\n") << QStringList {u"2:1: warning"_qs};
    // The first character takes two UTF-16 units, so the bracket is the third character but the
    // fourth unit. The expected column is 3.
    QTest::newRow("columns count characters, not UTF-16 units")
        << utf8(u"𝑥+[1\n1\n") << QStringList {u"1:1: warning"_qs, u"1:3: error"_qs};
    QTest::newRow("CR and CRLF end lines as editors count them")
        << QByteArray("a\rb\r\n\r\n[1/2\r\n") << QStringList {u"3:1: warning"_qs, u"4:1: error"_qs};
    QTest::newRow("unpaired title") << utf8(u"題名\n") << QStringList {u"1:1: warning"_qs};
    QTest::newRow("unpaired last question")
        << title + utf8(u"問\n答\n問\n") << QStringList {u"5:1: warning"_qs};
    QTest::newRow("empty file") << QByteArray() << QStringList {u"1:1: warning"_qs};
    QByteArray long205;
    for (int i = 0; i < 205; ++i)
        long205 += utf8(u"行\n");
    QTest::newRow("lines past the 201st, and the 201st unanswered")
        << long205 << QStringList {u"201:1: warning"_qs, u"202:1: warning"_qs};
    // 17 << 20 is 17,825,792 bytes, all in one line without an end. Two findings share the place
    // 1:4097, and both must be in the list.
    QTest::newRow("a file past the byte limit: the rest is not read")
        << QByteArray(17 << 20, 'x')
        << QStringList {u"1:1: warning"_qs, u"1:26: warning"_qs, u"1:4097: warning"_qs,
                        u"1:4097: warning"_qs};
    QTest::newRow("code page 932 that reads as EUC-JP too")
        << QByteArray("\xB6\xC0\xB6\xC5\n\xB1\xB2\n") << QStringList {u"1:1: warning"_qs};
    QTest::newRow("code page 932 with kana is not EUC-JP")
        << QByteArray("\x90\xB3\x95\x89\x82\xCC\x90\x94\n\x92\x86\x82P\n") << QStringList {};
    // The byte 0x82 opens a two-byte character in code page 932, and a line feed cannot be its
    // second half. The finding stands at column 3, after "1+", and the line feed still ends the
    // line.
    QTest::newRow("invalid bytes in code page 932")
        << QByteArray("\x91\xe8\x96\xbc\n1+\x82\n") << QStringList {u"2:3: warning"_qs};
    QTest::newRow("wide line of 15 splits at the 15th")
        << utf8(u"あいうえおかきくけこさしすせそ\n答\n") << QStringList {u"1:15: warning"_qs};
    // The mark is column 1 and the 29 characters kept on the first part are columns 2 to 30, so
    // the split is told at column 31, the thirtieth "c".
    QTest::newRow("marked line of 30 splits after the mark and 29")
        << ("&" + QByteArray(30, 'c') + "\nok\n") << QStringList {u"1:31: warning"_qs};
    QTest::newRow("split at an ideographic space is only a note")
        << utf8(u"第１回　計算\n答\n") << QStringList {u"1:4: note"_qs};
    QTest::newRow("mark that changes nothing")
        << utf8(u"&題名\n&答え\n") << QStringList {u"1:1: warning"_qs, u"2:1: warning"_qs};
    QTest::newRow("mark that keeps a long wide line whole is used, but the line is too wide")
        << utf8(u"&あいうえおかきくけこさしすせそ\n答\n") << QStringList {u"1:16: warning"_qs};
    QTest::newRow("ampersands that mark nothing")
        << utf8(u" &x+1\n1&2\n＆x+1\n&1&2\n")
        << QStringList {u"1:2: warning"_qs, u"2:2: warning"_qs, u"3:1: warning"_qs};
    QTest::newRow("ten columns fit the panel") << title + "1234567890\n1\n" << QStringList {};
    // Both lines hold the same 15 digits, yet the answer runs out of room one character sooner
    // than the question.
    QTest::newRow("notation wider than the panel: question from column 15, answer from 14")
        << QByteArray("123456789012345\n123456789012345\n")
        << QStringList {u"1:15: warning"_qs, u"2:14: warning"_qs};
    // Columns are counted in the typed line, brackets included. The numerator's digits start at
    // column 4, so column 15 is its twelfth digit.
    QTest::newRow("a fraction is cut off in the column its part stands in")
        << (title + "1+[12345678901234/2]\n1\n") << QStringList {u"3:15: warning"_qs};
    // Each line has 16 characters, and column 15 is the "5" of the last bracket. The same text on
    // the answer line gives no finding.
    QTest::newRow("half-width answer brackets fit where question ones do not")
        << QByteArray("(1)+(2)+(3)+(45)\n(1)+(2)+(3)+(45)\n") << QStringList {u"1:15: warning"_qs};

    // Lines the program shows otherwise than they read.
    QTest::newRow("colons that close no root and space no exponent")
        << title + "x:y=2:3\nr2::+x^2:\n"
        << QStringList {u"3:2: warning"_qs, u"3:6: warning"_qs, u"4:4: warning"_qs};
    // The question's colon is the seventh character. On the answer line the root at column 1 is
    // told and the colon is not told as well.
    QTest::newRow("a colon after r[ closes nothing on the question; the answer's r[ is told")
        << QByteArray("r[1/2]:\nr[1/2]:\n") << QStringList {u"1:7: warning"_qs, u"2:1: warning"_qs};
    QTest::newRow(
        "every r[ before a fraction on an answer is told; on a question or before no fraction not")
        << title + "1\nr[1/2]+r[1/3]\n2\n[1/2]+r[x/3]:+1\nr[1/2]\nr[12\n"
        << QStringList {u"4:1: warning"_qs, u"4:8: warning"_qs, u"6:7: warning"_qs,
                        u"8:1: warning"_qs, u"8:2: error"_qs};
    QTest::newRow("caret inside a fraction, also under the large root sign") << title
            + "[x^2/4]\n1\nr[1/x^2]\n1\n" << QStringList {u"3:3: warning"_qs, u"5:6: warning"_qs};
    QTest::newRow("root in a part closed by a last character other than a colon")
        << title + "[r2/3]\n[1/2r3]\nr[r2/3]\n1\n"
        << QStringList {u"3:3: warning"_qs, u"4:6: warning"_qs};
    // The findings stand at the carets, columns 2 and 7 on both lines, and not at the operators
    // that end the exponents.
    QTest::newRow("exponent ended by an operator before it gets a character")
        << title + "x^-1+x^(+1)\nx^*2/y^/3\n"
        << QStringList {u"3:2: warning"_qs, u"3:7: warning"_qs, u"4:2: warning"_qs,
                        u"4:7: warning"_qs};
    QTest::newRow("caret before a fraction, once however the exponent then ends")
        << title + "x^[1/2]3\nx^[1/2]+1\nx^r[1/2]\n1\n"
        << QStringList {u"3:2: warning"_qs, u"4:2: warning"_qs, u"5:2: warning"_qs};
    // In these two lines the inner bracket is told, at columns 6 and 2, and as a warning: the
    // outer fraction still stands, so the run's exit status stays 0.
    QTest::newRow("bracket inside a fraction part") << title
            + "[1/2+[1/3]\n[[1/2]/3]\n" << QStringList {u"3:6: warning"_qs, u"4:2: warning"_qs};
    QTest::newRow("display forms typed in notation; in fractions and plain text they are meant")
        << title + utf8(u"√2÷3×4\n2²+1½+3³\n[2×3/4÷5]\n[√2/3]\n√２の２²\n答\n")
        << QStringList {u"3:1: warning"_qs, u"3:3: warning"_qs, u"3:5: warning"_qs,
                        u"4:2: warning"_qs, u"4:5: warning"_qs, u"4:8: warning"_qs,
                        u"6:2: warning"_qs};
    // This row ties the advice to the checker: a form that a warning recommends must not draw a
    // warning itself. A change to the advice in a message needs its counterpart here.
    QTest::newRow("what those warnings advise writing checks clean")
        << title + utf8(u"x：y＝2：3\nx^－1\n[1/4]x^2\n[r2:/3]\n[1/2]\nr2:*3\n1\n[r1:/r2:]\n")
        << QStringList {};
    QTest::newRow("characters the line's face cannot draw")
        << utf8(u"x²\nab\"\n1🍎\n𠮷野\n")
        << QStringList {u"1:2: warning"_qs, u"1:2: warning"_qs, u"2:3: warning"_qs,
                        u"3:2: warning"_qs, u"4:1: warning"_qs};
    QTest::newRow("a character the face cannot draw is told once a line, where it first stands")
        << utf8(u"1\t2\t3\u0E01\u0E01\t\n\t\t\n")
        << QStringList {u"1:2: warning"_qs, u"1:6: warning"_qs, u"2:1: warning"_qs};
    QTest::newRow("a line of one missing character is one finding, however long")
        << QString(4096, u'\u0E01').toUtf8() + "\n1\n"
        << QStringList {u"1:1: warning"_qs, u"1:15: warning"_qs, u"1:39: warning"_qs};
    // A blank line is a line: said where it stands, with what it does to the pairs after it.
    QTest::newRow("a blank line between the pairs") << title
            + utf8(u"問\n答\n\n問\n答\n") << QStringList {u"5:1: warning"_qs, u"7:1: warning"_qs};
    QTest::newRow("two blank lines keep the pairs in step")
        << title + utf8(u"問\n答\n\n\n問\n答\n") << QStringList {u"5:1: warning"_qs};
    QTest::newRow("a line of spaces is blank too") << title
            + utf8(u"問\n \u3000 \n答\n") << QStringList {u"4:1: warning"_qs, u"5:1: warning"_qs};
    QTest::newRow("a blank second title line is only a note")
        << utf8(u"題名\n\n問\n答\n") << QStringList {u"2:1: note"_qs};
    QTest::newRow("blank lines at the end are no lines of the file")
        << title + utf8(u"問\n答\n\n　\n\n") << QStringList {};
}

void TestKazumiruCheck::findings()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), content));
    const Run run = runTool({u"f.txt"_qs}, dir.path());
    QVERIFY(!run.out.isEmpty());
    QVERIFY2(run.out.last().contains(u": note: "_qs), qPrintable(run.out.last()));
    // The summary note is headed f.txt:1:1 as well, so places() picks it up like a finding. It has
    // to be removed from the end before the comparison.
    QStringList found = places(run.out);
    found.removeLast();
    QCOMPARE(found, expected);
    // Errors alone decide the exit status. A file with warnings and notes still ends with 0.
    const bool errors = std::any_of(expected.cbegin(), expected.cend(),
                                    [](const QString &p) { return p.endsWith(u"error"_qs); });
    QCOMPARE(run.exitCode, errors ? 1 : 0);
}

void TestKazumiruCheck::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("clean file") << QStringList {u"clean.txt"_qs} << 0;
    QTest::newRow("warnings only") << QStringList {u"warned.txt"_qs} << 0;
    QTest::newRow("an error in the second file")
        << QStringList {u"clean.txt"_qs, u"bad.txt"_qs} << 1;
    QTest::newRow("file that cannot be opened") << QStringList {u"missing.txt"_qs} << 1;
    QTest::newRow("folder given as a file") << QStringList {u"."_qs} << 1;
    QTest::newRow("error still counts in a dump") << QStringList {u"--dump"_qs, u"bad.txt"_qs} << 1;
    // After "--" the word is a file name. No such file exists, so the run ends with 1, where
    // --help as an option would end with 0.
    QTest::newRow("option-like name after --") << QStringList {u"--"_qs, u"--help"_qs} << 1;
    QTest::newRow("help") << QStringList {u"--help"_qs} << 0;
    QTest::newRow("version") << QStringList {u"--version"_qs} << 0;
    QTest::newRow("no file") << QStringList {} << 2;
    QTest::newRow("unknown option") << QStringList {u"--fast"_qs, u"clean.txt"_qs} << 2;
    QTest::newRow("unknown language") << QStringList {u"--lang=fr"_qs, u"clean.txt"_qs} << 2;
    QTest::newRow("language without its value") << QStringList {u"clean.txt"_qs, u"--lang"_qs} << 2;
    QTest::newRow("images without a folder") << QStringList {u"clean.txt"_qs, u"--png"_qs} << 2;
    QTest::newRow("sheet without its file") << QStringList {u"clean.txt"_qs, u"--sheet"_qs} << 2;
    QTest::newRow("one sheet for two files")
        << QStringList {u"--sheet"_qs, u"s.png"_qs, u"clean.txt"_qs, u"warned.txt"_qs} << 2;
    QTest::newRow("sheet that cannot be written")
        << QStringList {u"--sheet"_qs, u"no/such/folder/s.png"_qs, u"clean.txt"_qs} << 2;
    // Several files get a folder each, named after the file, and both of these would write to
    // out/clean. The run is refused before anything is written.
    QTest::newRow("two files for one image folder")
        << QStringList {u"--png"_qs, u"out"_qs, u"clean.txt"_qs, u"sub/clean.txt"_qs} << 2;
}

void TestKazumiruCheck::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_qs));
    QVERIFY(writeFile(dir.filePath(u"clean.txt"_qs), utf8(u"題\n[1/2]\n")));
    QVERIFY(writeFile(dir.filePath(u"sub/clean.txt"_qs), utf8(u"題\n[1/2]\n")));
    QVERIFY(writeFile(dir.filePath(u"warned.txt"_qs), utf8(u"題\nr2\n問\n")));
    QVERIFY(writeFile(dir.filePath(u"bad.txt"_qs), utf8(u"題\n[1/2\n")));
    const Run run = runTool(arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    // Status 2 means that the run could not do what was asked. In these rows standard output stays
    // empty, the reason goes to standard error, and the image folder is not even created.
    if (exitCode == 2) {
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath(u"out"_qs)));
    }
}

void TestKazumiruCheck::language_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<bool>("english");

    QTest::newRow("Japanese by default")
        << QStringList {} << QStringList {u"LC_ALL=C.UTF-8"_qs} << false;
    QTest::newRow("English asked for")
        << QStringList {u"--lang"_qs, u"en"_qs} << QStringList {u"LC_ALL=C.UTF-8"_qs} << true;
    QTest::newRow("English locale")
        << QStringList {} << QStringList {u"LANG=en_GB.UTF-8"_qs} << true;
    // LC_ALL says Japanese and LANG says English, so an English message here would mean that the
    // variables were read in the wrong order.
    QTest::newRow("LC_ALL wins over LANG")
        << QStringList {} << QStringList {u"LC_ALL=ja_JP.UTF-8"_qs, u"LANG=en_US.UTF-8"_qs}
        << false;
    // A locale name without an encoding suffix must be understood too.
    QTest::newRow("messages locale")
        << QStringList {} << QStringList {u"LC_MESSAGES=en_US"_qs} << true;
    // The option wins over the locale, here in the direction opposite to the row that asks for
    // English.
    QTest::newRow("Japanese asked for in an English locale")
        << QStringList {u"--lang=ja"_qs} << QStringList {u"LC_ALL=en_US.UTF-8"_qs} << false;
}

void TestKazumiruCheck::language()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, env);
    QFETCH(bool, english);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), utf8(u"題\n1+[2\n")));
    const Run run = runTool(arguments + QStringList {u"f.txt"_qs}, dir.path(), env);
    // The unfinished fraction is an error in any language, so the exit status must be the same for
    // all rows while the wording differs.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(!run.out.isEmpty());
    QCOMPARE(run.out.first(),
             english
                 ? u"f.txt:2:3: error: this \"[\" opens no fraction (write \"[\" numerator "
                   "\"/\" denominator \"]\"); it is shown as \"［\""_qs
                 : u"f.txt:2:3: error: この「[」は分数になりません（「[」分子「/」分母「]」の順に"
                   "書きます）。「［」と表示されます"_qs);
}

void TestKazumiruCheck::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown option") << QStringList {u"--fast"_qs, u"f.txt"_qs}
                                    << u"kazumiru-check: 知らないオプションです: --fast"_qs;
    QTest::newRow("option without its value")
        << QStringList {u"f.txt"_qs, u"--png"_qs}
        << u"kazumiru-check: オプション --png には値が必要です"_qs;
    QTest::newRow("unknown style")
        << QStringList {u"--style=tex"_qs, u"--png"_qs, u"out"_qs, u"f.txt"_qs}
        << u"kazumiru-check: --style には panel か textbook を指定します: tex"_qs;
    // No file is given either, yet the message is about the language: the option's value is
    // checked before the lack of a file is reported.
    QTest::newRow("unknown language")
        << QStringList {u"--lang=fr"_qs}
        << u"kazumiru-check: --lang には ja か en を指定します: fr"_qs;
    // A terminal's control characters in a mistyped word are written out, never sent raw.
    QTest::newRow("control characters in an option")
        << QStringList {u"--x\x1b]0;t\x07"_qs}
        << u"kazumiru-check: 知らないオプションです: --x\\x1B]0;t\\x07"_qs;
    QTest::newRow("control characters in a language")
        << QStringList {u"--lang"_qs, u"e\x1bn"_qs}
        << u"kazumiru-check: --lang には ja か en を指定します: e\\x1Bn"_qs;
}

void TestKazumiruCheck::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // The folder is empty and f.txt does not exist in it. The expected messages are about the
    // arguments alone, so the options must be checked before a file is opened.
    const Run run = runTool(arguments, dir.path());
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, (QStringList {message, u"使い方は kazumiru-check --help を見てください"_qs}));
}

// The findings that name what the author typed, or count it, in both languages.
void TestKazumiruCheck::namedCharacters_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");

    const QByteArray lostDigit = "[r2/3]\n1\n";
    QTest::newRow("lost last character, Japanese")
        << lostDigit << u"ja"_qs
        << u"f.txt:1:3: warning: 分数の中の根号はその部分の最後の文字で閉じられるので、この「2」は"
           "表示されません。根号は「:」で閉じます（「[r2:/3]」）"_qs;
    QTest::newRow("lost last character, English")
        << lostDigit << u"en"_qs
        << u"f.txt:1:3: warning: a root inside a fraction part is closed by the part's last "
           "character, so this \"2\" is not shown; close the root with \":\" (\"[r2:/3]\")"_qs;
    // The advice is put together from what was typed: the numerator "x+1" and the denominator "4"
    // each get a root of their own, closed by a colon, which gives "[rx+1:/r4:]".
    const QByteArray smallRoot = "x\nr[x+1/4]\n";
    QTest::newRow("answer's root before a fraction, Japanese")
        << smallRoot << u"ja"_qs
        << u"f.txt:2:1: warning: 答えの表示パネルには大きな根号がないため、「r[」は小さな「√」と、"
           "その後の上に線のない分数として表示されます。分子と分母のそれぞれに根号を付けて"
           "「[rx+1:/r4:]」と書きます"_qs;
    QTest::newRow("answer's root before a fraction, English")
        << smallRoot << u"en"_qs
        << u"f.txt:2:1: warning: the answer panel has no large root sign: \"r[\" shows as a "
           "small \"√\" before a fraction with no bar over it; write a root over each part, "
           "\"[rx+1:/r4:]\""_qs;
    const QByteArray cubed = utf8(u"2³\n1\n");
    QTest::newRow("display form, Japanese")
        << cubed << u"ja"_qs
        << u"f.txt:1:2: warning: 「³」は指数として組まれず、1 文字のまま表示されます。指数は"
           "「^3」と書きます"_qs;
    QTest::newRow("display form, English")
        << cubed << u"en"_qs
        << u"f.txt:1:2: warning: a typed \"³\" is not set as an exponent but shown as a "
           "character of its own; write \"^3\""_qs;
    // The character is two UTF-16 units, but the message must quote it whole and name a single
    // code point, not two surrogates.
    const QByteArray apple = utf8(u"🍎\n1\n");
    QTest::newRow("missing glyph, Japanese")
        << apple << u"ja"_qs
        << u"f.txt:1:1: warning: 「🍎」（U+1F34E） は表示パネルの書体 Ume Mincho にないため、"
           "表示されないか、ほかの書体の字形で表示されます。別の文字で書きます"_qs;
    QTest::newRow("missing glyph in the brush face only, English")
        << QByteArray("x\"\n1\n") << u"en"_qs
        << u"f.txt:1:2: warning: \"＂\" (U+FF02) is not in the panel's face "
           "KouzanBrushFontGyousyo: it shows as nothing, or in another face's shape (a line "
           "without \"x\", \"y\", \"a\" or \"b\" is set in the Mincho face, which has it)"_qs;
    // A line too wide for the panel, told in full-width columns as a teacher counts it.
    const QByteArray seventeen = "12345678901234567\n1\n";
    // 15 columns of room for 17 columns of text is 15 / 17 = 0.882, shown as 88 %. The place is
    // column 15, from where the line stops fitting at full size.
    QTest::newRow("17 columns are drawn smaller, from where they stop fitting")
        << seventeen << u"en"_qs
        << u"f.txt:1:15: warning: 17 full-width columns where the display panel holds 15 at "
           "its start-up size: shrunk to 88 % (from here on it does not fit at full size)"_qs;
    QTest::newRow("17 columns, Japanese")
        << seventeen << u"ja"_qs
        << u"f.txt:1:15: warning: 全角で 17 文字分の幅があり、起動時の大きさの表示パネル（全角 15 "
           "文字分）に入らないため、88 % に縮めて表示されます（ここから先が入りきらない部分です）"_qs;
    // 15 / 40 would be 38 %, below the floor of 60 %. At the floor the panel holds 15 / 0.60 = 25
    // columns, so the first character cut is at column 26.
    QTest::newRow("40 columns are cut at the floor, at the first character cut")
        << QByteArray("1234567890123456789012345678901234567890\n1\n") << u"en"_qs
        << u"f.txt:1:26: warning: 40 full-width columns, too wide even shrunk to 60 %: cut "
           "after column 25"_qs;
    // Three full-width characters, six half-width ones counting three and nine more full-width
    // ones make 15. The line is marked, so the caret counts as a plain character. Column 19, with
    // the mark counted, is the closing question mark.
    QTest::newRow("a marked line of 15 columns, half-width digits and letters counting half")
        << utf8(u"問\n&面積が18cm^2の正方形の一辺は？\n") << u"en"_qs
        << u"f.txt:2:19: warning: 15 full-width columns where the display panel holds 15 at "
           "its start-up size: shrunk to 99 % (from here on it does not fit at full size)"_qs;
    // A tab has nothing to show between quotation marks, so the message gives its code point
    // alone.
    QTest::newRow("a control character is named by its code point")
        << QByteArray("1\t2\n1\n") << u"ja"_qs
        << u"f.txt:1:2: warning: U+0009 は表示パネルの書体 Ume Mincho にないため、表示されないか、"
           "ほかの書体の字形で表示されます。別の文字で書きます"_qs;
    QTest::newRow("a blank line, Japanese")
        << QByteArray("t\ns\nq\na\n\nq\na\n") << u"ja"_qs
        << u"f.txt:5:1: warning: 空行（1 行）も行に数えられるため、次の行は第 2 問の答えとして"
           "読まれ、ここから後は問題の行が答えとして、答えの行が問題として読まれます。何も表示"
           "しない行のつもりでなければ、空行を消してください"_qs;
    QTest::newRow("two blank lines, English")
        << QByteArray("t\ns\nq\na\n\n\nq\na\n") << u"en"_qs
        << u"f.txt:5:1: warning: 2 blank lines count as lines: questions or answers showing "
           "nothing are shown here (the next line is read as problem 3's question and the pairs "
           "after stay in step); unless that is meant, delete the blank lines"_qs;
    QTest::newRow("a blank second title line, English")
        << QByteArray("t\n\nq\na\n") << u"en"_qs
        << u"f.txt:2:1: note: the title's second line is blank: the title shows without one, "
           "and the next line is read as problem 1's question"_qs;
}

void TestKazumiruCheck::namedCharacters()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), content));
    const Run run = runTool({u"--lang"_qs, language, u"f.txt"_qs}, dir.path());
    QVERIFY(!run.out.isEmpty());
    // Just the first line is compared, so further findings and the closing summary may change
    // without touching these rows.
    QCOMPARE(run.out.first(), expected);
}

void TestKazumiruCheck::notText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("arguments"); // before the file
    QTest::addColumn<QStringList>("expected"); // standard output

    const QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n";
    const QString pdfError = u"f.txt:1:1: error: このファイルは PDF の文書で、テキストファイル"
                             "ではないため、問題ファイルとして読み込めません。"_qs;
    QTest::newRow("PDF, Japanese") << pdf << QStringList {} << QStringList {pdfError};
    // The length is given because the bytes added next contain zeros. Together they form a ZIP
    // local file header of 30 bytes: 4 of signature, 22 zeros and 4 that hold the two lengths.
    // 0x11 is 17, the length of "word/document.xml", and the name must follow directly at offset
    // 30.
    QByteArray docx("PK\x03\x04", 4);
    docx += QByteArray(22, '\0') + QByteArray("\x11\0\0\0", 4) + "word/document.xml<w/>";
    QTest::newRow("Word document, English")
        << docx << QStringList {u"--lang=en"_qs}
        << QStringList {u"f.txt:1:1: error: this is a Word document (.docx), not a text file, so "
                        "it cannot be read as a problem file; open it in Word and save it as "
                        "text (.txt)"_qs};
    // 8 bytes of signature and 504 zeros fill the 512 bytes of a compound file's header, so the
    // name "Workbook" in UTF-16LE starts right at the next sector. The explicit lengths keep the
    // zero bytes in the array.
    QByteArray xls("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    xls += QByteArray(504, '\0') + QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
    QTest::newRow("old Excel workbook, Japanese")
        << xls << QStringList {}
        << QStringList {u"f.txt:1:1: error: このファイルは Excel の古い形式のブック（.xls）で、"
                        "テキストファイルではないため、問題ファイルとして読み込めません。Excel "
                        "で開き、テキスト形式（.txt）で保存し直してください。"_qs};
    QTest::newRow("a control character, where it stands")
        << QByteArray("t\nx\x1B[1m\n") << QStringList {u"--lang=en"_qs}
        << QStringList {u"f.txt:2:2: error: the control character U+001B: this is no text file, "
                        "so it cannot be read as a problem file (is it a document or an image? "
                        "if it is a text file, delete that character and save it again)"_qs};
    // Nothing is made of a refused file: no dump, no images, no sheet.
    QTest::newRow("dump") << pdf << QStringList {u"--dump"_qs} << QStringList {};
    QTest::newRow("images") << pdf << QStringList {u"--png"_qs, u"out"_qs}
                            << QStringList {pdfError};
    QTest::newRow("sheet") << pdf << QStringList {u"--sheet"_qs, u"s.png"_qs}
                           << QStringList {pdfError};
}

void TestKazumiruCheck::notText()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), content));
    const Run run = runTool(arguments + QStringList {u"f.txt"_qs}, dir.path());
    QCOMPARE(run.exitCode, 1);
    // The whole output is compared, so no summary note may follow the error of a refused file.
    QCOMPARE(run.out, expected);
    // With --dump, standard output is kept for JSON and stays empty here, so the reason for the
    // refusal must turn up on standard error.
    if (arguments.contains(u"--dump"_qs))
        QVERIFY2(run.err.join(u'\n').contains(u"f.txt:1:1: error: このファイルは PDF の文書"_qs),
                 qPrintable(run.err.join(u'\n')));
    // Neither the out folder nor s.png may exist, not even empty.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList {u"f.txt"_qs});
}

void TestKazumiruCheck::summary_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    // The first line and the last two are wide text, the line with "&" is marked and "x+1" is
    // notation. Five lines less the title pair leave three, which is one problem: the unpaired
    // last question is not counted.
    QTest::newRow("UTF-8 with every kind")
        << utf8(u"題名\n&a b\nx+1\n答\n問\n")
        << u"f.txt:1:1: note: encoding UTF-8, lines read 5, problems 1; line kinds: "
           "notation 1, wide text 3, marked text 1"_qs;
    QTest::newRow("code page 932, problems counted from pairs")
        << QByteArray("\x91\xe8\x96\xbc\r\n\x95\x9b\x91\xe8\r\n1+1\r\n2\r\n")
        << u"f.txt:1:1: note: encoding CP932, lines read 4, problems 1; line kinds: "
           "notation 2, wide text 2, marked text 0"_qs;
    QTest::newRow("EUC-JP told from code page 932")
        << QByteArray("\xC0\xB5\xC9\xE9\xA4\xCE\xBF\xF4\n\xC3\xE6\xA3\xB1\n")
        << u"f.txt:1:1: note: encoding EUC-JP, lines read 2, problems 0; line kinds: "
           "notation 0, wide text 2, marked text 0"_qs;
    // Four UTF-16 units are 8 bytes. The length must be given, as every second byte is zero and
    // would end the array early. The units are taken from memory as they lie, so the FF FE mark
    // fits a little-endian machine.
    QTest::newRow("UTF-16 with its mark")
        << QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(u"1\n2\n"), 8)
        << u"f.txt:1:1: note: encoding UTF-16LE, lines read 2, problems 0; line kinds: "
           "notation 2, wide text 0, marked text 0"_qs;
    QTest::newRow("blank lines at the end are not counted")
        << utf8(u"題名\n副題\n問\n答\n\n \n")
        << u"f.txt:1:1: note: encoding UTF-8, lines read 4, problems 1; line kinds: "
           "notation 0, wide text 4, marked text 0"_qs;
}

void TestKazumiruCheck::summary()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), content));
    const Run run = runTool({u"--lang=en"_qs, u"f.txt"_qs}, dir.path());
    QVERIFY(!run.out.isEmpty());
    QCOMPARE(run.out.last(), expected);
}

void TestKazumiruCheck::dump_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("plain and marked lines, splits") << u"dump_plain"_qs << 0 << QStringList {};
    QTest::newRow("notation in code page 932: root sign, decimal carried, unpaired line")
        << u"dump_notation"_qs << 1 << QStringList {u"dump_notation.txt:7:1: error"_qs};
}

// Standard output holds the JSON lines alone; errors still go to standard error.
void TestKazumiruCheck::dump()
{
    QFETCH(QString, fixture);
    QFETCH(int, exitCode);
    QFETCH(QStringList, errors);
    const QString data = QFINDTESTDATA("data/check");
    QVERIFY(!data.isEmpty());
    QFile expectedFile(data + u'/' + fixture + u".jsonl"_qs);
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    // Running inside the data folder lets the tool see the bare file name. The name is part of the
    // JSON, so the expected files hold no path of the machine they are run on.
    const Run run = runTool({u"--dump"_qs, fixture + u".txt"_qs}, data);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, lines(expectedFile.readAll()));
    QStringList reported;
    // The first two sections at ": " cut a message down to place and severity, such as
    // "dump_notation.txt:7:1: error", so rewording a message does not break this test.
    for (const QString &line : run.err)
        reported << line.section(u": "_qs, 0, 1);
    QCOMPARE(reported, errors);
}

void TestKazumiruCheck::images_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("images");

    // Five lines make the title pair 000, the pair 001 and the unpaired question 002. With a
    // single file the images go straight into the output folder.
    QTest::newRow("one file: its pairs, the unpaired one too")
        << QStringList {u"a.txt"_qs} << QStringList {u"000.png"_qs, u"001.png"_qs, u"002.png"_qs};
    QTest::newRow("several files: a folder each")
        << QStringList {u"a.txt"_qs, u"b.txt"_qs}
        << QStringList {u"a/000.png"_qs, u"a/001.png"_qs, u"a/002.png"_qs, u"b/000.png"_qs};
}

void TestKazumiruCheck::images()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, images);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"a.txt"_qs), utf8(u"題名\n副題\nr[1/2]\n[r2:/2]\nx^2\n")));
    QVERIFY(writeFile(dir.filePath(u"b.txt"_qs), utf8(u"題\n答\n")));
    // Without a display: the tool picks the offscreen platform itself.
    const Run run = runTool(
        QStringList {u"--png"_qs, u"out"_qs} + files, dir.path(),
        {u"LC_ALL=C.UTF-8"_qs, u"QT_QPA_PLATFORM="_qs, u"DISPLAY="_qs, u"WAYLAND_DISPLAY="_qs});
    QCOMPARE(run.exitCode, 0);
    QStringList written;
    QDirIterator it(dir.filePath(u"out"_qs), {u"*.png"_qs}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        written << QDir(dir.filePath(u"out"_qs)).relativeFilePath(it.next());
    // QDirIterator promises no order, while the expected list is sorted.
    written.sort();
    QCOMPARE(written, images);

    for (const QString &name : images) {
        const QImage image(dir.filePath(u"out/"_qs + name));
        // The size is the same for all images, whatever their text.
        QCOMPARE(image.size(), QSize(977, 441));
        // The title pair's answer is black, a problem's answer blue; an unpaired question
        // has none.
        int blue = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
            }
        }
        // Among these images only number 001 of a.txt has a problem with an answer. The comparison
        // works both ways: blue missing there fails, and so does blue anywhere else.
        QCOMPARE(blue > 0, name == u"a/001.png"_qs || name == u"001.png"_qs);
    }
}

void TestKazumiruCheck::imageStyles_data()
{
    QTest::addColumn<QStringList>("output"); // the option and what it writes
    QTest::newRow("--png") << QStringList {u"--png"_qs, u"out"_qs, u"out/001.png"_qs};
    QTest::newRow("--sheet") << QStringList {u"--sheet"_qs, u"s.png"_qs, u"s.png"_qs};
}

// --style textbook sets the pairs as 教科書体で表示 does: "11 + 25" as two words and a sign,
// far narrower than the panel's five full-width cells; the panel's look stays the default.
void TestKazumiruCheck::imageStyles()
{
    QFETCH(QStringList, output);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), utf8(u"題名\n副題\n11+25\n36\n")));
    const auto questionInk = [&](const QStringList &style) {
        // What an earlier call wrote is removed first, so that an image from the previous style
        // can never be measured in place of one that was not written.
        QDir(dir.filePath(u"out"_qs)).removeRecursively();
        QFile::remove(dir.filePath(u"s.png"_qs));
        const Run run = runTool(style + output.mid(0, 2) + QStringList {u"f.txt"_qs}, dir.path());
        // A failed run gives a null rectangle. Two of those would compare equal below, which is
        // why both results are also checked for not being empty.
        if (run.exitCode != 0)
            return QRect();
        const QImage image(dir.filePath(output.at(2)));
        QRect ink;
        // The question's black below the printed number, in the problem's own panel: the
        // image, or the sheet's second cell of half size.
        const bool png = output.first() == u"--png"_qs;
        // On the sheet the title pair is in the left cell and the problem in the right one, so the
        // search starts at the middle. Cells are half size: the 100 rows skipped above the
        // question become 50, plus a margin of 16 above the cell.
        const int left = png ? 0 : image.width() / 2;
        const int top = png ? 100 : 16 + 50;
        for (int y = top; y < image.height(); ++y)
            for (int x = left; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The second condition is needed because blue ink is dark as well: qGray weighs
                // red, green and blue 11, 16 and 5 out of 32, so pure blue comes to 39, below 90.
                // Without it the answer would widen the rectangle.
                if (qGray(c.rgb()) < 90 && !(c.blue() > 160 && c.red() < 110))
                    ink = ink.united(QRect(x, y, 1, 1));
            }
        return ink;
    };
    const QRect panel = questionInk({});
    QCOMPARE(questionInk({u"--style"_qs, u"panel"_qs}), panel);
    const QRect textbook = questionInk({u"--style"_qs, u"textbook"_qs});
    QVERIFY(!panel.isEmpty() && !textbook.isEmpty());
    // The factor leaves room for differences between font versions while still telling the two
    // layouts apart.
    QVERIFY2(textbook.width() < panel.width() * 0.75,
             qPrintable(u"%1 against %2"_qs.arg(textbook.width()).arg(panel.width())));
}

void TestKazumiruCheck::sheet_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("answered"); // cells with an answer in blue

    const QByteArray title = utf8(u"題名\n副題\n");
    QTest::newRow("title pair only") << title << 1 << 1 << 0;
    // Twelve lines make six cells, and at four to a row the last two go to a second row. The title
    // pair's answer is not blue, which leaves five.
    QTest::newRow("title and five problems: a second row")
        << title + utf8(u"x^2\n2x\n[1/2]+[1/3]\n[5/6]\nr[1/2]\n[r2:/2]\n問題\n答え\n1.5\n3\n") << 2
        << 6 << 5;
    QTest::newRow("an unpaired last question has its cell too")
        << title + utf8(u"1+1\n2\n問\n") << 1 << 3 << 1;
    // Two title lines, 198 lines of pairs and one last question make 201 lines. That is 1 + 99 + 1
    // = 101 cells, and at four to a row 26 rows. The title and the last question have no blue
    // answer, so 99 remain.
    QByteArray full = title;
    for (int i = 0; i < 99; ++i)
        full += QByteArray::number(i) + "+1\n" + QByteArray::number(i + 1) + "\n";
    full += "99\n";
    QTest::newRow("201 lines") << full << 26 << 101 << 99;
}

// Cells are found as the panel's colour on the sheet; each problem's cell carries its number
// at the top left, as a run prints it, and its answer in blue.
void TestKazumiruCheck::sheet()
{
    QFETCH(QByteArray, content);
    QFETCH(int, rows);
    QFETCH(int, cells);
    QFETCH(int, answered);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), content));
    const Run run = runTool({u"--sheet"_qs, u"sheet.png"_qs, u"f.txt"_qs}, dir.path(),
                            {u"LC_ALL=C.UTF-8"_qs, u"QT_QPA_PLATFORM="_qs, u"DISPLAY="_qs});
    QCOMPARE(run.exitCode, 0);
    const QImage image
        = QImage(dir.filePath(u"sheet.png"_qs)).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!image.isNull());

    // Cells are found in two passes. Rows with any panel colour form bands, one for each row of
    // cells, and within a band the columns with panel colour form the cells. This works because no
    // panel colour lies between the cells.
    QList<bool> yellowRows;
    for (int y = 0; y < image.height(); ++y)
        yellowRows << (countPixels(image, QRect(0, y, image.width(), 1), isPanelYellow) > 0);
    const QList<QPair<int, int>> bands = runsOf(yellowRows);
    QCOMPARE(bands.size(), rows);
    QList<QRect> found;
    for (const auto &band : bands) {
        QList<bool> yellowColumns;
        for (int x = 0; x < image.width(); ++x)
            yellowColumns << (countPixels(image,
                                          QRect(x, band.first, 1, band.second - band.first + 1),
                                          isPanelYellow)
                              > 0);
        // runsOf() gives first and last indexes, both inside the run, and the QRect constructor
        // from two points takes its corners the same way. The cells come out row by row from the
        // left, so the first is the title pair.
        for (const auto &span : runsOf(yellowColumns))
            found << QRect(QPoint(span.first, band.first), QPoint(span.second, band.second));
    }
    QCOMPARE(found.size(), cells);

    int blueCells = 0;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QRect cell = found.at(i);
        // A panel at any size is 977 by 441 in proportion.
        QVERIFY2(std::abs(cell.width() * 441.0 / cell.height() - 977) < 977 * 0.02,
                 qPrintable(QString::number(cell.width()) + u'x' + QString::number(cell.height())));
        // A third of the width and a sixth of the height are enough for the number and leave out
        // the question below it.
        const QRect numberCorner(cell.topLeft(), QSize(cell.width() / 3, cell.height() / 6));
        // The title cell, index 0, must have no dark ink in that corner, and all the others must
        // have some.
        QCOMPARE(countPixels(image, numberCorner, isDarkInk) > 0, i > 0);
        blueCells += countPixels(image, cell, isBlueInk) > 0;
    }
    QCOMPARE(blueCells, answered);
}

void TestKazumiruCheck::imageFolderNames()
{
    // Without a care these would write into out/.. and share out itself.
    const QStringList files {u".txt"_qs, u"..txt"_qs, u"...txt"_qs, u"_.txt"_qs, u"x.txt"_qs};
    QTemporaryDir dir;
    // The tool runs one level down, so an image written to out/.. or above it would still land
    // inside the temporary folder, where the checks below can see it.
    QVERIFY(QDir(dir.path()).mkdir(u"work"_qs));
    const QString work = dir.filePath(u"work"_qs);
    for (const QString &file : files)
        QVERIFY(writeFile(QDir(work).filePath(file), utf8(u"題\n答\n")));
    const Run run = runTool(QStringList {u"--png"_qs, u"out"_qs} + files, work);
    QCOMPARE(run.exitCode, 0);
    const QStringList folders = QDir(QDir(work).filePath(u"out"_qs))
                                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // Without ".txt" the names are empty, ".", "..", "_" and "x". The expected folders are the
    // first four with "_" put in front, and x as it is. Prefixing the name "_" as well keeps it
    // apart from the folder of the empty name.
    QCOMPARE(folders, (QStringList {u"_"_qs, u"_."_qs, u"_.."_qs, u"__"_qs, u"x"_qs}));
    for (const QString &folder : folders)
        QVERIFY(QFileInfo::exists(QDir(work).filePath(u"out/"_qs + folder + u"/000.png"_qs)));
    // Nothing may have been written beside the working folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList {u"work"_qs});
}

void TestKazumiruCheck::writeErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("closed");

    QTest::newRow("findings to a full disk") << QStringList {u"f.txt"_qs} << false;
    QTest::newRow("a dump to a full disk") << QStringList {u"--dump"_qs, u"f.txt"_qs} << false;
    QTest::newRow("help to a full disk") << QStringList {u"--help"_qs} << false;
    QTest::newRow("findings to a closed output") << QStringList {u"f.txt"_qs} << true;
    QTest::newRow("a dump to a closed output") << QStringList {u"--dump"_qs, u"f.txt"_qs} << true;
}

void TestKazumiruCheck::writeErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, closed);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), utf8(u"題\n[1/2]\n")));
    const Run run
        = runToolWithStdout(arguments, dir.path(), closed ? Stdout::Closed : Stdout::Full);
    // The file has no findings and --help would end with 0, so the 2 can come from nothing but the
    // failed write.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(!run.err.isEmpty());
    // The last line is the one checked, since a dump also sends other messages to standard error.
    QVERIFY2(run.err.last().startsWith(u"kazumiru-check: "_qs), qPrintable(run.err.last()));
}

void TestKazumiruCheck::outputGuards_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString other = u": PNG ではないファイルがすでにあるので書き出せません"_qs;
    // one.txt is not an input of this run, two.txt is. It is protected by its content, which is no
    // PNG, and not by being the file just read, as in the next row.
    QTest::newRow("a sheet named like a problem file")
        << QStringList {u"--sheet"_qs, u"one.txt"_qs, u"two.txt"_qs} << u"one.txt"_qs + other;
    QTest::newRow("a sheet over its own problem file")
        << QStringList {u"--sheet"_qs, u"f.txt"_qs, u"f.txt"_qs}
        << u"f.txt: 問題ファイルの上には書き出せません"_qs;
    QTest::newRow("a sheet to a FIFO, which would block")
        << QStringList {u"--sheet"_qs, u"pipe"_qs, u"f.txt"_qs}
        << u"pipe: 普通のファイルではないので書き出せません"_qs;
    QTest::newRow("a sheet to a device")
        << QStringList {u"--sheet"_qs, u"/dev/null"_qs, u"f.txt"_qs}
        << u"/dev/null: 普通のファイルではないので書き出せません"_qs;
    // The link leads to an image that could be replaced, so it must be refused for being a link
    // and not for what lies behind it.
    QTest::newRow("a sheet through a link")
        << QStringList {u"--sheet"_qs, u"link.png"_qs, u"f.txt"_qs}
        << u"link.png: シンボリックリンクなので書き出せません"_qs;
    // The file begins like a PNG and so passes the check on content, which leaves its permissions
    // as the reason for the refusal.
    QTest::newRow("a sheet over a read-only image")
        << QStringList {u"--sheet"_qs, u"readonly.png"_qs, u"f.txt"_qs}
        << u"readonly.png: 読み取り専用のファイルなので書き込めません"_qs;
    QTest::newRow("images into a file") << QStringList {u"--png"_qs, u"old.png"_qs, u"f.txt"_qs}
                                        << u"old.png: 出力先のフォルダがありません"_qs;
    QTest::newRow("an image over a FIFO")
        << QStringList {u"--png"_qs, u"fifo"_qs, u"f.txt"_qs}
        << u"fifo/000.png: 普通のファイルではないので書き出せません"_qs;
    QTest::newRow("an image over a problem file")
        << QStringList {u"--png"_qs, u"texts"_qs, u"f.txt"_qs} << u"texts/000.png"_qs + other;
}

// The images go nowhere they must not: exit 2 with the reason, every file as it was, and a
// FIFO never opened.
void TestKazumiruCheck::outputGuards()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QByteArray problems = utf8(u"題\n[1/2]\n");
    // The eight bytes of the PNG signature mark these files as images, and the text after them
    // lets the test see whether they were replaced.
    const QByteArray png = "\x89PNG\r\n\x1a\n older";
    QVERIFY(QDir(dir.path()).mkpath(u"fifo"_qs) && QDir(dir.path()).mkpath(u"texts"_qs));
    const QMap<QString, QByteArray> files {
        {u"f.txt"_qs, problems}, {u"one.txt"_qs, problems}, {u"two.txt"_qs, problems},
        {u"old.png"_qs, png},    {u"readonly.png"_qs, png}, {u"texts/000.png"_qs, problems}};
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(writeFile(dir.filePath(it.key()), it.value()));
    // The permissions are taken away after the loop has written the file, as it could not be
    // written afterwards.
    QVERIFY(QFile::setPermissions(dir.filePath(u"readonly.png"_qs),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The target is a relative name, which the system resolves from the link's own folder, so it
    // meets old.png there.
    QVERIFY(QFile::link(u"old.png"_qs, dir.filePath(u"link.png"_qs)));
    for (const char16_t *fifo : {u"pipe", u"fifo/000.png"})
        QCOMPARE(
            ::mkfifo(QFile::encodeName(dir.filePath(QString::fromUtf16(fifo))).constData(), 0600),
            0);
    // The listing is taken after all files, links and pipes are in place, so that the comparison
    // after the run shows only what the tool added or removed.
    const QStringList before = entries(dir.path());

    const Run run = runTool(arguments, dir.path());
    QCOMPARE(run.exitCode, 2);
    // Exactly one line must carry the message, so a reason told twice fails as well.
    const QStringList told = run.err.filter(message);
    QVERIFY2(told.size() == 1 && told.first().startsWith(u"kazumiru-check: "_qs),
             qPrintable(run.err.join(u'\n')));
    QCOMPARE(entries(dir.path()), before);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QCOMPARE(readFile(dir.filePath(it.key())), it.value());
    // Replacing the link by a regular file would leave the list of names as it was, so its kind
    // has to be checked separately.
    QVERIFY(QFileInfo(dir.filePath(u"link.png"_qs)).isSymLink());
    QCOMPARE(entries(dir.filePath(u"fifo"_qs)), QStringList {u"000.png"_qs});
    QCOMPARE(entries(dir.filePath(u"texts"_qs)), QStringList {u"000.png"_qs});
    struct stat status
    {
    };
    // The same holds for the pipe: a file written over it would keep the name, and only its type
    // tells the difference.
    QVERIFY(::stat(QFile::encodeName(dir.filePath(u"pipe"_qs)).constData(), &status) == 0
            && S_ISFIFO(status.st_mode));
}

void TestKazumiruCheck::imagesShortOfRoom_data()
{
    QTest::addColumn<Shortage>("shortage");
    QTest::addColumn<Room>("room");
    QTest::addColumn<bool>("sheet"); // --sheet, else --png
    // Each combination of shortage and room is tried for the sheet and for the separate images.
    shortageRows([](const QByteArray &name, Shortage shortage, Room room) {
        QTest::newRow("sheet, " + name) << shortage << room << true;
        QTest::newRow("images, " + name) << shortage << room << false;
    });
}

// A disk that fills up while the images are written: exit 2 naming the image and the reason,
// the older image of that name as it was, the images before it whole, none after it. Between
// parts means, for the images, room for the first and not for the second.
void TestKazumiruCheck::imagesShortOfRoom()
{
    QFETCH(Shortage, shortage);
    QFETCH(Room, room);
    QFETCH(bool, sheet);
    QTemporaryDir dir;
    QByteArray problems = utf8(u"題名\n副題\nr[1/2]\n[r2:/2]\nx^2\n");
    if (sheet && room == Room::Halfway) { // a sheet of many parts
        for (int i = 0; i < 99; ++i)
            problems += QByteArray::number(i) + "+1\n" + QByteArray::number(i + 1) + "\n";
    }
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), problems));
    const QString disk = dir.filePath(u"disk"_qs);
    LimitedRoom limited(shortage, disk);
    KAZUMIRU_REQUIRE_ROOM(limited);
    const QStringList whole = sheet ? QStringList {u"--sheet"_qs, u"whole.png"_qs, u"f.txt"_qs}
                                    : QStringList {u"--png"_qs, u"whole"_qs, u"f.txt"_qs};
    // This run is made before any limit is set. It gives the sizes from which the limits are
    // worked out and the bytes that a complete image must have.
    QCOMPARE(runTool(whole, dir.path()).exitCode, 0);

    const QByteArray old = "\x89PNG\r\n\x1a\n an older image";
    QString failing; // the image that does not fit, relative to the disk
    qint64 limit = 0;
    QList<QByteArray> written; // what comes before it, as a roomy disk has it
    if (sheet) {
        failing = u"sheet.png"_qs;
        limit = roomFor(room, QFileInfo(dir.filePath(u"whole.png"_qs)).size());
    } else {
        const QByteArray first = readFile(dir.filePath(u"whole/000.png"_qs));
        const qint64 second = QFileInfo(dir.filePath(u"whole/001.png"_qs)).size();
        if (room == Room::Halfway) {
            QVERIFY(second > first.size()); // the first fits where the second does not
            failing = u"images/001.png"_qs;
            written.append(first);
            // With SizeLimit, the first image's own size lets it through and stops the larger
            // second one. Otherwise both images share the room, so the first is rounded up to
            // whole pages and the second gets less than it needs. A first image one byte over a
            // page counts as two pages.
            limit = shortage == Shortage::SizeLimit
                ? first.size()
                : (first.size() + roomPage - 1) / roomPage * roomPage
                    + roomFor(Room::ShortOfTheEnd, second);
        } else {
            failing = u"images/000.png"_qs;
            limit = roomFor(room, first.size());
        }
        // The folder must exist before the run, as the older image is put into it under the name
        // that will fail.
        QVERIFY(QDir(disk).mkdir(u"images"_qs));
    }
    QVERIFY(writeFile(QDir(disk).filePath(failing), old));

    // The limit is set after the older image has been written, so that preparing the disk is not
    // hit by it.
    QVERIFY(limited.limit(limit));
    const Run run
        = runTool(sheet ? QStringList {u"--sheet"_qs, disk + u"/sheet.png"_qs, u"f.txt"_qs}
                        : QStringList {u"--png"_qs, disk + u"/images"_qs, u"f.txt"_qs},
                  dir.path());
    // The limit is lifted before the checks, so that it covers the tool's run and nothing else.
    limited.lift();
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.join(u'\n').contains(QDir(disk).filePath(failing)
                                          + u": 書き込めませんでした（"_qs + reasonFor(shortage)),
             qPrintable(run.err.join(u'\n')));
    QCOMPARE(readFile(QDir(disk).filePath(failing)), old);
    const QString folder = QFileInfo(QDir(disk).filePath(failing)).absolutePath();
    // When the second image fails, the list becomes 000.png from the written ones and 001.png from
    // the failing one. An image 002.png, or a hidden temporary file left in the folder, would make
    // the comparison fail.
    QStringList expected;
    for (qsizetype i = 0; i < written.size(); ++i) {
        expected << u"%1.png"_qs.arg(i, 3, 10, QChar(u'0'));
        QCOMPARE(readFile(QDir(folder).filePath(expected.last())), written.at(i));
    }
    expected << QFileInfo(failing).fileName();
    expected.sort();
    QCOMPARE(entries(folder), expected);
}

void TestKazumiruCheck::fileNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");

    QTest::newRow("code page 932 name, as unzip leaves it")
        << QByteArray("\x96\xe2\x91\xe8.txt") << u"問題.txt"_qs;
    QTest::newRow("UTF-8 name") << utf8(u"問題.txt") << u"問題.txt"_qs;
    // A raw line feed would break the finding into two lines for whoever reads the output, so it
    // must be shown as a backslash and an "n".
    QTest::newRow("a line end in the name") << QByteArray("a\nb.txt") << u"a\\nb.txt"_qs;
    QTest::newRow("escape and delete characters")
        << QByteArray("a\x1b\x7f\tb.txt") << u"a\\x1B\\x7F\\tb.txt"_qs;
}

void TestKazumiruCheck::fileNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    // The path is put together as bytes, since the name need not be valid UTF-8 and might not
    // survive a trip through QString. It must be declared before the guard that refers to it.
    const QByteArray path = QFile::encodeName(dir.path()).append('/').append(name);
    // The folder's own removal reads names as UTF-8 and would miss a CP932 one: it goes by
    // its bytes, whatever the test's outcome.
    const auto removeFile = qScopeGuard([&path] { ::unlink(path.constData()); });
    {
        // The file is created through a descriptor, so that Qt never has to encode its name.
        // AutoCloseHandle hands the descriptor over to the QFile, and the end of this block
        // flushes and closes it before the tool reads the file.
        QFile file;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QVERIFY(file.write(utf8(u"題\n1+[2\n")) > 0);
    }
    const Run run = runToolOnTheFile(dir.path());
    QCOMPARE(run.exitCode, 1);
    // Every finding is one line, headed by the name as shown.
    QCOMPARE(run.out.size(), 2);
    for (const QString &line : run.out)
        QVERIFY2(line.startsWith(shown + u":"_qs), qPrintable(line));
    QVERIFY2(run.out.first().startsWith(shown + u":2:3: error:"_qs), qPrintable(run.out.first()));
}

void TestKazumiruCheck::outputsNamedInCodePage932_data()
{
    // "@" stands for a name in code page 932, handed over by its bytes.
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<bool>("folder"); // what is there under that name: a folder, else a PNG
    QTest::addColumn<QByteArray>("image"); // where the image must be, by its bytes
    QTest::newRow("--sheet over an older sheet")
        << QList<QByteArray> {"--sheet", "@", "f.txt"} << false << QByteArray("@");
    QTest::newRow("--png into a folder")
        << QList<QByteArray> {"--png", "@", "f.txt"} << true << QByteArray("@/000.png");
}

// An output named in code page 932, as a Windows zip leaves a name, is the one written: the
// older sheet is replaced and a folder gets the images, with no look-alike made beside them.
void TestKazumiruCheck::outputsNamedInCodePage932()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(bool, folder);
    QFETCH(QByteArray, image);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), utf8(u"題\n副\n1+1\n2\n")));
    const QByteArray name = "\x96\xe2\x91\xe8";
    // The name is joined on as bytes and is the same for the older file or folder, the check on
    // the result and the clean-up.
    const QByteArray place = QFile::encodeName(dir.path()) + '/' + name;
    const QByteArray old = "\x89PNG\r\n\x1a\n last week's sheet";
    // This object is declared before the guard below, and destruction runs in reverse, so the
    // folder is emptied before it is this object's turn.
    const ByteNamed made(place, folder ? ByteNamed::Folder : ByteNamed::File, old);
    QVERIFY(made.ok);
    // What the tool writes inside the folder goes first, by its bytes, whatever the outcome.
    const auto emptyFolder = qScopeGuard([&] {
        // opendir() fails when the output is a file, and the guard then does nothing. In a folder,
        // the entries "." and ".." are tried as well, but unlink() cannot remove a directory, so
        // they stay.
        if (DIR *inside = ::opendir(place.constData())) {
            while (const dirent *entry = ::readdir(inside))
                ::unlink((place + '/' + entry->d_name).constData());
            ::closedir(inside);
        }
    });
    for (QByteArray &argument : arguments)
        argument.replace("@", name);
    const Run run = kazumiru::test::runProgram(
        u"/bin/sh"_qs, {u"-c"_qs, execWithBytes(arguments), toolPath()}, dir.path());
    QCOMPARE(run.exitCode, 0);
    // The placeholder is replaced in the expected path too: "@/000.png" becomes the folder's bytes
    // followed by "/000.png".
    const QByteArray written
        = readByBytes(QFile::encodeName(dir.path()) + '/' + image.replace("@", name));
    QVERIFY(written.startsWith("\x89PNG\r\n\x1a\n"));
    // The older sheet starts with the PNG signature as well, so the check above would pass on a
    // file that was never replaced. This one would not.
    QVERIFY(written != old);
    // f.txt and the output, nothing beside them; read by bytes, as QDir would skip the name.
    QByteArrayList names;
    if (DIR *all = ::opendir(QFile::encodeName(dir.path()).constData())) {
        while (const dirent *entry = ::readdir(all))
            names.append(entry->d_name);
        ::closedir(all);
    }
    names.removeAll(".");
    names.removeAll("..");
    // readdir() gives names in no fixed order. Byte order puts "f.txt" first, because "f" is 0x66
    // and the other name starts with 0x96.
    std::sort(names.begin(), names.end());
    QCOMPARE(names, (QByteArrayList {"f.txt", name}));
}

void TestKazumiruCheck::samplesCheckClean()
{
    QStringList files;
    QDirIterator it(QStringLiteral(KAZUMIRU_EXAMPLES), {u"*.txt"_qs}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // A wrong or emptied examples folder fails here, before a run over too few files could pass
    // for a success.
    QVERIFY(files.size() >= 10);
    const Run run = runTool(files, QDir::currentPath());
    QCOMPARE(run.exitCode, 0);
    // Warnings leave the exit status at 0, so each line has to be looked at as well: nothing but
    // notes is accepted for the examples.
    for (const QString &line : run.out)
        QVERIFY2(line.contains(u": note: "_qs), qPrintable(line));
}

// The application object is needed for the tool's path and for running processes. QImage and
// QColor work without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestKazumiruCheck)
#include "tst_kazumiru_check.moc"
