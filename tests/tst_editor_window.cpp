// The editor as a teacher uses it: open, edit, check, preview, save and run problem files.
#include "app/display_panel.h"
#include "app/main_window.h"
#include "byte_names.h"
#include "editor/code_view.h"
#include "editor/editor_application.h"
#include "editor/editor_host.h"
#include "editor/editor_window.h"
#include "editor/paper_preview.h"
#include "editor/preview_pane.h"
#include "file_bytes.h"
#include "limited_room.h"
#include "message_boxes.h"
#include "platform/qt/file_names.h"
#include "platform/qt/installed_faces.h"
#include "platform/qt/local_files.h"
#include "platform/qt/qt_file_check.h"
#include "platform/qt/qt_problem_file.h"
#include "platform/qt/qt_text.h"
#include "sim_clock.h"
#include "unprivileged.h"
#include "version.h"
#include "window_controls.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFileSystemWatcher>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include <cstdio>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace kazumiru;
using namespace kazumiru::editor;

namespace {

QString q(const char16_t *text)
{
    return QString::fromUtf16(text);
}

using test::readBytes;
using test::writeBytes;

bool appendBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

QStringList bundledFiles()
{
    QStringList files;
    for (const char *root : {KAZUMIRU_EXAMPLES, KAZUMIRU_TEST_DATA}) {
        QDirIterator it(QString::fromUtf8(root), {u"*.txt"_qs}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    files.sort();
    return files;
}

// An editor whose questions are answered from a list and whose messages are kept.
struct Editor
{
    QStringList asked;
    QList<QMessageBox::StandardButton> answers;
    QStringList told;
    QStringList ran;
    std::function<void()> whileAsking; // runs inside the next question, before its answer
    std::unique_ptr<EditorWindow> window;

    explicit Editor(const QString &library = {})
    {
        EditorServices services;
        services.ask = [this](const QString &text, QMessageBox::StandardButtons,
                              QMessageBox::StandardButton) {
            asked.append(text);
            if (whileAsking)
                std::exchange(whileAsking, {})();
            return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
        };
        services.tell = [this](const QString &text) { told.append(text); };
        services.runFile = [this](const QString &path) { ran.append(path); };
        services.libraryFolder = library;
        window = std::make_unique<EditorWindow>(services);
    }
    EditorWindow *operator->() const { return window.get(); }

    // Puts text at a 1-based line and column, as typing would.
    void insert(int line, int column, const QString &text)
    {
        window->view()->goTo(line, column);
        window->view()->textCursor().insertText(text);
        window->refresh();
    }
};

QStringList formatted(const std::vector<check::Diagnostic> &findings)
{
    QStringList lines;
    for (const check::Diagnostic &finding : findings)
        lines.append(check::formatDiagnostic(u"f"_qs, finding));
    return lines;
}

using test::Unprivileged;

// A file in that encoding whose third line holds the character between two letters; edited:
// with a "+" at the start of the second line.
QByteArray fileHolding(char32_t character, QStringConverter::Encoding encoding, bool edited)
{
    const QString text = q(edited ? u"題\n+副題\nx" : u"題\n副題\nx")
        + QString::fromUcs4(&character, 1) + q(u"y\n答\n");
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// The template as Windows writes it: code page 932, CR LF.
const QByteArray templateCp932 = QByteArray::fromHex("92508cb396bc82f08f9182ab82dc82b70d0a"
                                                     "959b91e882f08f9182ab82dc82b70d0a")
    + "[1/2]+[1/3]\r\n[5/6]\r\n";

// Selects the whole text and types another over it.
void typeOver(Editor &editor, const QString &text)
{
    QTextCursor cursor(editor->view()->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    editor->refresh();
}

} // namespace

class TestEditorWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openAndSaveKeepBytes_data();
    void openAndSaveKeepBytes();
    void openRefused_data();
    void openRefused();
    void paragraphSeparatorToldOnOpening();
    void charactersTheWidgetTreatsSpecially_data();
    void charactersTheWidgetTreatsSpecially();
    void coloursFollowTheLinesRead();
    void findingsAreTheCheckers_data();
    void findingsAreTheCheckers();
    void blankEndFindingsAreTheCheckers_data();
    void blankEndFindingsAreTheCheckers();
    void findingUnderlinedWithItsMessage();
    void unencodableCharacterStopsTheSave();
    void saveWithLookAlikes_data();
    void saveWithLookAlikes();
    void readOnlyFolder();
    void saveShortOfRoom_data();
    void saveShortOfRoom();
    void saveSplittingHardLinkAsks();
    void saveKeepsOwnerModeAndLink();
    void previewFollowsTheCursor_data();
    void previewFollowsTheCursor();
    void paperPreview();
    void lineMarks_data();
    void lineMarks();
    void trailingBlankLinesUnmarked_data();
    void trailingBlankLinesUnmarked();
    void newFileFromTemplate();
    void newFileInCp932_data();
    void newFileInCp932();
    void previewCount_data();
    void previewCount();
    void runSavesFirst();
    void closingWithChangesAsks();
    void questionButtonsInJapanese();
    void changeByAnotherProgram();
    void changesWhileAskingMakeOneQuestion_data();
    void changesWhileAskingMakeOneQuestion();
    void changeWhileSavingWaitsForTheAnswer();
    void replacedFileStaysWatched_data();
    void replacedFileStaysWatched();
    void editFromTheWindow();
    void nameInCodePage932_data();
    void nameInCodePage932();
    void commandLine_data();
    void commandLine();
};

void TestEditorWindow::openAndSaveKeepBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    for (const QString &path : bundledFiles())
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << readBytes(path);
    QTest::newRow("UTF-16BE, LF, no last line end")
        << QByteArray("\xFE\xFF\x98\x4C\0\n\0x\0^\0\x32\0\n\0\x33", 17);
    QTest::newRow("no-break space and line separator, kept as they are")
        << QByteArray("a\xC2\xA0"
                      "b\r\nc\xE2\x80\xA8"
                      "d\r\n");
    QTest::newRow("mixed line ends and a broken byte")
        << QByteArray("\x96\xe2\r\n\x81\nx^2\r[1/2]\r\n\r\n");
}

void TestEditorWindow::openAndSaveKeepBytes()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"file.txt"_qs);
    QVERIFY(writeBytes(path, bytes));
    Editor editor;
    QVERIFY(editor->openFile(path));
    QVERIFY(!editor->isModified());
    QVERIFY(editor->save());
    QCOMPARE(readBytes(path), bytes);
    QVERIFY(editor.asked.isEmpty());
    QVERIFY(editor.told.isEmpty());
}

void TestEditorWindow::openRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << u"missing"_qs << q(u"見つかりません");
    QTest::newRow("folder") << u"folder"_qs << q(u"問題ファイルではありません");
    QTest::newRow("pipe, which would block the read")
        << u"pipe"_qs << q(u"問題ファイルではありません");
    QTest::newRow("beyond what the program reads") << u"huge"_qs << q(u"大きすぎます");
    // Shown as noise and ruined by a save: a document or an image is refused by its start.
    QTest::newRow("a PDF") << u"pdf"_qs
                           << q(u"このファイルは PDF の文書で、テキストファイルではないため");
    QTest::newRow("a Word document")
        << u"docx"_qs << q(u"Word で開き、テキスト形式（.txt）で保存し直して");
}

