// What a sheet holds: the problems a run would show, in its order, laid out whole on pages.
#include "app/window_print.h"
#include "drill/run_random.h"
#include "limited_room.h"
#include "platform/qt/qt_problem_file.h"
#include "platform/qt/qt_text.h"
#include "tool_process.h"
#include "window_fixture.h"
#include "worksheet/sheet_pdf.h"
#include "worksheet/worksheet.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace kazumiru;
using namespace kazumiru::worksheet;

namespace {

// Joins the lines with \n and ends the last one too, then parses the UTF-8 bytes directly, without
// the window or the disk. WindowFixture::load writes the same lines with \r\n, so tests that
// compare the two also rely on both endings parsing alike.
ProblemFile fileOf(const QStringList &lines)
{
    return parseProblemFile(lines.join(u'\n').toUtf8() + '\n');
}

// The main line of every question on the sheet, as the panel shows it.
QStringList questions(const Worksheet &sheet)
{
    QStringList shown;
    for (const SheetProblem &problem : sheet.problems)
        shown << QString::fromStdU16String(problem.display.question.slots[mainLine]);
    return shown;
}

// "問k" as a notation line shows it: the digit in its full-width form (k below 10).
QStringList asked(const QList<int> &problems)
{
    // The full-width digits follow one another in Unicode, so adding k to '０' gives the digit: k =
    // 3 gives "問３". At k = 10 the sum would pass '９' and land on the full-width colon, which is
    // why k stays below 10.
    QStringList shown;
    for (int k : problems)
        shown << u"問"_qs + QChar(u'０' + k);
    return shown;
}

// The text of a PDF as pdftotext reads it, pages apart by form feeds.
QString pdfText(const QString &pdf)
{
    // The "-" argument sends the text to standard output. A tool that does not start, takes over
    // 30 seconds or exits with an error gives an empty string, which satisfies any check that
    // something is absent. Callers therefore also look for text that must be there.
    QProcess process;
    process.start(u"pdftotext"_qs, {u"-layout"_qs, pdf, u"-"_qs});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Turns the layout's rectangle into Qt's, so that the tests can use QRectF::contains, which
// accepts a rectangle touching the edge from inside.
QRectF qtRect(const render::Rect &r)
{
    return {r.x, r.y, r.width, r.height};
}

// The path starts from the test program's own folder, not the current directory, because
// WindowFixture changes the current directory to its temporary one. The tools folder must stay a
// sibling of the folder the test is built in.
QString printTool()
{
    return QCoreApplication::applicationDirPath() + u"/../tools/kazumiru-print"_qs;
}

} // namespace

// Qt Test runs each slot once for every row that its _data partner adds; windowRefusesWithoutSet
// has no partner and runs once. QFETCH finds a column by name and type, so both must match the
// addColumn call. Tests that need a window build their own WindowFixture for each row, so no
// loaded set or chosen style passes from one row to the next.
class TestWorksheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomOrderIsTheRunsOrder_data();
    void randomOrderIsTheRunsOrder();
    void count_data();
    void count();
    void pagesHoldWholeProblems_data();
    void pagesHoldWholeProblems();
    void papersAreThePdfs_data();
    void papersAreThePdfs();
    void sheetFromWindow_data();
    void sheetFromWindow();
    void windowRefusesWithoutSet();
    void windowPrintStyle_data();
    void windowPrintStyle();
    void windowShortOfRoom_data();
    void windowShortOfRoom();
    void dialogAsksAboutTheRealFile_data();
    void dialogAsksAboutTheRealFile();
};

