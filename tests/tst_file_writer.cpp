// The one writer every program saves through: a file is replaced whole or not at all.
#include "file_bytes.h"
#include "limited_room.h"
#include "platform/qt/file_writer.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace kazumiru;
using namespace kazumiru::test;

namespace {

// Everything in a folder, hidden names too: a temporary file left behind shows.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                  | QDir::System);
}

QByteArray filled(qsizetype size, char c)
{
    QByteArray bytes(size, c);
    for (qsizetype i = 0; i < size; i += 64)
        bytes[i] = '\n';
    return bytes;
}

struct stat statusOf(const QString &path)
{
    struct stat status
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

} // namespace

class TestFileWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shortOfRoom_data();
    void shortOfRoom();
    void refused_data();
    void refused();
    void keepsModeOwnerAndNames();
};

void TestFileWriter::shortOfRoom_data()
{
    QTest::addColumn<Shortage>("shortage");
    QTest::addColumn<Room>("room");
    QTest::addColumn<qsizetype>("size");
    shortageRows([](const QByteArray &name, Shortage shortage, Room room) {
        // A problem file is smaller than one part; a long sheet is several.
        QTest::newRow(name + ", a problem file's size") << shortage << room << qsizetype(9000);
        QTest::newRow(name + ", four parts and a bit") << shortage << room << qsizetype(70000);
    });
}

// Whatever room there is, a write that does not fit fails with the system's reason, the old
// file keeps every byte, and no temporary file is left; with room enough the same write works.
void TestFileWriter::shortOfRoom()
{
    QFETCH(Shortage, shortage);
    QFETCH(Room, room);
    QFETCH(qsizetype, size);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"disk"_qs);
    LimitedRoom limited(shortage, folder);
    KAZUMIRU_REQUIRE_ROOM(limited);
    const QString target = folder + u"/set.txt"_qs;
    const QByteArray old = filled(5000, 'o');
    QVERIFY(writeBytes(target, old));
    const QByteArray bytes = filled(size, 'n');

    QVERIFY(limited.limit(roomFor(room, size)));
    const WriteResult result = writeFileAtomically(target, bytes);
    limited.lift();
    QCOMPARE(result.failure, WriteFailure::WriteFailed);
    QCOMPARE(result.error, shortage == Shortage::FullDisk ? ENOSPC : EFBIG);
    QCOMPARE(readBytes(target), old);
    QCOMPARE(entries(folder), QStringList {u"set.txt"_qs});

    QVERIFY(limited.limit(size + roomPage));
    const WriteResult roomy = writeFileAtomically(target, bytes);
    limited.lift();
    QVERIFY(roomy.ok());
    QCOMPARE(readBytes(target), bytes);
    QCOMPARE(entries(folder), QStringList {u"set.txt"_qs});
}

void TestFileWriter::refused_data()
{
    QTest::addColumn<QString>("target"); // in the test's folder, made by the test
    QTest::addColumn<WriteFailure>("failure");

    QTest::newRow("one of the inputs") << u"input.txt"_qs << WriteFailure::ReplacesInput;
    QTest::newRow("a link to one of the inputs") << u"to-input"_qs << WriteFailure::ReplacesInput;
    QTest::newRow("folder missing") << u"none/out.pdf"_qs << WriteFailure::FolderMissing;
    QTest::newRow("a file where the folder should be")
        << u"old.pdf/out.pdf"_qs << WriteFailure::FolderMissing;
    QTest::newRow("a folder") << u"folder"_qs << WriteFailure::IsFolder;
    QTest::newRow("a FIFO, which would block") << u"pipe"_qs << WriteFailure::NotRegularFile;
    QTest::newRow("a device") << u"/dev/null"_qs << WriteFailure::NotRegularFile;
    QTest::newRow("a link to an older sheet") << u"link.pdf"_qs << WriteFailure::SymbolicLink;
    QTest::newRow("a link that leads nowhere") << u"dangling.pdf"_qs << WriteFailure::SymbolicLink;
    QTest::newRow("a problem file under a sheet's name")
        << u"other.pdf"_qs << WriteFailure::OtherKind;
    QTest::newRow("a read-only sheet") << u"readonly.pdf"_qs << WriteFailure::ReadOnlyFile;
    QTest::newRow("a read-only folder") << u"ro/out.pdf"_qs << WriteFailure::ReadOnlyFolder;
}

