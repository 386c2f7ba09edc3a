// The window's own choices as a teacher meets them: started from the menu entry it comes back
// as it was left, started with no arguments it reads and writes nothing; the answer's time and
// the end card from the panel's menu, the question's time on the speed frame.
#include "app/display_panel.h"
#include "app/main_window.h"
#include "test_services.h"
#include "window_controls.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kazumiru;
using namespace kazumiru::test;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file and folder under a folder, with its contents, for telling whether anything changed.
QStringList tree(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries << QDir(folder).relativeFilePath(path) + u' '
                + QString::fromLatin1(fileBytes(path).toHex());
    }
    entries.sort();
    return entries;
}

QAction *action(const QObject &w, const QString &name)
{
    return named<QAction>(w, name);
}

// A home of its own with the library made in its documents: a start from the menu entry finds
// its grade folders there and keeps its settings where the desktop keeps them.
struct Home
{
    QTemporaryDir dir;
    QString oldCwd = QDir::currentPath();
    QByteArray oldHome = qgetenv("HOME");
    QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    TestServices services;
    QString settingsPath; // as the window is given it; empty: the usual place
    std::unique_ptr<MainWindow> window;

    Home()
    {
        for (const char16_t *g : {u"小学", u"中１", u"中２", u"中３", u"発展"})
            QDir().mkpath(library() + u'/' + QString::fromUtf16(g));
        qputenv("HOME", QFile::encodeName(dir.filePath(u"home"_qs)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(u"home/.config"_qs)));
        // A start with no arguments uses the folder it is started in.
        QDir::setCurrent(library());
        services.beeper.clock = &services.clock;
    }
    ~Home()
    {
        window.reset();
        QDir::setCurrent(oldCwd);
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    QString library() const { return dir.filePath(u"home/Documents/カズミル"_qs); }
    QString usualSettings() const { return dir.filePath(u"home/.config/kazumiru/kazumiru.ini"_qs); }

    // Three problems "問k" / "答k" in the grade folder.
    QString problemFile(const QString &grade, const QString &name) const
    {
        QString path = library() + u'/' + grade + u'/' + name;
        writeBytes(path, "題名\n副題\n問１\n答１\n問２\n答２\n問３\n答３\n");
        return path;
    }

    MainWindow &start(bool fromMenu)
    {
        window.reset();
        WindowServices s = services.services();
        s.settingsPath = settingsPath;
        StartOptions options;
        options.library = fromMenu;
        window = std::make_unique<MainWindow>(s, options);
        window->showAsStarted();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the window was never exposed");
        return *window;
    }

    void loadFrom(int grade, const QString &name)
    {
        WindowControls c = ui(*window);
        c.Option2[std::size_t(grade)]->click();
        const auto items = c.File1->findItems(name, Qt::MatchExactly);
        QVERIFY(items.size() == 1);
        c.File1->setCurrentItem(items.first());
        c.Command6->click();
    }
};

// The design's start-up values, as a start with no arguments always shows them.
void verifyDesignChoices(MainWindow &w)
{
    WindowControls c = ui(w);
    QVERIFY(c.Option1[2]->isChecked());
    QCOMPARE(w.drill().state().speedFactor, 0.7);
    QVERIFY(c.Check1->isChecked());
    QVERIFY(!c.Check2->isChecked());
    QCOMPARE(c.Combo2->currentText(), u"すべて"_qs);
    QVERIFY(action(w, u"answerTimeAction_1"_qs)->isChecked());
    QCOMPARE(w.drill().answerTime(), startAnswerTime);
    QCOMPARE(named<QLabel>(w, u"questionTimeLabel"_qs)->text(), u"0.7 → 2.8 秒"_qs);
}

// How many dark pixels each row of an image holds.
QList<int> inkRows(const QImage &image)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        rows << ink;
    }
    return rows;
}

} // namespace

class TestWindowSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comesBackAsLeft();
    void windowStateComesBack_data();
    void windowStateComesBack();
    void noArgumentStartLeavesNoTrace_data();
    void noArgumentStartLeavesNoTrace();
    void damagedFileStartsAsDesigned();
    void resetGoesBackToTheDesign();
    void failedSaveSaysSoOnce();
    void questionTimeBesideTheSpeed();
    void answerUntilNext_data();
    void answerUntilNext();
    void endCardOnThePanel_data();
    void endCardOnThePanel();
};

