/*
 * Checks how the program starts, at three depths: the command line parser alone, the built program
 * run as a child process, and a main window constructed inside the test. The window tests lay out
 * a temporary folder tree, point the current folder, HOME and XDG_CONFIG_HOME into it, parse
 * arguments or fill the start options, and then look at the window and at the message boxes it
 * raised. The current folder and the environment belong to the whole process, so these tests save
 * them first and put them back at the end. The box recorder has to exist before the window,
 * because the boxes come up while the window is being constructed.
 */
#include "app/command_line.h"
#include "app/display_panel.h"
#include "app/main_window.h"
#include "byte_names.h"
#include "message_boxes.h"
#include "platform/qt/file_names.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_tool_language.h"
#include "test_services.h"
#include "version.h"
#include "window_controls.h"

#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace kazumiru;
using namespace kazumiru::test;

namespace {

// True only if the file opened and took the full byte count. The file closes as f goes out of
// scope, so the caller can use it straight away.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The digits are full-width, as in the folder names on disk. The tests use this list both to lay
// out grade folders and to check the ones the program made, so a changed name affects both sides.
QStringList gradeNames()
{
    return {u"小学"_qs, u"中１"_qs, u"中２"_qs, u"中３"_qs, u"発展"_qs};
}

// What one child process left behind. The exit code stays -1 when the process gave no result,
// which matches neither of the codes the rows expect, 0 and 2.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built program to its end. Each setting is a "NAME=value" string laid over the inherited
// environment.
Run runProgram(const QStringList &arguments, const QStringList &environment = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The locale of the machine running the tests must not choose the language, so these go first
    // and a row's own settings are added afterwards.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QString::fromLatin1(name));
    // Splits at the first equals sign: "LANG=ja_JP.UTF-8" gives LANG and ja_JP.UTF-8, and
    // "DISPLAY=" sets an empty value rather than removing the variable.
    for (const QString &setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(KAZUMIRU_PROGRAM), arguments);
    // A program that opens a window instead of printing would never end by itself. After 30
    // seconds the default Run is returned, and leaving the function destroys the QProcess, which
    // kills the child.
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// Qt Test runs the private slots as tests. A slot with a matching _data slot runs once for each
// row of that table, and gets its values by column name.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void parse_data();
    void parse();
    void printsAndExits_data();
    void printsAndExits();
    void startsThere_data();
    void startsThere();
    void libraryInTheDesktopsDocuments();
    void libraryAsksBeforeMaking_data();
    void libraryAsksBeforeMaking();
    void startsOnANameInCodePage932_data();
    void startsOnANameInCodePage932();
};

// Qt Test calls this once before the first test, and a failure here keeps the tests from running.
void TestCommandLine::initTestCase()
{
    QVERIFY(installQtTranslations());
}

// The last three columns are compared only in rows whose outcome is Run. In the other rows they
// are fillers that the table needs for its shape.
void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("library");
    QTest::addColumn<bool>("fullscreen");

    QTest::newRow("no argument") << QStringList {} << int(CommandLine::Run) << QString() << false
                                 << false;
    QTest::newRow("a path") << QStringList {u"a b/中１.txt"_qs} << int(CommandLine::Run)
                            << u"a b/中１.txt"_qs << false << false;
    QTest::newRow("library and full screen") << QStringList {u"--fullscreen"_qs, u"--library"_qs}
                                             << int(CommandLine::Run) << QString() << true << true;
    QTest::newRow("library with a file") << QStringList {u"--library"_qs, u"x.txt"_qs}
                                         << int(CommandLine::Run) << u"x.txt"_qs << true << false;
    // After "--" nothing is read as an option, so the same text that elsewhere asks for the
    // library is here a path.
    QTest::newRow("a dash-led name after --")
        << QStringList {u"--"_qs, u"--library"_qs} << int(CommandLine::Run) << u"--library"_qs
        << false << false;
    // "." exists as a folder wherever the test runs, so the row needs no set-up. The row above
    // differs only in naming a file, and is accepted.
    QTest::newRow("library with a folder")
        << QStringList {u"--library"_qs, u"."_qs} << int(CommandLine::Error) << QString() << false
        << false;
    QTest::newRow("two paths") << QStringList {u"a"_qs, u"b"_qs} << int(CommandLine::Error)
                               << QString() << false << false;
    QTest::newRow("unknown option")
        << QStringList {u"--fast"_qs} << int(CommandLine::Error) << QString() << false << false;
    QTest::newRow("version") << QStringList {u"-v"_qs} << int(CommandLine::Version) << QString()
                             << false << false;
    // Help is the outcome even though a path comes before it.
    QTest::newRow("help wins") << QStringList {u"x"_qs, u"--help"_qs} << int(CommandLine::Help)
                               << QString() << false << false;
}

