// kazumiru-print run as teachers run it, its sheets read back with poppler's tools.
#include "byte_names.h"
#include "limited_room.h"
#include "tool_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numeric>

#include <sys/stat.h>
#include <unistd.h>

using namespace kazumiru::test;

namespace {

QString toolPath()
{
    return QCoreApplication::applicationDirPath() + u"/../tools/kazumiru-print"_qs;
}

QString fixture(const QString &name)
{
    return QStringLiteral(KAZUMIRU_TEST_DATA) + u"/print/"_qs + name;
}

ToolRun print(const QStringList &arguments, const QString &dir,
              const QStringList &env = {u"LC_ALL=C.UTF-8"_qs})
{
    return runProgram(toolPath(), arguments, dir, env);
}

// The text of every page, as pdftotext lays it out (rows stay rows).
QStringList pageTexts(const QString &pdf)
{
    QProcess process;
    process.start(u"pdftotext"_qs, {u"-layout"_qs, pdf, u"-"_qs});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfInfo(const QString &pdf, const QString &field)
{
    for (const QString &line : toolOutput(u"pdfinfo"_qs, {pdf}).split(u'\n'))
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// The problem numbers "(n)" of a page, in reading order.
QList<int> numbers(const QString &page)
{
    QList<int> found;
    static const QRegularExpression number(u"\\((\\d+)\\)"_qs);
    for (const QString &line : page.split(u'\n')) {
        auto it = number.globalMatch(line);
        while (it.hasNext())
            found.append(it.next().captured(1).toInt());
    }
    return found;
}

QList<int> oneTo(int n)
{
    QList<int> list;
    for (int i = 1; i <= n; ++i)
        list.append(i);
    return list;
}

bool dark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

bool rowBlank(const QImage &image, int y, int left, int right)
{
    for (int x = left; x <= right; ++x)
        if (dark(image, x, y))
            return false;
    return true;
}

bool rowDark(const QImage &image, int y, int left, int right)
{
    for (int x = left; x <= right; ++x)
        if (!dark(image, x, y))
            return false;
    return true;
}

int inkedRows(const QImage &image, int top, int bottom, int left, int right)
{
    int rows = 0;
    for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom); ++y)
        rows += rowBlank(image, y, left, right) ? 0 : 1;
    return rows;
}

// A fraction's bar as a reader sees one: a thin dark horizontal run, clear of ink just above
// and below it, with a numeral's height of ink over it and under it within a line (the dots
// of a "÷" are far smaller).
bool hasFractionBar(const QImage &image, int em)
{
    for (int y = 1; y + 1 < image.height(); ++y) {
        int x = 0;
        while (x < image.width()) {
            if (!dark(image, x, y)) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < image.width() && dark(image, x, y))
                ++x;
            const int right = x - 1;
            const int length = right - left + 1;
            if (length < em / 2 || length > 4 * em)
                continue;
            const int l = left + 2, r = right - 2;
            int thickness = 0;
            while (y + thickness < image.height() && thickness <= 5
                   && rowDark(image, y + thickness, l, r))
                ++thickness;
            if (thickness > 5 || !rowBlank(image, y - 1, l, r)
                || !rowBlank(image, y + thickness, l, r))
                continue;
            const int numeral = em / 3;
            if (inkedRows(image, y - em, y - 2, l, r) >= numeral
                && inkedRows(image, y + thickness + 1, y + em, l, r) >= numeral)
                return true;
        }
    }
    return false;
}

// A word as pdftotext reads it off a page, with its box in points; its height is its type
// size.
struct Word
{
    QString text;
    QRectF box;
};

QList<QList<Word>> pageWords(const QString &pdf)
{
    const QString xml = toolOutput(u"pdftotext"_qs, {u"-bbox"_qs, pdf, u"-"_qs});
    QList<QList<Word>> pages;
    static const QRegularExpression tag(
        u"<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
        u"yMax=\"([\\d.]+)\">([^<]*)</word>"_qs);
    for (auto it = tag.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(u"<page"_qs)) {
            pages.append(QList<Word> {});
            continue;
        }
        if (pages.isEmpty())
            continue;
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        pages.last().append({m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return pages;
}

// A sheet's lines: the title pair, then each question with its answer.
QByteArray sheetFile(const QStringList &pairs)
{
    QString text = u"題\n副題\n"_qs;
    for (const QString &line : pairs)
        text += line + u'\n';
    return text.toUtf8();
}

QStringList repeated(const QStringList &pair, int times)
{
    QStringList lines;
    for (int i = 0; i < times; ++i)
        lines += pair;
    return lines;
}

// How many problems each page holds, the key's pages marked.
struct PageCounts
{
    QList<int> problems;
    QList<int> key;
};
PageCounts pageCounts(const QString &pdf)
{
    PageCounts counts;
    for (const QString &page : pageTexts(pdf))
        (page.trimmed().startsWith(u"解答"_qs) ? counts.key : counts.problems)
            .append(int(numbers(page).size()));
    return counts;
}

} // namespace

class TestKazumiruPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void problemsAndKey_data();
    void problemsAndKey();
    void severalFiles();
    void blankLinesAtTheEnd_data();
    void blankLinesAtTheEnd();
    void longLineWhole();
    void fontsAndProperties();
    void textbookFaces_data();
    void textbookFaces();
    void lookAlikeStillPrints();
    void plainLineWrapsAtItsCell_data();
    void plainLineWrapsAtItsCell();
    void oneSizeOnAPage_data();
    void oneSizeOnAPage();
    void lastPagesKeepCompany_data();
    void lastPagesKeepCompany();
    void randomOrder();
    void paper_data();
    void paper();
    void fractionBar_data();
    void fractionBar();
    void badInput_data();
    void badInput();
    void notTextNameShown_data();
    void notTextNameShown();
    void language_data();
    void language();
    void answerToAFullDisk_data();
    void answerToAFullDisk();
    void replacesGoodFileWhole();
    void shortOfRoom_data();
    void shortOfRoom();
    void existingOutputKept_data();
    void existingOutputKept();
    void nameInCodePage932_data();
    void nameInCodePage932();
};

