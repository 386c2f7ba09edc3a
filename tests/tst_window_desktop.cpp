/*
 * Drives the main window from the desktop's side: menu entries and shortcuts, dropped files, a
 * chosen folder, the frame's close button and a file handed over to run. Most tests build a fresh
 * WindowFixture, act through keys, clicks or events put in at Qt's platform layer, then read back
 * the controls, the working directory and the message boxes. The watchers for boxes are created
 * before the step that may raise one. Callbacks on the fixture's clock are likewise set before a
 * run starts, since they fire while it is going on. The drop and close tests use Qt's private qpa
 * headers.
 */
#include "app/command_line.h"
#include "message_boxes.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_tool_language.h"
#include "test_services.h"
#include "window_fixture.h"

#include <QAction>
#include <QFileDialog>
#include <QMimeData>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <unistd.h>

using namespace kazumiru;
using namespace kazumiru::test;

namespace {

// Writes the bytes as they are, without the Text flag, so the \r\n in the test data reaches the
// file unchanged. A file that cannot be opened, or a write that takes fewer bytes than given,
// returns false and fails the caller's QVERIFY.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QList<QUrl> fileUrls(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls.append(QUrl::fromLocalFile(p));
    return urls;
}

// Drags the URLs over the widget and drops them there, as the window system delivers a drag from a
// file manager (which offers the paths as text too); returns whether the drop was taken.
bool dropOn(QWidget &w, const QList<QUrl> &urls, QWidget *over = nullptr)
{
    // Lives on the stack, so it is gone once this function returns; the window must have taken
    // what it needs from it by then.
    QMimeData data;
    data.setUrls(urls);
    QStringList paths;
    for (const QUrl &u : urls)
        paths << u.toLocalFile();
    // A control that accepts plain text is thereby offered something to take, which gives the drop
    // on the count box its point.
    data.setText(paths.join(u'\n'));
    QWidget *target = over ? over : &w;
    // The events go to the top-level window, so the centre of the target is given in that window's
    // coordinates and Qt finds the child under it. Without a target this is the centre of the
    // window itself.
    const QPoint at = target->mapTo(&w, target->rect().center());
    const QPlatformDragQtResponse drag = QWindowSystemInterface::handleDrag(
        w.windowHandle(), &data, at, Qt::CopyAction, Qt::LeftButton, Qt::NoModifier);
    // A refused drag ends here, as no drop follows one in a real desktop either.
    if (!drag.isAccepted())
        return false;
    return QWindowSystemInterface::handleDrop(w.windowHandle(), &data, at, Qt::CopyAction,
                                              Qt::LeftButton, Qt::NoModifier)
        .isAccepted();
}

// True only when a set is really ready: the title is on show in the first label and the start
// button can be pressed. isHidden asks about the label's own flag, so it does not depend on the
// window being on screen.
bool shownTitle(MainWindow &w, const QString &title)
{
    return !ui(w).mon(0).isHidden() && ui(w).mon(0).text() == title && ui(w).Command1->isEnabled();
}

} // namespace

// Qt Test runs the private slots in the order declared, initTestCase before the rest. A slot
// ending in _data fills the table for the test of the same name, which then runs once for each
// row.
class TestWindowDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void standardButtonsInJapanese();
    void panelMenu();
    void openFileWithTheKeys();
    void loadEntriesWaitForTheRun();
    void drop_data();
    void drop();
    void chooseFolder_data();
    void chooseFolder();
    void chooseFolderWithNoGradeChecked();
    void foldersThatCannotBeMade_data();
    void foldersThatCannotBeMade();
    void refusedCloseSaysWhy();
    void runFileStartsARun_data();
    void runFileStartsARun();
};

// Installed once for the whole class. If this fails, Qt Test runs none of the other tests.
void TestWindowDesktop::initTestCase()
{
    QVERIFY(installQtTranslations());
}

void TestWindowDesktop::standardButtonsInJapanese()
{
    QMessageBox box(QMessageBox::NoIcon, u"t"_qs, u"t"_qs, QMessageBox::Ok | QMessageBox::Cancel);
    // This is the line that shows the translation at work, since OK reads the same in English.
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), u"キャンセル"_qs);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), u"OK"_qs);
}