void TestWorksheet::randomOrderIsTheRunsOrder_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("countText");
    QTest::addColumn<quint64>("seed");
    // Two of the 26 lines are the title pair and the other 24 make 12 question and answer pairs.
    // The two seeds check that the orders agree for more than one shuffle.
    QTest::newRow("12 problems, seed 7") << 26 << u"すべて"_qs << quint64(7);
    QTest::newRow("12 problems, seed 8") << 26 << u"すべて"_qs << quint64(8);
    // Twelve lines hold five problems, so a count of 12 takes the run past the end of the set
    // twice. This compares the order of the repeats as well as that of the first round.
    QTest::newRow("5 problems drilled 12 times") << 12 << u"12"_qs << quint64(12345);
}

// The window's random run, with its generator seeded alike, shows the sheet's order.
void TestWorksheet::randomOrderIsTheRunsOrder()
{
    QFETCH(int, lineCount);
    QFETCH(QString, countText);
    QFETCH(quint64, seed);
    // The window draws from uniformRandom(seed) while makeWorksheet gets the bare seed. The orders
    // can agree only if both sides draw the same numbers in the same way, so a change to how
    // either one shuffles shows up here.
    test::WindowFixture fixture(uniformRandom(seed));
    MainWindow &w = *fixture.window;
    QVERIFY(fixture.load(test::problemLines(lineCount)));
    test::ui(w).Check1->setChecked(false); // every wait is a question's
    test::ui(w).Combo2->setEditText(countText);
    QStringList shown;
    // Each simulated wait records what the first question slot shows at that moment. The hook must
    // be in place before the click, since the run has gone through its waits by the time click
    // returns.
    fixture.clock.onWait = [&](qint64) { shown << test::ui(w).mon(0).text(); };
    test::ui(w).Command4->click();

    const Worksheet sheet = makeWorksheet(fileOf(test::problemLines(lineCount)), {seed, countText});
    QCOMPARE(questions(sheet), shown);
    // Without a seed the sheet keeps file order. Requiring that order to differ from the run's
    // shows that the seeds in the table do shuffle; otherwise the comparison above could pass with
    // no shuffling at all.
    QVERIFY(questions(makeWorksheet(fileOf(test::problemLines(lineCount)), {{}, countText}))
            != shown);
}

void TestWorksheet::count_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("countText");
    QTest::addColumn<QList<int>>("problems");

    // Eight lines are the title pair and three problems, the set most rows use. The lists hold
    // problem numbers counted from 1, as asked() expects them.
    QTest::newRow("every problem") << 8 << u"すべて"_qs << QList<int> {1, 2, 3};
    QTest::newRow("fewer than the set") << 8 << u"2"_qs << QList<int> {1, 2};
    QTest::newRow("more repeats from the start")
        << 8 << u"8"_qs << QList<int> {1, 2, 3, 1, 2, 3, 1, 2};
    // The ninth line is 問4 with no answer after it. A count of 7 goes round the set more than
    // twice, so a 問４ would appear in fourth place if the unanswered question were counted as a
    // problem.
    QTest::newRow("an unanswered last question is never asked")
        << 9 << u"7"_qs << QList<int> {1, 2, 3, 1, 2, 3, 1};
    // The half neither adds a third question nor makes the count invalid: 2.5 gives questions 1
    // and 2.
    QTest::newRow("a fractional count as the run counts") << 8 << u"2.5"_qs << QList<int> {1, 2};
    // Text that is neither a number nor すべて gives a sheet with no problems, but the title and
    // subtitle are still checked.
    QTest::newRow("no number in the count box") << 8 << u"いくつか"_qs << QList<int> {};
    // The expected list goes round the three problems and stops at 100 entries, although the count
    // asks for 150. The last entry, i = 99, is 99 % 3 + 1 = 1.
    QList<int> hundred;
    for (int i = 0; i < 100; ++i)
        hundred << i % 3 + 1;
    QTest::newRow("no more than a run can show") << 8 << u"150"_qs << hundred;
    QTest::newRow("a title pair alone") << 2 << u"10"_qs << QList<int> {};
}

