/*
 * Runs FolderPolicy on real folders in a temporary tree and compares its plans, its messages and
 * what it leaves on disk. Tables hold the cases, with "@" for the tree's root, because a table is
 * filled before init() makes the tree for a row. The policy reaches the system through
 * TestDirectories, whose settings and refusals a test changes before it calls the policy. The
 * working folder of the process is shared state: the policy moves it, the tests compare it, and
 * cleanup() must restore it before the tree goes.
 */
#include "byte_names.h"
#include "drill/folder_policy.h"
#include "platform/qt/file_names.h"
#include "platform/qt/local_directories.h"
#include "platform/qt/qt_text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>

using namespace kazumiru;

namespace {

// True only when the file opened and took every byte. Text mode is not asked for, so "\r\n"
// reaches the disk as written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// This machine's folders with a desktop of the test's own: its home and documents settings as
// given, folders it refuses to enter and folders whose making fails with a given error, so that
// what the user's rights would cause shows for root too.
struct TestDirectories : LocalDirectories
{
    QString homeSetting;
    QString documentsSetting;
    QString refusedEntry; // absolute
    // A bare name such as 発展, since the policy makes the grade folders from inside their place.
    QString refusedFolder; // as the policy names it
    // An errno value, handed back as the result of makeFolder(); EACCES leads to the message about
    // missing write permission.
    int refusal = EACCES;

    bool enter(const std::u16string &path) override
    {
        // The path is made absolute first, so a relative one is refused too. A refusal returns
        // before the real enter(), which leaves the working folder where it was.
        return absolutePath(toQString(path)) != refusedEntry && LocalDirectories::enter(path);
    }
    int makeFolder(const std::u16string &path) override
    {
        // The names are compared exactly as given, with no absolute path. A refused folder is not
        // made, while any other is really made on disk.
        return toQString(path) == refusedFolder ? refusal : LocalDirectories::makeFolder(path);
    }
    std::u16string home() const override { return fromQString(homeSetting); }
    std::u16string documents() const override { return fromQString(documentsSetting); }
};

// The position is the grade's number: 小学 is 0, 中１ is 1 and 発展 is 4. The digits are full-width, and
// these names are also the folder names on disk, so both order and spelling matter.
const QStringList grades = {u"小学"_qs, u"中１"_qs, u"中２"_qs, u"中３"_qs, u"発展"_qs};

// Ends in "HOME=" so that a row can add the faulty value and then elsewhere: a relative home gives
// "HOME=home" followed by the hint. With HOME unset nothing stands between the two.
const QString noHome = u"ドキュメントフォルダの場所が分かりません。\n"
                       "ホームフォルダ（環境変数 HOME）が設定されていないか、\n"
                       "絶対パスではありません。\n\nHOME="_qs;
const QString noDocuments = u"ドキュメントフォルダの場所が分かりません。\n"
                            "デスクトップの設定（user-dirs.dirs の XDG_DOCUMENTS_DIR）が空か、\n"
                            "絶対パスではありません。\n\nXDG_DOCUMENTS_DIR="_qs;
const QString elsewhere = u"\n\n表示面の右クリックの「問題フォルダを選ぶ…」で、\n"
                          "問題フォルダを選べます。"_qs;

} // namespace

// A temporary tree, entered at "work": "grades" holds the grade folders with a set in 中３,
// "lone" is a folder with a problem file and no grade folders, "samples" the bundled sets.
class TestFolderPolicy : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that each row gets a new tree and cleanup() can choose the moment the old
    // one is deleted.
    std::unique_ptr<QTemporaryDir> dir;
    QString root;
    QString oldCwd;
    TestDirectories dirs;

    // "@" stands for the temporary folder.
    QString at(QString path) const { return path.replace(u'@', root); }