// What cannot be a problem file is refused with the reason, and the editor stays as it was.
void TestEditorWindow::openRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    if (kind == u"folder")
        QVERIFY(QDir().mkpath(path));
    if (kind == u"pipe")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (kind == u"huge") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(maxFileBytes + 1)); // sparse: no time, no disk
    }
    if (kind == u"pdf")
        QVERIFY(writeBytes(path, "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"));
    if (kind == u"docx")
        QVERIFY(writeBytes(path,
                           QByteArray("PK\x03\x04", 4) + QByteArray(22, '\0')
                               + QByteArray("\x11\0\0\0", 4) + "word/document.xml"));
    Editor editor;
    editor.insert(1, 1, u"kept"_qs);
    QVERIFY(!editor->openFile(path));
    QCOMPARE(editor.told.size(), 1);
    QVERIFY2(editor.told[0].contains(reason), qPrintable(editor.told[0]));
    QCOMPARE(editor->view()->toPlainText(), u"kept"_qs);
    QVERIFY(editor->filePath().isEmpty());
}

// A paragraph separator is a line break to the text widget: the teacher hears it on opening.
void TestEditorWindow::paragraphSeparatorToldOnOpening()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QVERIFY(writeBytes(path, "t\nu\nx\xE2\x80\xA9y\n"));
    Editor editor;
    QVERIFY(editor->openFile(path));
    QCOMPARE(editor.told.size(), 1);
    QVERIFY2(editor.told[0].contains(q(u"3 行目")), qPrintable(editor.told[0]));
}

void TestEditorWindow::charactersTheWidgetTreatsSpecially_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("edited"); // with a "+" typed at the start of the second line
    QTest::addColumn<bool>("hidden"); // the widget would break the line there
    // The first three break a line wherever they stand in the text widget (found by putting
    // every code point through it); U+2028 and the no-break space change on the way out of
    // it; the rest are what its layout, its frames or its copy might take for something else.
    const QList<QPair<char32_t, bool>> characters = {
        {0x2029, true},  {0xFDD0, true},  {0xFDD1, true},  {0x2028, false}, {0x00A0, false},
        {0xFEFF, false}, {0x000C, false}, {0x0000, false}, {0x000B, false}, {0x0085, false},
        {0x00AD, false}, {0x200B, false}, {0xFFFC, false}, {0xFFFE, false}, {0xFFFF, false},
    };
    const QList<QPair<QStringConverter::Encoding, const char *>> encodings
        = {{QStringConverter::Utf8, "UTF-8"},
           {QStringConverter::Utf16LE, "UTF-16LE"},
           {QStringConverter::Utf16BE, "UTF-16BE"}};
    for (const auto &[character, hidden] : characters) {
        for (const auto &[encoding, name] : encodings) {
            QTest::addRow("U+%04X, %s", unsigned(character), name)
                << fileHolding(character, encoding, false) << fileHolding(character, encoding, true)
                << hidden;
        }
    }
    QTest::newRow("U+FEFF opening a file after its mark")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFt\nu\n")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFt\n+u\n") << false;
    QTest::newRow("form feed and NUL, CP932")
        << QByteArray("\x91\xe8\r\n\x0c\r\na\0b\r\n", 11)
        << QByteArray("\x91\xe8\r\n+\x0c\r\na\0b\r\n", 12) << false;
}

// Opened and saved without an edit, a file keeps its bytes, or is refused with the reason; an
// edit elsewhere keeps the line's bytes too, so that no pair after it moves.
void TestEditorWindow::charactersTheWidgetTreatsSpecially()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, edited);
    QFETCH(bool, hidden);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"file.txt"_qs);
    QVERIFY(writeBytes(path, bytes));
    Editor editor;
    if (!editor->openFile(path)) {
        QCOMPARE(editor.told.size(), 1);
        QCOMPARE(readBytes(path), bytes);
        return;
    }
    QVERIFY(editor->save());
    QCOMPARE(readBytes(path), bytes);
    if (hidden) {
        QCOMPARE(editor.told.size(), 1);
        QVERIFY2(editor.told[0].contains(q(u"3 行目")), qPrintable(editor.told[0]));
        QCOMPARE(editor->view()->document()->findBlockByNumber(2).text(), q(u"x\uFFFDy"));
    } else {
        QVERIFY(editor.told.isEmpty());
    }

    editor.insert(2, 1, u"+"_qs);
    QVERIFY(editor->save());
    QCOMPARE(readBytes(path), edited);

    // A line the teacher edits is saved as shown, as the message said.
    if (hidden) {
        editor.insert(3, 1, u"z"_qs);
        QVERIFY(editor->save());
        QVERIFY(ProblemDocument::fromBytes(readBytes(path)).text().contains(q(u"zx\uFFFDy\n")));
    }
}

// Only what the program reads is coloured, each line as the side its number gives it, and an
// inserted line moves the sides of the lines after it.
void TestEditorWindow::coloursFollowTheLinesRead()
{
    // "r[" ends its root differently on the two sides.
    const QString notation = u"r[2/3]:x"_qs;
    QStringList lines = {u"t"_qs, u"u"_qs};
    while (lines.size() < maxFileLines + 1)
        lines.append(notation);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QVERIFY(writeBytes(path, (lines.join(u'\n') + u'\n').toUtf8()));
    Editor editor;
    QVERIFY(editor->openFile(path));
    QTextDocument *text = editor->view()->document();
    const auto colours
        = [text](int line) { return text->findBlockByNumber(line).layout()->formats(); };
    const auto question = colours(2);
    const auto answer = colours(3);
    QVERIFY(!question.isEmpty());
    QVERIFY(question != answer);
    QCOMPARE(colours(maxFileLines - 1), question);
    QVERIFY(colours(maxFileLines).isEmpty());

    editor.insert(1, 1, u"new\n"_qs);
    QCOMPARE(colours(3), answer);
    QCOMPARE(colours(4), question);
    QCOMPARE(colours(maxFileLines - 1), question);
    QVERIFY(colours(maxFileLines).isEmpty());
    text->undo();
    QCOMPARE(colours(2), question);
    QCOMPARE(colours(3), answer);

    // A line is coloured as far as the loader reads it.
    editor.insert(3, 1, notation.repeated(1000));
    const auto ranges = colours(2);
    QVERIFY(ranges.size() > 100);
    QVERIFY(ranges.last().start + ranges.last().length <= maxLineLength);
}

void TestEditorWindow::findingsAreTheCheckers_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : bundledFiles())
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

// The same findings as kazumiru-check, listed in the same order, each jumping to its place.
void TestEditorWindow::findingsAreTheCheckers()
{
    QFETCH(QString, path);
    Editor editor;
    QVERIFY(editor->openFile(path));
    const check::InstalledFaces faces;
    const std::vector<check::Diagnostic> expected = check::checkFile(
        kazumiru::load(openFile(path).get(), path), check::environmentLanguage(), &faces);
    QCOMPARE(formatted(editor->view()->findings()), formatted(expected));
    QListWidget *list = editor->findingsList();
    QCOMPARE(std::size_t(list->count()), expected.size());
    for (int i = 0; i < list->count(); ++i) {
        QVERIFY(list->item(i)->text().contains(
            QString::fromStdU16String(expected[std::size_t(i)].message)));
        Q_EMIT list->itemActivated(list->item(i));
        QCOMPARE(editor->view()->cursorLine() + 1,
                 std::min(expected[i].line, editor->view()->blockCount()));
    }
}