void TestWorksheet::count()
{
    QFETCH(int, lineCount);
    QFETCH(QString, countText);
    QFETCH(QList<int>, problems);
    const Worksheet sheet = makeWorksheet(fileOf(test::problemLines(lineCount)), {{}, countText});
    QCOMPARE(questions(sheet), asked(problems));
    QCOMPARE(sheet.title, u"題名"_qs);
    QCOMPARE(sheet.subtitle, u"副題"_qs);
    // Numbers follow the place on the sheet, not the problem in the file. With a count of 8, the
    // second showing of 問１ is fourth and bears the number 4.
    for (qsizetype i = 0; i < sheet.problems.size(); ++i)
        QCOMPARE(sheet.problems.at(i).number, int(i + 1));
}

void TestWorksheet::pagesHoldWholeProblems_data()
{
    QTest::addColumn<Paper>("paper");
    QTest::addColumn<int>("columns");
    QTest::addColumn<Answers>("answers");
    QTest::newRow("A4, one column, key") << Paper::A4 << 1 << Answers::Key;
    QTest::newRow("B5, two columns, beside") << Paper::B5 << 2 << Answers::Beside;
    QTest::newRow("Letter, two columns, none") << Paper::Letter << 2 << Answers::None;
}

// Tall problems (roots over fractions, two-line texts) of a long set: every problem once per
// part, in order, each wholly inside the printable area of one page.
void TestWorksheet::pagesHoldWholeProblems()
{
    QFETCH(Paper, paper);
    QFETCH(int, columns);
    QFETCH(Answers, answers);
    QStringList lines {u"題名"_qs, u"副題"_qs};
    // Five shapes of different height and width, so that pages cannot be filled by counting
    // problems of one size.
    const QStringList kinds {u"r[1/2]"_qs, u"[r2:/3]"_qs, u"x^2+1"_qs,
                             u"あいうえおかきくけこさしすせそたちつてと"_qs,
                             u"1+2+3+4+5+6+7+8+9+10+11+12+[1/2]"_qs};
    // The answer is taken two shapes further on than the question, so a problem never has the same
    // shape on both sides. Problem 4, counted from 0, asks kinds[4] and answers kinds[(4 + 2) %
    // 5], which is kinds[1].
    for (int i = 0; i < 99; ++i)
        lines << kinds.at(i % kinds.size()) << kinds.at((i + 2) % kinds.size());
    // Default options mean file order and the whole set, so the 99 pairs give 99 problems in the
    // order they were added.
    const Worksheet sheet = makeWorksheet(fileOf(lines), {});
    QCOMPARE(sheet.problems.size(), 99);
    SheetOptions options;
    options.paper = paper;
    options.columns = columns;
    options.answers = answers;
    // The same options give both the printable area and the pages, so paper and columns agree on
    // the two sides of the comparison.
    const QRectF area = qtRect(contentArea(options, {}));
    const std::vector<SheetPage> pages = layOut({sheet}, options);
    // Question pages and key pages are collected apart, because with Answers::Key each problem is
    // placed once in each part and a single list would hold every index twice.
    QList<int> problemOrder, keyOrder;
    for (const SheetPage &page : pages) {
        QVERIFY(!page.problems.empty());
        for (const PlacedProblem &placed : page.problems) {
            (page.key ? keyOrder : problemOrder) << placed.problem;
            QVERIFY(area.contains(QPointF(placed.numberBaseline.x, placed.numberBaseline.y)));
            // An answer beside its question needs a second panel; a key page, or a sheet without
            // answers beside, has one panel to a problem. The conditional applies to the whole &&
            // expression, not just to its right side.
            QCOMPARE(int(placed.panels.size()), answers == Answers::Beside && !page.key ? 2 : 1);
            for (const PlacedPanel &panel : placed.panels)
                QVERIFY2(area.contains(qtRect(panel.target)),
                         qPrintable(QString::number(placed.problem)));
        }
    }
    // placed.problem is an index from 0, unlike SheetProblem::number, which starts at 1. Comparing
    // whole lists catches a problem that is lost, doubled or out of order across a page break.
    QList<int> all;
    for (int i = 0; i < 99; ++i)
        all << i;
    QCOMPARE(problemOrder, all);
    QCOMPARE(keyOrder, answers == Answers::Key ? all : QList<int> {});
}