void TestKazumiruPrint::initTestCase()
{
    QVERIFY2(QFileInfo(toolPath()).isExecutable(), qPrintable(toolPath()));
    QVERIFY2(!toolOutput(u"pdfinfo"_qs, {u"-v"_qs}).isNull()
                 || QFileInfo::exists(u"/usr/bin/pdfinfo"_qs),
             "poppler-utils is needed");
}

// Every problem number once on the problem pages and once in the key, in the same order; no
// page without problems; the key on pages of its own.
void TestKazumiruPrint::problemsAndKey_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("problems");
    QTest::addColumn<int>("problemPages"); // -1: more than one, as many as the layout needs
    QTest::addColumn<bool>("key");

    const QString mixed = u"mixed_cp932.txt"_qs;
    const QString sixty = u"sixty.txt"_qs;
    QTest::newRow("CP932 set, key on its own page") << mixed << QStringList {} << 6 << 1 << true;
    QTest::newRow("CP932 set, answers beside")
        << mixed << QStringList {u"--answers=beside"_qs} << 6 << 1 << false;
    QTest::newRow("CP932 set, no answers")
        << mixed << QStringList {u"--answers"_qs, u"none"_qs} << 6 << 1 << false;
    QTest::newRow("60 problems run over pages, key after them")
        << sixty << QStringList {} << 60 << -1 << true;
    QTest::newRow("60 problems in two columns, answers beside")
        << sixty << QStringList {u"--columns"_qs, u"2"_qs, u"--answers"_qs, u"beside"_qs} << 60
        << -1 << false;
    QTest::newRow("count beyond the set repeats it")
        << mixed << QStringList {u"--count"_qs, u"9"_qs} << 9 << 1 << true;
}

void TestKazumiruPrint::problemsAndKey()
{
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(int, problems);
    QFETCH(int, problemPages);
    QFETCH(bool, key);
    QTemporaryDir dir;
    const ToolRun run
        = print(QStringList {fixture(file), u"-o"_qs, u"sheet.pdf"_qs} + options, dir.path());
    QCOMPARE(run.exitCode, 0);
    const QString pdf = dir.filePath(u"sheet.pdf"_qs);
    const QStringList pages = pageTexts(pdf);
    QCOMPARE(pdfInfo(pdf, u"Pages"_qs).toInt(), pages.size());

    QList<int> onProblemPages, inKey;
    int problemPageCount = 0, keyPages = 0;
    for (const QString &page : pages) {
        QVERIFY2(!numbers(page).isEmpty(), qPrintable(page)); // no empty page
        const bool keyPage = page.trimmed().startsWith(u"解答"_qs);
        QVERIFY2(!keyPage || keyPages > 0 || problemPageCount > 0, "the key comes last");
        (keyPage ? inKey : onProblemPages) += numbers(page);
        ++(keyPage ? keyPages : problemPageCount);
    }
    QCOMPARE(onProblemPages, oneTo(problems));
    QCOMPARE(inKey, key ? oneTo(problems) : QList<int> {});
    QCOMPARE(keyPages > 0, key);
    if (problemPages > 0)
        QCOMPARE(problemPageCount, problemPages);
    else
        QVERIFY(problemPageCount > 1);
    QVERIFY(pages.first().contains(file == u"sixty.txt"_qs ? u"六十問の計算"_qs
                                                           : u"分数と根号の練習"_qs));
    QVERIFY(pages.first().contains(QRegularExpression(u"/\\s*%1\\b"_qs.arg(problems))));
}

// Several files make one PDF: each sheet from a fresh page with its own heading, numbers and
// key, in the order the files were given.
void TestKazumiruPrint::severalFiles()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"both.pdf"_qs);
    QCOMPARE(
        print({fixture(u"sixty.txt"_qs), fixture(u"mixed_cp932.txt"_qs), u"-o"_qs, pdf}, dir.path())
            .exitCode,
        0);
    QStringList parts; // title of each sheet's first page, "解答" for each key's first page
    QList<int> numbersSeen;
    for (const QString &page : pageTexts(pdf)) {
        const QList<int> found = numbers(page);
        if (found.value(0) == 1)
            parts << page.trimmed().section(u'\n', 0, 0).simplified();
        numbersSeen += found;
    }
    QCOMPARE(parts,
             QStringList({u"六十問の計算"_qs, u"解答 六十問の計算"_qs, u"分数と根号の練習"_qs,
                          u"解答 分数と根号の練習"_qs}));
    QCOMPARE(numbersSeen, oneTo(60) + oneTo(60) + oneTo(6) + oneTo(6));
    QCOMPARE(pdfInfo(pdf, u"Title"_qs), u"六十問の計算 / 分数と根号の練習"_qs);
}

void TestKazumiruPrint::blankLinesAtTheEnd_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("problems");

    const QString set = u"題名\n副題\n1+2\n3\n4+5\n9\n\n　\n"_qs;
    QTest::newRow("no empty problem from them") << set.toUtf8() << QStringList {} << 2;
    QTest::newRow("a count beyond the set repeats its problems, not the blank lines")
        << set.toUtf8() << QStringList {u"--count=3"_qs} << 3;
    QByteArray utf16("\xFF\xFE");
    utf16 += QByteArray(reinterpret_cast<const char *>(set.utf16()), set.size() * 2);
    QTest::newRow("UTF-16") << utf16 << QStringList {} << 2;
}

// Blank lines that end a file are none of its lines: the sheet has no empty problem, and the
// repeats start over with the first problem.
void TestKazumiruPrint::blankLinesAtTheEnd()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(int, problems);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), content));
    const ToolRun run = print(
        QStringList {u"f.txt"_qs, u"--answers=none"_qs, u"--style=panel"_qs, u"-o"_qs, u"f.pdf"_qs}
            + options,
        dir.path());
    QCOMPARE(run.exitCode, 0);
    const QString page = pageTexts(dir.filePath(u"f.pdf"_qs)).value(0);
    QCOMPARE(numbers(page), oneTo(problems));
    // Each problem's question after its number: the third is the first again.
    const QStringList questions {u"１\\s*＋\\s*２"_qs, u"４\\s*＋\\s*５"_qs};
    for (int n = 1; n <= problems; ++n) {
        const QRegularExpression shown(u"\\(%1\\)\\s*%2"_qs.arg(n).arg(questions[(n - 1) % 2]));
        QVERIFY2(page.contains(shown), qPrintable(page));
    }
}