void TestEditorWindow::blankEndFindingsAreTheCheckers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray longer;
    for (int i = 0; i < maxFileLines; ++i)
        longer += "1+" + QByteArray::number(i) + '\n';
    QTest::newRow("two blank lines at the end") << QByteArray("t\ns\nq\na\n\n\n");
    QTest::newRow("as many lines as are read, then blank lines") << longer + "\n \n\n";
    QTest::newRow("as many lines as are read, a blank line, a line") << longer + "\n1\n";
    QTest::newRow("a control character") << QByteArray("t\ns\nq\x07\na\n");
}

// The window checks only the lines the program reads, and still knows blank lines at the end
// of a longer file for what they are.
void TestEditorWindow::blankEndFindingsAreTheCheckers()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QVERIFY(writeBytes(path, bytes));
    Editor editor;
    QVERIFY(editor->openFile(path));
    const LoadedFile loaded = kazumiru::load(openFile(path).get(), path);
    const check::InstalledFaces faces;
    const std::vector<check::Diagnostic> expected
        = check::checkFile(loaded, check::environmentLanguage(), &faces);
    QCOMPARE(formatted(editor->view()->findings()), formatted(expected));
    QCOMPARE(editor->loaded().file.moreLines, loaded.file.moreLines);
    // A file refused for a control character is previewed all the same.
    if (!loaded.file.notText.found())
        QCOMPARE(editor->loaded().questionTotal(), loaded.questionTotal());
}

void TestEditorWindow::findingUnderlinedWithItsMessage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QVERIFY(writeBytes(path, "title\r\nline\r\n[1+2\r\n3\r\n"));
    Editor editor;
    QVERIFY(editor->openFile(path));
    editor->resize(900, 600);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.window.get()));
    const check::Diagnostic *malformed = nullptr;
    for (const check::Diagnostic &finding : editor->view()->findings()) {
        if (finding.severity == check::Severity::Error)
            malformed = &finding;
    }
    QVERIFY(malformed);
    QCOMPARE(malformed->line, 3);
    QCOMPARE(malformed->column, 1);
    bool underlined = false;
    for (const QTextEdit::ExtraSelection &selection : editor->view()->extraSelections()) {
        underlined = underlined
            || (selection.cursor.blockNumber() == 2 && selection.cursor.selectedText() == u"["
                && selection.format.underlineStyle() == QTextCharFormat::WaveUnderline);
    }
    QVERIFY(underlined);

    // Hovering the "[" shows the message; the "1" after it has none.
    CodeView *view = editor->view();
    QTextCursor at(view->document()->findBlockByNumber(2));
    const QRect caret = view->cursorRect(at);
    const QPoint bracket = caret.center() + QPoint(3, 0);
    QHelpEvent hover(QEvent::ToolTip, bracket, view->viewport()->mapToGlobal(bracket));
    QCoreApplication::sendEvent(view, &hover);
    QCOMPARE(QToolTip::text(), QString::fromStdU16String(malformed->message));
    QCOMPARE(view->findingsAt(3, 2), QString());
}

void TestEditorWindow::unencodableCharacterStopsTheSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    const QByteArray bytes = QByteArray::fromHex("90b3958982cc9094") + "\r\nx^2\r\n";
    QVERIFY(writeBytes(path, bytes));
    Editor editor;
    QVERIFY(editor->openFile(path));
    QCOMPARE(editor->document().encoding(), FileEncoding::Cp932);
    editor.insert(2, 2, q(u"²"));

    editor.answers = {QMessageBox::Cancel};
    QVERIFY(!editor->save());
    QCOMPARE(editor.asked.size(), 1);
    QVERIFY2(editor.asked[0].contains(q(u"2 行 2 列の「²」")), qPrintable(editor.asked[0]));
    QVERIFY(editor.asked[0].contains(u"CP932"_qs));
    QCOMPARE(readBytes(path), bytes);
    QVERIFY(editor->isModified());
    QCOMPARE(editor->view()->cursorLine(), 1);

    editor.answers = {QMessageBox::Save};
    QVERIFY(editor->save());
    QCOMPARE(readBytes(path), (q(u"正負の数\r\nx²^2\r\n")).toUtf8());
    QCOMPARE(editor->document().encoding(), FileEncoding::Utf8);
    QVERIFY(!editor->isModified());
}

void TestEditorWindow::saveWithLookAlikes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed"); // as a new third line
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("listed"); // what the question says of each replacement
    QTest::addColumn<QByteArray>("saved"); // the file afterwards
    QTest::addColumn<QString>("shown"); // the third line afterwards

    // "正負の数", "x^2" in code page 932; "１" and "３" are 82 50 and 82 52.
    const QByteArray cp932 = QByteArray::fromHex("90b3958982cc9094") + "\r\nx^2\r\n";
    const QByteArray one = QByteArray::fromHex("8250");
    const QByteArray three = QByteArray::fromHex("8252");
    const QList<int> yes = {QMessageBox::Yes};
    struct Pair
    {
        const char *name;
        char16_t typed;
        char16_t written;
        const char *bytes;
    };
    for (const Pair &p : {Pair {"wave dash", u'\u301C', u'\uFF5E', "8160"},
                          Pair {"minus sign", u'\u2212', u'\uFF0D', "817c"},
                          Pair {"double vertical line", u'\u2016', u'\u2225', "8161"},
                          Pair {"cent sign", u'\u00A2', u'\uFFE0', "8191"},
                          Pair {"pound sign", u'\u00A3', u'\uFFE1', "8192"},
                          Pair {"not sign", u'\u00AC', u'\uFFE2', "81ca"},
                          Pair {"em dash", u'\u2014', u'\u2015', "815c"},
                          Pair {"yen sign, not a backslash", u'\u00A5', u'\uFFE5', "818f"},
                          Pair {"overline, not a tilde", u'\u203E', u'\uFFE3', "8150"}}) {
        const QString typed = QChar(p.typed);
        const QString written = QChar(p.written);
        const QString listed
            = q(u"「%1」（U+%2）→「%3」（U+%4）　1 か所（3 行 2 列）")
                  .arg(typed, QString::number(p.typed, 16).toUpper().rightJustified(4, u'0'),
                       written, QString::number(p.written, 16).toUpper());
        QTest::newRow(p.name) << cp932 << q(u"１") + typed + q(u"３") << yes << QStringList {listed}
                              << cp932 + one + QByteArray::fromHex(p.bytes) + three + "\r\n"
                              << q(u"１") + written + q(u"３");
    }
    QTest::newRow("two characters, each counted with its places")
        << cp932 << q(u"〜−〜") << yes
        << QStringList {q(u"「〜」（U+301C）→「～」（U+FF5E）　2 か所（3 行 1 列、3 行 3 列）"),
                        q(u"「−」（U+2212）→「－」（U+FF0D）　1 か所（3 行 2 列）")}
        << cp932 + QByteArray::fromHex("8160817c8160") + "\r\n"
        << q(u"～－～");
    QTest::newRow("more places than are listed")
        << cp932 << q(u"〜〜〜〜〜〜〜") << yes
        << QStringList {q(u"7 か所（3 行 1 列、3 行 2 列、3 行 3 列、3 行 4 列、3 行 5 列 ほか 2 "
                          u"か所）")}
        << cp932 + QByteArray::fromHex("81608160816081608160816081600d0a") << q(u"～～～～～～～");
    QTest::newRow("no: saved as UTF-8 as typed")
        << cp932 << q(u"１〜３") << QList<int> {QMessageBox::No} << QStringList {q(u"「〜」")}
        << q(u"正負の数\r\nx^2\r\n１〜３\r\n").toUtf8() << q(u"１〜３");
    QTest::newRow("cancel: the file stays")
        << cp932 << q(u"１〜３") << QList<int> {QMessageBox::Cancel} << QStringList {q(u"「〜」")}
        << cp932 << q(u"１〜３");
    QTest::newRow("beside a character with no look-alike: only UTF-8 is offered")
        << cp932 << q(u"〜²") << QList<int> {QMessageBox::Save}
        << QStringList {q(u"3 行 2 列の「²」")} << q(u"正負の数\r\nx^2\r\n〜²\r\n").toUtf8()
        << q(u"〜²");
    // ISO-2022-JP holds the wave dash and not the full-width tilde a Windows colleague types.
    const QByteArray iso = QByteArray::fromHex("1b244240354969244e3f741b2842") + "\r\nx^2\r\n";
    QTest::newRow("ISO-2022-JP, the other way round")
        << iso << q(u"～") << yes << QStringList {q(u"「～」（U+FF5E）→「〜」（U+301C）")}
        << iso + QByteArray::fromHex("1b244221411b2842") + "\r\n"
        << q(u"〜");
}