// Friday's lesson, then Monday's start from the menu: every choice, the file and the window.
void TestWindowSettings::comesBackAsLeft()
{
    Home home;
    const QString file = home.problemFile(u"中２"_qs, u"比例.txt"_qs);
    MainWindow &w = home.start(true);
    QVERIFY(!QFileInfo::exists(home.usualSettings())); // starting changes nothing
    WindowControls c = ui(w);
    home.loadFrom(2, u"比例.txt"_qs);
    QCOMPARE(toQString(w.drill().loadedFile()), file);
    c.Option1[6]->click();
    c.Check1->click();
    c.Check2->click();
    c.Combo2->setEditText(u"20"_qs);
    action(w, u"answerTimeAction_3"_qs)->trigger();
    action(w, u"endCardAction"_qs)->trigger();
    action(w, u"printPanelAction"_qs)->trigger();
    action(w, u"textbookViewAction"_qs)->trigger();
    w.resize(1100, 700);
    w.move(40, 30);
    const QRect placed = w.geometry();
    // Saved once the window rests.
    QTRY_VERIFY(parseSettings(fileBytes(home.usualSettings()).toStdString()).settings.place
                == (WindowPlace {placed.x(), placed.y(), 1100, 700}));
    QCOMPARE(home.services.beeper.beeps.size(), 0);

    MainWindow &again = home.start(true);
    WindowControls d = ui(again);
    QVERIFY(d.Option2[2]->isChecked());
    QCOMPARE(again.fileListFolder(), QFileInfo(file).absolutePath());
    QCOMPARE(toQString(again.drill().loadedFile()), file);
    QCOMPARE(d.mon(0).text(), u"題名"_qs); // loaded as a load shows it
    QVERIFY(d.Option1[6]->isChecked());
    QCOMPARE(again.drill().state().speedFactor, 3.0);
    QCOMPARE(named<QLabel>(again, u"questionTimeLabel"_qs)->text(), u"3.0 → 12.0 秒"_qs);
    QVERIFY(!d.Check1->isChecked());
    QVERIFY(d.Check2->isChecked());
    QCOMPARE(d.Combo2->currentText(), u"20"_qs);
    QVERIFY(action(again, u"answerTimeAction_3"_qs)->isChecked());
    QCOMPARE(again.drill().answerTime(), 3);
    QVERIFY(!action(again, u"endCardAction"_qs)->isChecked());
    QVERIFY(!again.drill().endCardShown());
    QVERIFY(!again.printsAsTextbook());
    QVERIFY(action(again, u"printPanelAction"_qs)->isChecked());
    QVERIFY(again.textbookShown());
    QVERIFY(action(again, u"textbookViewAction"_qs)->isChecked());
    QCOMPARE(again.geometry(), placed);

    // The file has gone: the rest comes back, with no word about it.
    QVERIFY(QFile::remove(file));
    int boxes = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++boxes;
            box->close();
        }
    });
    watch.start(0);
    MainWindow &third = home.start(true);
    watch.stop();
    QCOMPARE(boxes, 0);
    QVERIFY(third.drill().loadedFile().empty());
    QVERIFY(ui(third).Option2[2]->isChecked());
    QVERIFY(ui(third).Option1[6]->isChecked());
}

void TestWindowSettings::windowStateComesBack_data()
{
    QTest::addColumn<int>("show");
    QTest::newRow("full screen") << int(WindowShow::FullScreen);
    QTest::newRow("maximised") << int(WindowShow::Maximized);
}

// Full screen or maximised comes back so, and leaving it brings back the size it was left at.
void TestWindowSettings::windowStateComesBack()
{
    QFETCH(int, show);
    Home home;
    MainWindow &w = home.start(true);
    w.resize(1111, 666);
    if (WindowShow(show) == WindowShow::FullScreen)
        w.showFullScreen();
    else
        w.showMaximized();
    QTRY_COMPARE(int(parseSettings(fileBytes(home.usualSettings()).toStdString()).settings.show),
                 show);

    MainWindow &again = home.start(true);
    QTRY_VERIFY(WindowShow(show) == WindowShow::FullScreen ? again.isFullScreen()
                                                           : again.isMaximized());
    again.showNormal();
    QTRY_COMPARE(again.size(), QSize(1111, 666));
}