// A line the window's panel cuts at its start-up size (29 columns) is drawn whole where the
// paper has room for it, still at the panel's own shrink for long lines; set as a textbook (the
// default) its numbers are words.
void TestKazumiruPrint::longLineWhole()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), "t\ns\n1+2+3+4+5+6+7+8+9+10+11+12+13\n91\n"));
    QCOMPARE(print({u"f.txt"_qs, u"--answers=none"_qs, u"--style"_qs, u"panel"_qs, u"-o"_qs,
                    u"f.pdf"_qs},
                   dir.path())
                 .exitCode,
             0);
    const QString page = pageTexts(dir.filePath(u"f.pdf"_qs)).value(0);
    QVERIFY2(page.contains(QRegularExpression(u"１\\s*２\\s*＋\\s*１\\s*３"_qs)), qPrintable(page));
    QCOMPARE(print({u"f.txt"_qs, u"-o"_qs, u"t.pdf"_qs}, dir.path()).exitCode, 0);
    const QStringList pages = pageTexts(dir.filePath(u"t.pdf"_qs));
    QVERIFY2(pages.value(0).contains(QRegularExpression(u"\\b12 \\+ 13\\b"_qs)),
             qPrintable(pages.value(0)));
    QVERIFY2(pages.value(1).contains(QRegularExpression(u"\\b91\\b"_qs)),
             qPrintable(pages.value(1)));
}

void TestKazumiruPrint::plainLineWrapsAtItsCell_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<double>("cellRight"); // points: where the question's room ends
    QTest::addColumn<int>("moreThan"); // characters the first line holds more of
    // A4: 42-point margins; two columns with 24 points between them.
    QTest::newRow("one column") << QStringList {u"--answers=none"_qs} << 553.0 << 14;
    QTest::newRow("two columns") << QStringList {u"--answers=none"_qs, u"--columns=2"_qs} << 285.5
                                 << 10;
    QTest::newRow("answers beside")
        << QStringList {u"--answers=beside"_qs} << 553.0 - 12 - 36 << 14; // the answer's least
}

// A plain line wraps where its cell ends, whatever the panel's 14 characters, and loses no
// character; the author's "　" still starts a line of its own.
void TestKazumiruPrint::plainLineWrapsAtItsCell()
{
    QFETCH(QStringList, options);
    QFETCH(double, cellRight);
    QFETCH(int, moreThan);
    const QString longLine
        = u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも"
          u"やゆよらりるれろわをんアイウエオ"_qs;
    const QString authorsBreak = u"まえのぶん。　うしろのぶんはここからはじまる"_qs;
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"w.txt"_qs),
                      sheetFile({longLine, u"1"_qs, authorsBreak, u"2"_qs})));
    QCOMPARE(print(QStringList {u"w.txt"_qs, u"-o"_qs, u"w.pdf"_qs} + options, dir.path()).exitCode,
             0);
    const QList<Word> words = pageWords(dir.filePath(u"w.pdf"_qs)).value(0);
    QString joined;
    QList<Word> lines;
    for (const Word &word : words) {
        if (!longLine.contains(word.text))
            continue;
        lines.append(word);
        joined += word.text;
    }
    QCOMPARE(joined, longLine);
    QVERIFY(lines.size() > 1);
    QVERIFY2(lines.first().text.size() > moreThan, qPrintable(lines.first().text));
    for (const Word &line : lines)
        QVERIFY2(line.box.right() <= cellRight + 0.5, qPrintable(line.text));
    // The room is used: a line ends less than two characters short of the cell's end.
    QVERIFY(lines.first().box.right() > cellRight - 2 * lines.first().box.height());
    const bool secondLineStarts = std::any_of(words.begin(), words.end(), [](const Word &w) {
        return w.text.startsWith(u"うしろのぶん"_qs);
    });
    QVERIFY(secondLineStarts);
}

void TestKazumiruPrint::oneSizeOnAPage_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("wide"); // the one wide question among short ones
    QTest::addColumn<QString>("wideAnswer");
    QTest::addColumn<double>(
        "size"); // the short problems' type size: 0 less than 18, not less than 80 %
    const QString wide = u"1234567+2345678+3456789"_qs;
    const QString wider = u"1234567+2345678+3456789+4567890+5678901"_qs;
    QTest::newRow("two columns, the widest's size")
        << QStringList {u"--answers=none"_qs, u"--columns=2"_qs} << wide << u"7037034"_qs << 0.0;
    QTest::newRow("two columns, four fifths at least")
        << QStringList {u"--answers=none"_qs, u"--columns=2"_qs} << wider << u"1"_qs << 14.4;
    QTest::newRow("answers beside, a long answer") << QStringList {u"--answers=beside"_qs} << wide
                                                   << u"1234567+2345678+3456789=7037034"_qs << 0.0;
    QTest::newRow("two columns, answers beside")
        << QStringList {u"--answers=beside"_qs, u"--columns=2"_qs} << u"1234567+2345678"_qs
        << u"3580245"_qs << 0.0;
}

