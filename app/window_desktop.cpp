// The window as a desktop program: the display panel's context menu, problem files and folders
// from anywhere (command line, drop, dialogs), the question before the grade folders are made,
// the refused-close hint.
#include "app/display_panel.h"
#include "app/main_window.h"
#include "app/window_edit.h"
#include "app/window_print.h"
#include "drill/folder_policy.h"
#include "platform/qt/file_names.h"
#include "platform/qt/fonts.h"

#include <QAction>
#include <QActionGroup>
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
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace kazumiru {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(absolutePath(path));
}

void showError(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, u"エラー"_qs, text);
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

    auto *styleMenu = new QMenu(u"プリントの組み方"_qs, this);
    styleMenu->setObjectName(u"printStyleMenu"_qs);
    auto *styles = new QActionGroup(styleMenu);
    printTextbookAction = styleMenu->addAction(u"教科書体"_qs);
    printTextbookAction->setObjectName(u"printTextbookAction"_qs);
    printPanelAction = styleMenu->addAction(u"パネルと同じ"_qs);
    printPanelAction->setObjectName(u"printPanelAction"_qs);
    for (QAction *action : {printTextbookAction, printPanelAction}) {
        action->setCheckable(true);
        styles->addAction(action);
    }
    printTextbookAction->setChecked(printAsTextbook);
    printPanelAction->setChecked(!printAsTextbook);
    connect(printTextbookAction, &QAction::triggered, this, [this] { setPrintsAsTextbook(true); });
    connect(printPanelAction, &QAction::triggered, this, [this] { setPrintsAsTextbook(false); });
    Picture1->addAction(styleMenu->menuAction());

    textbookViewAction = new QAction(u"教科書体で表示"_qs, this);
    textbookViewAction->setObjectName(u"textbookViewAction"_qs);
    textbookViewAction->setCheckable(true);
    connect(textbookViewAction, &QAction::toggled, this, &MainWindow::setTextbookShown);
    Picture1->addAction(textbookViewAction);

    // In class: each of these is on or off, and its mark says which.
    const Entry inClass[] = {
        {"presenterAction", u"発表者ビュー"_qs, {}, &MainWindow::togglePresenterView, false},
        {"hideControlsAction",
         u"操作ボタンを隠す"_qs,
         {},
         &MainWindow::toggleControlsHidden,
         false},
        {"largeTypeAction", u"大きく表示"_qs, {}, &MainWindow::toggleLargeType, false},
    };
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    Picture1->addAction(separator);
    for (const Entry &e : inClass) {
        auto *action = new QAction(e.caption, this);
        action->setObjectName(QString::fromLatin1(e.name));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, e.handler);
        Picture1->addAction(action);
    }
    // The strips can be hidden only in full screen, where the panel takes their room.
    findChild<QAction *>(u"hideControlsAction"_qs)->setEnabled(false);
}

void MainWindow::setPrintsAsTextbook(bool textbook)
{
    if (printTextbookAction)
        (textbook ? printTextbookAction : printPanelAction)->setChecked(true);
    if (printAsTextbook == textbook)
        return;
    printAsTextbook = textbook;
    Q_EMIT printStyleChanged(textbook);
}

bool MainWindow::textbookShown() const
{
    return Picture1->textbookShown();
}

void MainWindow::setTextbookShown(bool shown)
{
    if (textbookViewAction)
        textbookViewAction->setChecked(shown);
    if (Picture1->textbookShown() == shown)
        return;
    for (DisplayPanel *panel : panels())
        panel->setTextbookShown(shown);
    Q_EMIT textbookShownChanged(shown);
}

bool MainWindow::askForGradeFolders(bool atStartUp, bool withSamples, const QString &place)
{
    const FoldersQuestion question = folders.question(atStartUp, withSamples, fromQString(place));
    QMessageBox box(QMessageBox::NoIcon, programName, toQString(question.text),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setInformativeText(toQString(question.informative));
    if (box.exec() != QMessageBox::Ok)
        return false;
    if (const std::u16string failure = folders.makeGradeFolders(fromQString(place), withSamples);
        !failure.empty())
        showError(this, toQString(failure));
    return true;
}

void MainWindow::showAsStarted()
{
    // A window larger than the screen (a small projector, a large scale factor) would open with
    // its bottom strip out of reach: it starts maximised instead.
    placeSavedWindow();
    const QScreen *on = screen();
    const QSize outer = size() + frameExtra();
    const bool fits = !on
        || (outer.width() <= on->availableGeometry().width()
            && outer.height() <= on->availableGeometry().height());
    const WindowShow left = remembersSettings() ? kept.show : WindowShow::Normal;
    if (startOptions.fullscreen || left == WindowShow::FullScreen)
        showFullScreen();
    else if (!fits || left == WindowShow::Maximized)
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
        drillState->loadFile(fromQString(absolute));
    openingPath.clear();
    settingsChanged();
}

// The grade options name the folder the list shows: a grade folder's own option, or none for
// a folder that is no grade's.
void MainWindow::checkGradeOf(const QString &folder)
{
    if (const std::optional<int> grade = FolderPolicy::gradeOf(fromQString(folder))) {
        Option2[*grade]->setChecked(true);
        drillState->chooseGrade(*grade);
        return;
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
    if (toQString(drillState->loadedFile()) != absolutePath(path))
        return;
    // Queued, so that whoever asked (an editor's action) returns before the run's waits begin.
    QTimer::singleShot(0, Command1, [this] {
        if (Command1->isEnabled())
            Command1->click();
    });
}

void MainWindow::useFolder(const QString &folder)
{
    const FolderChoice choice = folders.choose(fromQString(folder), gradeGroup->checkedId());
    if (!choice.error.empty()) {
        showError(this, toQString(choice.error));
        return;
    }
    if (!choice.foldersPlace.empty()
        && !askForGradeFolders(false, false, toQString(choice.foldersPlace))) {
        setCurrentFolder(toQString(choice.previous));
        return;
    }
    Option2[choice.grade]->setChecked(true);
    drillState->chooseGrade(choice.grade);
    pointFileList(toQString(gradeFolderName(choice.grade)));
    settingsChanged();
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

QString MainWindow::fileToEdit() const
{
    const QListWidgetItem *item = File1->currentItem();
    if (item && item->isSelected())
        return absolutePath(listedFolder + u'/' + item->text());
    return toQString(drillState->loadedFile());
}

void MainWindow::editFile()
{
    editProblemFile(this, fileToEdit(), services.editFile);
}

void MainWindow::printSheetDialog()
{
    printLoadedSet(this, *drillState, toQString(countText()), printAsTextbook,
                   services.chooseSheetPath);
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