void TestWindowDesktop::panelMenu()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    // With this policy Qt builds the context menu from the widget's actions, so the list can be
    // checked without opening the menu.
    QCOMPARE(ui(w).Picture1->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList entries;
    // Joined as text|shortcut, so an entry without a shortcut ends in the bar. toString gives the
    // portable form, "Ctrl+O", whatever the language.
    for (QAction *a : ui(w).Picture1->actions())
        entries << a->text() + u'|' + a->shortcut().toString();
    QVERIFY2(entries.indexOf(u"問題ファイルを開く…|Ctrl+O"_qs) >= 0,
             qPrintable(entries.join(u' ')));
    // Also proves that the folder entry exists: a missing one gives -1, which cannot exceed the
    // index of at least 0 checked above.
    QVERIFY(entries.indexOf(u"問題フォルダを選ぶ…|"_qs)
            > entries.indexOf(u"問題ファイルを開く…|Ctrl+O"_qs));
}

// Ctrl+O, a file picked in the dialog, and it is loaded from where it is.
void TestWindowDesktop::openFileWithTheKeys()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(QDir(f.dir.path()).mkpath(u"usb"_qs));
    const QString file = f.dir.filePath(u"usb/かけ算.txt"_qs);
    QVERIFY(writeFile(file, u"かけざん\r\n九九\r\n2*3\r\n6\r\n"_qs.toUtf8()));
    QString dialogTitle;
    // The key click below is held up while the modal dialog is open, so the step that picks the
    // file and closes the dialog has to be queued beforehand.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialogTitle = dialog->windowTitle();
        dialog->selectFile(file);
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // Qt matches a shortcut such as Ctrl+O only in the active window.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(ui(w).Picture1, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogTitle, u"問題ファイルを開く"_qs);
    QVERIFY(shownTitle(w, u"かけざん"_qs));
    // A folder outside the grade folders is given by its absolute path; a grade folder is given by
    // its bare name, as chooseFolder checks.
    QCOMPARE(w.fileListFolder(), QFileInfo(file).absolutePath());
    QCOMPARE(ui(w).File1->currentItem()->text(), u"かけ算.txt"_qs);
    // The load button loads from the folder the list shows, not from the grade folder.
    ShownBoxes shown;
    ui(w).Command6->click();
    QCOMPARE(shown.boxes.size(), 0);
    QVERIFY(shownTitle(w, u"かけざん"_qs));
}

void TestWindowDesktop::loadEntriesWaitForTheRun()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(4)));
    auto *open = w.findChild<QAction *>(u"openFileAction"_qs);
    auto *choose = w.findChild<QAction *>(u"chooseFolderAction"_qs);
    QVERIFY(open && choose);
    QVERIFY(open->isEnabled() && choose->isEnabled());
    const QString other = f.dir.filePath(u"other.txt"_qs);
    QVERIFY(writeFile(other, "x\r\ny\r\n"));
    bool duringRun = false;
    // The checks run in the middle of the run, inside the click on the start button below.
    // duringRun shows that they were reached at all; without it a callback that never fired would
    // pass unnoticed.
    f.clock.at(100, [&] {
        duringRun = true;
        QVERIFY(!open->isEnabled());
        QVERIFY(!choose->isEnabled());
        QVERIFY(!dropOn(w, fileUrls({other})));
    });
    ui(w).Command1->click();
    QVERIFY(duringRun);
    QVERIFY(open->isEnabled() && choose->isEnabled());
}

void TestWindowDesktop::drop_data()
{
    QTest::addColumn<QStringList>("dropped"); // relative to the temporary folder
    QTest::addColumn<QString>("over"); // the control dropped on; empty: the window itself
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("title"); // empty: nothing loaded
    QTest::addColumn<QString>("message");

    const QStringList file {u"usb/ひき算.txt"_qs};
    QTest::newRow("a problem file") << file << QString() << true << u"ひきざん"_qs << QString();
    QTest::newRow("on the display panel")
        << file << u"Picture1"_qs << true << u"ひきざん"_qs << QString();
    // The count box would take the path as text.
    QTest::newRow("on the count box")
        << file << u"Combo2"_qs << true << u"ひきざん"_qs << QString();
    QTest::newRow("on the file list") << file << u"File1"_qs << true << u"ひきざん"_qs << QString();
    // The same path twice still counts as two files, and the drop is refused without a message.
    QTest::newRow("two files") << (file + file) << QString() << false << QString() << QString();
    // The drop is taken although the file does not exist; that only comes out on loading, as a
    // warning.
    QTest::newRow("a file that has gone")
        << QStringList {u"usb/gone.txt"_qs} << QString() << true << QString()
        << u"ファイルまたはフォルダが見つかりません。"_qs;
}