// Every problem on a page is set at one size, the widest one's, but never below four fifths of
// the main line's 18 points for another's sake: one wider still goes smaller on its own.
void TestKazumiruPrint::oneSizeOnAPage()
{
    QFETCH(QStringList, options);
    QFETCH(QString, wide);
    QFETCH(QString, wideAnswer);
    QFETCH(double, size);
    QTemporaryDir dir;
    const QStringList pairs = QStringList {u"11+25"_qs, u"36"_qs, wide, wideAnswer}
        + repeated({u"11+25"_qs, u"36"_qs}, 5);
    QVERIFY(writeFile(dir.filePath(u"s.txt"_qs), sheetFile(pairs)));
    QCOMPARE(print(QStringList {u"s.txt"_qs, u"-o"_qs, u"s.pdf"_qs} + options, dir.path()).exitCode,
             0);
    const QList<Word> words = pageWords(dir.filePath(u"s.pdf"_qs)).value(0);
    QList<double> sizes; // of every "11" and "36" on the page
    double wideSize = 0;
    for (const Word &word : words) {
        if (word.text == u"11"_qs || word.text == u"36"_qs)
            sizes.append(word.box.height());
        if (word.text == u"1234567"_qs)
            wideSize = word.box.height();
    }
    QCOMPARE(sizes.size(), options.contains(u"--answers=beside"_qs) ? 12 : 6);
    const auto [smallest, largest] = std::minmax_element(sizes.begin(), sizes.end());
    QVERIFY2(*largest - *smallest < 0.05, qPrintable(u"%1 to %2"_qs.arg(*smallest).arg(*largest)));
    QVERIFY(wideSize > 0);
    if (size > 0) {
        QVERIFY2(std::abs(*smallest - size) < 0.1, qPrintable(QString::number(*smallest)));
        QVERIFY(wideSize < size - 1);
    } else {
        QVERIFY2(*smallest < 17.9 && *smallest >= 14.4 - 0.05,
                 qPrintable(QString::number(*smallest)));
        QVERIFY(std::abs(wideSize - *smallest) < 0.05);
    }
}

void TestKazumiruPrint::lastPagesKeepCompany_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("problemPages"); // 0: more than one
    QTest::newRow("B5, one problem over a page: the page takes it in") << u"B5"_qs << 13 << 1;
    QTest::newRow("B5, two over a page") << u"B5"_qs << 14 << 0;
    QTest::newRow("A4, one over a page") << u"A4"_qs << 15 << 1;
    QTest::newRow("A4, a key over two pages") << u"A4"_qs << 25 << 0;
    QTest::newRow("B5, a key over two pages") << u"B5"_qs << 20 << 0;
}

// No page after another holds one problem alone, and a key's last two pages hold about as
// many answers each.
void TestKazumiruPrint::lastPagesKeepCompany()
{
    QFETCH(QString, paper);
    QFETCH(int, count);
    QFETCH(int, problemPages);
    QTemporaryDir dir;
    QVERIFY(
        writeFile(dir.filePath(u"k.txt"_qs), sheetFile(repeated({u"11+25"_qs, u"36"_qs}, count))));
    QCOMPARE(print({u"k.txt"_qs, u"--paper"_qs, paper, u"-o"_qs, u"k.pdf"_qs}, dir.path()).exitCode,
             0);
    const PageCounts pages = pageCounts(dir.filePath(u"k.pdf"_qs));
    const QString shown = u"problems %1, key %2"_qs.arg(
        [&] {
            QStringList s;
            for (int n : pages.problems)
                s << QString::number(n);
            return s.join(u' ');
        }(),
        [&] {
            QStringList s;
            for (int n : pages.key)
                s << QString::number(n);
            return s.join(u' ');
        }());
    QCOMPARE(std::accumulate(pages.problems.begin(), pages.problems.end(), 0), count);
    QCOMPARE(std::accumulate(pages.key.begin(), pages.key.end(), 0), count);
    for (const QList<int> &part : {pages.problems, pages.key})
        for (qsizetype i = 1; i < part.size(); ++i)
            QVERIFY2(part.at(i) > 1, qPrintable(shown));
    if (problemPages > 0)
        QVERIFY2(pages.problems.size() == problemPages, qPrintable(shown));
    if (pages.key.size() > 1)
        QVERIFY2(std::abs(pages.key.last() - pages.key.at(pages.key.size() - 2)) <= 1,
                 qPrintable(shown));
}

void TestKazumiruPrint::textbookFaces_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("lines"); // the file's, the title pair first
    QTest::addColumn<QStringList>("faces"); // what the PDF embeds, by name

    const QStringList mathematics {u"TeXGyreTermesMath-Regular"_qs, u"TeXGyreTermes-Italic"_qs};
    const QStringList klee
        = mathematics + QStringList {u"KleeOne-Regular"_qs, u"KleeOne-SemiBold"_qs};
    const QStringList plain {u"題名"_qs, u"副題"_qs, u"2x^2+1"_qs, u"かず"_qs};
    QTest::newRow("a textbook sheet")
        << u"中２"_qs << plain << mathematics + QStringList {u"BIZUDMincho-Regular"_qs};
    // Klee One has a bold of its own for the title.
    QTest::newRow("a textbook sheet for 小学") << u"小学"_qs << plain << klee;
    // Klee One draws the radicals ⼩ ⼈ ⼑ ⼦ ⼀ ⻑ ⾼ with these kanji's glyphs.
    QTest::newRow("小学, kanji that radicals look like")
        << u"小学"_qs << QStringList {u"小学校の算数"_qs, u"長さと高さと人数"_qs,     u"2x^2+1"_qs,
                                      u"かず"_qs,         u"子ども一人に刀を一本"_qs, u"大小"_qs}
        << klee;
    // ... and the dash, quotes and brackets with the glyphs of lower look-alikes.
    QTest::newRow("小学, punctuation that look-alikes share")
        << u"小学"_qs << QStringList {u"題名"_qs, u"副題"_qs, u"2x^2+1"_qs, u"「あ」—〈い〉‘う’"_qs}
        << klee;
}

// A textbook sheet is set in one mathematics face, its text face's italic and one Japanese
// face, the heading included; the panel's faces are not on it. Its text reads back as written,
// so a teacher's search or a screen reader finds it.
void TestKazumiruPrint::textbookFaces()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, faces);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(folder));
    QVERIFY(writeFile(dir.filePath(folder + u"/f.txt"_qs), (lines.join(u'\n') + u'\n').toUtf8()));
    QCOMPARE(print({folder + u"/f.txt"_qs, u"-o"_qs, u"f.pdf"_qs}, dir.path()).exitCode, 0);
    const QString fonts = toolOutput(u"pdffonts"_qs, {dir.filePath(u"f.pdf"_qs)});
    QStringList names;
    for (const QString &row : fonts.split(u'\n', Qt::SkipEmptyParts).mid(2)) {
        QString name = row.section(u' ', 0, 0);
        names.append(name.mid(name.indexOf(u'+') + 1)); // past the subset's tag
    }
    names.removeDuplicates();
    names.sort();
    faces.sort();
    QCOMPARE(names, faces);
    const QString text = pageTexts(dir.filePath(u"f.pdf"_qs)).join(u'\f'); // the key's too
    for (const QString &line : lines)
        if (!line.contains(u'^'))
            QVERIFY2(text.contains(line), qPrintable(line + u" in:\n"_qs + text));
}