private Q_SLOTS:
    // QTest calls this before every row, not once per test function, so a row may change the tree
    // freely without touching the next.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        root = dir->path();
        for (const QString &grade : grades) {
            QVERIFY(QDir(root).mkpath(u"grades/"_qs + grade));
            QVERIFY(QDir(root).mkpath(u"samples/"_qs + grade));
            QVERIFY(writeFile(root + u"/samples/"_qs + grade + u"/見本.txt"_qs, "s\r\n"));
        }
        // Must not be copied with the samples: the lists in makeGradeFolders_data() name the .txt
        // files and no readme.
        QVERIFY(writeFile(root + u"/samples/中１/readme"_qs, "not a problem file"));
        QVERIFY(writeFile(root + u"/grades/中３/平方根.txt"_qs, "r\r\n"));
        QVERIFY(QDir(root).mkpath(u"lone"_qs));
        QVERIFY(QDir(root).mkpath(u"work"_qs));
        QVERIFY(QDir(root).mkpath(u"home/Documents"_qs));
        QVERIFY(writeFile(root + u"/lone/足し算.txt"_qs, "t\r\n"));
        // Has to be read before the move into "work", or cleanup() would return into the tree it
        // is about to delete.
        oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root + u"/work"_qs));
        // The test object lives on from row to row, so a refusal or setting left by the last one
        // has to be wiped here.
        dirs = TestDirectories();
        dirs.homeSetting = root + u"/home"_qs;
        dirs.documentsSetting = root + u"/home/Documents"_qs;
    }
    void cleanup()
    {
        // Leave first, then delete: otherwise the process would stand in a removed folder and the
        // next init() would read no usable path for oldCwd.
        QDir::setCurrent(oldCwd);
        dir.reset();
    }

    void start_data();
    void start();
    void choose_data();
    void choose();
    void makeGradeFolders_data();
    void makeGradeFolders();
    void makesBelowACodePage932Folder();
    void question_data();
    void question();
    void gradeOf_data();
    void gradeOf();
};