// What must not be replaced is named for what it is, before anything is written: the
// folder and every file in it stay as they were, and the FIFO is never opened.
void TestFileWriter::refused()
{
    QFETCH(QString, target);
    QFETCH(WriteFailure, failure);
    QTemporaryDir dir;
    const QString folder = dir.path();
    // Open to anyone but where the row says otherwise: the writer runs as an ordinary user.
    const auto anyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
        | QFile::ReadOther | QFile::WriteOther;
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto search = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(folder, anyone | search));
    for (const auto &[name, bytes] :
         {std::pair {u"input.txt", "%PDF- as a problem's title\n"},
          std::pair {u"old.pdf", "%PDF-1.4 old"}, std::pair {u"other.pdf", "title\nline\n"},
          std::pair {u"readonly.pdf", "%PDF-1.4 kept"}}) {
        const QString path = dir.filePath(QString::fromUtf16(name));
        QVERIFY(writeBytes(path, bytes));
        QVERIFY(QFile::setPermissions(path, anyone));
    }
    QVERIFY(QFile::setPermissions(dir.filePath(u"readonly.pdf"_qs), readOnly));
    QVERIFY(QFile::link(u"old.pdf"_qs, dir.filePath(u"link.pdf"_qs)));
    QVERIFY(QFile::link(u"input.txt"_qs, dir.filePath(u"to-input"_qs)));
    QVERIFY(QFile::link(u"gone.pdf"_qs, dir.filePath(u"dangling.pdf"_qs)));
    QVERIFY(QDir(folder).mkdir(u"folder"_qs));
    QVERIFY(QDir(folder).mkdir(u"ro"_qs));
    QVERIFY(QFile::setPermissions(dir.filePath(u"ro"_qs), readOnly | search));
    const QByteArray pipe = QFile::encodeName(dir.filePath(u"pipe"_qs));
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    // Held open for reading, the FIFO would let a wrong open through at once, and what it
    // wrote would show.
    const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const QStringList before = entries(folder);
    QMap<QString, QByteArray> contents; // the regular files'
    for (const QString &name : before)
        if (QFileInfo(dir.filePath(name)).isFile())
            contents[name] = readBytes(dir.filePath(name));

    WriteRules rules;
    rules.replacesOnly = pdfSignature;
    rules.inputs = {QFile::encodeName(dir.filePath(u"input.txt"_qs))};
    const QString path = target.startsWith(u'/') ? target : dir.filePath(target);
    WriteResult checked, written;
    {
        Unprivileged user; // root would find the read-only folder and file writable
        QVERIFY(user.ok());
        checked = checkWriteTarget(path, rules);
        written = writeFileAtomically(path, "%PDF-1.4 new", rules);
    }
    QCOMPARE(checked.failure, failure);
    QCOMPARE(written.failure, failure);
    char buffer[16];
    QCOMPARE(::read(reader, buffer, sizeof buffer), ssize_t(0));
    ::close(reader);
    QFile::setPermissions(dir.filePath(u"ro"_qs),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(entries(folder), before);
    for (auto it = contents.cbegin(); it != contents.cend(); ++it)
        QCOMPARE(readBytes(dir.filePath(it.key())), it.value());
    QVERIFY(QDir(dir.filePath(u"ro"_qs)).isEmpty());
    QCOMPARE(QFile::symLinkTarget(dir.filePath(u"link.pdf"_qs)), dir.filePath(u"old.pdf"_qs));
    QVERIFY(!QFileInfo::exists(dir.filePath(u"gone.pdf"_qs)));
}

// A replaced file keeps its mode, and its owner and group where the writer may keep them; a
// new file gets the mode the umask leaves; a file with other names is told split from them,
// and those names keep the old contents.
void TestFileWriter::keepsModeOwnerAndNames()
{
    QTemporaryDir dir;
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString file = dir.filePath(u"set.txt"_qs);
    const QString other = dir.filePath(u"other-name.txt"_qs);
    const QByteArray fileName = QFile::encodeName(file);
    QVERIFY(writeBytes(file, "old\n"));
    QCOMPARE(::chmod(fileName.constData(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root)
        QCOMPARE(::chown(fileName.constData(), 4321, 8765), 0);
    QCOMPARE(::link(fileName.constData(), QFile::encodeName(other).constData()), 0);
    QCOMPARE(otherNames(file), 1);

    WriteResult result = writeFileAtomically(file, "new\n");
    QVERIFY(result.ok());
    QVERIFY(result.splitLinks);
    QCOMPARE(readBytes(file), QByteArray("new\n"));
    QCOMPARE(readBytes(other), QByteArray("old\n"));
    QCOMPARE(otherNames(file), 0);
    struct stat status = statusOf(file);
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    if (root) {
        QCOMPARE(status.st_uid, uid_t(4321));
        QCOMPARE(status.st_gid, gid_t(8765));
        // A user who may not give the file back to its owner saves it as their own.
        QCOMPARE(::chmod(fileName.constData(), 0666), 0);
        {
            Unprivileged user;
            QVERIFY(user.ok());
            result = writeFileAtomically(file, "again\n");
        }
        QVERIFY(result.ok());
        QVERIFY(!result.splitLinks);
        status = statusOf(file);
        QCOMPARE(status.st_uid, uid_t(65534));
        QCOMPARE(status.st_mode & 07777, mode_t(0666));
    }

    const mode_t oldMask = ::umask(027);
    result = writeFileAtomically(dir.filePath(u"new.txt"_qs), "x");
    ::umask(oldMask);
    QVERIFY(result.ok());
    QVERIFY(!result.splitLinks);
    QCOMPARE(statusOf(dir.filePath(u"new.txt"_qs)).st_mode & 07777, mode_t(0640));
}

QTEST_GUILESS_MAIN(TestFileWriter)
#include "tst_file_writer.moc"