// A character the readable face leaves out, the radical ⼩ itself, still prints and reads as
// written beside the kanji it looks like.
void TestKazumiruPrint::lookAlikeStillPrints()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"小学"_qs));
    QVERIFY(writeFile(dir.filePath(u"小学/f.txt"_qs), sheetFile({u"⼩と小"_qs, u"1"_qs})));
    QCOMPARE(print({u"小学/f.txt"_qs, u"-o"_qs, u"f.pdf"_qs}, dir.path()).exitCode, 0);
    const QString text = pageTexts(dir.filePath(u"f.pdf"_qs)).value(0);
    QVERIFY2(text.contains(u"⼩と小"_qs), qPrintable(text));
}

void TestKazumiruPrint::fontsAndProperties()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"sheet.pdf"_qs);
    QCOMPARE(print({fixture(u"mixed_cp932.txt"_qs), u"-o"_qs, pdf}, dir.path()).exitCode, 0);
    QStringList rows = toolOutput(u"pdffonts"_qs, {pdf}).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(rows.size() > 3); // header, rule, the heading's face and the slot faces
    rows = rows.mid(2);
    for (const QString &row : rows) {
        // name type... encoding emb sub uni object ID: "emb" is the fifth column from the end
        const QStringList columns = row.split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(columns.size() >= 6 && columns.at(columns.size() - 5) == u"yes"_qs,
                 qPrintable(row));
    }
    QCOMPARE(pdfInfo(pdf, u"Title"_qs), u"分数と根号の練習"_qs);
    QVERIFY(pdfInfo(pdf, u"Creator"_qs).contains(u"カズミル"_qs));

    QCOMPARE(print({fixture(u"mixed_cp932.txt"_qs), u"--title"_qs, u"小テスト"_qs, u"-o"_qs, pdf},
                   dir.path())
                 .exitCode,
             0);
    QCOMPARE(pdfInfo(pdf, u"Title"_qs), u"小テスト"_qs);
    QVERIFY(pageTexts(pdf).first().contains(u"小テスト"_qs));
    QVERIFY(!pageTexts(pdf).first().contains(u"分数と根号の練習"_qs));
    // Control characters reach a reader's title bar or terminal written out, never raw.
    QCOMPARE(print({fixture(u"mixed_cp932.txt"_qs), u"--title"_qs, u"小\x1b[2Jテスト\x07"_qs,
                    u"-o"_qs, pdf},
                   dir.path())
                 .exitCode,
             0);
    QCOMPARE(pdfInfo(pdf, u"Title"_qs), u"小\\x1B[2Jテスト\\x07"_qs);
}

// The same seed makes the same sheet; another seed another order; the seed is on the sheet.
void TestKazumiruPrint::randomOrder()
{
    QTemporaryDir dir;
    auto sheet = [&](const QStringList &order) {
        const QString pdf = dir.filePath(u"sheet.pdf"_qs);
        const ToolRun run
            = print(QStringList {fixture(u"sixty.txt"_qs), u"-o"_qs, pdf} + order, dir.path());
        return run.exitCode == 0 ? pageTexts(pdf).join(u'\f') : QString();
    };
    const QString seven = sheet({u"--random=7"_qs});
    QVERIFY(seven.contains(u"種 7"_qs));
    QCOMPARE(sheet({u"--random=7"_qs}), seven);
    const QString eight = sheet({u"--random=8"_qs});
    QVERIFY(eight.contains(u"種 8"_qs));
    auto withoutSeed
        = [](QString text) { return text.remove(QRegularExpression(u"ランダム順（種 \\d+）"_qs)); };
    QVERIFY(withoutSeed(eight) != withoutSeed(seven));
    QVERIFY(withoutSeed(sheet({})).remove(u"ファイル順"_qs) != withoutSeed(seven));
    // Without a seed one is chosen and printed, so that the sheet can be made again.
    const QString chosen = sheet({u"--random"_qs});
    const QRegularExpressionMatch seed
        = QRegularExpression(u"ランダム順（種 (\\d+)）"_qs).match(chosen);
    QVERIFY(seed.hasMatch());
    QCOMPARE(sheet({u"--random="_qs + seed.captured(1)}), chosen);
}

void TestKazumiruPrint::paper_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("size");
    QTest::newRow("A4") << u"A4"_qs << u"595 x 842"_qs;
    QTest::newRow("B5 is JIS B5") << u"B5"_qs << u"516 x 729"_qs;
    QTest::newRow("A3") << u"a3"_qs << u"842 x 1191"_qs;
    QTest::newRow("Letter") << u"Letter"_qs << u"612 x 792"_qs;
}

void TestKazumiruPrint::paper()
{
    QFETCH(QString, paper);
    QFETCH(QString, size);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"sheet.pdf"_qs);
    QCOMPARE(
        print({fixture(u"sixty.txt"_qs), u"--paper"_qs, paper, u"-o"_qs, pdf}, dir.path()).exitCode,
        0);
    const QString pageSize = pdfInfo(pdf, u"Page size"_qs);
    const QStringList wh = pageSize.split(u' ');
    QVERIFY2(wh.size() >= 3, qPrintable(pageSize));
    QCOMPARE(QString::number(qRound(wh[0].toDouble())) + u" x "_qs
                 + QString::number(qRound(wh[2].toDouble())),
             size);
}

// Rendered at 150 dpi, a bracketed fraction shows its bar between numerator and denominator;
// the same numbers written as a division show none, which keeps the measure honest.
void TestKazumiruPrint::fractionBar_data()
{
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<bool>("bar");
    QTest::newRow("fraction") << QByteArray("[1/2]") << true;
    QTest::newRow("root over a fraction") << QByteArray("r[3/4]") << true;
    QTest::newRow("division") << QByteArray("1/2") << false;
}