void TestFolderPolicy::start_data()
{
    QTest::addColumn<QString>("path"); // the command line's path; "@": the temporary folder
    QTest::addColumn<bool>("library");
    QTest::addColumn<QString>("home"); // null: the temporary home
    QTest::addColumn<QString>("documents"); // null: the home's Documents
    QTest::addColumn<QString>("prepare"); // "library", "library without 中１", "中１ here"
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("foldersPlace");
    QTest::addColumn<bool>("withSamples");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cwd"); // the working folder afterwards

    // Where the library belongs under the settings init() gives: the documents folder plus カズミル.
    // Rows expect it as foldersPlace, the place to ask about, or as the folder entered.
    const QString library = u"@/home/Documents/カズミル"_qs;
    QTest::newRow("working directory with 中１")
        << QString() << false << QString() << QString() << u"中１ here"_qs << QString() << QString()
        << false << QString() << u"@/work"_qs;
    // An empty foldersPlace means there is nothing to ask. Here 中１ is absent, so the working
    // folder itself is the place the question is about.
    QTest::newRow("working directory without 中１")
        << QString() << false << QString() << QString() << QString() << QString() << u"@/work"_qs
        << false << QString() << u"@/work"_qs;
    QTest::newRow("a folder argument")
        << u"@/grades"_qs << false << QString() << QString() << QString() << QString() << QString()
        << false << QString() << u"@/grades"_qs;
    // The folder is entered although its grade folders are still missing, so the place to ask
    // about and the working folder are the same.
    QTest::newRow("a relative folder argument, no grade folders there")
        << u"../lone"_qs << false << QString() << QString() << QString() << QString()
        << u"@/lone"_qs << false << QString() << u"@/lone"_qs;
    // A file opened from a stick does not fill the working directory with folders.
    QTest::newRow("a file argument")
        << u"@/lone/足し算.txt"_qs << false << QString() << QString() << QString() << QString()
        << QString() << false << u"@/lone/足し算.txt"_qs << u"@/work"_qs;
    // The file comes back absolute and with its "." and ".." resolved, so it stays valid if the
    // working folder changes later.
    QTest::newRow("a relative file argument")
        << u"../lone/./足し算.txt"_qs << false << QString() << QString() << QString() << QString()
        << QString() << false << u"@/lone/足し算.txt"_qs << u"@/work"_qs;
    QTest::newRow("a missing path is a file to open")
        << u"@/nowhere.txt"_qs << false << QString() << QString() << QString() << QString()
        << QString() << false << u"@/nowhere.txt"_qs << u"@/work"_qs;
    // The library does not exist yet, so it can only be proposed: the working folder stays at
    // "work". Compare the row whose library lacks 中１, which is entered and asked about as well.
    QTest::newRow("--library with a documents folder, nothing made before the question")
        << QString() << true << QString() << QString() << QString() << QString() << library << true
        << QString() << u"@/work"_qs;
    QTest::newRow("--library made already")
        << QString() << true << QString() << QString() << u"library"_qs << QString() << QString()
        << true << QString() << library;
    QTest::newRow("--library made, its 中１ gone")
        << QString() << true << QString() << QString() << u"library without 中１"_qs << QString()
        << library << true << QString() << library;
    QTest::newRow("--library with a file")
        << u"@/lone/足し算.txt"_qs << true << QString() << QString() << QString() << QString()
        << library << true << u"@/lone/足し算.txt"_qs << u"@/work"_qs;
    // init() does not make ドキュメント, and that is no error: an absolute setting is enough to plan
    // with.
    QTest::newRow("--library with the desktop's Japanese documents folder")
        << QString() << true << QString() << u"@/home/ドキュメント"_qs << QString() << QString()
        << u"@/home/ドキュメント/カズミル"_qs << true << QString() << u"@/work"_qs;
    // The documents setting keeps its good absolute value in the HOME rows, so the error shows
    // that HOME is judged by itself.
    QTest::newRow("HOME not set") << QString() << true << u"(unset)"_qs << QString() << QString()
                                  << noHome + elsewhere << QString() << false << QString()
                                  << u"@/work"_qs;
    // An error about the library does not drop the file: the plan carries both.
    QTest::newRow("HOME empty, a file still opens")
        << u"@/lone/足し算.txt"_qs << true << u""_qs << QString() << QString() << noHome + elsewhere
        << QString() << false << u"@/lone/足し算.txt"_qs << u"@/work"_qs;
    QTest::newRow("HOME relative")
        << QString() << true << u"home"_qs << QString() << QString()
        << noHome + u"home"_qs + elsewhere << QString() << false << QString() << u"@/work"_qs;
    // The value is two quote characters, not an empty string, and it fails because it is not an
    // absolute path. The message shows the quotes as they are.
    QTest::newRow("documents empty, as Qt reads an empty setting")
        << QString() << true << QString() << u"\"\""_qs << QString()
        << noDocuments + u"\"\""_qs + elsewhere << QString() << false << QString() << u"@/work"_qs;
    QTest::newRow("documents relative") << QString() << true << QString() << u"Documents"_qs
                                        << QString() << noDocuments + u"Documents"_qs + elsewhere
                                        << QString() << false << QString() << u"@/work"_qs;
    QTest::newRow("a folder that cannot be entered")
        << u"@/grades"_qs << false << QString() << QString() << u"refuse @/grades"_qs
        << u"フォルダを開けません。\n\n@/grades"_qs << QString() << false << QString()
        << u"@/work"_qs;
}