void TestWindowSettings::noArgumentStartLeavesNoTrace_data()
{
    QTest::addColumn<bool>("settingsThere");
    QTest::newRow("no settings file") << false;
    QTest::newRow("a menu start's settings file") << true;
}

// Started with no arguments, the program reads no settings and writes none, whatever the
// teacher changes; the design's start-up values, as always.
void TestWindowSettings::noArgumentStartLeavesNoTrace()
{
    QFETCH(bool, settingsThere);
    Home home;
    home.problemFile(u"中１"_qs, u"a.txt"_qs);
    if (settingsThere) {
        Settings left;
        left.speed = 6;
        left.answers = false;
        left.count = u"50";
        left.answerTime = 4;
        left.textbookView = true;
        left.place = WindowPlace {5, 5, 1200, 800};
        left.file = fromQString(home.library() + u"/中１/a.txt"_qs);
        QVERIFY(writeBytes(home.usualSettings(), QByteArray::fromStdString(settingsText(left))));
    }
    const QStringList before = tree(home.dir.path() + u"/home/.config"_qs);

    MainWindow &w = home.start(false);
    verifyDesignChoices(w);
    QVERIFY(!action(w, u"endCardAction"_qs)->isChecked());
    QVERIFY(w.drill().loadedFile().empty());
    QVERIFY(!w.textbookShown());
    QCOMPARE(w.size(), QSize(geometry::designClientWidth, geometry::designClientHeight));
    QVERIFY(!w.remembersSettings());

    home.loadFrom(1, u"a.txt"_qs);
    WindowControls c = ui(w);
    c.Option1[0]->click();
    c.Check2->click();
    c.Combo2->setEditText(u"10"_qs);
    action(w, u"answerTimeAction_0"_qs)->trigger();
    action(w, u"endCardAction"_qs)->trigger();
    action(w, u"printPanelAction"_qs)->trigger();
    action(w, u"textbookViewAction"_qs)->trigger();
    w.resize(1050, 650);
    QTest::qWait(MainWindow::placeSaveDelayMs + 200);
    action(w, u"resetSettingsAction"_qs)->trigger();
    c.Command2->click(); // 終了
    QCOMPARE(home.services.ended, 1);
    QCOMPARE(tree(home.dir.path() + u"/home/.config"_qs), before);
}