// The parser expects the program's name first, as in argv, so one is put before the row's
// arguments. A Run outcome carries no output text, while the other outcomes must carry some.
void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, outcome);
    const CommandLine command = parseCommandLine(QStringList {u"kazumiru"_qs} + arguments);
    QCOMPARE(int(command.outcome), outcome);
    if (outcome == CommandLine::Run) {
        QTEST(command.start.path, "path");
        QTEST(command.start.library, "library");
        QTEST(command.start.fullscreen, "fullscreen");
        QVERIFY(command.output.isEmpty());
    } else {
        QVERIFY(!command.output.isEmpty());
    }
}

// The real program: what it prints, where, and its exit status.
void TestCommandLine::printsAndExits_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("exitCode");
    // Text ending in a line break must be the whole output. Other text need only occur in it, so
    // the help rows name one telling piece each.
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString versionLine = u"kazumiru "_qs + QString::fromLatin1(kazumiru::version) + u'\n';
    // With the xcb platform and an empty DISPLAY a graphical start would fail, so exit code 0
    // shows that the version is printed without one.
    QTest::newRow("version, no display needed")
        << QStringList {u"--version"_qs} << QStringList {u"QT_QPA_PLATFORM=xcb"_qs, u"DISPLAY="_qs}
        << 0 << versionLine << QString();
    QTest::newRow("help in Japanese by default")
        << QStringList {u"--help"_qs} << QStringList {} << 0 << u"使い方:"_qs << QString();
    QTest::newRow("help in Japanese under a Japanese locale")
        << QStringList {u"-h"_qs} << QStringList {u"LANG=ja_JP.UTF-8"_qs} << 0
        << u"  --library      ドキュメントフォルダの「カズミル」"_qs << QString();
    // LC_ALL takes precedence over LANG, so English has to win although LANG asks for Japanese.
    QTest::newRow("help in English under an English locale")
        << QStringList {u"--help"_qs}
        << QStringList {u"LANG=ja_JP.UTF-8"_qs, u"LC_ALL=en_GB.UTF-8"_qs} << 0 << u"Usage:"_qs
        << QString();
    // No locale is set here, so the error text is Japanese like the default help. It goes to
    // stderr with status 2, and stdout must stay empty.
    QTest::newRow("bad usage on stderr")
        << QStringList {u"--fast"_qs} << QStringList {} << 2 << QString()
        << u"kazumiru: 'fast' は未知のオプションです。\n"_qs;
}

void TestCommandLine::printsAndExits()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run run = runProgram(arguments, environment);
    // QTEST fetches the expected value from the named column itself, which is why exitCode is not
    // fetched above.
    QTEST(run.exitCode, "exitCode");
    if (out.endsWith(u'\n'))
        QCOMPARE(run.out, out);
    else
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
    // Qt may add its own warnings before the program's message.
    QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.endsWith(err), qPrintable(run.err));
    // English help has no Japanese option texts, Japanese help no English ones.
    if (out == u"Usage:"_qs)
        QVERIFY(run.out.contains(u"  --fullscreen   Start full screen."_qs));
    // Holds for the "使い方:" row. The -h row expects an indented option line instead, so it takes
    // neither this check nor the English one.
    if (out.startsWith(u"使い方"_qs))
        QVERIFY(run.out.contains(u"  --fullscreen   全画面で起動します。"_qs));
}