// A character the file's code page lacks but holds in another form of the same look is
// offered in that form, every replacement listed; the teacher's answer decides the bytes.
void TestEditorWindow::saveWithLookAlikes()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, listed);
    QFETCH(QByteArray, saved);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QVERIFY(writeBytes(path, file));
    Editor editor;
    QVERIFY(editor->openFile(path));
    const FileEncoding encoding = editor->document().encoding();
    QVERIFY(encoding == FileEncoding::Cp932 || encoding == FileEncoding::Iso2022Jp);
    editor.insert(3, 1, typed + u'\n');
    for (int answer : answers)
        editor.answers.append(QMessageBox::StandardButton(answer));

    const bool stays = saved == file;
    QCOMPARE(editor->save(), !stays);
    QCOMPARE(editor.asked.size(), 1);
    for (const QString &replacement : listed)
        QVERIFY2(editor.asked[0].contains(replacement), qPrintable(editor.asked[0]));
    QVERIFY(editor.told.isEmpty());
    QCOMPARE(readBytes(path), saved);
    QCOMPARE(editor->isModified(), stays);
    QCOMPARE(editor->view()->document()->findBlockByNumber(2).text(), shown);
    if (!stays)
        QCOMPARE(editor->document().encoding(),
                 saved.startsWith(file) ? encoding : FileEncoding::Utf8);
}

void TestEditorWindow::readOnlyFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    const QByteArray bytes = "title\nline\n";
    QVERIFY(writeBytes(path, bytes));
    Editor editor;
    QVERIFY(editor->openFile(path));
    editor.insert(1, 1, u"new "_qs);
    QVERIFY(QFile::setPermissions(
        dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));
    bool saved = true;
    {
        Unprivileged user;
        QVERIFY(user.ok());
        saved = editor->save();
    }
    QVERIFY(
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(!saved);
    QCOMPARE(editor.told.size(), 1);
    QVERIFY2(editor.told[0].contains(q(u"保存できませんでした。ファイルは元のままです。")),
             qPrintable(editor.told[0]));
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {u"f.txt"_qs});
    QVERIFY(editor->isModified());
}

void TestEditorWindow::saveShortOfRoom_data()
{
    QTest::addColumn<test::Shortage>("shortage");
    QTest::addColumn<test::Room>("room");
    test::shortageRows([](const QByteArray &name, test::Shortage shortage, test::Room room) {
        QTest::newRow(name) << shortage << room;
    });
}

// A save on a disk that fills up: the teacher is told the file is as it was and why, the file
// keeps every byte, the text stays edited, and a later save with room writes it.
void TestEditorWindow::saveShortOfRoom()
{
    QFETCH(test::Shortage, shortage);
    QFETCH(test::Room, room);
    QTemporaryDir dir;
    const QString disk = dir.filePath(u"disk"_qs);
    test::LimitedRoom limited(shortage, disk);
    KAZUMIRU_REQUIRE_ROOM(limited);
    const QString path = disk + u"/f.txt"_qs;
    const QByteArray old = "title\nline\n";
    QVERIFY(writeBytes(path, old));
    Editor editor;
    QVERIFY(editor->openFile(path));
    // A problem file is all one part of a buffered write; a long one several.
    QString added;
    for (int i = 0; i < (room == test::Room::Halfway ? 8000 : 1000); ++i)
        added += u"x^2+1\n"_qs;
    editor.insert(3, 1, added);
    const QByteArray saved = old + added.toUtf8();

    QVERIFY(limited.limit(test::roomFor(room, saved.size())));
    const bool written = editor->save();
    limited.lift();
    QVERIFY(!written);
    QCOMPARE(editor.told.size(), 1);
    QVERIFY2(editor.told[0].startsWith(u"「"_qs + QDir::toNativeSeparators(path)
                                       + u"」を保存できませんでした。ファイルは元のままです。"_qs),
             qPrintable(editor.told[0]));
    QVERIFY2(editor.told[0].contains(test::reasonFor(shortage)), qPrintable(editor.told[0]));
    QCOMPARE(editor.told[0].count(u"元の"_qs), 1); // said once, not again after the reason
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(disk).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList {u"f.txt"_qs});
    QVERIFY(editor->isModified());

    QVERIFY(editor->save());
    QCOMPARE(readBytes(path), saved);
    QVERIFY(!editor->isModified());
}

// A file with another name (a hard link) is saved only when the teacher agrees to part the
// names; the other name keeps the old text, and the next save asks nothing.
void TestEditorWindow::saveSplittingHardLinkAsks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    const QString other = dir.filePath(u"copy.txt"_qs);
    QVERIFY(writeBytes(path, "t\nu\n"));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    Editor editor;
    QVERIFY(editor->openFile(path));
    editor.insert(2, 1, u"x"_qs);

    editor.answers = {QMessageBox::Cancel};
    QVERIFY(!editor->save());
    QCOMPARE(editor.asked.size(), 1);
    QVERIFY2(
        editor.asked[0].contains(q(u"「f.txt」にはほかに 1 個の名前（ハードリンク）があります")),
        qPrintable(editor.asked[0]));
    QCOMPARE(readBytes(path), QByteArray("t\nu\n"));
    QVERIFY(editor->isModified());

    editor.answers = {QMessageBox::Save};
    QVERIFY(editor->save());
    QCOMPARE(readBytes(path), QByteArray("t\nxu\n"));
    QCOMPARE(readBytes(other), QByteArray("t\nu\n"));
    editor.insert(2, 1, u"y"_qs);
    QVERIFY(editor->save());
    QCOMPARE(editor.asked.size(), 2);
    QVERIFY(editor.told.isEmpty());
}

