// The remembered settings as values and as the file on this machine: every setting goes there
// and comes back; a missing, damaged or foreign file gives the defaults, a value out of range
// its own default, and reading never fails or hangs.
#include "drill/settings.h"
#include "platform/qt/settings_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/stat.h>

using namespace kazumiru;

// These tests hold the settings against two forms: the text made by settingsText and taken apart
// by parseSettings, and the file that SettingsFile writes and reads. A slot ending in _data fills
// a table, and the slot of the same name without that ending runs once per row on fresh Settings.
// Rows carry either raw bytes or a function that alters default settings, which is why
// std::function is declared as a metatype here. Results are compared as whole Settings values, so
// a setting that changes by accident fails a row about another one.
Q_DECLARE_METATYPE(std::function<void(kazumiru::Settings &)>)

namespace {

using Change = std::function<void(Settings &)>;

// A file that cannot be opened gives the same empty array as an empty file, so compare only with
// contents that are not empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing alone truncates, so the bytes replace the whole file. A short write counts
// as failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachSettingComesBack_data();
    void eachSettingComesBack();
    void damagedFileGivesDefaults_data();
    void damagedFileGivesDefaults();
    void valueOutOfRangeGivesItsDefault_data();
    void valueOutOfRangeGivesItsDefault();
    void fileThatIsNoSettingsFile();
    void unreadableValuesAreNotWritten();
};

// Each row changes only what it names and leaves the rest at the defaults.
void TestSettings::eachSettingComesBack_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("the defaults") << Change([](Settings &) {});
    QTest::newRow("grade 小学") << Change([](Settings &s) { s.grade = 0; });
    QTest::newRow("grade 発展") << Change([](Settings &s) { s.grade = 4; });
    QTest::newRow("folder with blanks, quotes, a backslash")
        << Change([](Settings &s) { s.folder = u"/home/先生/学校 \"資料\" \\ 2024"; });
    // A raw line break would end the line in a format read line by line, so the name has to be
    // written escaped.
    QTest::newRow("file with a line break in its name")
        << Change([](Settings &s) { s.file = u"/home/t/中１/a\nb.txt"; });
    // One character here is two UTF-16 units in the setting and four bytes of UTF-8 in the file;
    // neither half may be lost or converted alone.
    QTest::newRow("file beyond the BMP")
        << Change([](Settings &s) { s.file = u"/t/\U0001F600.txt"; });
    // The setting is a position among the options, not the speed itself: 0 stands for 0.2 and 6
    // for 3.0.
    QTest::newRow("speed 0.2") << Change([](Settings &s) { s.speed = 0; });
    QTest::newRow("speed 3.0") << Change([](Settings &s) { s.speed = 6; });
    QTest::newRow("answers off") << Change([](Settings &s) { s.answers = false; });
    QTest::newRow("quiet") << Change([](Settings &s) { s.quiet = true; });
    QTest::newRow("count 25") << Change([](Settings &s) { s.count = u"25"; });
    // The count is kept as typed text, so its blanks must come back too.
    QTest::newRow("count typed with blanks") << Change([](Settings &s) { s.count = u"  7 "; });
    QTest::newRow("count empty") << Change([](Settings &s) { s.count.clear(); });
    QTest::newRow("answer time 1 s") << Change([](Settings &s) { s.answerTime = 0; });
    QTest::newRow("answer time 次へ") << Change([](Settings &s) { s.answerTime = 4; });
    QTest::newRow("no end card") << Change([](Settings &s) { s.endCard = false; });
    QTest::newRow("full screen") << Change([](Settings &s) {
        s.show = WindowShow::FullScreen;
        s.place = WindowPlace {10, 20, 1009, 602};
    });
    QTest::newRow("maximised") << Change([](Settings &s) { s.show = WindowShow::Maximized; });
    // Negative coordinates are valid places, as a second screen can lie left of or above the main
    // one.
    QTest::newRow("placed left of the main screen") << Change([](Settings &s) {
        s.place = WindowPlace {-1280, -4, 800, 600};
    });
    QTest::newRow("printed as the panel shows")
        << Change([](Settings &s) { s.printLayout = PrintLayout::Panel; });
    QTest::newRow("the panel set as a textbook")
        << Change([](Settings &s) { s.textbookView = true; });
    // The values fill the members in the order of their declaration. Moving a member can still
    // compile where neighbours share a type, and would then set something else.
    QTest::newRow("all at once") << Change([](Settings &s) {
        s = {3,
             u"/srv/算数",
             u"/srv/算数/中３/x.txt",
             5,
             false,
             true,
             u"50",
             3,
             false,
             WindowShow::Maximized,
             WindowPlace {0, 0, 1920, 1080},
             PrintLayout::Panel};
    });
}