// Each row is one start of the program and the state it must lead to. The folders and files named
// here are laid out by startsThere().
void TestCommandLine::startsThere_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the temporary folder
    QTest::addColumn<QString>("listed"); // the file list's folder, relative to the start folder
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("title"); // mon(0) after start-up; empty: nothing loaded
    // Compared as the beginning of the box's text, so a row may stop before a part that varies,
    // such as the text after the last bracket in the blocked row.
    QTest::addColumn<QString>("message"); // text of the one message box; empty: none
    // A file named Documents in the home, started in a folder without grade folders.
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<QString>("checkedGrade"); // the grade option checked; empty: none

    QTest::newRow("no argument") << QStringList {} << u"中１"_qs << QString() << QString()
                                 << QString() << false << u"中１"_qs;
    QTest::newRow("a folder, full screen")
        << QStringList {u"--fullscreen"_qs, u"@/library"_qs} << u"中１"_qs << QString() << QString()
        << QString() << false << u"中１"_qs;
    // No grade option may be checked, since "stick" is not a grade name, and the list shows the
    // folder by its full path.
    QTest::newRow("a file in a folder that is not a grade folder")
        << QStringList {u"@/stick/足し算.txt"_qs} << u"@/stick"_qs << u"足し算.txt"_qs
        << u"たしざん"_qs << QString() << false << QString();
    QTest::newRow("library on an empty home")
        << QStringList {u"--library"_qs} << u"中１"_qs << QString() << QString()
        << u"【ＯＫ】で、次のようにフォルダを作成します。"_qs << false << u"中１"_qs;
    // As the menu entry starts the program for a file dropped on it.
    QTest::newRow("library with a file")
        << QStringList {u"--library"_qs, u"@/stick/足し算.txt"_qs} << u"@/stick"_qs
        << u"足し算.txt"_qs << u"たしざん"_qs << u"【ＯＫ】で、次のようにフォルダを作成します。"_qs
        << false << QString();
    // The relative path is taken from the start folder "work". The list then shows the absolute
    // folder, and 中３ is checked because that folder bears a grade name.
    QTest::newRow("a file in a grade folder, from the folder that holds it")
        << QStringList {u"中３/平方根.txt"_qs} << u"@/work/中３"_qs << u"平方根.txt"_qs
        << u"へいほうこん"_qs << QString() << false << u"中３"_qs;
    QTest::newRow("missing path") << QStringList {u"@/nowhere.txt"_qs} << u"中１"_qs << QString()
                                  << QString()
                                  << u"ファイルまたはフォルダが見つかりません。\n\n@/nowhere.txt"_qs
                                  << false << u"中１"_qs;
    // Opens, and fails on the first read, even for root.
    QTest::newRow("file that cannot be read")
        << QStringList {u"/proc/self/mem"_qs} << u"/proc/self"_qs << QString() << QString()
        << u"問題ファイルを読めません。\n\n/proc/self/mem"_qs << false << QString();
    // Opening it would wait for a writer for ever.
    QTest::newRow("a named pipe") << QStringList {u"@/stick/pipe.txt"_qs} << u"@/stick"_qs
                                  << QString() << QString()
                                  << u"問題ファイルを読めません。\n\n@/stick/pipe.txt"_qs << false
                                  << QString();
    // Documents is a plain file here, so no folder can be made below it. Two boxes come, first the
    // question and then this failure, and the current folder stays where it was.
    QTest::newRow("library where the documents folder cannot be made")
        << QStringList {u"--library"_qs} << u"中１"_qs << QString() << QString()
        << u"フォルダを作成できません。\n\n@/home/Documents/カズミル\n（"_qs << true << u"中１"_qs;
}