void TestFolderPolicy::start()
{
    QFETCH(QString, path);
    QFETCH(bool, library);
    QFETCH(QString, home);
    QFETCH(QString, documents);
    QFETCH(QString, prepare);
    QFETCH(QString, error);
    QFETCH(QString, foldersPlace);
    QFETCH(bool, withSamples);
    QFETCH(QString, file);
    QFETCH(QString, cwd);

    // Null and empty differ here: a null column keeps the home from init(), while u""_qs is empty
    // but not null and replaces it.
    if (home == u"(unset)")
        dirs.homeSetting = QString();
    else if (!home.isNull())
        dirs.homeSetting = home;
    if (!documents.isNull())
        dirs.documentsSetting = at(documents);
    const QString made = root + u"/home/Documents/カズミル/"_qs;
    // Only 中１ is made, and the row still expects no question: the policy does not ask for the
    // other four.
    if (prepare == u"中１ here")
        QVERIFY(QDir().mkpath(u"中１"_qs));
    // Any other value that begins with "library" makes 中２ instead, which gives a library that
    // exists but has no 中１.
    if (prepare.startsWith(u"library"))
        QVERIFY(QDir().mkpath(made + (prepare == u"library" ? u"中１"_qs : u"中２"_qs)));
    // Cuts off the 7 characters of "refuse ": "refuse @/grades" leaves "@/grades", which at()
    // turns into the absolute path that enter() compares.
    if (prepare.startsWith(u"refuse "))
        dirs.refusedEntry = at(prepare.mid(7));

    FolderPolicy policy(dirs, fromQString(root + u"/samples"_qs));
    FolderStart options;
    options.path = fromQString(at(path));
    options.library = library;
    const StartPlan plan = policy.start(options);
    QCOMPARE(toQString(plan.error), at(error));
    QCOMPARE(toQString(plan.foldersPlace), at(foldersPlace));
    QCOMPARE(plan.withSamples, withSamples);
    QCOMPARE(toQString(plan.file), at(file));
    // start() acts as well as plans: the move into a folder happens inside the call, so it is
    // checked on the process and not on the plan.
    QCOMPARE(currentFolder(), at(cwd));
    // Nothing is made before the teacher is asked.
    QCOMPARE(QFileInfo::exists(made), prepare.startsWith(u"library"));
}

void TestFolderPolicy::choose_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("checkedGrade");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("cwd");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("foldersPlace");

    QTest::newRow("a folder of grade folders")
        << u"@/grades"_qs << 2 << QString() << u"@/grades"_qs << 2 << QString();
    QTest::newRow("no grade checked opens on 中１")
        << u"@/grades"_qs << -1 << QString() << u"@/grades"_qs << 1 << QString();
    // The folder's own name decides the grade: 3 replaces the checked 0, and the parent is
    // entered.
    QTest::newRow("a grade folder stands for its parent")
        << u"@/grades/中３"_qs << 0 << QString() << u"@/grades"_qs << 3 << QString();
    QTest::newRow("relative, with a trailing slash")
        << u"../grades/発展/"_qs << 0 << QString() << u"@/grades"_qs << 4 << QString();
    // A folder that holds the grade folders is one, whatever its own name.
    QTest::newRow("a folder named 中３ that holds grade folders")
        << u"@/named/中３"_qs << 0 << QString() << u"@/named/中３"_qs << 0 << QString();
    // No error: the folder is entered, the checked grade stays, and foldersPlace asks for the
    // missing folders.
    QTest::newRow("a folder without grade folders is asked about")
        << u"@/lone"_qs << 1 << QString() << u"@/lone"_qs << 1 << u"@/lone"_qs;
    // After an error the working folder must still be "work". The grade given in such a row is not
    // compared.
    QTest::newRow("missing") << u"@/nowhere"_qs << 1
                             << u"フォルダが見つかりません。\n\n@/nowhere"_qs << u"@/work"_qs << 1
                             << QString();
    QTest::newRow("a file is no folder")
        << u"@/lone/足し算.txt"_qs << 1 << u"フォルダが見つかりません。\n\n@/lone/足し算.txt"_qs
        << u"@/work"_qs << 1 << QString();
    QTest::newRow("a folder that cannot be entered")
        << u"@/lone"_qs << 1 << u"フォルダを開けません。\n\n@/lone"_qs << u"@/work"_qs << 1
        << QString();
}