void TestKazumiruPrint::fractionBar()
{
    QFETCH(QByteArray, question);
    QFETCH(bool, bar);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs),
                      QString::fromUtf16(u"ぶんすう\nれんしゅう\n").toUtf8() + question + "\n1\n"));
    QCOMPARE(print({u"f.txt"_qs, u"--answers=none"_qs, u"-o"_qs, u"f.pdf"_qs}, dir.path()).exitCode,
             0);
    QProcess render;
    render.setWorkingDirectory(dir.path());
    render.start(
        u"pdftoppm"_qs,
        {u"-r"_qs, u"150"_qs, u"-gray"_qs, u"-png"_qs, u"-singlefile"_qs, u"f.pdf"_qs, u"page"_qs});
    QVERIFY(render.waitForFinished(30000) && render.exitCode() == 0);
    const QImage page(dir.filePath(u"page.png"_qs));
    QVERIFY(!page.isNull());
    const int em = 18 * 150 / 72; // the main line's type at 150 dpi
    QCOMPARE(hasFractionBar(page, em), bar);
}

// Bad input gets a clear message and its exit status, and leaves no file behind.
void TestKazumiruPrint::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("content"); // written to f.txt first
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QByteArray set = QString::fromUtf16(u"題名\n副題\n問\n答\n").toUtf8();
    const QStringList out = {u"-o"_qs, u"out.pdf"_qs};
    QTest::newRow("file that does not exist") << QStringList {u"missing.txt"_qs} + out << set << 1
                                              << u"missing.txt: ファイルを読めません"_qs;
    QTest::newRow("control characters in the name, written out")
        << QStringList {u"bad\x1b]0;x\x07.txt"_qs} + out << set << 1
        << u"bad\\x1B]0;x\\x07.txt: ファイルを読めません"_qs;
    QTest::newRow("a folder as the file")
        << QStringList {u"."_qs} + out << set << 1 << u".: ファイルを読めません"_qs;
    QTest::newRow("one good file and one unreadable")
        << QStringList {u"f.txt"_qs, u"missing.txt"_qs} + out << set << 1
        << u"missing.txt: ファイルを読めません"_qs;
    QTest::newRow("title pair only")
        << QStringList {u"f.txt"_qs} + out << QString::fromUtf16(u"題名\n副題\n").toUtf8() << 1
        << u"f.txt: 問題の対がありません（タイトルの対だけです）"_qs;
    QTest::newRow("title and an unanswered question")
        << QStringList {u"f.txt"_qs} + out << QString::fromUtf16(u"題名\n副題\n問\n").toUtf8() << 1
        << u"問題の対がありません"_qs;
    QTest::newRow("empty file") << QStringList {u"f.txt"_qs} + out << QByteArray() << 1
                                << u"問題の対がありません"_qs;
    QTest::newRow("a PDF")
        << QStringList {u"f.txt"_qs} + out << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n")
        << 1 << u"f.txt: このファイルは PDF の文書で、テキストファイルではないため"_qs;
    QTest::newRow("a JPEG image") << QStringList {u"f.txt"_qs} + out
                                  << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) << 1
                                  << u"f.txt: このファイルは JPEG の画像で"_qs;
    QTest::newRow("a NUL in a problem")
        << QStringList {u"f.txt"_qs} + out << QByteArray("t\ns\n1+\0\n1\n", 10) << 1
        << u"f.txt: 3 行目の 3 文字目に制御文字 U+0000 があります。"_qs;
    QTest::newRow("output folder missing")
        << QStringList {u"f.txt"_qs, u"-o"_qs, u"no/such/out.pdf"_qs} << set << 2
        << u"no/such/out.pdf: 出力先のフォルダがありません"_qs;
    // Even root cannot create a file in /proc; others cannot in a folder without write rights.
    const QString readOnly = geteuid() == 0 ? u"/proc/out.pdf"_qs : u"ro/out.pdf"_qs;
    QTest::newRow("read-only output folder")
        << QStringList {u"f.txt"_qs, u"-o"_qs, readOnly} << set << 2 << u"書き込めません"_qs;
    QTest::newRow("a folder as the output")
        << QStringList {u"f.txt"_qs, u"-o"_qs, u"."_qs} << set << 2 << u"書き込めません"_qs;
    // A finished sheet is renamed into place, which would turn these into plain files.
    QTest::newRow("a FIFO as the output")
        << QStringList {u"f.txt"_qs, u"-o"_qs, u"pipe"_qs} << set << 2
        << u"pipe: 普通のファイルではないので書き出せません"_qs;
    QTest::newRow("a device as the output")
        << QStringList {u"f.txt"_qs, u"-o"_qs, u"/dev/null"_qs} << set << 2
        << u"/dev/null: 普通のファイルではないので書き出せません"_qs;
    QTest::newRow("output over the problem file")
        << QStringList {u"f.txt"_qs, u"-o"_qs, u"./f.txt"_qs} << set << 2
        << u"./f.txt: 問題ファイルの上には書き出せません"_qs;
    QTest::newRow("no output") << QStringList {u"f.txt"_qs} << set << 2
                               << u"出力先の PDF を -o で指定してください"_qs;
    QTest::newRow("no files") << out << set << 2 << u"問題ファイルを指定してください"_qs;
    QTest::newRow("unknown option") << QStringList {u"f.txt"_qs, u"--colour"_qs} + out << set << 2
                                    << u"知らないオプションです: --colour"_qs;
    QTest::newRow("option without its value")
        << QStringList {u"f.txt"_qs, u"-o"_qs} << set << 2 << u"-o には値が要ります"_qs;
    QTest::newRow("count of none") << QStringList {u"f.txt"_qs, u"--count=0"_qs} + out << set << 2
                                   << u"--count は 1 から 100 までの整数です"_qs;
    QTest::newRow("count past what a run can show")
        << QStringList {u"f.txt"_qs, u"--count"_qs, u"101"_qs} + out << set << 2
        << u"--count は 1 から 100 までの整数です"_qs;
    QTest::newRow("answers mode unknown") << QStringList {u"f.txt"_qs, u"--answers"_qs, u"below"_qs}
            + out << set << 2 << u"--answers の値が正しくありません: below"_qs;
    QTest::newRow("three columns") << QStringList {u"f.txt"_qs, u"--columns=3"_qs} + out << set << 2
                                   << u"--columns の値が正しくありません: 3"_qs;
    QTest::newRow("a style it has not") << QStringList {u"f.txt"_qs, u"--style=brush"_qs} + out
                                        << set << 2 << u"--style の値が正しくありません: brush"_qs;
    QTest::newRow("paper unknown") << QStringList {u"f.txt"_qs, u"--paper=B4"_qs} + out << set << 2
                                   << u"--paper の値が正しくありません: B4"_qs;
    QTest::newRow("seed not a number") << QStringList {u"f.txt"_qs, u"--random=x"_qs} + out << set
                                       << 2 << u"--random の値が正しくありません: x"_qs;
}

