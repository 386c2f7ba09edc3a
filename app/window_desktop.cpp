// The window as a desktop program: the display panel's context menu, problem files and folders
// from anywhere (command line, drop, dialogs), making the grade folders, the refused-close hint.
#include "display_panel.h"
#include "file_names.h"
#include "fonts.h"
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kazumiru {

namespace {

// The folder of --library inside the user's documents.
const QString libraryName = u"カズミル"_qs;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(absolutePath(path));
}

void showError(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, u"エラー"_qs, text);
}

// Why a folder could not be made, in words a teacher can act on.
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

// The bundled problem sets: installed beside the program's data, and copied there in the build
// tree, at the same place relative to the executable.
QString sampleSetsFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/'
                           + QString::fromUtf8(KAZUMIRU_DATA_FROM_BIN) + u"/examples"_qs);
}

void copySampleSets(const QString &grade)
{
    const QDir from(QDir(sampleSetsFolder()).filePath(grade));
    for (const QString &name : from.entryList({u"*.txt"_qs}, QDir::Files, QDir::Name)) {
        const QString target = QDir(grade).filePath(name);
        // A teacher's own file of the same name is never replaced.
        if (!QFileInfo::exists(target))
            QFile::copy(from.filePath(name), target);
    }
}

// Where --library keeps the grade folders, or why the desktop's settings name no such place.
struct LibraryPlace
{
    QString folder;
    QString refusal;
};

LibraryPlace libraryPlace()
{
    const QString elsewhere = u"\n\n表示面の右クリックの「問題フォルダを選ぶ…」で、\n"
                              "問題フォルダを選べます。"_qs;
    // Without a home the documents folder would be one under the root folder, and a relative one
    // would be looked up from wherever the program was started.
    const QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home)) {
        return {{},
                u"ドキュメントフォルダの場所が分かりません。\n"
                "ホームフォルダ（環境変数 HOME）が設定されていないか、\n絶対パスではありません。"
                "\n\nHOME=%1"_qs.arg(home)
                    + elsewhere};
    }
    // Qt takes the desktop's setting as it is written, so an empty one arrives as its quotes.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir::isAbsolutePath(documents)) {
        return {{},
                u"ドキュメントフォルダの場所が分かりません。\n"
                "デスクトップの設定（user-dirs.dirs の XDG_DOCUMENTS_DIR）が空か、\n"
                "絶対パスではありません。\n\nXDG_DOCUMENTS_DIR=%1"_qs.arg(documents)
                    + elsewhere};
    }
    return {QDir(documents).filePath(libraryName), {}};
}

} // namespace

void MainWindow::createPanelMenu()
{
    // One row per entry of the display panel's context menu, in menu order; an entry that loads
    // a file is disabled with the load button while a run is under way.
    struct Entry
    {
        const char *name;
        QString caption;
        QKeySequence shortcut;
        void (MainWindow::*handler)();
        bool loads;
    };
    const Entry entries[] = {
        {"openFileAction", u"問題ファイルを開く…"_qs, QKeySequence(Qt::CTRL | Qt::Key_O),
         &MainWindow::openFileDialog, true},
        {"chooseFolderAction",
         u"問題フォルダを選ぶ…"_qs,
         {},
         &MainWindow::chooseFolderDialog,
         true},
        {"editFileAction", u"この問題ファイルを編集…"_qs, {}, &MainWindow::editFile, false},
        // Its dialog would hold a run's waits until it closes: not during a run either.
        {"printAction", u"プリントを作る（PDF）…"_qs, QKeySequence(Qt::CTRL | Qt::Key_P),
         &MainWindow::printSheetDialog, true},
    };
    Picture1->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const Entry &e : entries) {
        auto *action = new QAction(e.caption, this);
        action->setObjectName(QString::fromLatin1(e.name));
        action->setShortcut(e.shortcut);
        connect(action, &QAction::triggered, this, e.handler);
        Picture1->addAction(action);
        if (e.loads)
            loadActions.append(action);
    }
}

// Goes to the folder that holds the grade folders and returns the problem file to open, if any.
// foldersPlace is set to where the grade folders are missing, for the start-up question; it stays
// empty when nothing is to be asked. Only a start on such a folder asks: a file opened from a
// stick does not fill the working directory with folders.
QString MainWindow::startFolder(QString &foldersPlace)
{
    foldersPlace.clear();
    bool askForFolders = true;
    QString folder = startOptions.path;
    QString file;
    if (!folder.isEmpty() && !isFolder(folder)) {
        askForFolders = false;
        file = absolutePath(folder);
        folder.clear();
    }
    if (startOptions.library) {
        const LibraryPlace library = libraryPlace();
        if (!library.refusal.isEmpty()) {
            // Nor in whatever folder the desktop started us in.
            showError(this, library.refusal);
            return file;
        }
        folder = library.folder;
        askForFolders = true;
        // Nothing is made before the question, which names the folder it makes.
        if (!QFileInfo(folder).isDir()) {
            foldersPlace = folder;
            return file;
        }
    }
    if (!folder.isEmpty() && !setCurrentFolder(folder)) {
        showError(this, u"フォルダを開けません。\n\n"_qs + shown(folder));
        return file;
    }
    if (askForFolders && !isFolder(gradeFolderName(startGrade)))
        foldersPlace = QDir::currentPath();
    return file;
}