void TestWorksheet::papersAreThePdfs_data()
{
    QTest::addColumn<Paper>("paper");
    QTest::addColumn<QPageSize>("pdf");
    QTest::newRow("A4") << Paper::A4 << QPageSize(QPageSize::A4);
    // JisB5 is the Japanese sheet of 182 by 257 mm. QPageSize::B5 is the ISO size, 176 by 250 mm,
    // and would not match.
    QTest::newRow("B5 (JIS)") << Paper::B5 << QPageSize(QPageSize::JisB5);
    QTest::newRow("A3") << Paper::A3 << QPageSize(QPageSize::A3);
    QTest::newRow("Letter") << Paper::Letter << QPageSize(QPageSize::Letter);
}

// A page laid out for a paper is the page the PDF gets, in points and in millimetres alike.
void TestWorksheet::papersAreThePdfs()
{
    QFETCH(Paper, paper);
    QFETCH(QPageSize, pdf);
    QCOMPARE(pageSize(paper), pdf);
    // The sizes are compared in both units because Qt rounds points to whole numbers: A4 is 595 by
    // 842 points but exactly 210 by 297 mm, so one cannot be worked out exactly from the other.
    const PaperSize size = paperSize(paper);
    QCOMPARE(QSizeF(size.width, size.height), pdf.size(QPageSize::Point));
    QCOMPARE(QSizeF(size.widthMillimetres, size.heightMillimetres),
             pdf.size(QPageSize::Millimeter));
    // pageArea is asked separately, since the layout takes its page from there and has to agree
    // with paperSize.
    LayoutOptions options;
    options.paper = paper;
    const render::Rect page = pageArea(options);
    QCOMPARE(QSizeF(page.width, page.height), pdf.size(QPageSize::Point));
}

void TestWorksheet::sheetFromWindow_data()
{
    QTest::addColumn<bool>("random");
    QTest::addColumn<QString>("countText");
    // The set has five problems, so a count of 7 shows that the sheet repeats from the start as
    // the run does, and does not stop at the end of the file.
    QTest::newRow("file order, the count box's count") << false << u"7"_qs;
    QTest::newRow("random order, every problem") << true << u"すべて"_qs;
}