void TestFolderPolicy::choose()
{
    QFETCH(QString, folder);
    QFETCH(int, checkedGrade);
    QFETCH(QString, error);
    QFETCH(QString, cwd);
    QFETCH(int, grade);
    QFETCH(QString, foldersPlace);

    // Made for every row though one row needs it: a 中３ that itself holds all the grade folders
    // must not be taken for a grade folder of "named".
    for (const QString &g : grades)
        QVERIFY(QDir(root).mkpath(u"named/中３/"_qs + g));
    // Tied to the row's name: if the row is renamed, this has to follow, or nothing is refused and
    // the row fails.
    if (QTest::currentDataTag() == QLatin1String("a folder that cannot be entered"))
        dirs.refusedEntry = at(u"@/lone"_qs);
    FolderPolicy policy(dirs, fromQString(root + u"/samples"_qs));
    const FolderChoice choice = policy.choose(fromQString(at(folder)), checkedGrade);
    QCOMPARE(toQString(choice.error), at(error));
    QCOMPARE(currentFolder(), at(cwd));
    QCOMPARE(toQString(choice.foldersPlace), at(foldersPlace));
    // Grade and previous are compared only for a choice that succeeded. previous is the folder
    // left behind, "work" here, which a caller needs to go back after a cancelled question.
    if (error.isEmpty()) {
        QCOMPARE(choice.grade, grade);
        QCOMPARE(toQString(choice.previous), root + u"/work"_qs);
    }
}

void TestFolderPolicy::makeGradeFolders_data()
{
    QTest::addColumn<QString>("place"); // relative to the temporary folder
    QTest::addColumn<bool>("withSamples");
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<QString>("failure"); // "@": the temporary folder
    QTest::addColumn<QStringList>("files"); // below the place afterwards

    const QStringList samples = {u"中１/見本.txt"_qs, u"中２/見本.txt"_qs, u"中３/見本.txt"_qs,
                                 u"小学/見本.txt"_qs, u"発展/見本.txt"_qs};
    // Neither "a" nor カズミル exists beforehand, so the whole missing path has to be made.
    QTest::newRow("with the samples, folders above made too")
        << u"home/Documents/a/カズミル"_qs << true << QString() << QString() << samples;
    QTest::newRow("without the samples")
        << u"work"_qs << false << QString() << QString()
        << QStringList {u"中１"_qs, u"中２"_qs, u"中３"_qs, u"小学"_qs, u"発展"_qs};
    // Folders there already are kept, and so is a teacher's own file of a sample's name.
    QTest::newRow("a grade folder there already, its file kept")
        << u"work"_qs << true << u"own"_qs << QString() << samples;
    // One failure does not stop the rest: the other four folders are made. 中２ is in the list too,
    // because the listing counts the plain file of that name.
    QTest::newRow("a file named 中２")
        << u"work"_qs << false << u"file 中２"_qs
        << u"次のフォルダを作成できませんでした。\n\n@/work/中２（同じ名前のファイルがあります）"
           "\n\n表示面の右クリックの「問題フォルダを選ぶ…」で、別のフォルダを選べます。"_qs
        << QStringList {u"中１"_qs, u"中２"_qs, u"中３"_qs, u"小学"_qs, u"発展"_qs};
    // The refused folder gets no sample, while the four others are made and filled.
    QTest::newRow("a folder the user may not write")
        << u"work"_qs << true << u"refuse 発展"_qs
        << u"次のフォルダを作成できませんでした。\n\n@/work/発展（その場所に書き込む権限がありませ"
           "ん）\n\n表示面の右クリックの「問題フォルダを選ぶ…」で、別のフォルダを選べます。"_qs
        << QStringList {u"中１/見本.txt"_qs, u"中２/見本.txt"_qs, u"中３/見本.txt"_qs,
                        u"小学/見本.txt"_qs};
    // The place itself cannot be made, which has a message of its own and leaves nothing to list.
    QTest::newRow("a file where a folder above should be")
        << u"lone/足し算.txt/カズミル"_qs << true << QString()
        << u"フォルダを作成できません。\n\n@/lone/足し算.txt/カズミル\n（その場所がありません）"_qs
        << QStringList();
}