// Saving keeps the file's mode, its owner and group (which root may set), and a symbolic link
// it was opened through: the link stays and its file gets the text.
void TestEditorWindow::saveKeepsOwnerModeAndLink()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    const QString link = dir.filePath(u"link.txt"_qs);
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(writeBytes(path, "t\nu\n"));
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root)
        QCOMPARE(::chown(name.constData(), 4321, 8765), 0);
    QVERIFY(QFile::link(u"f.txt"_qs, link));
    Editor editor;
    QVERIFY(editor->openFile(link));
    editor.insert(2, 1, u"x"_qs);
    QVERIFY(editor->save());
    QVERIFY(editor.told.isEmpty());
    QCOMPARE(QFile::symLinkTarget(link), path);
    QCOMPARE(readBytes(path), QByteArray("t\nxu\n"));
    struct stat status
    {
    };
    QCOMPARE(::stat(name.constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    if (root) {
        QCOMPARE(status.st_uid, uid_t(4321));
        QCOMPARE(status.st_gid, gid_t(8765));
    }
}

void TestEditorWindow::previewFollowsTheCursor_data()
{
    QTest::addColumn<int>("line"); // 1-based, where the cursor stands
    QTest::addColumn<int>("pair");
    QTest::newRow("title line") << 1 << 0;
    QTest::newRow("title's second line") << 2 << 0;
    QTest::newRow("question 1") << 3 << 1;
    QTest::newRow("answer 1") << 4 << 1;
    QTest::newRow("question with a large root sign") << 5 << 2;
    QTest::newRow("unpaired last question") << 7 << 3;
    QTest::newRow("empty line after the last line end") << 8 << 3;
}

// The preview holds exactly what the typesetters give for the pair under the cursor, also
// right after a keystroke.
void TestEditorWindow::previewFollowsTheCursor()
{
    QFETCH(int, line);
    QFETCH(int, pair);
    const QStringList lines = {q(u"題"),     u"&1-2"_qs,   u"x^2+[1/3]"_qs, u"r2:"_qs,
                               u"r[2/3]"_qs, u"(1.5:)"_qs, q(u"ひとつだけ")};
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QVERIFY(writeBytes(path, (lines.join(u"\r\n"_qs) + u"\r\n"_qs).toUtf8()));
    Editor editor;
    QVERIFY(editor->openFile(path));

    auto expected = [&](const QStringList &shown) {
        DisplayValue display;
        const ClassifiedLine question = classifyLine(fromQString(shown.value(qsizetype(2) * pair)));
        std::u16string text = question.text;
        typesetQuestion(display, text, question.kind);
        if (2 * pair + 1 < shown.size()) {
            const ClassifiedLine answer = classifyLine(fromQString(shown.value(2 * pair + 1)));
            text = answer.text;
            typesetAnswer(display, text, answer.kind);
        }
        return display;
    };
    editor->view()->goTo(line, 1);
    QCOMPARE(editor->previewPair(), pair);
    const DisplayValue shown = editor->preview()->scene().display;
    const DisplayValue wanted = expected(lines);
    QCOMPARE(shown.question, wanted.question);
    QCOMPARE(shown.rootSign, wanted.rootSign);
    QCOMPARE(shown.answer, wanted.answer);

    if (line > lines.size())
        return;
    QTest::keyClicks(editor->view(), u"7"_qs);
    QStringList edited = lines;
    edited[line - 1].prepend(u'7');
    const DisplayValue after = editor->preview()->scene().display;
    const DisplayValue wantedAfter = expected(edited);
    QCOMPARE(after.question, wantedAfter.question);
    QCOMPARE(after.rootSign, wantedAfter.rootSign);
    QCOMPARE(after.answer, wantedAfter.answer);
}

// Beside the panel, a tab shows the pair under the cursor as the sheet prints it: its
// question on a page's line and its answer under the key's rule, in black on white.
void TestEditorWindow::paperPreview()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QVERIFY(writeBytes(
        path,
        QString::fromUtf16(u"題\r\n副題\r\n11+25\r\n36\r\n[1/2]+[1/3]\r\n[5/6]\r\n").toUtf8()));
    Editor editor;
    QVERIFY(editor->openFile(path));
    editor->resize(1200, 800);
    auto *tabs = editor->findChild<QTabWidget *>(u"previewTabs"_qs);
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), u"パネル"_qs);
    QCOMPARE(tabs->tabText(1), u"プリント"_qs);
    QCOMPARE(tabs->widget(0), editor->preview());
    PaperPreview *paper = editor->paperPreview();
    QCOMPARE(tabs->widget(1), paper);
    tabs->setCurrentIndex(1);

    const auto inkIn = [](const QImage &image, const QRectF &box) {
        int ink = 0;
        for (int y = int(box.top()); y <= int(box.bottom()); ++y)
            for (int x = int(box.left()); x <= int(box.right()); ++x)
                ink += image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128;
        return ink;
    };
    QImage shown;
    for (int line : {3, 5}) {
        editor->view()->goTo(line, 1);
        const QImage drawn = paper->grab().toImage();
        const QRectF question = paper->questionRect();
        const QRectF answer = paper->answerRect();
        QVERIFY(!question.isEmpty() && !answer.isEmpty());
        QVERIFY(answer.top() > question.bottom());
        QVERIFY(inkIn(drawn, question) > 0);
        QVERIFY(inkIn(drawn, answer) > 0);
        QVERIFY(drawn != shown); // the next pair, drawn afresh
        shown = drawn;
    }
}

void TestEditorWindow::lineMarks_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("mark");
    QTest::newRow("first title line") << 0 << q(u"題");
    QTest::newRow("second title line") << 1 << q(u"題");
    QTest::newRow("first question") << 2 << q(u"問 1");
    QTest::newRow("first answer") << 3 << q(u"答 1");
    QTest::newRow("last line read") << 200 << q(u"問 100");
    QTest::newRow("first line not read") << 201 << QString();
}

void TestEditorWindow::lineMarks()
{
    QFETCH(int, line);
    QFETCH(QString, mark);
    QCOMPARE(CodeView::lineMark(line), mark);
}

void TestEditorWindow::trailingBlankLinesUnmarked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("marks"); // one for each line of the text shown
    const QString title = q(u"題\n副\n");
    QTest::newRow("blank lines at the end")
        << title + q(u"1+1\n2\n\n\n")
        << QStringList {q(u"題"), q(u"題"), q(u"問 1"), q(u"答 1"), {}, {}, {}};
    QTest::newRow("half- and full-width spaces at the end")
        << title + q(u"1+1\n2\n \n\u3000\u3000")
        << QStringList {q(u"題"), q(u"題"), q(u"問 1"), q(u"答 1"), {}, {}};
    QTest::newRow("a blank line in the middle is a line")
        << title + q(u"1+1\n\n3\n")
        << QStringList {q(u"題"), q(u"題"), q(u"問 1"), q(u"答 1"), q(u"問 2"), {}};
    QTest::newRow("no line end at the end")
        << title + q(u"1+1") << QStringList {q(u"題"), q(u"題"), q(u"問 1")};
}