// Each setting set, saved and read back by a new reader, as the next start reads it.
void TestSettings::eachSettingComesBack()
{
    QFETCH(Change, change);
    Settings s;
    change(s);
    // The text form is checked alone first, so a failure here is told apart from one in the file
    // handling below.
    const SettingsRead parsed = parseSettings(settingsText(s));
    QVERIFY(!parsed.damaged);
    QCOMPARE(parsed.rejected, 0);
    QVERIFY(parsed.settings == s);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"config/kazumiru/kazumiru.ini"_qs); // folders made
    // The reader below is a second object, so it cannot answer from anything the writer remembers.
    QVERIFY(SettingsFile(path).write(s).ok());
    const SettingsRead read = SettingsFile(path).read();
    QVERIFY(!read.damaged);
    QVERIFY(read.settings == s);
}

void TestSettings::damagedFileGivesDefaults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("damaged");
    // A valid text to be spoiled in the rows below. It differs from the defaults, for example in
    // quiet, so a reader that kept the part before the damage would fail the comparison.
    const QByteArray good = QByteArray::fromStdString(settingsText({0,
                                                                    {},
                                                                    {},
                                                                    6,
                                                                    false,
                                                                    true,
                                                                    u"10",
                                                                    0,
                                                                    false,
                                                                    WindowShow::FullScreen,
                                                                    {},
                                                                    PrintLayout::Panel}));

    // No bytes is what a first start finds, so it is not reported as damage.
    QTest::newRow("missing: no bytes at all") << QByteArray() << false;
    // The length is given because the bytes hold NULs; without it the array would end after the
    // first 8 of the 16.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << true;
    QTest::newRow("not UTF-8") << QByteArray("[drill]\nspeed=\x82\xA0\n") << true;
    QTest::newRow("a NUL inside") << good.left(20) + QByteArray(1, '\0') + good.mid(20) << true;
    // The cut leaves "[win" as the last line, a heading whose bracket never closes. The row relies
    // on settingsText writing a [window] section.
    QTest::newRow("cut off in a section") << good.left(good.indexOf("[window]") + 4) << true;
    QTest::newRow("a line that is no value") << good + "speed 0.2\n" << true;
    // The added bytes alone reach the limit, and the valid text before them takes the whole past
    // it. A line starting with a semicolon is a comment, so only the size can be at fault.
    QTest::newRow("larger than any settings file")
        << good + QByteArray(int(maxSettingsBytes), ';') << true;
    QTest::newRow("another program's INI file")
        << QByteArray("[General]\ngeometry=@ByteArray(\\x1\\xd9\\xd0)\nrecent=a.txt, b.txt\n")
        << false;
    QTest::newRow("JSON") << QByteArray("{\"speed\": 0.2}\n") << true;
}

// Every setting at its default: a foreign file passes for one with nothing of ours in it.
void TestSettings::damagedFileGivesDefaults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, damaged);
    const SettingsRead read = parseSettings(bytes.toStdString());
    QCOMPARE(read.damaged, damaged);
    QVERIFY(read.settings == Settings {});
}

void TestSettings::valueOutOfRangeGivesItsDefault_data()
{
    QTest::addColumn<QByteArray>("lines"); // after "[drill]\nquiet=true\n"
    QTest::addColumn<Change>("kept"); // what the file keeps beside quiet=true

    const Change nothing = [](Settings &) {};
    QTest::newRow("speed not among the options") << QByteArray("speed=0.9") << nothing;
    // The text has to match an option as it is spelled: "2.0" is accepted further down, "2" is
    // not.
    QTest::newRow("speed as a number of another kind") << QByteArray("speed=2") << nothing;
    QTest::newRow("grade that is none") << QByteArray("grade=高校") << nothing;
    // The file holds the time, not its position among the options: position 4 is valid in
    // Settings, while the text "4" is refused.
    QTest::newRow("answer time 4 s") << QByteArray("answerTime=4") << nothing;
    QTest::newRow("answers yes") << QByteArray("answers=yes") << nothing;
    QTest::newRow("count longer than any count")
        << QByteArray("count=\"") + QByteArray(40, '9') + "\"" << nothing;
    // The file holds a backslash and an n, which unescape to a line break. A file name may contain
    // one, a count may not.
    QTest::newRow("count with a control") << QByteArray("count=\"1\\n0\"") << nothing;
    QTest::newRow("count with an unknown escape") << QByteArray("count=\"\\x31\"") << nothing;
    QTest::newRow("count quoted twice") << QByteArray("count=\"1\"0\"") << nothing;
    // The later line decides even when it is unusable: 1.5 is dropped and the default speed
    // stands.
    QTest::newRow("a good value before a bad one of the same key")
        << QByteArray("speed=1.5\nspeed=9.9") << nothing;
    QTest::newRow("folder relative, file kept")
        << QByteArray("[files]\nfolder=\"work/x\"\nfile=\"/w/a.txt\"")
        << Change([](Settings &s) { s.file = u"/w/a.txt"; });
    // The place is refused for its width of 50, but show, in the same section, is kept.
    QTest::newRow("window too narrow")
        << QByteArray("[window]\nshow=maximized\nx=0\ny=0\nwidth=50\nheight=600")
        << Change([](Settings &s) { s.show = WindowShow::Maximized; });
    QTest::newRow("window far off any desktop")
        << QByteArray("[window]\nx=1000000000\ny=0\nwidth=800\nheight=600") << nothing;
    // The four numbers stand or fall together, and a missing one counts as a single rejected
    // value.
    QTest::newRow("window place missing its height")
        << QByteArray("[window]\nx=0\ny=0\nwidth=800") << nothing;
    QTest::newRow("window minimised") << QByteArray("[window]\nshow=minimized") << nothing;
    QTest::newRow("print as a poster") << QByteArray("[print]\nlayout=poster") << nothing;
    QTest::newRow("textbook maybe") << QByteArray("[panel]\ntextbook=maybe") << nothing;
}