// Ctrl+P after a run writes the sheet in that run's order with the count box's count, where
// the teacher chose (Documents/<file>.pdf suggested), and says where it went; a random sheet
// names its seed, and kazumiru-print makes the same sheet from it.
void TestWorksheet::sheetFromWindow()
{
    QFETCH(bool, random);
    QFETCH(QString, countText);
    test::WindowFixture fixture(uniformRandom(3));
    MainWindow &w = *fixture.window;
    const QStringList lines = test::problemLines(12); // five problems
    QVERIFY(fixture.load(lines));
    test::ui(w).Check1->setChecked(false);
    test::ui(w).Combo2->setEditText(countText);
    auto *print = w.findChild<QAction *>(u"printAction"_qs);
    QVERIFY(print);
    QCOMPARE(print->text(), u"プリントを作る（PDF）…"_qs);
    QVERIFY(test::ui(w).Picture1->actions().contains(print));
    // Starts as true and turns false once a wait finds the action disabled. A run that never waits
    // leaves it true and fails the check below, so the hook cannot go unused unnoticed.
    bool enabledInRun = true;
    fixture.clock.onWait = [&](qint64) { enabledInRun = enabledInRun && print->isEnabled(); };
    (random ? test::ui(w).Command4 : test::ui(w).Command1)->click();
    QVERIFY(!enabledInRun);
    QVERIFY(print->isEnabled());

    fixture.sheetPath = fixture.dir.filePath(u"sheet.pdf"_qs);
    // A shortcut is delivered only to the active window, so the key press has to wait for
    // activation. BoxWatch is made after that wait because its single-shot timer would be spent in
    // the wait's event loop, before any box was open.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    test::BoxWatch box;
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The suggested name is that of the loaded set.txt with its suffix changed to pdf. The home
    // folder stands in where the Documents folder does not exist, as can happen on a build
    // machine.
    QCOMPARE(fixture.suggestedSheets,
             QStringList {QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath())
                              .filePath(u"set.pdf"_qs)});
    QVERIFY(box.seen);
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(fixture.sheetPath)), qPrintable(box.text));

    const QString text = pdfText(fixture.sheetPath);
    QVERIFY(text.contains(u"題名"_qs));
    // "すべて" comes to the five problems of the set. The last number must be printed and the next
    // one must not: (5) without (6), or (7) without (8).
    const int count = random ? 5 : 7;
    QVERIFY(text.contains(u"(%1)"_qs.arg(count)) && !text.contains(u"(%1)"_qs.arg(count + 1)));
    // The brackets around the seed are full-width characters, so the pattern needs no escape for
    // them. The digits captured here are passed to the tool below, which ties the printed seed to
    // the order it stands for.
    const QRegularExpressionMatch seed
        = QRegularExpression(u"ランダム順（種 (\\d+)）"_qs).match(text);
    QCOMPARE(seed.hasMatch(), random);
    QCOMPARE(text.contains(u"ファイル順"_qs), !random);

    // The tool runs in the fixture's folder, so both paths are relative to it. It gets the count
    // as a number even where the window had すべて, which is the same for this set. The sheets are
    // compared by their text, not their bytes.
    QStringList arguments {u"中１/set.txt"_qs, u"--count"_qs, QString::number(count), u"-o"_qs,
                           u"again.pdf"_qs};
    if (random)
        arguments << u"--random="_qs + seed.captured(1);
    QCOMPARE(test::runProgram(printTool(), arguments, fixture.dir.path()).exitCode, 0);
    QCOMPARE(pdfText(fixture.dir.filePath(u"again.pdf"_qs)), text);
}

// Before a set is loaded there is nothing to print: the window says so and asks for no path.
void TestWorksheet::windowRefusesWithoutSet()
{
    test::WindowFixture fixture;
    // A path is ready although none should be asked for, so a sheet written in spite of the
    // refusal would turn up at a known place and fail the last check.
    fixture.sheetPath = fixture.dir.filePath(u"sheet.pdf"_qs);
    test::BoxWatch box;
    fixture.window->printSheetDialog();
    QVERIFY(box.seen);
    QCOMPARE(box.text, u"問題ファイルを読み込んでください。"_qs);
    QVERIFY(fixture.suggestedSheets.isEmpty());
    QVERIFY(!QFileInfo::exists(fixture.sheetPath));
}

void TestWorksheet::windowPrintStyle_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("textbook");
    QTest::newRow("教科書体, as a textbook sets it") << u"printTextbookAction"_qs << true;
    QTest::newRow("パネルと同じ, as the panel shows it") << u"printPanelAction"_qs << false;
}