void TestFolderPolicy::makeGradeFolders()
{
    QFETCH(QString, place);
    QFETCH(bool, withSamples);
    QFETCH(QString, prepare);
    QFETCH(QString, failure);
    QFETCH(QStringList, files);

    const QString where = root + u'/' + place;
    if (prepare == u"own") {
        QVERIFY(QDir(where).mkpath(u"中１"_qs));
        // The text differs from the sample's "s", so a copy over the teacher's file would show in
        // the comparison at the end.
        QVERIFY(writeFile(where + u"/中１/見本.txt"_qs, "the teacher's own\r\n"));
    } else if (prepare.startsWith(u"file ")) {
        QVERIFY(writeFile(where + u'/' + prepare.mid(5), "x"));
    } else if (prepare.startsWith(u"refuse ")) {
        // Leaves the bare grade name, the form makeFolder() compares; an absolute path would never
        // match.
        dirs.refusedFolder = prepare.mid(7);
    }
    FolderPolicy policy(dirs, fromQString(root + u"/samples"_qs));
    QCOMPARE(toQString(policy.makeGradeFolders(fromQString(where), withSamples)), at(failure));
    QStringList found;
    // Yields nothing when the place does not exist, which gives the empty list of the row that
    // fails above it.
    QDirIterator it(where, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(where).relativeFilePath(it.next());
        // With samples only the files count, as their paths already show the folders. Without
        // samples each entry counts, since the folders are the result.
        if (!withSamples || QFileInfo(it.filePath()).isFile())
            found << path;
    }
    // The iterator promises no order and the rows are not written in sorted order, so both lists
    // are sorted before they are compared.
    found.sort();
    files.sort();
    QCOMPARE(found, files);
    // A message that begins with 次の reports single folders that failed inside a place that was
    // entered, so the policy stands there just as after a success.
    if (failure.isEmpty() || failure.startsWith(u"次の"))
        QCOMPARE(currentFolder(), where);
    if (prepare == u"own") {
        QFile own(where + u"/中１/見本.txt"_qs);
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("the teacher's own\r\n"));
    }
}

// A library below a folder unzipped from Windows goes into that folder, found by its bytes,
// never into a twin of it named in UTF-8.
void TestFolderPolicy::makesBelowACodePage932Folder()
{
    using test::ByteNamed;
    // 0x8a cannot begin a UTF-8 sequence, so these bytes match no UTF-8 spelling of the name. They
    // are joined as bytes, since a QString would not carry them through unchanged.
    const QByteArray school = QFile::encodeName(root) + "/\x8a\x77\x8d\x5a"; // 学校
    const ByteNamed schoolFolder(school, ByteNamed::Folder);
    QVERIFY(schoolFolder.ok);
    const QByteArray library = school + '/' + u"カズミル"_qs.toUtf8();
    // What the policy makes is taken away by its bytes, which the temporary folder would miss.
    struct Made
    {
        QByteArray library;
        ~Made()
        {
            // The policy has entered the library, so the process moves out before removing it.
            // rmdir() takes only empty folders, hence the grades first and the library after them.
            // As made is declared after schoolFolder it is destroyed first, also when a check
            // fails and returns early.
            QDir::setCurrent(QDir::tempPath());
            for (const QString &grade : grades)
                ::rmdir((library + '/' + grade.toUtf8()).constData());
            ::rmdir(library.constData());
        }
    } made {library};

    FolderPolicy policy(dirs, fromQString(root + u"/samples"_qs));
    // The policy is given the readable name and has to find the folder whose bytes differ from it.
    // An empty result means success.
    QCOMPARE(toQString(policy.makeGradeFolders(fromQString(root + u"/学校/カズミル"_qs), false)),
             QString());
    // Qt looks the name up in UTF-8, so this would find a twin and not the folder made from the
    // bytes.
    QVERIFY(!QFileInfo::exists(root + u"/学校"_qs));
    QCOMPARE(currentFolder(), root + u"/学校/カズミル"_qs);
    for (const QString &grade : grades) {
        struct stat status
        {
        };
        // Asked through stat() with the raw path, because Qt's file classes would encode 学校 anew
        // and look in the wrong place.
        QVERIFY2(::stat((library + '/' + grade.toUtf8()).constData(), &status) == 0
                     && S_ISDIR(status.st_mode),
                 qPrintable(grade));
    }
}