// Builds the tree, starts a window in it as the row says, and compares what the window shows. The
// inner block destroys the window before the old folder and environment come back and the
// temporary folder goes.
void TestCommandLine::startsThere()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, listed);
    QFETCH(QString, selected);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, blocked);
    QFETCH(QString, checkedGrade);

    QTemporaryDir dir;
    const QString root = dir.path();
    // "work" is the usual start folder and "library" a second place with grade folders. "stick",
    // made below, has none.
    for (const QString &place : {u"work"_qs, u"library"_qs}) {
        for (const QString &grade : gradeNames())
            QVERIFY(QDir(root).mkpath(place + u'/' + grade));
    }
    // The only problem file in this library, so a file count of 1 further down shows that the list
    // is reading this folder and not the one under "work".
    QVERIFY(writeFile(root + u"/library/中１/集.txt"_qs, "t\r\nu\r\n"));
    QVERIFY(QDir(root).mkpath(u"stick"_qs));
    QVERIFY(
        writeFile(root + u"/stick/足し算.txt"_qs, u"たしざん\r\n１年\r\n1+2\r\n3\r\n"_qs.toUtf8()));
    // A second file beside the one to be opened, so the selected row has to be the named file and
    // not just the sole entry.
    QVERIFY(writeFile(root + u"/stick/other.txt"_qs, "x\r\n"));
    QVERIFY(writeFile(root + u"/work/中３/平方根.txt"_qs,
                      u"へいほうこん\r\n中３\r\nr2\r\n1.414\r\n"_qs.toUtf8()));
    QCOMPARE(::mkfifo(QFile::encodeName(root + u"/stick/pipe.txt"_qs).constData(), 0600), 0);
    QVERIFY(QDir(root).mkpath(u"home"_qs));

    const QString oldCwd = QDir::currentPath();
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    if (blocked)
        QVERIFY(writeFile(root + u"/home/Documents"_qs, "a file"));
    // A blocked start takes place in "stick", where there are no grade folders to fall back on.
    const QString work = root + (blocked ? u"/stick"_qs : u"/work"_qs);
    QDir::setCurrent(work);
    // Both must be set before the window exists, because it looks for the documents folder while
    // being constructed. No user-dirs file is written here, so the folder is Documents in this
    // home.
    qputenv("HOME", QFile::encodeName(root + u"/home"_qs));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + u"/home/.config"_qs));

    // The temporary folder's path is known only now, and parsing has to see the real paths.
    for (QString &a : arguments)
        a.replace(u'@', root);
    const CommandLine command = parseCommandLine(QStringList {u"kazumiru"_qs} + arguments);
    QCOMPARE(int(command.outcome), int(CommandLine::Run));
    TestServices quiet;
    const WindowServices services = quiet.services();
    // A reference, so the check after the window's construction reads the current count and not a
    // copy from before.
    const int &ended = quiet.ended;
    // Taken right after construction, so it tells where the constructor itself moved the current
    // folder.
    QString start;
    {
        ShownBoxes shown;
        MainWindow w(services, command.start);
        start = QDir::currentPath();
        QCOMPARE(ended, 0);
        // A documents folder that cannot be made is told after the question, which comes first.
        QCOMPARE(shown.boxes.size(), message.isEmpty() ? 0 : (blocked ? 2 : 1));
        if (!message.isEmpty()) {
            // Replaced first: the order in which a call's arguments run is the compiler's.
            const QString expected = message.replace(u'@', root);
            QCOMPARE(shown.boxes.last().text.left(expected.size()), expected);
        }
        QCOMPARE(w.fileListFolder(), listed.replace(u'@', root));
        QListWidgetItem *item = ui(w).File1->currentItem();
        // A row that is current but not selected counts as no selection.
        QCOMPARE(item && item->isSelected() ? item->text() : QString(), selected);
        QString checked;
        // Joins the names of all checked options, so a second one checked by mistake would give,
        // say, "中１中３" and fail the comparison.
        for (int i = 0; i < gradeCount; ++i)
            checked += ui(w).Option2[i]->isChecked() ? toQString(gradeFolderName(i)) : QString();
        QCOMPARE(checked, checkedGrade);
        // A hidden title line counts as nothing loaded. The next two lines tie the start button
        // and the label to the same condition: the button is usable with a loaded file, the label
        // shows without one.
        QCOMPARE(ui(w).mon(0).isHidden() ? QString() : ui(w).mon(0).text(), title);
        QCOMPARE(ui(w).Command1->isEnabled(), !title.isEmpty());
        QCOMPARE(!ui(w).Label2[0]->isHidden(), title.isEmpty());

        w.showAsStarted();
        QCOMPARE(w.isFullScreen(), command.start.fullscreen);
        if (command.start.library && !blocked) {
            // The question names where it makes the folders; they are filled with the samples.
            const QString library = root + u"/home/Documents/カズミル"_qs;
            // The current folder becomes the library even when a file was given too. In that row
            // the list shows "stick", while this still holds.
            QCOMPARE(start, library);
            QCOMPARE(shown.boxes.first().informative, u"作成する場所：\n"_qs + library);
            QVERIFY(
                shown.boxes.first().text.contains(u"付属の見本の問題ファイルをコピーします。"_qs));
            for (const QString &grade : gradeNames()) {
                const QStringList samples = QDir(library + u'/' + grade).entryList(QDir::Files);
                QVERIFY2(!samples.isEmpty(), qPrintable(grade));
            }
            QVERIFY(ui(w).File1->count() > 0);
        } else if (command.start.path.endsWith(u"/library"_qs)) {
            // A folder given as the path becomes the current folder, which lets the list name its
            // grade folder relatively, as 中１.
            QCOMPARE(start, root + u"/library"_qs);
            QCOMPARE(ui(w).File1->count(), 1);
        } else {
            // In the remaining rows, a file, a missing path or a library that could not be made
            // leaves the current folder alone.
            QCOMPARE(start, work);
        }
    }
    QDir::setCurrent(oldCwd);
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// A Japanese desktop names the documents folder in its user-dirs file.
void TestCommandLine::libraryInTheDesktopsDocuments()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(u".config"_qs));
    // $HOME is written literally, as such files have it, and must be expanded by whoever reads the
    // file. The folder ドキュメント does not exist yet, so it has to be made along with the library.
    QVERIFY(writeFile(home.filePath(u".config/user-dirs.dirs"_qs),
                      u"XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"\n"_qs.toUtf8()));
    const QString oldCwd = QDir::currentPath();
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_qs)));
    TestServices quiet;
    {
        ShownBoxes shown;
        StartOptions start;
        start.library = true;
        MainWindow w(quiet.services(), start);
        QCOMPARE(QDir::currentPath(), home.filePath(u"ドキュメント/カズミル"_qs));
        // Just the question: a second box would mean that making or filling the folders failed.
        QCOMPARE(shown.boxes.size(), 1);
        QVERIFY(ui(w).File1->count() > 0);
    }
    QDir::setCurrent(oldCwd);
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// Everything below a folder, as paths relative to it.
QStringList tree(const QString &folder)
{
    QStringList paths;
    // Hidden entries are included so that .config and anything put into it are compared as well.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, and two listings of an unchanged tree must come out equal.
    paths.sort();
    return paths;
}