void TestWindowDesktop::drop()
{
    QFETCH(QStringList, dropped);
    QFETCH(QString, title);
    QFETCH(QString, message);
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(QDir(f.dir.path()).mkpath(u"usb"_qs));
    QVERIFY(writeFile(f.dir.filePath(u"usb/ひき算.txt"_qs),
                      u"ひきざん\r\n１年\r\n3-1\r\n2\r\n"_qs.toUtf8()));
    // Only now is the temporary folder known, so the relative names of the table are made absolute
    // here.
    for (QString &p : dropped)
        p = f.dir.filePath(p);
    QFETCH(QString, over);
    ShownBoxes shown;
    QWidget *target = over.isEmpty() ? nullptr : w.findChild<QWidget *>(over);
    QTEST(dropOn(w, fileUrls(dropped), target), "taken");
    // Loading may come after the drop has been answered. The check for zero boxes below would pass
    // at once, so pending events are handled first to let an unwanted load show itself.
    QCoreApplication::processEvents();
    if (!title.isEmpty()) {
        QTRY_VERIFY(shownTitle(w, title));
        QCOMPARE(w.fileListFolder(), f.dir.filePath(u"usb"_qs));
    } else {
        QTRY_COMPARE(shown.boxes.size(), message.isEmpty() ? 0 : 1);
        // Nothing was loaded in this fresh window before, so a failed or refused drop must leave
        // the start button off.
        QVERIFY(!ui(w).Command1->isEnabled());
    }
    if (!message.isEmpty()) {
        QVERIFY(shown.boxes.first().text.startsWith(message));
        QVERIFY(shown.boxes.first().text.contains(dropped.first()));
        QCOMPARE(shown.boxes.first().icon, QMessageBox::Warning);
    }
}

void TestWindowDesktop::chooseFolder_data()
{
    QTest::addColumn<QString>("chosen"); // relative to the temporary folder
    QTest::addColumn<int>("answer"); // to the create-folders question, if asked
    QTest::addColumn<QString>("folder"); // the working directory after, relative
    QTest::addColumn<QString>("listed");
    QTest::addColumn<int>("grade");
    QTest::addColumn<bool>("asked");

    QTest::newRow("a folder of grade folders")
        << u"school"_qs << int(QMessageBox::Ok) << u"school"_qs << u"中１"_qs << 1 << false;
    // Choosing school/中３ makes school the working directory and checks grade 3, instead of looking
    // for grade folders inside 中３.
    QTest::newRow("a grade folder stands for its parent")
        << u"school/中３"_qs << int(QMessageBox::Ok) << u"school"_qs << u"中３"_qs << 3 << false;
    QTest::newRow("an empty folder, OK makes the grade folders")
        << u"empty"_qs << int(QMessageBox::Ok) << u"empty"_qs << u"中１"_qs << 1 << true;
    // The empty folder column means that the working directory is still the one from before the
    // choice.
    QTest::newRow("an empty folder, Cancel stays where it was")
        << u"empty"_qs << int(QMessageBox::Cancel) << QString() << u"中１"_qs << 1 << true;
    QTest::newRow("a long path is shown whole")
        << u"empty/二〇二六年度の授業で使う問題集のための場所/とても長い名前の先生のフォルダ"_qs
        << int(QMessageBox::Ok)
        << u"empty/二〇二六年度の授業で使う問題集のための場所/とても長い名前の先生のフォルダ"_qs
        << u"中１"_qs << 1 << true;
}