// The gutter names the lines the program reads: a blank line that ends the file is none of
// them, so it is no question or answer of a problem that will never come.
void TestEditorWindow::trailingBlankLinesUnmarked()
{
    QFETCH(QString, text);
    QFETCH(QStringList, marks);
    CodeView view;
    view.setPlainText(text);
    QCOMPARE(view.blockCount(), marks.size());
    QStringList shown;
    for (int line = 0; line < view.blockCount(); ++line)
        shown.append(view.markAt(line));
    QCOMPARE(shown, marks);
}

void TestEditorWindow::newFileFromTemplate()
{
    QTemporaryDir library;
    Editor editor(library.path());
    QVERIFY(editor->newFile(q(u"中２"), q(u"連立")));
    const QString path = library.filePath(q(u"中２/連立.txt"));
    QCOMPARE(editor->filePath(), path);
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(editor->view()->toPlainText(), EditorWindow::templateText());
    // A title pair and one example pair the program shows without a single complaint.
    const std::vector<check::Diagnostic> findings = editor->view()->findings();
    QCOMPARE(findings.size(), std::size_t(1));
    QCOMPARE(findings[0].severity, check::Severity::Note);
    QCOMPARE(editor->loaded().questionTotal(), 1);

    QVERIFY(editor->save());
    QCOMPARE(readBytes(path), templateCp932);
    QVERIFY(!editor->newFile(q(u"中２"), q(u"連立.txt")));
    QCOMPARE(editor.told.size(), 1);

    // Without a library of its own, a new file goes beside the grade folder of the open one.
    Editor standalone;
    QVERIFY(standalone->openFile(path));
    QVERIFY(standalone->newFile(q(u"発展"), q(u"次")));
    QCOMPARE(standalone->filePath(), library.filePath(q(u"発展/次.txt")));
}

void TestEditorWindow::newFileInCp932_data()
{
    QTest::addColumn<bool>("named"); // on the command line, or saved from an untitled window
    QTest::addColumn<QString>("text"); // typed over the template; empty: the template kept
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("later"); // typed at the start after a first save, then saved
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("told");

    QTest::newRow("named on the command line: the template")
        << true << QString() << QList<int> {} << QString() << templateCp932 << QString();
    QTest::newRow("untitled, then saved under a name")
        << false << q(u"題\n題\n") << QList<int> {} << QString()
        << QByteArray::fromHex("91e80d0a91e80d0a") << QString();
    QTest::newRow("a character CP932 lacks: UTF-8, and the teacher hears why")
        << true << q(u"題²\n題\n") << QList<int> {} << QString() << q(u"題²\r\n題\r\n").toUtf8()
        << q(u"新しいファイルは CP932 で保存しますが、1 行 2 列の「²」は CP932 では保存できない"
             u"ため、UTF-8 で保存しました。");
    QTest::newRow("a look-alike: CP932 on the teacher's OK")
        << true << q(u"１〜３\n") << QList<int> {QMessageBox::Yes} << QString()
        << QByteArray::fromHex("825081608252") + "\r\n"
        << QString();
    // ASCII reads the same in every encoding: what is typed after it is still CP932.
    QTest::newRow("ASCII first, Japanese later")
        << true << u"t\nu\n"_qs << QList<int> {} << q(u"題")
        << QByteArray::fromHex("91e8") + "t\r\nu\r\n"
        << QString();
}

// New files go to Windows colleagues as Windows writes them: CP932 with CR LF, UTF-8 only when
// a character needs it, and then the teacher is told.
void TestEditorWindow::newFileInCp932()
{
    QFETCH(bool, named);
    QFETCH(QString, text);
    QFETCH(QList<int>, answers);
    QFETCH(QString, later);
    QFETCH(QByteArray, saved);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = dir.filePath(q(u"新しい.txt"));
    Editor editor;
    if (named)
        QVERIFY(editor->newFileAt(path));
    if (!text.isEmpty())
        typeOver(editor, text);
    for (int answer : answers)
        editor.answers.append(QMessageBox::StandardButton(answer));
    QVERIFY(named ? editor->save() : editor->saveAs(path));
    if (!later.isEmpty()) {
        editor.insert(1, 1, later);
        QVERIFY(editor->save());
    }
    QCOMPARE(readBytes(path), saved);
    QCOMPARE(editor.asked.size(), answers.size());
    QCOMPARE(editor.told.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty())
        QVERIFY2(editor.told[0].startsWith(told), qPrintable(editor.told[0]));
    QCOMPARE(editor->document().encoding(),
             told.isEmpty() ? FileEncoding::Cp932 : FileEncoding::Utf8);
    QVERIFY(!editor->isModified());
}

void TestEditorWindow::previewCount_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("count");
    QTest::newRow("empty file") << QByteArray() << q(u"全 0 問");
    QTest::newRow("one line") << QByteArray("t\r\n") << q(u"全 0 問");
    QTest::newRow("the title pair alone") << QByteArray("t\r\nu\r\n") << q(u"全 0 問");
    QTest::newRow("a question without its answer")
        << QByteArray("t\r\nu\r\n1+1\r\n") << q(u"全 0 問");
    QTest::newRow("one problem") << QByteArray("t\r\nu\r\n1+1\r\n2\r\n") << q(u"全 1 問");
}

// The preview's count header never counts below none, on every line of the file.
void TestEditorWindow::previewCount()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, count);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QVERIFY(writeBytes(path, file));
    Editor editor;
    QVERIFY(editor->openFile(path));
    for (int line = 1; line <= editor->view()->blockCount(); ++line) {
        editor->view()->goTo(line, 1);
        const std::vector<render::HeaderPrint> &header = editor->preview()->scene().header;
        QVERIFY(!header.empty());
        QCOMPARE(QString::fromStdU16String(header.back().text), count);
    }
}

void TestEditorWindow::runSavesFirst()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QVERIFY(writeBytes(path, "t\nu\n1+1\n2\n"));
    Editor editor;
    QVERIFY(editor->openFile(path));
    editor.insert(4, 1, u"="_qs);
    QVERIFY(editor->tryRun());
    QCOMPARE(editor.ran, QStringList {path});
    QCOMPARE(readBytes(path), QByteArray("t\nu\n1+1\n=2\n"));
}

void TestEditorWindow::closingWithChangesAsks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QVERIFY(writeBytes(path, "t\nu\n"));
    Editor editor;
    QVERIFY(editor->openFile(path));
    editor->show();
    QVERIFY(editor->close());
    QVERIFY(editor.asked.isEmpty());

    editor->show();
    editor.insert(1, 1, u"x"_qs);
    editor.answers = {QMessageBox::Cancel, QMessageBox::Discard};
    QVERIFY(!editor->close());
    QVERIFY(editor->isVisible());
    QVERIFY(editor->close());
    QCOMPARE(editor.asked.size(), 2);
    QVERIFY(editor.asked[0].contains(u"f.txt"_qs));
    QCOMPARE(readBytes(path), QByteArray("t\nu\n"));
}

// The editor on its own sets up Qt's Japanese texts: its own question about unsaved changes
// offers its buttons in the language of the question.
void TestEditorWindow::questionButtonsInJapanese()
{
    setUpEditorApplication();
    EditorWindow editor;
    editor.show();
    editor.view()->textCursor().insertText(u"x"_qs);
    editor.refresh();
    QStringList buttons;
    QTimer::singleShot(0, &editor, [&buttons] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QMessageBox::StandardButton button :
             {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel})
            buttons.append(box->button(button) ? box->button(button)->text() : QString());
        box->button(QMessageBox::Cancel)->click();
    });
    QVERIFY(!editor.close());
    QCOMPARE(buttons, QStringList({u"保存"_qs, u"変更を破棄"_qs, u"キャンセル"_qs}));
}