// The rows tell null from empty: QString() leaves the variable or the file out, while u""_qs sets
// HOME to nothing or writes an empty value between the quotes.
void TestCommandLine::libraryAsksBeforeMaking_data()
{
    QTest::addColumn<QString>("home"); // "@" stands for the temporary folder; null: not set
    QTest::addColumn<QString>("documents"); // the user-dirs line's value; null: no such file
    QTest::addColumn<int>("answer"); // to the question, if asked
    QTest::addColumn<QString>("message"); // how the first box begins
    QTest::addColumn<QString>("library"); // where the grade folders end up; empty: nothing made

    const QString question
        = u"【ＯＫ】で、次のようにフォルダを作成します。\n"
          "その後、それぞれのフォルダに\n付属の見本の問題ファイルをコピーします。"_qs;
    const QString noHome = u"ドキュメントフォルダの場所が分かりません。\n"
                           "ホームフォルダ（環境変数 HOME）が設定されていないか、\n"
                           "絶対パスではありません。\n\nHOME="_qs;
    const QString noDocuments
        = u"ドキュメントフォルダの場所が分かりません。\n"
          "デスクトップの設定（user-dirs.dirs の XDG_DOCUMENTS_DIR）が空か、\n"
          "絶対パスではありません。\n\nXDG_DOCUMENTS_DIR="_qs;
    const int ok = QMessageBox::Ok;

    // The message ends by quoting the value found, so an unset and an empty HOME both give "HOME="
    // and a line break, and the relative one gives "HOME=home".
    QTest::newRow("home not set") << QString() << QString() << ok << noHome + u"\n"_qs << QString();
    QTest::newRow("home empty") << u""_qs << QString() << ok << noHome + u"\n"_qs << QString();
    QTest::newRow("home relative")
        << u"home"_qs << QString() << ok << noHome + u"home\n"_qs << QString();
    QTest::newRow("documents relative")
        << u"@/home"_qs << u"Documents"_qs << ok << noDocuments + u"Documents\n"_qs << QString();
    // An empty setting is shown as two quotation marks, unlike an empty HOME, which shows nothing.
    QTest::newRow("documents empty")
        << u"@/home"_qs << u""_qs << ok << noDocuments + u"\"\"\n"_qs << QString();
    // Cancelling must leave the tree as it was and end the program once. The refusals above leave
    // it running.
    QTest::newRow("cancelled, nothing made")
        << u"@/home"_qs << QString() << int(QMessageBox::Cancel) << question << QString();
    QTest::newRow("no documents folder yet")
        << u"@/home"_qs << QString() << ok << question << u"@/home/Documents/カズミル"_qs;
    QTest::newRow("documents elsewhere, with a space")
        << u"@/home"_qs << u"@/学校 資料"_qs << ok << question << u"@/学校 資料/カズミル"_qs;
    // As the desktop writes a folder it does without.
    QTest::newRow("documents as the home")
        << u"@/home"_qs << u"$HOME"_qs << ok << question << u"@/home/カズミル"_qs;
}