bool MainWindow::askForGradeFolders(bool atStartUp, const QString &place)
{
    // Only the library a first start makes gets the bundled samples; elsewhere the teacher brings
    // the files.
    const bool withSamples = atStartUp && startOptions.library;
    const QString fill = withSamples ? u"その後、それぞれのフォルダに\n"
                                       "付属の見本の問題ファイルをコピーします。\n"_qs
                                     : u"その後、それぞれのフォルダに\n"
                                       "各学年等の問題ファイルをコピーしてください。\n"_qs;
    const QString last = atStartUp ? u"【キャンセル】では、作成しないで終了します。"_qs
                                   : u"【キャンセル】では、作成しないで元のフォルダに戻ります。"_qs;
    QMessageBox box(QMessageBox::NoIcon, programName,
                    u"【ＯＫ】で、次のようにフォルダを作成します。\n"_qs + fill
                        + u"\n小学\n中１\n中２\n中３\n発展\n"_qs + last,
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    // The path on a line of its own that never breaks: a break at a "/" or between two kana
    // reads as two folders.
    box.setInformativeText(u"作成する場所：<div style=\"white-space:pre\">%1</div>"_qs.arg(
        shown(place).toHtmlEscaped()));
    if (box.exec() != QMessageBox::Ok)
        return false;
    if (!QDir().mkpath(place)) {
        const int error = errno;
        showError(
            this,
            u"フォルダを作成できません。\n\n%1\n（%2）"_qs.arg(shown(place), mkdirFailure(error)));
        return true;
    }
    if (!QDir::setCurrent(place)) {
        showError(this, u"フォルダを開けません。\n\n"_qs + shown(place));
        return true;
    }
    makeGradeFolders(withSamples);
    return true;
}

void MainWindow::makeGradeFolders(bool withSamples)
{
    QStringList failures;
    for (int i : gradeCreationOrder) {
        const QString grade = gradeFolderName(i);
        // Folders that exist already are kept; only the missing ones are made.
        if (isFolder(grade))
            continue;
        if (::mkdir(QFile::encodeName(grade).constData(), 0777) != 0) {
            const int error = errno;
            failures.append(u"%1（%2）"_qs.arg(shown(grade), mkdirFailure(error)));
            continue;
        }
        if (withSamples)
            copySampleSets(grade);
    }
    if (!failures.isEmpty()) {
        showError(this,
                  u"次のフォルダを作成できませんでした。\n\n"_qs + failures.join(u'\n')
                      + u"\n\n表示面の右クリックの「問題フォルダを選ぶ…」で、別のフォルダを"
                        "選べます。"_qs);
    }
}

void MainWindow::showAsStarted()
{
    // A window larger than the screen (a small projector, a large scale factor) would open with
    // its bottom strip out of reach: it starts maximised instead.
    const QScreen *on = screen();
    const QSize outer = size() + frameExtra();
    const bool fits = !on
        || (outer.width() <= on->availableGeometry().width()
            && outer.height() <= on->availableGeometry().height());
    if (startOptions.fullscreen)
        showFullScreen();
    else if (!fits)
        showMaximized();
    else
        show();
}

void MainWindow::openFile(const QString &path)
{
    // Found by the bytes of its name, so a code page 932 name given on the command line opens.
    const PathKind kind = pathKind(path);
    if (kind == PathKind::Missing) {
        showError(this, u"ファイルまたはフォルダが見つかりません。\n\n"_qs + shown(path));
        return;
    }
    if (kind == PathKind::Folder) {
        useFolder(path);
        return;
    }
    const QFileInfo info(absolutePath(path)); // only its names are read
    const QString absolute = info.filePath();
    pointFileList(info.absolutePath());
    checkGradeOf(info.absolutePath());
    const QList<QListWidgetItem *> items = File1->findItems(info.fileName(), Qt::MatchExactly);
    if (!items.isEmpty())
        File1->setCurrentItem(items.first());
    openingPath = absolute;
    // A pipe or a device would block the read or never end: only plain files are read.
    if (kind != PathKind::File)
        showLoadError();
    else
        drillState->loadFile(absolute);
    openingPath.clear();
}

// The grade options name the folder the list shows: a grade folder's own option, or none for
// a folder that is no grade's.
void MainWindow::checkGradeOf(const QString &folder)
{
    const QString name = QFileInfo(folder).fileName();
    for (int i = 0; i < gradeCount; ++i) {
        if (name == gradeFolderName(i)) {
            Option2[i]->setChecked(true);
            drillState->chooseGrade(i);
            return;
        }
    }
    // An exclusive group keeps one button checked; it lets go only while it is not exclusive.
    gradeGroup->setExclusive(false);
    if (QAbstractButton *checked = gradeGroup->checkedButton())
        checked->setChecked(false);
    gradeGroup->setExclusive(true);
}

void MainWindow::runFile(const QString &path)
{
    openFile(path);
    // A failed load keeps no set to run; the earlier set must not start in its place.
    if (drillState->loadedFile() != absolutePath(path))
        return;
    // Queued, so that whoever asked (an editor's action) returns before the run's waits begin.
    QTimer::singleShot(0, Command1, [this] {
        if (Command1->isEnabled())
            Command1->click();
    });
}

void MainWindow::useFolder(const QString &folder)
{
    if (!isFolder(folder)) {
        showError(this, u"フォルダが見つかりません。\n\n"_qs + shown(folder));
        return;
    }
    QFileInfo info(absolutePath(folder)); // only its names are read
    // With no grade checked (a file from elsewhere is listed), a new folder opens on the grade
    // the program starts on.
    int grade = gradeGroup->checkedId() >= 0 ? gradeGroup->checkedId() : startGrade;
    // A grade folder chosen by mistake stands for the folder that holds it.
    for (int i = 0; i < gradeCount; ++i) {
        if (info.fileName() == gradeFolderName(i)
            && !isFolder(info.filePath() + u'/' + gradeFolderName(startGrade))) {
            info = QFileInfo(info.absolutePath());
            grade = i;
        }
    }
    const QString previous = currentFolder();
    if (!setCurrentFolder(info.filePath())) {
        showError(this, u"フォルダを開けません。\n\n"_qs + shown(folder));
        return;
    }
    if (!isFolder(gradeFolderName(startGrade)) && !askForGradeFolders(false, QDir::currentPath())) {
        setCurrentFolder(previous);
        return;
    }
    Option2[grade]->setChecked(true);
    drillState->chooseGrade(grade);
    pointFileList(gradeFolderName(grade));
}

void MainWindow::openFromAnotherStart(const QString &path)
{
    // The teacher started the program again to find this window: it comes to the front.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    QApplication::alert(this); // where the desktop keeps another window in front
    if (path.isEmpty())
        return;
    if (drillState->running()) {
        // Refused as a drop is; the box waits beside the run instead of holding its waits.
        auto *box = new QMessageBox(QMessageBox::Warning, u"エラー"_qs,
                                    u"出題中は読み込めません。\n\n"_qs + shown(path),
                                    QMessageBox::Ok, this);
        box->setObjectName(u"refusedDuringRun"_qs);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
        return;
    }
    openFile(path);
}

void MainWindow::openFileDialog()
{
    const QString path = QFileDialog::getOpenFileName(
        this, u"問題ファイルを開く"_qs, QFileInfo(listedFolder).absoluteFilePath(),
        u"問題ファイル (*.txt);;すべてのファイル (*)"_qs);
    if (!path.isEmpty())
        openFile(path);
}

void MainWindow::chooseFolderDialog()
{
    const QString folder
        = QFileDialog::getExistingDirectory(this, u"問題フォルダを選ぶ"_qs, QDir::currentPath());
    if (!folder.isEmpty())
        useFolder(folder);
}

void MainWindow::acceptFileDrops()
{
    setAcceptDrops(true);
    // The count box would take a dropped file's path as its text: the window takes the file.
    Combo2->lineEdit()->setAcceptDrops(false);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // One local file or folder, and not while a run uses the loaded set.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile() && !drillState->running())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile() || drillState->running())
        return;
    event->acceptProposedAction();
    // Loaded after the drop has ended, so the file manager is not held by a message box.
    const QString path = urls.first().toLocalFile();
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}

void MainWindow::showCloseHint()
{
    if (closeHint)
        return;
    closeHint = new QLabel(u"終了ボタンで終わります"_qs, this);
    closeHint->setObjectName(u"closeHint"_qs);
    closeHint->setFont(designFont(pGothic, 14.25));
    closeHint->setStyleSheet(u"QLabel { background-color: rgb(255, 255, 225); color: black;"
                             " border: 1px solid #606060; padding: 4px 8px; }"_qs);
    closeHint->adjustSize();
    // Just under the quit button, its right edge on the button's, inside the window.
    const QRect quit = Command2->geometry();
    const int x = std::clamp(quit.right() - closeHint->width(), 0,
                             std::max(0, width() - closeHint->width()));
    closeHint->move(x, quit.bottom() + 4);
    closeHint->show();
    closeHint->raise();
    closeHintTimer = new QTimer(this);
    closeHintTimer->setObjectName(u"closeHintTimer"_qs);
    closeHintTimer->setSingleShot(true);
    connect(closeHintTimer, &QTimer::timeout, closeHint, &QWidget::hide);
    closeHintTimer->start(closeHintMs);
}

} // namespace kazumiru