void TestWindowSettings::damagedFileStartsAsDesigned()
{
    Home home;
    QVERIFY(writeBytes(home.usualSettings(), QByteArray("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12)));
    MainWindow &w = home.start(true);
    verifyDesignChoices(w);
    QVERIFY(action(w, u"endCardAction"_qs)->isChecked()); // a menu start's default
    // The next change writes a good file over it.
    ui(w).Check2->click();
    const SettingsRead read = parseSettings(fileBytes(home.usualSettings()).toStdString());
    QVERIFY(!read.damaged);
    QVERIFY(read.settings.quiet);
}

// The choices and the window back to the design; the grade and the set on the panel stay.
void TestWindowSettings::resetGoesBackToTheDesign()
{
    Home home;
    const QString file = home.problemFile(u"中３"_qs, u"b.txt"_qs);
    MainWindow &w = home.start(true);
    home.loadFrom(3, u"b.txt"_qs);
    WindowControls c = ui(w);
    c.Option1[5]->click();
    c.Check1->click();
    c.Check2->click();
    c.Combo2->setEditText(u"7"_qs);
    action(w, u"answerTimeAction_4"_qs)->trigger();
    action(w, u"endCardAction"_qs)->trigger();
    action(w, u"printPanelAction"_qs)->trigger();
    action(w, u"textbookViewAction"_qs)->trigger();
    w.resize(1200, 760);

    action(w, u"resetSettingsAction"_qs)->trigger();
    verifyDesignChoices(w);
    QVERIFY(w.printsAsTextbook());
    QVERIFY(!w.textbookShown());
    QVERIFY(action(w, u"endCardAction"_qs)->isChecked());
    QVERIFY(w.drill().endCardShown());
    QCOMPARE(w.size(), QSize(geometry::designClientWidth, geometry::designClientHeight));
    QVERIFY(c.Option2[3]->isChecked());
    QCOMPARE(toQString(w.drill().loadedFile()), file);

    Settings expected;
    expected.grade = 3;
    expected.folder = fromQString(home.library());
    expected.file = fromQString(file);
    const Settings saved = parseSettings(fileBytes(home.usualSettings()).toStdString()).settings;
    expected.place = saved.place;
    QVERIFY(saved == expected);
    QCOMPARE(saved.place->width, geometry::designClientWidth);
}

// Where the settings cannot be written the window says so, once, beside whatever goes on, and
// the run is not held.
void TestWindowSettings::failedSaveSaysSoOnce()
{
    Home home;
    home.settingsPath = home.dir.filePath(u"a folder.ini"_qs);
    QVERIFY(QDir().mkpath(home.settingsPath));
    MainWindow &w = home.start(true);
    ui(w).Check2->click();
    const QList<QMessageBox *> boxes = w.findChildren<QMessageBox *>(u"settingsNotSaved"_qs);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first()->isVisible() && !boxes.first()->isModal());
    QVERIFY(boxes.first()->text().startsWith(u"設定を保存できません。"_qs));
    QVERIFY(boxes.first()->text().contains(u"a folder.ini"_qs));
    ui(w).Check1->click();
    QCOMPARE(w.findChildren<QMessageBox *>(u"settingsNotSaved"_qs).size(), 1);
    QVERIFY(QFileInfo(home.settingsPath).isDir());
}

// "0.7 → 2.8 秒" on the frame's title line, following the option chosen, clear of the options.
void TestWindowSettings::questionTimeBesideTheSpeed()
{
    Home home;
    MainWindow &w = home.start(false);
    WindowControls c = ui(w);
    auto *label = named<QLabel>(w, u"questionTimeLabel"_qs);
    const QStringList times
        = {u"0.2 → 0.8 秒"_qs, u"0.5 → 2.0 秒"_qs, u"0.7 → 2.8 秒"_qs, u"1.0 → 4.0 秒"_qs,
           u"1.5 → 6.0 秒"_qs, u"2.0 → 8.0 秒"_qs, u"3.0 → 12.0 秒"_qs};
    for (int i = 0; i < 7; ++i) {
        c.Option1[std::size_t(i)]->click();
        QCOMPARE(label->text(), times[i]);
        QCOMPARE(label->parentWidget(), c.Frame1);
        QVERIFY(c.Frame1->rect().contains(label->geometry()));
        for (QRadioButton *option : c.Option1)
            QVERIFY(!label->geometry().intersects(option->geometry()));
        QVERIFY(label->isVisible());
    }
}

void TestWindowSettings::answerUntilNext_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a click on the panel") << u"click"_qs;
    QTest::newRow("→") << u"right"_qs;
}

// "次へ" from the panel's menu: each answer stays until the teacher goes on.
void TestWindowSettings::answerUntilNext()
{
    QFETCH(QString, how);
    Home home;
    home.problemFile(u"中１"_qs, u"a.txt"_qs);
    MainWindow &w = home.start(false);
    home.loadFrom(1, u"a.txt"_qs);
    WindowControls c = ui(w);
    c.Option1[3]->click(); // 4000 ms questions
    c.Combo2->setEditText(u"2"_qs);
    action(w, u"answerTimeAction_4"_qs)->trigger();
    SimClock &clock = home.services.clock;
    const auto goOn = [&c, how] {
        if (how == u"click"_qs)
            QTest::mouseClick(c.Picture1, Qt::LeftButton, {}, QPoint(300, 200));
        else
            QTest::keyClick(c.Picture1, Qt::Key_Right);
    };
    QStringList answers;
    clock.at(5000, [&] {
        answers << c.kota(0).text().trimmed();
        goOn();
    });
    clock.at(9700, [&] {
        answers << c.kota(0).text().trimmed();
        goOn();
    });
    c.Command1->click();
    QCOMPARE(answers, QStringList({u"答１"_qs, u"答２"_qs}));
    QCOMPARE(home.services.beeper.beeps, QList<qint64>({0, 4000, 5000, 9000}));
    QCOMPARE(clock.now - clock.start, 9700);
}

void TestWindowSettings::endCardOnThePanel_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<bool>("toggled"); // the menu's entry clicked once
    QTest::addColumn<QString>("run"); // "timed" or "manual"
    QTest::addColumn<bool>("card");

    QTest::newRow("no arguments: the last problem stays") << false << false << u"timed"_qs << false;
    QTest::newRow("no arguments, turned on in the menu") << false << true << u"timed"_qs << true;
    QTest::newRow("menu entry: a timed run") << true << false << u"timed"_qs << true;
    QTest::newRow("menu entry: a manual run") << true << false << u"manual"_qs << true;
    QTest::newRow("menu entry, turned off") << true << true << u"manual"_qs << false;
}