// The library is made only after the question, and never from a home or documents folder that
// names no absolute place: those would put it under the root folder or wherever the program
// was started.
void TestCommandLine::libraryAsksBeforeMaking()
{
    QFETCH(QString, home);
    QFETCH(QString, documents);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(QString, library);
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(QDir(root).mkpath(u"home/.config"_qs));
    QVERIFY(QDir(root).mkpath(u"work"_qs));
    // Without this file the documents folder is the default one below the home.
    if (!documents.isNull()) {
        const QString line = u"XDG_DOCUMENTS_DIR=\"%1\"\n"_qs.arg(documents.replace(u'@', root));
        QVERIFY(writeFile(root + u"/home/.config/user-dirs.dirs"_qs, line.toUtf8()));
    }
    // Taken after the set-up and before the window, so any difference found later was made by the
    // window.
    const QStringList before = tree(root);
    // A /Documents that was there beforehand belongs to the machine and must not be removed below.
    const bool rootDocuments = QFileInfo::exists(u"/Documents"_qs);

    const QString oldCwd = QDir::currentPath();
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // An empty folder inside the tree: a library made relative to the start folder would turn up
    // in the comparison with "before".
    QDir::setCurrent(root + u"/work"_qs);
    if (home.isNull())
        qunsetenv("HOME");
    else
        qputenv("HOME", QFile::encodeName(home.replace(u'@', root)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + u"/home/.config"_qs));
    TestServices quiet;
    {
        // The row's answer is set before the window is constructed, since the question is asked
        // and answered during construction.
        ShownBoxes shown {QMessageBox::StandardButton(answer)};
        StartOptions start;
        start.library = true;
        MainWindow w(quiet.services(), start);
        // A library under the root folder is taken away again before anything is compared.
        if (!rootDocuments && QFileInfo::exists(u"/Documents"_qs)) {
            QDir(u"/Documents"_qs).removeRecursively();
            QFAIL("made /Documents");
        }
        QVERIFY(!shown.boxes.isEmpty());
        QCOMPARE(shown.boxes.first().text.left(message.size()), message);
        QCOMPARE(quiet.ended, answer == QMessageBox::Cancel ? 1 : 0);
        if (library.isEmpty()) {
            // Compares the whole tree, so a stray folder in the home, in "work" or beside them
            // fails the row.
            QCOMPARE(tree(root), before);
        } else {
            library.replace(u'@', root);
            QCOMPARE(shown.boxes.first().informative, u"作成する場所：\n"_qs + library);
            QCOMPARE(QDir::currentPath(), library);
            // Each grade folder must hold something, which shows that the samples were copied
            // after the folders were made.
            for (const QString &grade : gradeNames())
                QVERIFY2(!QDir(library + u'/' + grade).isEmpty(), qPrintable(grade));
        }
    }
    QDir::setCurrent(oldCwd);
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

void TestCommandLine::startsOnANameInCodePage932_data()
{
    QTest::addColumn<bool>("folder"); // the folder that holds the grade folders, else a file
    QTest::newRow("a problem file") << false;
    QTest::newRow("a folder that holds the grade folders") << true;
}

// As unzip leaves a Windows zip, given by its bytes (as main reads them): the file opens, the
// folder is the one used.
void TestCommandLine::startsOnANameInCodePage932()
{
    QFETCH(bool, folder);
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    QVERIFY(QDir(dir.path()).mkpath(u"work/中１"_qs));
    // Given as bytes because a QString cannot carry a name that is not valid in the file system's
    // encoding without changing it.
    const QByteArray school = root + "/\x8a\x77\x8d\x5a"; // 学校
    const ByteNamed made(school, ByteNamed::Folder);
    // This part is UTF-8 between two names in code page 932, so a single path mixes both
    // encodings. The three are made from the outside in, as each lies in the one before.
    const ByteNamed grade(school + "/" + u"中１"_qs.toUtf8(), ByteNamed::Folder);
    const ByteNamed file(grade.path + "/\x96\xe2\x91\xe8.txt", ByteNamed::File,
                         u"もんだい\r\n副題\r\n1+1\r\n2\r\n"_qs.toUtf8());
    QVERIFY(made.ok && grade.ok && file.ok);
    const QString oldCwd = QDir::currentPath();
    // This folder has its own 中１, which is empty. A file count of 1 below therefore shows that the
    // list reads the folder that was given.
    QDir::setCurrent(dir.filePath(u"work"_qs));
    const QString shownGrade = dir.path() + u"/学校/中１"_qs;

    const CommandLine command
        = parseCommandLine({u"kazumiru"_qs, decodeFileName(folder ? school : file.path)});
    QCOMPARE(int(command.outcome), int(CommandLine::Run));
    TestServices quiet;
    {
        ShownBoxes shown;
        MainWindow w(quiet.services(), command.start);
        QCOMPARE(shown.boxes.size(), 0);
        // A given folder becomes the current one and its grade folder is listed relatively. A
        // given file leaves the current folder at "work", so its folder is listed in full.
        QCOMPARE(currentFolder(), folder ? dir.path() + u"/学校"_qs : dir.filePath(u"work"_qs));
        QCOMPARE(w.fileListFolder(), folder ? u"中１"_qs : shownGrade);
        QCOMPARE(ui(w).File1->count(), 1);
        QCOMPARE(ui(w).File1->item(0)->text(), u"問題.txt"_qs);
        QCOMPARE(ui(w).mon(0).isHidden() ? QString() : ui(w).mon(0).text(),
                 folder ? QString() : u"もんだい"_qs);
        // The loaded path must be in readable characters throughout, not the bytes that are on the
        // disk.
        QCOMPARE(toQString(w.drill().loadedFile()),
                 folder ? QString() : shownGrade + u"/問題.txt"_qs);
    }
    QDir::setCurrent(oldCwd);
}

// Supplies main() with an application object, which the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCommandLine)
#include "tst_command_line.moc"