void TestWindowDesktop::chooseFolder()
{
    QFETCH(QString, chosen);
    QFETCH(int, answer);
    QFETCH(QString, folder);
    QFETCH(QString, listed);
    QFETCH(bool, asked);
    WindowFixture f;
    MainWindow &w = *f.window;
    // Taken before useFolder, which changes the working directory; the expected paths are built on
    // it.
    const QString root = QDir::currentPath();
    for (const QString &grade : {u"中１"_qs, u"中３"_qs})
        QVERIFY(QDir(root).mkpath(u"school/"_qs + grade));
    QVERIFY(writeFile(root + u"/school/中３/式.txt"_qs, "x\r\n"));
    QVERIFY(QDir(root).mkpath(chosen.startsWith(u"empty"_qs) ? chosen : u"empty"_qs));

    ShownBoxes shown {QMessageBox::StandardButton(answer)};
    w.useFolder(root + u'/' + chosen);
    QCOMPARE(QDir::currentPath(), folder.isEmpty() ? root : root + u'/' + folder);
    QCOMPARE(w.fileListFolder(), listed);
    // The drill keeps the grade folder in its own state, which must agree with the one the list
    // shows.
    QTEST(toQString(w.drill().state().gradeFolder), "listed");
    QFETCH(int, grade);
    QVERIFY(ui(w).Option2[grade]->isChecked());
    QCOMPARE(shown.boxes.size(), asked ? 1 : 0);
    if (asked) {
        QVERIFY(shown.boxes.first().text.endsWith(
            u"【キャンセル】では、作成しないで元のフォルダに戻ります。"_qs));
        // The path has a line of its own, wide enough that it never breaks.
        const ShownBoxes::Box &box = shown.boxes.first();
        const QString path = root + u'/' + chosen;
        QCOMPARE(box.informative, u"作成する場所：\n"_qs + path);
        QVERIFY2(QFontMetrics(box.informativeFont).horizontalAdvance(path) <= box.informativeWidth,
                 qPrintable(QString::number(box.informativeWidth)));
        // One of the grade folders stands for them all: there after OK, not made after Cancel.
        QCOMPARE(QDir(path + u"/発展"_qs).exists(), answer == QMessageBox::Ok);
    }
}

// A file from outside the grade folders leaves no grade checked; a folder chosen then opens on
// the grade the program starts on, and a grade folder chosen on its own grade.
void TestWindowDesktop::chooseFolderWithNoGradeChecked()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    const QString root = QDir::currentPath();
    for (const QString &grade : {u"中１"_qs, u"中３"_qs})
        QVERIFY(QDir(root).mkpath(u"school/"_qs + grade));
    QVERIFY(QDir(root).mkpath(u"stick"_qs));
    QVERIFY(writeFile(root + u"/stick/式.txt"_qs, "t\r\nu\r\nx\r\n1\r\n"));
    for (const QString &chosen : {u"school"_qs, u"school/中３"_qs}) {
        // Opened in each pass, because the folder chosen in the first pass leaves grade 1 checked.
        // The path is absolute since the working directory is school by the second pass.
        w.openFile(root + u"/stick/式.txt"_qs);
        QCOMPARE(w.fileListFolder(), root + u"/stick"_qs);
        for (QRadioButton *option : ui(w).Option2)
            QVERIFY(!option->isChecked());
        w.useFolder(root + u'/' + chosen);
        const int grade = chosen.endsWith(u"中３"_qs) ? 3 : 1;
        QCOMPARE(w.fileListFolder(), toQString(gradeFolderName(grade)));
        QVERIFY(ui(w).Option2[grade]->isChecked());
    }
}

void TestWindowDesktop::foldersThatCannotBeMade_data()
{
    QTest::addColumn<QString>("place"); // the working directory; empty: a fresh one
    QTest::addColumn<bool>("fileNamedFirstGrade");
    // Text expected after the path; empty: only the opening bracket is checked, not the wording.
    QTest::addColumn<QString>("reason");

    QTest::newRow("a regular file named 中１")
        << QString() << true << u"同じ名前のファイルがあります"_qs;
    // Root may write anywhere but into the kernel's own folders.
    QTest::newRow("a working directory that cannot be written")
        << (::geteuid() == 0 ? u"/sys"_qs : QString()) << false << QString();
}