// The card alone on the panel, drawn there and laid out for its size, until the next run.
void TestWindowSettings::endCardOnThePanel()
{
    QFETCH(bool, fromMenu);
    QFETCH(bool, toggled);
    QFETCH(QString, run);
    QFETCH(bool, card);
    Home home;
    home.problemFile(u"中１"_qs, u"a.txt"_qs);
    MainWindow &w = home.start(fromMenu);
    home.loadFrom(1, u"a.txt"_qs);
    WindowControls c = ui(w);
    if (toggled)
        action(w, u"endCardAction"_qs)->trigger();
    if (run == u"manual"_qs) {
        for (int i = 1; i <= 6; ++i)
            home.services.clock.at(100 * i, [&c] { QTest::keyClick(c.Picture1, Qt::Key_Right); });
        c.manualButton->click();
    } else {
        c.Command1->click();
    }
    QVERIFY(!w.drill().running());
    QCOMPARE(c.Picture1->endCard().has_value(), card);
    if (!card) {
        QCOMPARE(c.mon(0).text(), u"問３"_qs);
        QVERIFY(c.mon(0).isVisible());
        return;
    }
    QCOMPARE(c.Picture1->endCard()->problems, 3);
    QVERIFY(!c.mon(0).isVisible() && !c.kota(0).isVisible());
    QVERIFY(c.Picture1->printedText().isEmpty());
    QVERIFY(!c.Label2[0]->isVisible());

    // Its ink: both lines, centred, nothing else on the panel; the same after a resize.
    for (const QSize size : {w.size(), QSize(1400, 900)}) {
        w.resize(size);
        QTest::qWait(1);
        const QImage panel = c.Picture1->grab().toImage();
        const QRect title = c.Picture1->endCardTitleRect();
        const QRect count = c.Picture1->endCardCountRect();
        const QList<int> rows = inkRows(panel);
        int titleInk = 0, countInk = 0, elsewhere = 0;
        for (int y = 0; y < rows.size(); ++y)
            (title.contains(0, y)       ? titleInk
                 : count.contains(0, y) ? countInk
                                        : elsewhere)
                += rows[y];
        QVERIFY2(titleInk > 2000 && countInk > 500,
                 qPrintable(u"%1 %2"_qs.arg(titleInk).arg(countInk)));
        QCOMPARE(elsewhere, 0);
        // Centred: as much ink left of the middle as right of it, within a character.
        int left = 0, right = 0;
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = 0; x < panel.width(); ++x)
                if (qGray(panel.pixel(x, y)) < 128)
                    (x < panel.width() / 2 ? left : right) += 1;
        QVERIFY2(std::abs(left - right) < (left + right) / 4,
                 qPrintable(u"%1 %2"_qs.arg(left).arg(right)));
    }

    // Until the next action: the next run's first question takes its place.
    std::optional<bool> goneAtFirstWait;
    home.services.clock.onWait = [&](qint64) {
        if (!goneAtFirstWait)
            goneAtFirstWait = !c.Picture1->endCard() && c.mon(0).isVisible();
    };
    c.Command1->click();
    QVERIFY(goneAtFirstWait.value_or(false));
}

// On a screen as large as a classroom's, so that a window of any size tried here fits it and
// is not maximised for want of room.
int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    const QString screens = dir.filePath(u"screens.json"_qs);
    if (qEnvironmentVariable("QT_QPA_PLATFORM", u"offscreen"_qs) == u"offscreen"_qs
        && writeBytes(screens, R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1920,
                                   "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96,
                                   "dpr": 1}]})"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    QApplication app(argc, argv);
    TestWindowSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window_settings.moc"
