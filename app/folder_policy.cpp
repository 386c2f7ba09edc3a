#include "folder_policy.h"

#include "drill/choices.h"
#include "platform/qt/qt_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace kazumiru {

namespace {

// The folder of --library inside the user's documents.
const QString libraryName = u"カズミル"_qs;

bool folderBytes(const QByteArray &path)
{
    struct stat status
    {
    };
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// As mkdir -p, by the bytes of the path: a folder above it named in code page 932 stays the one.
int makePathBytes(const QByteArray &path)
{
    if (path.isEmpty() || folderBytes(path))
        return 0;
    if (::mkdir(path.constData(), 0777) == 0)
        return 0;
    int error = errno;
    if (error == ENOENT) {
        const qsizetype slash = path.lastIndexOf('/');
        if (slash > 0) {
            if (const int above = makePathBytes(path.left(slash)); above != 0)
                return above;
            if (::mkdir(path.constData(), 0777) == 0)
                return 0;
            error = errno;
        }
    }
    return error == EEXIST && folderBytes(path) ? 0 : error;
}

} // namespace

PathKind LocalDirectories::kind(const QString &path) const
{
    return pathKind(path);
}

QString LocalDirectories::current() const
{
    return currentFolder();
}

bool LocalDirectories::enter(const QString &path)
{
    return setCurrentFolder(path);
}

int LocalDirectories::makePath(const QString &path)
{
    return makePathBytes(fileSystemPath(path));
}

int LocalDirectories::makeFolder(const QString &path)
{
    return ::mkdir(fileSystemPath(path).constData(), 0777) == 0 ? 0 : errno;
}

void LocalDirectories::copyMissingFiles(const QString &from, const QString &to)
{
    const QDir source(from);
    for (const QString &name : source.entryList({u"*.txt"_qs}, QDir::Files, QDir::Name)) {
        const QString target = QDir(to).filePath(name);
        // A teacher's own file of the same name is never replaced.
        if (!QFileInfo::exists(target))
            QFile::copy(source.filePath(name), target);
    }
}

// The bundled problem sets: installed beside the program's data, and copied there in the build
// tree, at the same place relative to the executable.
QString LocalDirectories::sampleSets()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/'
                           + QString::fromUtf8(KAZUMIRU_DATA_FROM_BIN) + u"/examples"_qs);
}

QString LocalDirectories::home() const
{
    return qEnvironmentVariable("HOME");
}