void TestEditorWindow::changeByAnotherProgram()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QVERIFY(writeBytes(path, "t\nu\n"));
    Editor editor;
    QVERIFY(editor->openFile(path));
    editor.insert(2, 1, u"x"_qs);
    QVERIFY(editor->save()); // a save of our own is no change by another program
    QTest::qWait(50);
    QVERIFY(editor.asked.isEmpty());

    editor.answers = {QMessageBox::No, QMessageBox::Yes};
    QVERIFY(writeBytes(path, "t\nother\n"));
    QTRY_COMPARE(editor.asked.size(), 1);
    QCOMPARE(editor->view()->toPlainText(), u"t\nxu\n"_qs);
    QVERIFY(editor->isModified());

    QVERIFY(writeBytes(path, "t\nthird\n"));
    QTRY_COMPARE(editor.asked.size(), 2);
    QCOMPARE(editor->view()->toPlainText(), u"t\nthird\n"_qs);
    QVERIFY(!editor->isModified());
}

void TestEditorWindow::changesWhileAskingMakeOneQuestion_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("read again") << QMessageBox::Yes;
    QTest::newRow("kept as edited") << QMessageBox::No;
}

// Another program writes the file in three steps; the two after the first come while the
// question is open. One question, and the answer reads the file as it is then: read again, it
// shows the whole file unmodified; kept, a save asks before it writes over it.
void TestEditorWindow::changesWhileAskingMakeOneQuestion()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QVERIFY(writeBytes(path, "t\nu\n"));
    Editor editor;
    QVERIFY(editor->openFile(path));
    editor.insert(2, 1, u"x"_qs);
    auto *watcher = editor->findChild<QFileSystemWatcher *>();
    QVERIFY(watcher);
    QSignalSpy heard(watcher, &QFileSystemWatcher::fileChanged);
    editor.whileAsking = [&] {
        for (const QByteArray &more : {QByteArray("half"), QByteArray(" and the rest\n")}) {
            heard.clear();
            QVERIFY(appendBytes(path, more));
            QVERIFY(heard.wait());
        }
    };
    editor.answers = {answer, QMessageBox::Cancel};
    QVERIFY(writeBytes(path, "t\nv\n"));
    QTRY_COMPARE(editor.asked.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(editor.asked.size(), 1);

    const QByteArray complete = "t\nv\nhalf and the rest\n";
    if (answer == QMessageBox::Yes) {
        QCOMPARE(editor->view()->toPlainText(), QString::fromLatin1(complete));
        QVERIFY(!editor->isModified());
        QVERIFY(editor->save());
        QCOMPARE(editor.asked.size(), 1);
    } else {
        QCOMPARE(editor->view()->toPlainText(), u"t\nxu\n"_qs);
        QVERIFY(editor->isModified());
        QVERIFY(!editor->save());
        QCOMPARE(editor.asked.size(), 2);
        QVERIFY2(editor.asked[1].contains(q(u"上書き")), qPrintable(editor.asked[1]));
    }
    QCOMPARE(readBytes(path), complete);
}

// A change on disk while the save's own question is open is no question of its own inside
// that one: the save, answered, asks before it writes over the change, and the reload
// question follows.
void TestEditorWindow::changeWhileSavingWaitsForTheAnswer()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_qs);
    QVERIFY(writeBytes(path, "\x91\xe8\r\n")); // 題
    Editor editor;
    QVERIFY(editor->openFile(path));
    QCOMPARE(editor->document().encoding(), FileEncoding::Cp932);
    editor.insert(1, 1, q(u"²"));
    auto *watcher = editor->findChild<QFileSystemWatcher *>();
    QVERIFY(watcher);
    QSignalSpy heard(watcher, &QFileSystemWatcher::fileChanged);
    editor.whileAsking = [&] {
        QVERIFY(writeBytes(path, "theirs\r\n"));
        QVERIFY(heard.wait());
    };
    editor.answers = {QMessageBox::Save, QMessageBox::Cancel, QMessageBox::No};
    QVERIFY(!editor->save());
    QCOMPARE(editor.asked.size(), 2);
    QVERIFY2(editor.asked[0].contains(u"UTF-8"_qs), qPrintable(editor.asked[0]));
    QVERIFY2(editor.asked[1].contains(q(u"上書き")), qPrintable(editor.asked[1]));
    QTRY_COMPARE(editor.asked.size(), 3);
    QVERIFY2(editor.asked[2].contains(q(u"読み込み直しますか")), qPrintable(editor.asked[2]));
    QCOMPARE(readBytes(path), QByteArray("theirs\r\n"));
    QCOMPARE(editor->view()->toPlainText(), q(u"²題\n"));
}

void TestEditorWindow::replacedFileStaysWatched_data()
{
    QTest::addColumn<bool>("deleteFirst"); // else written beside and renamed over it
    QTest::addColumn<bool>("throughLink"); // opened through a link from another folder
    QTest::newRow("deleted and created again") << true << false;
    QTest::newRow("replaced by a rename") << false << false;
    QTest::newRow("through a link, deleted and created again") << true << true;
    QTest::newRow("through a link, replaced by a rename") << false << true;
}

// A file that another program replaces is still the one watched: its changes are asked about,
// and a save asks before it writes over them.
void TestEditorWindow::replacedFileStaysWatched()
{
    QFETCH(bool, deleteFirst);
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"files"_qs) && QDir(dir.path()).mkpath(u"links"_qs));
    const QString path = dir.filePath(u"files/f.txt"_qs);
    const QString link = dir.filePath(u"links/f.txt"_qs);
    QVERIFY(writeBytes(path, "t\nu\n"));
    QVERIFY(QFile::link(path, link));
    Editor editor;
    QVERIFY(editor->openFile(throughLink ? link : path));
    editor.answers = {QMessageBox::No, QMessageBox::No, QMessageBox::Cancel};
    if (deleteFirst) {
        QVERIFY(QFile::remove(path));
        // The text is now the only copy: closing must not lose it.
        QTRY_VERIFY(editor->isModified());
        QVERIFY(writeBytes(path, "theirs\n"));
    } else {
        const QString beside = dir.filePath(u"files/f.txt.new"_qs);
        QVERIFY(writeBytes(beside, "theirs\n"));
        QCOMPARE(
            std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()),
            0);
    }
    QTRY_COMPARE(editor.asked.size(), 1);
    QVERIFY(editor->isModified());

    QVERIFY(writeBytes(path, "theirs, later\n"));
    QTRY_COMPARE(editor.asked.size(), 2);
    QVERIFY(!editor->save());
    QCOMPARE(editor.asked.size(), 3);
    QVERIFY2(editor.asked[2].contains(q(u"上書き")), qPrintable(editor.asked[2]));
    QCOMPARE(readBytes(path), QByteArray("theirs, later\n"));
    QCOMPARE(editor->view()->toPlainText(), u"t\nu\n"_qs);
    QVERIFY(QFileInfo(link).isSymLink());
}