// プリントの組み方 in the panel's menu chooses how プリントを作る sets the sheet: numbers as words
// in the mathematics face, or the panel's full-width cells; the choice is told to whoever
// remembers it.
void TestWorksheet::windowPrintStyle()
{
    QFETCH(QString, choice);
    QFETCH(bool, textbook);
    test::WindowFixture fixture;
    MainWindow &w = *fixture.window;
    QVERIFY(fixture.load({u"題名"_qs, u"副題"_qs, u"11+25"_qs, u"36"_qs}));
    // The submenu hangs on one of the panel's own actions and is found by object name, so its
    // place among them may change. The order of the two entries inside it may not, since their
    // captions are compared as a list.
    QMenu *menu = nullptr;
    for (QAction *action : test::ui(w).Picture1->actions())
        if (action->menu() && action->menu()->objectName() == u"printStyleMenu"_qs)
            menu = action->menu();
    QVERIFY(menu);
    QCOMPARE(menu->title(), u"プリントの組み方"_qs);
    QStringList captions;
    for (QAction *action : menu->actions())
        captions << action->text();
    // The extra brackets keep the comma inside the braces from splitting the list into two macro
    // arguments.
    QCOMPARE(captions, (QStringList {u"教科書体"_qs, u"パネルと同じ"_qs}));
    auto *chosen = menu->findChild<QAction *>(choice);
    QVERIFY(chosen);
    QVERIFY(w.printsAsTextbook()); // 教科書体 until chosen otherwise
    QSignalSpy told(&w, &MainWindow::printStyleChanged);
    chosen->trigger();
    QVERIFY(chosen->isChecked());
    QCOMPARE(w.printsAsTextbook(), textbook);
    // Choosing the style already in force sends no signal, so the textbook row expects none and
    // the panel row exactly one.
    QCOMPARE(told.size(), textbook ? 0 : 1);

    fixture.sheetPath = fixture.dir.filePath(u"sheet.pdf"_qs);
    test::BoxWatch box;
    w.printSheetDialog();
    QVERIFY(box.seen);
    const QString text = pdfText(fixture.sheetPath);
    // Textbook style prints half-width digits with spaces round the sign, panel style the
    // full-width cells. Each row needs one form present and the other absent, so an empty text
    // from pdfText fails in both.
    QCOMPARE(text.contains(QRegularExpression(u"\\b11 \\+ 25\\b"_qs)), textbook);
    QCOMPARE(text.contains(u"１１＋２５"_qs), !textbook);
}

void TestWorksheet::windowShortOfRoom_data()
{
    QTest::addColumn<test::Shortage>("shortage");
    QTest::addColumn<test::Room>("room");
    // The rows come from the shared shortageRows, which calls back with a name, a kind of shortage
    // and an amount of room for each case.
    test::shortageRows([](const QByteArray &name, test::Shortage shortage, test::Room room) {
        QTest::newRow(name) << shortage << room;
    });
}

// The window's sheet on a disk that fills up: the error names the file and the reason, and
// last week's sheet of that name is as it was.
void TestWorksheet::windowShortOfRoom()
{
    QFETCH(test::Shortage, shortage);
    QFETCH(test::Room, room);
    test::WindowFixture fixture;
    // Sixty problems make a sheet of several parts.
    QVERIFY(fixture.load(test::problemLines(room == test::Room::Halfway ? 122 : 12)));
    const QString disk = fixture.dir.filePath(u"disk"_qs);
    test::LimitedRoom limited(shortage, disk);
    KAZUMIRU_REQUIRE_ROOM(limited);
    // A first sheet is written while there is still room, only to learn its size. roomFor uses
    // that size to set the limit, so the limit follows the sheet if its layout grows.
    fixture.sheetPath = fixture.dir.filePath(u"whole.pdf"_qs);
    {
        test::BoxWatch written;
        fixture.window->printSheetDialog();
        QVERIFY(written.seen);
    }
    const qint64 size = QFileInfo(fixture.sheetPath).size();
    fixture.sheetPath = disk + u"/sheet.pdf"_qs;
    // The old sheet is written before the limit is set, and is too short to be mistaken for a new
    // one.
    const QByteArray old = "%PDF-1.4\n% last week's sheet\n";
    QVERIFY(test::writeFile(fixture.sheetPath, old));

    QVERIFY(limited.limit(test::roomFor(room, size)));
    test::BoxWatch box;
    fixture.window->printSheetDialog();
    // The limit goes as soon as the attempt is over, so that the checks read the disk without it.
    limited.lift();
    QVERIFY(box.seen);
    QCOMPARE(box.title, u"エラー"_qs);
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(fixture.sheetPath)
                               + u": 書き込めませんでした（"_qs + test::reasonFor(shortage)),
             qPrintable(box.text));
    QFile kept(fixture.sheetPath);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), old);
    // Hidden entries are listed as well, so a temporary or half-written file left beside the old
    // sheet fails the test.
    QCOMPARE(QDir(disk).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList {u"sheet.pdf"_qs});
}