void TestKazumiruPrint::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, content);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), content));
    QVERIFY(QDir(dir.path()).mkdir(u"ro"_qs));
    QVERIFY(QFile::setPermissions(dir.filePath(u"ro"_qs), QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray pipe = QFile::encodeName(dir.filePath(u"pipe"_qs));
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    const ToolRun run = print(arguments, dir.path());
    struct stat status
    {
    };
    QVERIFY(stat(pipe.constData(), &status) == 0 && S_ISFIFO(status.st_mode));
    QVERIFY(stat("/dev/null", &status) == 0 && S_ISCHR(status.st_mode));
    QFile::setPermissions(dir.filePath(u"ro"_qs),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.join(u'\n').contains(message), qPrintable(run.err.join(u'\n')));
    QVERIFY(run.err.last().startsWith(u"kazumiru-print: "_qs)
            || run.err.at(run.err.size() - 2).startsWith(u"kazumiru-print: "_qs));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
             QStringList {u"f.txt"_qs});
    QVERIFY(QDir(dir.filePath(u"ro"_qs)).isEmpty());
    QFile input(dir.filePath(u"f.txt"_qs));
    QVERIFY(input.open(QIODevice::ReadOnly));
    QCOMPARE(input.readAll(), content); // the problem file is never touched
}

void TestKazumiruPrint::notTextNameShown_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n")
                           << u"このファイルは PDF の文書で"_qs;
    QTest::newRow("a NUL in a problem")
        << QByteArray("t\ns\n1+\0\n1\n", 10) << u"3 行目の 3 文字目に制御文字 U+0000"_qs;
}

// A file that is no text, under a name with a terminal's control characters: the name is
// written out, as every other message writes it, and never reaches the terminal raw.
void TestKazumiruPrint::notTextNameShown()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString name = u"bad\x1b]0;x\x07.txt"_qs;
    QVERIFY(writeFile(dir.filePath(name), content));
    const ToolRun run = print({name, u"-o"_qs, u"out.pdf"_qs}, dir.path());
    QCOMPARE(run.exitCode, 1);
    const QString err = run.err.join(u'\n');
    QVERIFY2(err.contains(u"kazumiru-print: bad\\x1B]0;x\\x07.txt: "_qs + message),
             qPrintable(err));
    QVERIFY(!err.contains(u'\x1b') && !err.contains(u'\x07'));
}

void TestKazumiruPrint::language_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QString>("expected"); // on standard output for --help, else on errors

    const QStringList neutral = {u"LC_ALL=C.UTF-8"_qs};
    QTest::newRow("help in Japanese by default")
        << QStringList {u"--help"_qs} << neutral << u"使い方: kazumiru-print"_qs;
    QTest::newRow("help in English with --lang en")
        << QStringList {u"--help"_qs, u"--lang"_qs, u"en"_qs} << neutral
        << u"Usage: kazumiru-print"_qs;
    QTest::newRow("English locale")
        << QStringList {u"missing.txt"_qs, u"-o"_qs, u"o.pdf"_qs}
        << QStringList {u"LANG=en_US.UTF-8"_qs} << u"missing.txt: cannot read the file"_qs;
    QTest::newRow("--lang ja over an English locale")
        << QStringList {u"--lang=ja"_qs, u"--count=0"_qs, u"x"_qs, u"-o"_qs, u"o.pdf"_qs}
        << QStringList {u"LC_ALL=en_GB.UTF-8"_qs} << u"--count は 1 から"_qs;
}

void TestKazumiruPrint::language()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, env);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const ToolRun run = print(arguments, dir.path(), env);
    const QString shown = (run.exitCode == 0 ? run.out : run.err).join(u'\n');
    QVERIFY2(shown.contains(expected), qPrintable(shown));
}

void TestKazumiruPrint::answerToAFullDisk_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("help") << u"--help"_qs;
    QTest::newRow("version") << u"--version"_qs;
}

// An answer that never reached its reader is no success.
void TestKazumiruPrint::answerToAFullDisk()
{
    QFETCH(QString, option);
    QTemporaryDir dir;
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setStandardOutputFile(u"/dev/full"_qs);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_qs, u"C.UTF-8"_qs);
    process.setProcessEnvironment(environment);
    process.start(toolPath(), {option});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.startsWith(u"kazumiru-print: 標準出力に書き込めません（"_qs), qPrintable(err));
}

// A new sheet replaces an old one only once it is whole, and leaves no temporary file.
void TestKazumiruPrint::replacesGoodFileWhole()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"sheet.pdf"_qs);
    QVERIFY(writeFile(pdf, "%PDF-1.4 good old sheet"));
    QCOMPARE(print({u"missing.txt"_qs, u"-o"_qs, pdf}, dir.path()).exitCode, 1);
    QFile old(pdf);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("%PDF-1.4 good old sheet"));
    old.close();
    QCOMPARE(print({fixture(u"sixty.txt"_qs), u"-o"_qs, pdf}, dir.path()).exitCode, 0);
    QVERIFY(pdfInfo(pdf, u"Pages"_qs).toInt() > 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {u"sheet.pdf"_qs});
}