// The panel's menu opens the selected file, else the loaded one; an editor opened from the
// window runs its file in that window.
void TestEditorWindow::editFromTheWindow()
{
    QTemporaryDir dir;
    const QString oldCwd = QDir::currentPath();
    for (const QString &grade : {q(u"小学"), q(u"中１"), q(u"中２"), q(u"中３"), q(u"発展")})
        QVERIFY(QDir(dir.path()).mkpath(grade));
    const QString first = dir.filePath(q(u"中１/a.txt"));
    const QString second = dir.filePath(q(u"中１/b.txt"));
    QVERIFY(writeBytes(first, "a\nA\n1+1\n2\n"));
    QVERIFY(writeBytes(second, "b\nB\n2+2\n4\n"));
    QDir::setCurrent(dir.path());
    test::SimClock clock;
    test::CountingBeeper beeper;
    QStringList edited;
    WindowServices services;
    services.clock = &clock;
    services.beeper = &beeper;
    services.random = [] { return 0.5; };
    services.endProgram = [] {};
    services.editFile = [&edited](const QString &path) { edited.append(path); };
    auto window = std::make_unique<MainWindow>(services);
    window->show();

    auto *action = window->findChild<QAction *>(u"editFileAction"_qs);
    QVERIFY(action);
    QCOMPARE(action->text(), q(u"この問題ファイルを編集…"));
    QVERIFY(test::ui(*window).Picture1->actions().contains(action));
    test::ui(*window).File1->setCurrentItem(
        test::ui(*window).File1->findItems(u"a.txt"_qs, Qt::MatchExactly).value(0));
    test::ui(*window).Command6->click();
    test::ui(*window).File1->setCurrentItem(
        test::ui(*window).File1->findItems(u"b.txt"_qs, Qt::MatchExactly).value(0));
    action->trigger();
    test::ui(*window).File1->clearSelection();
    action->trigger();
    QCOMPARE(edited, (QStringList {second, first}));

    EditorHost host([&window](const QString &path) { window->openFile(path); });
    EditorWindow *editor = host.edit(second);
    QVERIFY(editor);
    QCOMPARE(host.edit(second), editor);
    QVERIFY(editor->tryRun());
    QCOMPARE(toQString(window->drill().loadedFile()), second);
    QCOMPARE(toQString(window->drill().problems().problem.lineAt(2)), u"2+2"_qs);
    QVERIFY(host.closeAll());
    QTRY_VERIFY(host.editors().isEmpty());
    window.reset();
    QDir::setCurrent(oldCwd);
}

void TestEditorWindow::nameInCodePage932_data()
{
    QTest::addColumn<bool>("fromWindow");
    QTest::newRow("given by its bytes, as kazumiru-edit reads them") << false;
    QTest::newRow("from the window's edit action, and run there") << true;
}

// A file named in code page 932, as unzip leaves a Windows zip: opened and saved by the bytes
// of its name, shown by the name they read as.
void TestEditorWindow::nameInCodePage932()
{
    QFETCH(bool, fromWindow);
    QTemporaryDir dir;
    for (const QString &grade : {q(u"小学"), q(u"中１"), q(u"中２"), q(u"中３"), q(u"発展")})
        QVERIFY(QDir(dir.path()).mkpath(grade));
    const QByteArray folder = QFile::encodeName(dir.filePath(q(u"中１")));
    const QByteArray name = "\x96\xe2\x91\xe8.txt";
    const test::ByteNamed file(folder + '/' + name, test::ByteNamed::File,
                               "\x91\xe8\r\n\x95\x9b\r\n1+1\r\n2\r\n");
    QVERIFY(file.ok);
    const QString shown = dir.filePath(q(u"中１/問題.txt"));
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    test::ShownBoxes boxes; // nothing says the file is not there

    test::SimClock clock;
    test::CountingBeeper beeper;
    std::unique_ptr<MainWindow> window;
    EditorHost host([&window](const QString &path) { window->openFile(path); });
    Editor standalone;
    EditorWindow *editor = standalone.window.get();
    if (fromWindow) {
        WindowServices services;
        services.clock = &clock;
        services.beeper = &beeper;
        services.endProgram = [] {};
        services.editFile = [&host](const QString &path) { host.edit(path); };
        window = std::make_unique<MainWindow>(services);
        test::ui(*window).File1->setCurrentItem(
            test::ui(*window).File1->findItems(q(u"問題.txt"), Qt::MatchExactly).value(0));
        window->findChild<QAction *>(u"editFileAction"_qs)->trigger();
        QCOMPARE(host.editors().size(), 1);
        editor = host.editors().first();
    } else {
        QVERIFY(editor->openFile(decodeFileName(file.path)));
    }
    QCOMPARE(editor->filePath(), shown);
    QVERIFY2(editor->windowTitle().contains(q(u"問題.txt")), qPrintable(editor->windowTitle()));
    QCOMPARE(editor->view()->toPlainText(), q(u"題\n副\n1+1\n2\n"));
    editor->view()->goTo(3, 1);
    editor->view()->textCursor().insertText(u"x"_qs);
    QVERIFY(editor->save());
    QCOMPARE(test::readByBytes(file.path), QByteArray("\x91\xe8\r\n\x95\x9b\r\nx1+1\r\n2\r\n"));
    // The file saved is the file opened: nothing new beside it.
    QByteArrayList names;
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(folder.constData()), ::closedir);
    while (const dirent *entry = ::readdir(listing.get()))
        if (entry->d_name[0] != '.')
            names << QByteArray(entry->d_name);
    QCOMPARE(names, QByteArrayList {name});
    if (fromWindow) {
        QVERIFY(editor->tryRun());
        QCOMPARE(toQString(window->drill().loadedFile()), shown);
        QCOMPARE(toQString(window->drill().problems().problem.lineAt(2)), u"x1+1"_qs);
    }
    QCOMPARE(boxes.boxes.size(), 0);
    QVERIFY(host.closeAll());
    QDir::setCurrent(oldCwd);
}

void TestEditorWindow::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("firstLine"); // of standard output, or of standard error
    QTest::newRow("version") << QStringList {u"--version"_qs} << 0
                             << u"kazumiru-edit "_qs + QString::fromLatin1(kazumiru::version);
    QTest::newRow("help") << QStringList {u"--help"_qs} << 0
                          << u"Usage: kazumiru-edit [FILE]..."_qs;
    QTest::newRow("unknown option") << QStringList {u"--frobnicate"_qs, u"f.txt"_qs} << 2
                                    << u"kazumiru-edit: unknown option --frobnicate"_qs;
}

// The answers that need no display: a teacher's shell, a package's smoke test.
void TestEditorWindow::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, firstLine);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_qs, u"en_US.UTF-8"_qs);
    environment.remove(u"DISPLAY"_qs);
    environment.remove(u"QT_QPA_PLATFORM"_qs);
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationDirPath() + u"/../editor/kazumiru-edit"_qs,
                  arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), exitCode);
    const QByteArray out
        = exitCode == 0 ? process.readAllStandardOutput() : process.readAllStandardError();
    QCOMPARE(QString::fromUtf8(out).section(u'\n', 0, 0), firstLine);
}

QTEST_MAIN(TestEditorWindow)
#include "tst_editor_window.moc"
