/*
 * Drives a real window with files that are damaged, huge, vanished or not text, and with odd
 * entries in the count box, then loads a good set to show that the window still works. Two of the
 * tests also bound how far the process's peak memory may grow. The third starts from a loaded set
 * and requires a refused file to leave it in place. Files are written before the grade folder is
 * listed and spoiled only after one is selected, so that the load itself meets the trouble.
 */
#include "message_boxes.h"
#include "platform/qt/qt_text.h"
#include "window_fixture.h"

#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <random>
#include <sys/resource.h>
#include <unistd.h>

using namespace kazumiru;
using namespace kazumiru::test;

namespace {

// In kB, the unit in which Linux reports ru_maxrss; the bound is on growth during a row, not on
// the whole process.
constexpr long memoryBoundKb = 64 * 1024;

// This is the peak so far and never falls, so a difference of two readings shows only growth
// beyond the earlier peak. A row that needs less than a previous row in the same process adds
// nothing.
long maxRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Replaces a file that is already there. A failed open or a short write gives false, and the file
// is closed on return, before the window reads it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes the same piece over and over, so that a large file never sits in the test's memory.
bool writeRepeated(const QString &path, const QByteArray &head, const QByteArray &piece,
                   qint64 times)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    QByteArray block;
    // As many pieces as fit in 256 KiB, at least one; piece must not be empty, since its size
    // divides. For the 5-byte "1+2\r\n" that is 52428 pieces, so 100 000 lines go out as one full
    // block and a rest of 47572.
    const qint64 perBlock = std::max<qint64>(1, (256 * 1024) / piece.size());
    for (qint64 i = 0; i < perBlock; ++i)
        block += piece;
    for (qint64 written = 0; written < times; written += perBlock) {
        const QByteArray next
            = times - written >= perBlock ? block : piece.repeated(times - written);
        if (file.write(next) != next.size())
            return false;
    }
    return true;
}

QByteArray randomBytes(int size)
{
    std::mt19937 generator(7);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(generator() & 0xff);
    return bytes;
}

// A sample that cannot be read comes back empty; notTextKeepsTheSet fails on empty bytes rather
// than testing nothing.
QByteArray exampleBytes(const QString &name)
{
    QFile file(QStringLiteral(KAZUMIRU_EXAMPLES) + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The good file every row loads afterwards, to show the window still answers.
const QStringList goodSet = problemLines(22); // title "題名", ten problems

} // namespace

// Qt Test runs each test once per row of the _data slot of the same name, and each row builds a
// window of its own.
class TestBadInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void badFiles_data();
    void badFiles();
    void badCounts_data();
    void badCounts();
    void notTextKeepsTheSet_data();
    void notTextKeepsTheSet();
};

// Rows with message set use only boxText, the others only title and countHeader. The expected
// counts are whole pairs of lines less the title pair: two lines give 0, and one line or none
// gives -1.
void TestBadInput::badFiles_data()
{
    // What the row does to the grade folder "中１"; the file it selects is "bad.txt".
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("message"); // "エラー" box rather than a display
    QTest::addColumn<QString>("title"); // start of the question panel's main or upper line
    QTest::addColumn<QString>("countHeader");
    QTest::addColumn<QString>("boxText"); // start of the box's text

    const QString choose = u"問題ファイルを選んでください。"_qs;
    // Binary noise is no text: refused, not loaded as a hundred problems of it.
    QTest::newRow("random bytes") << u"random"_qs << true << QString() << QString()
                                  << u"1 行目の"_qs;
    QTest::newRow("10 MB in one line")
        << u"hugeLine"_qs << false << u"ｘｘｘ"_qs << u"全-1 問"_qs << QString();
    // 99 problems are what 200 lines give, so the rest of the file is cut off.
    QTest::newRow("100 000 short lines")
        << u"manyLines"_qs << false << u"題名"_qs << u"全 99 問"_qs << QString();
    QTest::newRow("invalid code page 932")
        << u"badCp932"_qs << false << u"題名\uFFFD"_qs << u"全 0 問"_qs << QString();
    QTest::newRow("NUL bytes") << u"nul"_qs << true << QString() << QString()
                               << u"1 行目の 3 文字目に制御文字 U+0000 があります。"_qs;
    // The loader reads UTF-16 by its byte-order mark: the title shows as written.
    QTest::newRow("UTF-16 with byte-order mark")
        << u"utf16"_qs << false << u"題名"_qs << u"全 0 問"_qs << QString();
    QTest::newRow("empty file") << u"empty"_qs << false << QString() << u"全-1 問"_qs << QString();
    QTest::newRow("deleted between listing and load")
        << u"deleted"_qs << true << QString() << QString() << choose;
    QTest::newRow("no read permission")
        << u"unreadable"_qs << true << QString() << QString() << choose;
    // What no permission comes to, for root too.
    QTest::newRow("a folder in its place after listing")
        << u"becameFolder"_qs << true << QString() << QString() << choose;
    QTest::newRow("folder named x.txt") << u"folder"_qs << true << QString() << QString() << choose;
    QTest::newRow("grade folder deleted while listed")
        << u"gradeGone"_qs << true << QString() << QString() << choose;
}