// Builds the window without the fixture, because the constructor itself asks about the missing
// folders: the working directory has to be in its unwritable state before the window exists.
void TestWindowDesktop::foldersThatCannotBeMade()
{
    QFETCH(QString, place);
    QFETCH(bool, fileNamedFirstGrade);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    const QString cwd = place.isEmpty() ? dir.path() : place;
    if (fileNamedFirstGrade)
        QVERIFY(writeFile(dir.filePath(u"中１"_qs), "not a folder"));
    else if (place.isEmpty())
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(QDir::setCurrent(cwd));
    TestServices quiet;
    const WindowServices services = quiet.services();
    // A reference, so it shows the count as it stands when it is checked, not a copy from before
    // the window.
    const int &ended = quiet.ended;
    {
        ShownBoxes shown;
        MainWindow w(services);
        QCOMPARE(shown.boxes.size(), 2); // the question, then what failed
        const ShownBoxes::Box &failure = shown.boxes.at(1);
        QCOMPARE(failure.icon, QMessageBox::Warning);
        QVERIFY2(failure.text.startsWith(u"次のフォルダを作成できませんでした。"_qs),
                 qPrintable(failure.text));
        // Where, and why.
        QVERIFY(failure.text.contains(QDir(cwd).filePath(u"中１"_qs)
                                      + (reason.isEmpty() ? u"（"_qs : u"（"_qs + reason)));
        QCOMPARE(ended, 0); // the window stays, to open a file or choose a folder
        QVERIFY(ui(w).File1->count() == 0);
    }
    QDir::setCurrent(old);
    // The write right is given back so that QTemporaryDir can delete its folder when it goes out
    // of scope.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestWindowDesktop::refusedCloseSaysWhy()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    // Closes the way the window frame does. Synchronous delivery makes the call return the
    // window's own answer, false when it refuses.
    auto frameClose = [&w] {
        return QWindowSystemInterface::handleCloseEvent<
            QWindowSystemInterface::SynchronousDelivery>(w.windowHandle());
    };
    QVERIFY(!frameClose());
    QVERIFY(ui(w).closeHint && ui(w).closeHint->isVisible());
    QCOMPARE(ui(w).closeHint->text(), u"終了ボタンで終わります"_qs);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(w.rect().contains(ui(w).closeHint->geometry()));
    QCOMPARE(ui(w).closeHintTimer->remainingTime() > 0, true);
    // It goes by itself, and does not come back on the next refusal.
    ui(w).closeHintTimer->start(0);
    QTRY_VERIFY(!ui(w).closeHint->isVisible());
    QVERIFY(!frameClose());
    QVERIFY(!ui(w).closeHint->isVisible());
    QCOMPARE(f.ended, 0);
}

// The editor's try run: the file given is loaded and run in file order; a file that does not
// load runs nothing, not even the set loaded before it.
void TestWindowDesktop::runFileStartsARun_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("a file that loads runs") << true;
    QTest::newRow("a missing file runs nothing") << false;
}

void TestWindowDesktop::runFileStartsARun()
{
    QFETCH(bool, present);
    WindowFixture f;
    MainWindow &w = *f.window;
    // A set is loaded first so that the missing file has something it could wrongly run; text from
    // it would then turn up in shownDuringRun.
    QVERIFY(f.load(problemLines(4)));
    const QString file = f.dir.filePath(u"usb/かけ算.txt"_qs);
    QVERIFY(QDir(f.dir.path()).mkpath(u"usb"_qs));
    if (present)
        QVERIFY(writeFile(file, u"かけざん\r\n九九\r\n2*3\r\n6\r\n"_qs.toUtf8()));
    QString shownDuringRun;
    // Collects the problem on show from its separate labels: 2*3 in the file is joined to ２×３,
    // with full-width digits and the multiplication sign.
    f.clock.at(100, [&] {
        for (int i = 0; i < 6; ++i) // mon(6) is the large root sign, always "√"
            shownDuringRun += ui(w).mon(i).text().trimmed();
    });
    BoxWatch box;
    w.runFile(file);
    QCOMPARE(box.seen, !present);
    // The run may start only after runFile has returned, so this waits until the callback has
    // collected some text. For the missing file it passes at once, and the qWait below still gives
    // a queued run the chance to show up.
    QTRY_VERIFY(!present || !shownDuringRun.isEmpty());
    QTest::qWait(0);
    QCOMPARE(shownDuringRun, present ? u"２×３"_qs : QString());
    QVERIFY(!w.drill().running());
}

QTEST_MAIN(TestWindowDesktop)
#include "tst_window_desktop.moc"