// One value that cannot be used gives that setting's default; the others stay as saved.
void TestSettings::valueOutOfRangeGivesItsDefault()
{
    QFETCH(QByteArray, lines);
    QFETCH(Change, kept);
    // For the first row the text is "[drill]", "quiet=true", "speed=0.9", each on its own line.
    // Rows for other sections open them with their own heading.
    const SettingsRead read = parseSettings(("[drill]\nquiet=true\n" + lines + '\n').toStdString());
    QVERIFY(!read.damaged);
    // Exactly one, so a row must not hold two unusable values.
    QCOMPARE(read.rejected, 1);
    Settings expected;
    expected.quiet = true;
    kept(expected);
    QVERIFY(read.settings == expected);
}

// What stands at the settings path may be no file: nothing holds the read or breaks it.
void TestSettings::fileThatIsNoSettingsFile()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"none/kazumiru.ini"_qs);
    SettingsRead read = SettingsFile(missing).read();
    QVERIFY(!read.damaged);
    QVERIFY(read.settings == Settings {});
    QVERIFY(!QFileInfo::exists(missing)); // reading makes nothing

    const QString folder = dir.filePath(u"folder.ini"_qs);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(SettingsFile(folder).read().damaged);
    // A failed write says so and leaves what was there.
    QCOMPARE(SettingsFile(folder).write(Settings {}).failure, WriteFailure::IsFolder);
    QVERIFY(QFileInfo(folder).isDir());

    const QString pipe = dir.filePath(u"pipe.ini"_qs);
    // Opening a FIFO for reading normally waits until someone opens it for writing, so a plain
    // open of this path would hang the test.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(SettingsFile(pipe).read().damaged); // returns at once, no writer needed

    // The same settings twice: the file is written once, and stays as it is.
    const QString path = dir.filePath(u"kazumiru.ini"_qs);
    // One object does both writes, because skipping the second depends on what it remembers of the
    // first.
    SettingsFile file(path);
    QVERIFY(file.write(Settings {}).ok());
    // Changed behind the object's back, so that a second real write would show by wiping out this
    // text.
    QVERIFY(writeBytes(path, "; edited by hand\n[drill]\nspeed=2.0\n"));
    QVERIFY(file.write(Settings {}).ok());
    QCOMPARE(fileBytes(path), QByteArray("; edited by hand\n[drill]\nspeed=2.0\n"));
    // Reading still goes to the file: 2.0 is the option at position 5, not the speed just written.
    QCOMPARE(file.read().settings.speed, 5);
}

// Values no reader would take back are written as their defaults, so what is written is what
// the next start reads.
void TestSettings::unreadableValuesAreNotWritten()
{
    Settings s;
    s.grade = 9;
    s.speed = -1;
    s.answerTime = 5;
    s.count = u"1\x01";
    s.folder = u"relative/place";
    // The length of 4 keeps the NUL and the b after it; without it the string would end at "/a".
    s.file = std::u16string(u"/a\0b", 4);
    s.place = WindowPlace {0, 0, 20, 20};
    const SettingsRead read = parseSettings(settingsText(s));
    QVERIFY(!read.damaged);
    // None rejected means the unusable values never reached the text, rather than being written
    // and then dropped by the reader.
    QCOMPARE(read.rejected, 0);
    QVERIFY(read.settings == Settings {});
}

// Nothing here needs a window, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