void TestKazumiruPrint::shortOfRoom_data()
{
    QTest::addColumn<Shortage>("shortage");
    QTest::addColumn<Room>("room");
    QTest::addColumn<QString>("file");
    shortageRows([](const QByteArray &name, Shortage shortage, Room room) {
        // A short set's sheet is all one part; sixty problems make several.
        QTest::newRow(name) << shortage << room
                            << (room == Room::Halfway ? u"sixty.txt"_qs : u"mixed_cp932.txt"_qs);
    });
}

// A disk that fills up while the sheet is written: exit 2 with the reason, and the older sheet
// of that name as it was, with nothing beside it.
void TestKazumiruPrint::shortOfRoom()
{
    QFETCH(Shortage, shortage);
    QFETCH(Room, room);
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString disk = dir.filePath(u"disk"_qs);
    LimitedRoom limited(shortage, disk);
    KAZUMIRU_REQUIRE_ROOM(limited);
    const QString sheet = disk + u"/sheet.pdf"_qs;
    const QByteArray old = "%PDF-1.4\n% last week's sheet\n";
    QVERIFY(writeFile(sheet, old));
    QCOMPARE(print({fixture(file), u"-o"_qs, u"whole.pdf"_qs}, dir.path()).exitCode, 0);
    const qint64 size = QFileInfo(dir.filePath(u"whole.pdf"_qs)).size();

    QVERIFY(limited.limit(roomFor(room, size)));
    const ToolRun run = print({fixture(file), u"-o"_qs, sheet}, dir.path());
    limited.lift();
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.join(u'\n').contains(sheet + u": 書き込めませんでした（"_qs
                                          + reasonFor(shortage) + u"）"_qs),
             qPrintable(run.err.join(u'\n')));
    QVERIFY2(!run.err.join(u'\n').contains(u"--help"_qs), "a full disk is no wrong use");
    QFile kept(sheet);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), old);
    QCOMPARE(QDir(disk).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList {u"sheet.pdf"_qs});
}

void TestKazumiruPrint::existingOutputKept_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    QTest::newRow("a read-only older sheet")
        << u"readonly.pdf"_qs << u"readonly.pdf: 読み取り専用のファイルなので書き込めません"_qs;
    QTest::newRow("a problem file under the output's name")
        << u"other.txt"_qs << u"other.txt: PDF ではないファイルがすでにあるので書き出せません"_qs;
    QTest::newRow("a link to an older sheet")
        << u"link.pdf"_qs << u"link.pdf: シンボリックリンクなので書き出せません"_qs;
}

// What is at the output's name and is no older sheet to replace stays, with its own reason.
void TestKazumiruPrint::existingOutputKept()
{
    QFETCH(QString, output);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QByteArray problems = QString::fromUtf16(u"題名\n副題\n問\n答\n").toUtf8();
    QVERIFY(writeFile(dir.filePath(u"f.txt"_qs), problems));
    QVERIFY(writeFile(dir.filePath(u"other.txt"_qs), problems));
    QVERIFY(writeFile(dir.filePath(u"readonly.pdf"_qs), "%PDF-1.4 kept"));
    QVERIFY(writeFile(dir.filePath(u"old.pdf"_qs), "%PDF-1.4 old"));
    QVERIFY(QFile::setPermissions(dir.filePath(u"readonly.pdf"_qs),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::link(u"old.pdf"_qs, dir.filePath(u"link.pdf"_qs)));
    const ToolRun run = print({u"f.txt"_qs, u"-o"_qs, output}, dir.path());
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.join(u'\n').contains(message), qPrintable(run.err.join(u'\n')));
    QVERIFY2(!run.err.join(u'\n').contains(u"--help"_qs), "a guarded name is no wrong use");
    const QStringList before {u"f.txt"_qs, u"link.pdf"_qs, u"old.pdf"_qs, u"other.txt"_qs,
                              u"readonly.pdf"_qs};
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             before);
    auto bytes = [&](const QString &name) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QCOMPARE(bytes(u"other.txt"_qs), problems);
    QCOMPARE(bytes(u"readonly.pdf"_qs), QByteArray("%PDF-1.4 kept"));
    QCOMPARE(bytes(u"old.pdf"_qs), QByteArray("%PDF-1.4 old"));
    QVERIFY(QFileInfo(dir.filePath(u"link.pdf"_qs)).isSymLink());
}

void TestKazumiruPrint::nameInCodePage932_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments"); // "@" the problem file's name, as bytes
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("a sheet from it") << QList<QByteArray> {"@", "-o", "out.pdf"} << 0 << QString();
    QTest::newRow("the output over it, by the same bytes")
        << QList<QByteArray> {"@", "-o", "@"} << 2
        << u"kazumiru-print: 問題.txt: 問題ファイルの上には書き出せません"_qs;
}

// A name from a Windows zip, handed over by its bytes as a shell does: read, named in the
// footer as it reads, and guarded as any problem file.
void TestKazumiruPrint::nameInCodePage932()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QByteArray name = "\x96\xe2\x91\xe8.txt";
    const QByteArray content = "\x91\xe8\x96\xbc\r\n\x95\x9b\x91\xe8\r\n1+1\r\n2\r\n";
    const ByteNamed file(QFile::encodeName(dir.path()) + '/' + name, ByteNamed::File, content);
    QVERIFY(file.ok);
    for (QByteArray &argument : arguments)
        argument.replace("@", name);
    const QString pdf = dir.filePath(u"out.pdf"_qs);
    const ToolRun run
        = runProgram(u"/bin/sh"_qs, {u"-c"_qs, execWithBytes(arguments), toolPath()}, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    const QString said = run.err.join(u'\n');
    QVERIFY2(message.isEmpty() ? !said.contains(u"kazumiru-print:"_qs) : said.contains(message),
             qPrintable(said));
    if (exitCode == 0)
        QVERIFY2(pageTexts(pdf).value(0).contains(u"問題.txt"_qs),
                 qPrintable(pageTexts(pdf).value(0)));
    QCOMPARE(readByBytes(file.path), content);
}

QTEST_GUILESS_MAIN(TestKazumiruPrint)
#include "tst_kazumiru_print.moc"