QString LocalDirectories::documents() const
{
    // Qt takes the desktop's setting as it is written, so an empty one arrives as its quotes.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

FolderPolicy::FolderPolicy(Directories &directories, QString sampleSets)
    : dirs(directories), samples(std::move(sampleSets))
{
}

QString FolderPolicy::shown(const QString &path) const
{
    const bool absolute = path.isEmpty() || path.startsWith(u'/');
    return QDir::toNativeSeparators(
        QDir::cleanPath(absolute ? path : dirs.current() + u'/' + path));
}

// Only a start on a folder asks for the grade folders: a file opened from a stick does not fill
// the working directory with folders.
StartPlan FolderPolicy::start(const StartOptions &options)
{
    StartPlan plan;
    bool askForFolders = true;
    QString folder = options.path;
    if (!folder.isEmpty() && dirs.kind(folder) != PathKind::Folder) {
        askForFolders = false;
        plan.file = shown(folder);
        folder.clear();
    }
    if (options.library) {
        const QString elsewhere = u"\n\n表示面の右クリックの「問題フォルダを選ぶ…」で、\n"
                                  "問題フォルダを選べます。"_qs;
        // Without a home the documents folder would be one under the root folder, and a
        // relative one would be looked up from wherever the program was started; nor does the
        // library go to whatever folder the desktop started us in.
        const QString home = dirs.home();
        if (!QDir::isAbsolutePath(home)) {
            plan.error = u"ドキュメントフォルダの場所が分かりません。\n"
                         "ホームフォルダ（環境変数 HOME）が設定されていないか、\n絶対パスではありま"
                         "せん。\n\nHOME=%1"_qs.arg(home)
                + elsewhere;
            return plan;
        }
        const QString documents = dirs.documents();
        if (!QDir::isAbsolutePath(documents)) {
            plan.error = u"ドキュメントフォルダの場所が分かりません。\n"
                         "デスクトップの設定（user-dirs.dirs の XDG_DOCUMENTS_DIR）が空か、\n"
                         "絶対パスではありません。\n\nXDG_DOCUMENTS_DIR=%1"_qs.arg(documents)
                + elsewhere;
            return plan;
        }
        folder = QDir(documents).filePath(libraryName);
        askForFolders = true;
        // Only the library a first start makes gets the bundled samples; elsewhere the teacher
        // brings the files.
        plan.withSamples = true;
        // Nothing is made before the question, which names the folder it makes.
        if (dirs.kind(folder) != PathKind::Folder) {
            plan.foldersPlace = folder;
            return plan;
        }
    }
    if (!folder.isEmpty() && !dirs.enter(folder)) {
        plan.error = u"フォルダを開けません。\n\n"_qs + shown(folder);
        return plan;
    }
    if (askForFolders && dirs.kind(toQString(gradeFolderName(startGrade))) != PathKind::Folder)
        plan.foldersPlace = dirs.current();
    return plan;
}

FolderChoice FolderPolicy::choose(const QString &folder, int checkedGrade)
{
    FolderChoice choice;
    if (dirs.kind(folder) != PathKind::Folder) {
        choice.error = u"フォルダが見つかりません。\n\n"_qs + shown(folder);
        return choice;
    }
    QString target = QDir::cleanPath(shown(folder));
    // With no grade checked (a file from elsewhere is listed), a new folder opens on the grade
    // the program starts on.
    choice.grade = checkedGrade >= 0 ? checkedGrade : startGrade;
    // A grade folder chosen by mistake stands for the folder that holds it.
    if (const std::optional<int> grade = gradeOf(target); grade
        && dirs.kind(target + u'/' + toQString(gradeFolderName(startGrade))) != PathKind::Folder) {
        target = QDir::cleanPath(target + u"/.."_qs);
        choice.grade = *grade;
    }
    choice.previous = dirs.current();
    if (!dirs.enter(target)) {
        choice.error = u"フォルダを開けません。\n\n"_qs + shown(folder);
        return choice;
    }
    if (dirs.kind(toQString(gradeFolderName(startGrade))) != PathKind::Folder)
        choice.foldersPlace = dirs.current();
    return choice;
}

FoldersQuestion FolderPolicy::question(bool atStartUp, bool withSamples, const QString &place) const
{
    const QString fill = withSamples ? u"その後、それぞれのフォルダに\n"
                                       "付属の見本の問題ファイルをコピーします。\n"_qs
                                     : u"その後、それぞれのフォルダに\n"
                                       "各学年等の問題ファイルをコピーしてください。\n"_qs;
    const QString last = atStartUp ? u"【キャンセル】では、作成しないで終了します。"_qs
                                   : u"【キャンセル】では、作成しないで元のフォルダに戻ります。"_qs;
    // The path on a line of its own that never breaks: a break at a "/" or between two kana
    // reads as two folders.
    return {u"【ＯＫ】で、次のようにフォルダを作成します。\n"_qs + fill
                + u"\n小学\n中１\n中２\n中３\n発展\n"_qs + last,
            u"作成する場所：<div style=\"white-space:pre\">%1</div>"_qs.arg(
                shown(place).toHtmlEscaped())};
}

QString FolderPolicy::makeGradeFolders(const QString &place, bool withSamples)
{
    if (const int error = dirs.makePath(place); error != 0)
        return u"フォルダを作成できません。\n\n%1\n（%2）"_qs.arg(shown(place),
                                                                  mkdirFailure(error));
    if (!dirs.enter(place))
        return u"フォルダを開けません。\n\n"_qs + shown(place);
    QStringList failures;
    for (int i : gradeCreationOrder) {
        const QString grade = toQString(gradeFolderName(i));
        // Folders that exist already are kept; only the missing ones are made.
        if (dirs.kind(grade) == PathKind::Folder)
            continue;
        if (const int error = dirs.makeFolder(grade); error != 0) {
            failures.append(u"%1（%2）"_qs.arg(shown(grade), mkdirFailure(error)));
            continue;
        }
        if (withSamples)
            dirs.copyMissingFiles(QDir(samples).filePath(grade), grade);
    }
    if (failures.isEmpty())
        return {};
    return u"次のフォルダを作成できませんでした。\n\n"_qs + failures.join(u'\n')
        + u"\n\n表示面の右クリックの「問題フォルダを選ぶ…」で、別のフォルダを選べます。"_qs;
}

std::optional<int> FolderPolicy::gradeOf(const QString &folder)
{
    const QString name = QDir::cleanPath(folder).section(u'/', -1);
    for (int i = 0; i < gradeCount; ++i) {
        if (name == toQString(gradeFolderName(i)))
            return i;
    }
    return std::nullopt;
}

QString mkdirFailure(int error)
{
    switch (error) {
    case EEXIST:
        return u"同じ名前のファイルがあります"_qs;
    case EACCES:
    case EPERM:
        return u"その場所に書き込む権限がありません"_qs;
    case EROFS:
        return u"読み取り専用の場所です"_qs;
    case ENOSPC:
    case EDQUOT:
        return u"ディスクに空きがありません"_qs;
    case ENOENT:
    case ENOTDIR:
        return u"その場所がありません"_qs;
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace kazumiru