void TestFolderPolicy::question_data()
{
    QTest::addColumn<bool>("atStartUp");
    QTest::addColumn<bool>("withSamples");
    QTest::addColumn<QString>("text");

    // Two choices shape the text: withSamples picks the line after this head, copying the samples
    // or asking the teacher to copy files, and atStartUp picks what cancelling does, to quit or to
    // return to the former folder.
    const QString head
        = u"【ＯＫ】で、次のようにフォルダを作成します。\nその後、それぞれのフォルダに\n"_qs;
    const QString list = u"\n小学\n中１\n中２\n中３\n発展\n"_qs;
    QTest::newRow("a first start of --library")
        << true << true
        << head + u"付属の見本の問題ファイルをコピーします。\n"_qs + list
            + u"【キャンセル】では、作成しないで終了します。"_qs;
    QTest::newRow("a start elsewhere")
        << true << false
        << head + u"各学年等の問題ファイルをコピーしてください。\n"_qs + list
            + u"【キャンセル】では、作成しないで終了します。"_qs;
    QTest::newRow("a chosen folder") << false << false
                                     << head + u"各学年等の問題ファイルをコピーしてください。\n"_qs
            + list + u"【キャンセル】では、作成しないで元のフォルダに戻ります。"_qs;
}

void TestFolderPolicy::question()
{
    QFETCH(bool, atStartUp);
    QFETCH(bool, withSamples);
    QFETCH(QString, text);
    FolderPolicy policy(dirs, fromQString(root + u"/samples"_qs));
    // The name is relative and exists nowhere: the question only words a text. It has to come out
    // absolute, below "work", with "<", ">" and "&" as entities, since the informative text is
    // HTML.
    const FoldersQuestion q = policy.question(atStartUp, withSamples, u"a<b>&c");
    QCOMPARE(toQString(q.text), text);
    // Named whole and as written, never read as markup.
    QCOMPARE(toQString(q.informative),
             u"作成する場所：<div style=\"white-space:pre\">%1/a&lt;b&gt;&amp;c</div>"_qs.arg(
                 root + u"/work"_qs));
}

void TestFolderPolicy::gradeOf_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("grade"); // -1: none
    QTest::newRow("a grade's name") << u"中１"_qs << 1;
    // The last part of the path counts, once the trailing slash is set aside: 発展 stands at index 4
    // of grades.
    QTest::newRow("a path, with a trailing slash") << u"/x/発展/"_qs << 4;
    QTest::newRow("a name that only begins with one") << u"/x/中１の復習"_qs << -1;
    // The digit must be the full-width one; "中1" is another name and gives no grade.
    QTest::newRow("a name in ASCII digits") << u"/x/中1"_qs << -1;
}

void TestFolderPolicy::gradeOf()
{
    QFETCH(QString, folder);
    QFETCH(int, grade);
    QCOMPARE(FolderPolicy::gradeOf(fromQString(folder)).value_or(-1), grade);
}

// Starts a core application without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TestFolderPolicy)
#include "tst_folder_policy.moc"