void TestBadInput::badFiles()
{
    QFETCH(QString, input);
    QFETCH(bool, message);
    QFETCH(QString, title);
    QFETCH(QString, countHeader);
    QFETCH(QString, boxText);

    WindowFixture f;
    MainWindow &w = *f.window;
    const QString grade = f.dir.filePath(u"中１"_qs);
    const QString path = grade + u"/bad.txt"_qs;
    // Read once the window exists, so that building it does not count against the bound.
    const long before = maxRssKb();

    if (input == u"random") {
        QVERIFY(writeFile(path, randomBytes(64 * 1024)));
    } else if (input == u"hugeLine") {
        QVERIFY(writeRepeated(path, {}, "x", 10 * 1024 * 1024));
    } else if (input == u"manyLines") {
        QVERIFY(writeRepeated(path, "題名\r\n", "1+2\r\n", 100'000));
    } else if (input == u"badCp932") {
        // "題名", then a lead byte with a bad trail, a lone trail byte and an unused lead.
        QVERIFY(writeFile(path, "\x91\xe8\x96\xbc\x81\x20\x80\xfd\r\n\x96\xe2\r\n"));
    } else if (input == u"nul") {
        // The length is given because the text holds NULs, at which a plain literal would end: 6
        // bytes of UTF-8 for the title, then 8 more.
        QVERIFY(writeFile(path, QByteArray("題名\0\0x\r\n\0\r\n", 14)));
    } else if (input == u"utf16") {
        QByteArray bytes("\xff\xfe");
        const QString text = u"題名\r\n副題\r\n"_qs;
        // utf16() gives units in the host's byte order, which matches the mark FF FE on a
        // little-endian machine; the 8 units make 16 bytes.
        bytes += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QVERIFY(writeFile(path, bytes));
    } else if (input == u"empty" || input == u"deleted" || input == u"unreadable"
               || input == u"gradeGone" || input == u"becameFolder") {
        QVERIFY(writeFile(path, input == u"empty" ? QByteArray() : QByteArray("題名\r\n")));
    } else if (input == u"folder") {
        QVERIFY(QDir(grade).mkpath(u"x.txt"_qs));
    }

    // Lists the grade folder, so the row's file has to be on disk by now.
    ui(w).Option2[1]->click();
    if (input == u"folder") {
        // Not listed at all, so there is nothing to select and load.
        QVERIFY(ui(w).File1->findItems(u"x.txt"_qs, Qt::MatchExactly).isEmpty());
        ui(w).File1->clearSelection();
    } else {
        const auto items = ui(w).File1->findItems(u"bad.txt"_qs, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        ui(w).File1->setCurrentItem(items.first());
    }
    // The list still shows the file as it was; from here on the disk no longer agrees with it.
    if (input == u"deleted") {
        QVERIFY(QFile::remove(path));
    } else if (input == u"unreadable") {
        if (geteuid() == 0)
            QSKIP("root reads any file");
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (input == u"becameFolder") {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir(grade).mkpath(u"bad.txt"_qs));
    } else if (input == u"gradeGone") {
        QVERIFY(QDir(grade).removeRecursively());
    }

    {
        // Has to exist before the click, because a modal box would keep click() from returning.
        BoxWatch box;
        ui(w).Command6->click();
        QCOMPARE(box.seen, message);
        if (message) {
            QCOMPARE(box.title, u"エラー"_qs);
            QVERIFY2(box.text.startsWith(boxText), qPrintable(box.text));
            QVERIFY(ui(w).Label2[0]->isVisible());
            // Nothing was loaded before in this row, so after a refusal there is no set to run.
            QVERIFY(!ui(w).Command1->isEnabled());
        }
    }
    if (!message) {
        QVERIFY(ui(w).mon(0).isVisible());
        QVERIFY(ui(w).Command1->isEnabled());
        QVERIFY(ui(w).Picture1->printedText().startsWith(countHeader));
        // Joined, so that a title on the upper line is found when the main line is empty.
        const QString shown = ui(w).mon(0).text() + ui(w).mon(1).text();
        QVERIFY2(shown.startsWith(title), qPrintable(shown.left(20)));
        // A line is cut long before it could fill memory or the slots.
        for (int slot = 0; slot < 6; ++slot) {
            QVERIFY(ui(w).mon(slot).text().size() <= 2 * maxLineLength + 8);
            QVERIFY(ui(w).kota(slot).text().size() <= 2 * maxLineLength + 8);
        }
    }
    // Checked before the good file loads, so that only the bad one is measured.
    QVERIFY2(maxRssKb() - before < memoryBoundKb,
             qPrintable(QString::number(maxRssKb() - before) + u" kB more"_qs));

    // The window goes on as before: a good file loads.
    QVERIFY(QDir(grade).mkpath(u"."_qs));
    BoxWatch none;
    QVERIFY(f.load(goodSet));
    QVERIFY(!none.seen);
    QCOMPARE(ui(w).mon(0).text(), u"題名"_qs);
    QCOMPARE(ui(w).Picture1->printedText(), u"全 10 問"_qs);
}

// The text's leading number counts and its fraction is dropped; text without a number, a negative
// number or one too large for a double runs no problems. goodSet has ten, so 7 is not capped.
void TestBadInput::badCounts_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("problems");

    QTest::newRow("negative") << u"-3"_qs << 0;
    QTest::newRow("beyond any double") << u"1e999"_qs << 0;
    QTest::newRow("no number") << u"abc"_qs << 0;
    QTest::newRow("blanks and a fraction") << u"  7.5"_qs << 7;
    QTest::newRow("1000 characters after a 7") << u"7"_qs + QString(999, u'x') << 7;
    QTest::newRow("1000 digits") << QString(1000, u'9') << 0;
}

void TestBadInput::badCounts()
{
    QFETCH(QString, count);
    QFETCH(int, problems);

    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(goodSet));
    const long before = maxRssKb();
    int waits = 0;
    // The simulated clock calls this once for each new deadline and does not really wait, so the
    // whole run is over when the click below returns. Seven problems make 14 waits.
    f.clock.onWait = [&waits](qint64) { ++waits; };
    ui(w).Combo2->setEditText(count);
    ui(w).Command1->click();
    QCOMPARE(waits, 2 * problems); // a question and its answer each
    QVERIFY(ui(w).Command6->isEnabled());
    QVERIFY(maxRssKb() - before < memoryBoundKb);

    // The callback refers to waits, which is destroyed before f, so it must not outlive this
    // point.
    f.clock.onWait = {};
    BoxWatch none;
    QVERIFY(f.load(goodSet));
    QVERIFY(!none.seen);
    QCOMPARE(ui(w).mon(0).text(), u"題名"_qs);
}

void TestBadInput::notTextKeepsTheSet_data()
{
    QTest::addColumn<QByteArray>("bytes"); // of "中１/x.txt"
    QTest::addColumn<bool>("dropped"); // on the window; else chosen in the list and loaded
    QTest::addColumn<QString>("message"); // empty: the file loads

    const QByteArray pdf("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\n");
    const QString pdfMessage = u"このファイルは PDF の文書で、テキストファイルではないため、問題"
                               "ファイルとして読み込めません。"_qs;
    QTest::newRow("PDF dropped on the window") << pdf << true << pdfMessage;
    QTest::newRow("PDF named .txt, loaded from the list") << pdf << false << pdfMessage;
    // The start of a ZIP entry: 4 signature bytes and 22 zeros put the name length at offset 26.
    // It is 0x11, the 17 characters of "word/document.xml".
    QByteArray docx("PK\x03\x04", 4);
    docx += QByteArray(22, '\0') + QByteArray("\x11\0\0\0", 4) + "word/document.xml<w/>";
    QTest::newRow("Word document")
        << docx << true
        << u"このファイルは Word の文書（.docx）で、テキストファイルではないため、問題ファイルと"
           "して読み込めません。Word で開き、テキスト形式（.txt）で保存し直してください。"_qs;
    // The position counts characters, not bytes: the two bytes before 1A are one character in code
    // page 932, so 1A is the second.
    QTest::newRow("a control character in a text")
        << QByteArray("\x91\xE8\r\n\x95\x9B\x1A\r\n") << false
        << u"2 行目の 2 文字目に制御文字 U+001A があります。テキストファイルではないため、問題"
           "ファイルとして読み込めません（文書や画像のファイルではありませんか。テキストファイル"
           "なら、この文字を消して保存し直してください）。"_qs;
    // The zero bytes here are halves of UTF-16 units, not NUL characters, so the file loads; the
    // explicit length keeps them in the array.
    QTest::newRow("UTF-16 loads") << QByteArray("\xFF\xFE\x4C\x98\r\0\n\0", 8) << true << QString();
    QTest::newRow("the sample 発展/01 loads")
        << exampleBytes(u"発展/01_二次方程式.txt"_qs) << false << QString();
}

// A file dropped or chosen by mistake costs the teacher nothing: the set loaded before stays
// on the panel and runs, and the box says what the file is.
void TestBadInput::notTextKeepsTheSet()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, dropped);
    QFETCH(QString, message);
    QVERIFY(!bytes.isEmpty());
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(goodSet));
    // Remembered before the bad file is tried, to compare with afterwards.
    const QString good = toQString(w.drill().loadedFile());
    const QString path = f.dir.filePath(u"中１/x.txt"_qs);
    QVERIFY(writeFile(path, bytes));

    // Its timer answers a box from inside that box's own event loop; without it the load would
    // block on the message.
    ShownBoxes shown;
    if (dropped) {
        // As the window system delivers a drag from a file manager.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = w.rect().center();
        // The drag must come first, since Qt hands a drop only to a widget that accepted the drag
        // entering it.
        QWindowSystemInterface::handleDrag(w.windowHandle(), &data, at, Qt::CopyAction,
                                           Qt::LeftButton, Qt::NoModifier);
        QVERIFY(QWindowSystemInterface::handleDrop(w.windowHandle(), &data, at, Qt::CopyAction,
                                                   Qt::LeftButton, Qt::NoModifier)
                    .isAccepted());
    } else {
        // x.txt was written after the good set was loaded, so the folder is listed again to find
        // it.
        ui(w).Option2[1]->click();
        const auto items = ui(w).File1->findItems(u"x.txt"_qs, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        ui(w).File1->setCurrentItem(items.first());
        ui(w).Command6->click();
    }
    if (message.isEmpty()) {
        // Keeps handling events until the path matches or time runs out, since a drop may be acted
        // on after handleDrop returns.
        QTRY_COMPARE(toQString(w.drill().loadedFile()), QFileInfo(path).absoluteFilePath());
        QCOMPARE(shown.boxes.size(), 0);
        return;
    }
    QTRY_COMPARE(shown.boxes.size(), 1);
    QCOMPARE(shown.boxes.first().icon, QMessageBox::Warning);
    QCOMPARE(shown.boxes.first().text,
             message + u"\n\n"_qs + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    // The refusal must change neither the loaded path nor the panel, and both buttons must stay
    // usable.
    QCOMPARE(toQString(w.drill().loadedFile()), good);
    QCOMPARE(ui(w).mon(0).text(), u"題名"_qs);
    QVERIFY(ui(w).mon(0).isVisible());
    QCOMPARE(ui(w).Picture1->printedText(), u"全 10 問"_qs);
    QVERIFY(ui(w).Command1->isEnabled() && ui(w).Command4->isEnabled());
}

// Supplies main() with the application object. The .moc file is included below because a class
// with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(TestBadInput)
#include "tst_bad_input.moc"