void TestWorksheet::dialogAsksAboutTheRealFile_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("kept: back to the dialog") << QMessageBox::No;
    QTest::newRow("replaced") << QMessageBox::Yes;
}

// "victim" typed in the save dialog where victim.pdf exists: the question is about
// victim.pdf, before anything is written over it.
void TestWorksheet::dialogAsksAboutTheRealFile()
{
    QFETCH(QMessageBox::StandardButton, answer);
    test::WindowFixture fixture;
    MainWindow &w = *fixture.window;
    QVERIFY(fixture.load(test::problemLines(6)));
    const QString victim = fixture.dir.filePath(u"victim.pdf"_qs);
    const QByteArray old = "%PDF-1.4\n% the sheet the class has\n";
    QVERIFY(test::writeFile(victim, old));
    // Replaces the fixture's ready answer with the window's real save dialog, opened on a name in
    // the temporary folder so that the test does not touch the user's Documents.
    fixture.chooseSheet
        = [&](const QString &) { return askSheetPath(&w, fixture.dir.filePath(u"set.pdf"_qs)); };

    int dialogs = 0;
    QStringList asked;
    // printSheetDialog does not return until its dialogs close, so they are answered from a timer
    // that runs inside their event loops. BoxWatch fires only once, and here a dialog, a question
    // and a closing message may follow each other.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->property("handled").toBool())
            return;
        // The same widget can still be open at the next tick, 10 ms later. The mark keeps it from
        // being answered or counted twice.
        modal->setProperty("handled", true);
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            // A second dialog means that No led back to it. Cancelling it ends the call without a
            // path; typing the name again would go round for ever.
            if (++dialogs > 1) {
                dialog->reject();
                return;
            }
            auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
            if (!name) {
                dialog->reject();
                return;
            }
            name->setText(u"victim"_qs);
            QTest::keyClick(name, Qt::Key_Return);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            asked << box->text();
            // A box without the button expected is closed all the same, and the text tells.
            QAbstractButton *button = box->button(asked.size() == 1 ? answer : QMessageBox::Ok);
            (button ? button : box->buttons().constFirst())->click();
        }
    });
    poll.start();
    w.printSheetDialog();
    poll.stop();

    QVERIFY(!asked.isEmpty());
    QCOMPARE(asked.first(), u"「victim.pdf」はもうあります。置き換えますか？"_qs);
    QFile sheet(victim);
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    const QByteArray now = sheet.readAll();
    // No gives two dialogs, one question and the old bytes. Yes gives one dialog and two boxes,
    // the second naming the file written, and victim.pdf then holds a new sheet.
    if (answer == QMessageBox::No) {
        QCOMPARE(dialogs, 2);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(now, old);
    } else {
        QCOMPARE(dialogs, 1);
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked.last().contains(QDir::toNativeSeparators(victim)), qPrintable(asked.last()));
        QVERIFY(now.startsWith("%PDF-") && now != old);
        QVERIFY(pdfText(victim).contains(u"題名"_qs));
    }
    // Checks that no sheet was left under the suggested name set.pdf either. The filter leaves out
    // the grade folders, which share this directory.
    QCOMPARE(QDir(fixture.dir.path()).entryList({u"*.pdf"_qs}), QStringList {u"victim.pdf"_qs});
}

// Supplies main with a QApplication, which the windows need. The moc file has to be included after
// it because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestWorksheet)
#include "tst_worksheet.moc"
