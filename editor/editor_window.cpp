#include "editor/editor_window.h"

#include "drill/choices.h"
#include "drill/line_table.h"
#include "editor/code_view.h"
#include "editor/notation_highlighter.h"
#include "editor/paper_preview.h"
#include "editor/preview_pane.h"
#include "platform/qt/file_names.h"
#include "platform/qt/file_writer.h"
#include "platform/qt/qt_problem_file.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_write_messages.h"
#include "worksheet/worksheet.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kazumiru::editor {

namespace {

// The program's grade folders, in the order of its grade options.
QStringList gradeFolders()
{
    QStringList names;
    for (int i = 0; i < gradeCount; ++i)
        names.append(toQString(gradeFolderName(i)));
    return names;
}

// New files are written as Windows writes them, so that they go to colleagues as they are (CR LF
// is the documents' own default); a character only UTF-8 holds makes the file UTF-8.
constexpr FileEncoding newFileEncoding = FileEncoding::Cp932;

QString lineEndName(LineEnd end)
{
    switch (end) {
    case LineEnd::Lf:
        return QStringLiteral("LF");
    case LineEnd::Cr:
        return QStringLiteral("CR");
    case LineEnd::CrLf:
    case LineEnd::None:
        break;
    }
    return QStringLiteral("CRLF");
}

QString severityName(check::Severity severity)
{
    switch (severity) {
    case check::Severity::Error:
        return QStringLiteral("エラー");
    case check::Severity::Warning:
        return QStringLiteral("警告");
    case check::Severity::Note:
        break;
    }
    return QStringLiteral("情報");
}

// A file opened through a symbolic link is saved where the link leads, and the link stays.
QString linkedFile(const QString &path)
{
    QString file = path;
    for (int hops = 0; hops < 40 && QFileInfo(file).isSymLink(); ++hops)
        file = QFileInfo(file).symLinkTarget();
    return file;
}

// The program beside this one, or in the build tree, or on the path.
QString programPath()
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {here + u"/kazumiru"_qs, here + u"/../app/kazumiru"_qs}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QStringLiteral("kazumiru");
}

// The character at a 1-based line and column of the text, for the save's message.
QString characterAt(const TextLines &text, int line, int column)
{
    const QString shown = text.lines.value(line - 1);
    int unit = 0;
    for (int c = 1; c < column && unit < shown.size(); ++c)
        unit += shown.at(unit).isHighSurrogate() && unit + 1 < shown.size() ? 2 : 1;
    if (unit >= shown.size())
        return {};
    return shown.mid(unit, shown.at(unit).isHighSurrogate() ? 2 : 1);
}

// "U+301C"
QString codePoint(QChar c)
{
    return u"U+"_qs + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
}

// Each replacement with how many times and where, so the teacher sees what changes before it
// is written.
QString lookAlikeQuestion(const LookAlikes &alike, const QString &encoding)
{
    constexpr qsizetype placesShown = 5;
    QString question = QStringLiteral("次の文字は %1 では保存できません。%1 の同じ形の文字に置き"
                                      "換えて保存できます。\n")
                           .arg(encoding);
    for (const LookAlikes::Replacement &r : alike.replacements) {
        QStringList places;
        for (qsizetype i = 0; i < std::min(r.places.size(), placesShown); ++i)
            places.append(
                QStringLiteral("%1 行 %2 列").arg(r.places[i].line).arg(r.places[i].column));
        QString where = places.join(u"、"_qs);
        if (r.places.size() > placesShown)
            where += QStringLiteral(" ほか %1 か所").arg(r.places.size() - placesShown);
        question += QStringLiteral("\n「%1」（%2）→「%3」（%4）　%5 か所（%6）")
                        .arg(QString(r.character), codePoint(r.character), QString(r.lookAlike),
                             codePoint(r.lookAlike))
                        .arg(r.places.size())
                        .arg(where);
    }
    question += QStringLiteral("\n\nはい: 置き換えて %1 で保存します。\nいいえ: 置き換えずに "
                               "UTF-8 で保存します（カズミルは UTF-8 のファイルも読めます）。")
                    .arg(encoding);
    return question;
}

// The whole of a problem file, or why not: a folder, a pipe or a device is no file to edit (a
// pipe would block the read), and the program reads no more than maxFileBytes of any file.
// The file is found by the bytes of its name, so a code page 932 name opens too.
std::optional<QByteArray> readFileBytes(const QString &path, QString &why)
{
    const QByteArray name = fileSystemPath(path);
    struct stat status
    {
    };
    if (::stat(name.constData(), &status) != 0) {
        why = QStringLiteral("ファイルが見つかりません。");
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        why = QStringLiteral("問題ファイルではありません（フォルダや特殊なファイルです）。");
        return std::nullopt;
    }
    if (status.st_size > maxFileBytes) {
        why = QStringLiteral("大きすぎます（%1 MB までのファイルを開けます）。")
                  .arg(maxFileBytes / (qint64(1024) * 1024));
        return std::nullopt;
    }
    // Non-blocking, should a pipe have taken the file's place since it was looked at.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        why = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        why = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

} // namespace

EditorWindow::EditorWindow(EditorServices given, QWidget *parent)
    : QMainWindow(parent), services(std::move(given)), codeView(new CodeView),
      highlighter(new NotationHighlighter(codeView->document())), findingList(new QListWidget),
      previewPane(new PreviewPane), paperPane(new PaperPreview), previewCaption(new QLabel),
      statusLabel(new QLabel), findingsTimer(new QTimer(this)),
      watcher(new QFileSystemWatcher(this)), runAction(nullptr),
      opened(ProblemDocument::fromText({}, newFileEncoding)), language(check::environmentLanguage())
{
    setObjectName(QStringLiteral("EditorWindow"));
    codeView->setObjectName(QStringLiteral("codeView"));
    findingList->setObjectName(QStringLiteral("findingsList"));
    findingList->setUniformItemSizes(true);
    // One face for the half-width notation and the Japanese around it, a full-width character
    // exactly two half-width ones wide, so columns line up as the typesetters count them.
    QFont textFont(QStringLiteral("IPAGothic"));
    textFont.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("monospace")});
    textFont.setStyleHint(QFont::TypeWriter);
    textFont.setPointSize(13);
    codeView->setFont(textFont);

    // The text takes the whole height; the preview and, under it, the findings share the right.
    previewCaption->setObjectName(u"previewCaption"_qs);
    auto *preview = new QWidget;
    auto *previewColumn = new QVBoxLayout(preview);
    previewColumn->addWidget(previewCaption);
    // The panel as the class sees it, and the pair as the sheet prints it.
    auto *previewTabs = new QTabWidget;
    previewTabs->setObjectName(u"previewTabs"_qs);
    previewTabs->addTab(previewPane, u"パネル"_qs);
    previewTabs->addTab(paperPane, u"プリント"_qs);
    previewColumn->addWidget(previewTabs, 1);
    auto *findings = new QWidget;
    auto *findingsColumn = new QVBoxLayout(findings);
    findingsColumn->addWidget(new QLabel(QStringLiteral("チェックの結果（選ぶとその場所へ）")));
    findingsColumn->addWidget(findingList, 1);
    auto *right = new QSplitter(Qt::Vertical);
    right->addWidget(preview);
    right->addWidget(findings);
    right->setSizes({380, 260});
    auto *sides = new QSplitter(Qt::Horizontal);
    sides->addWidget(codeView);
    sides->addWidget(right);
    sides->setStretchFactor(0, 1);
    sides->setStretchFactor(1, 1);
    sides->setSizes({560, 720});
    setCentralWidget(sides);
    statusBar()->addPermanentWidget(statusLabel);

    // Findings follow the text once a burst of typing pauses for a moment's work.
    findingsTimer->setSingleShot(true);
    findingsTimer->setInterval(0);
    connect(findingsTimer, &QTimer::timeout, this, &EditorWindow::updateFindings);
    connect(codeView, &QPlainTextEdit::textChanged, this, &EditorWindow::textEdited);
    connect(codeView, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        updatePreview();
        updateStatus();
    });
    connect(codeView->document(), &QTextDocument::modificationChanged, this,
            [this] { updateTitle(); });
    connect(findingList, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        codeView->goTo(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
    });
    connect(findingList, &QListWidget::itemClicked, findingList, &QListWidget::itemActivated);
    connect(watcher, &QFileSystemWatcher::fileChanged, this, &EditorWindow::fileChangedOnDisk);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &EditorWindow::fileChangedOnDisk);

    createActions();
    present(opened, {});
    resize(1280, 720);
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::createActions()
{
    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QToolBar *tools = addToolBar(QStringLiteral("ファイル"));
    tools->setObjectName(QStringLiteral("fileToolBar"));
    tools->setMovable(false);
    auto add = [&](const QString &name, const QString &caption, const QKeySequence &keys,
                   auto handler, bool onToolBar) {
        auto *action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
        fileMenu->addAction(action);
        if (onToolBar)
            tools->addAction(action);
        return action;
    };
    add(u"newAction"_qs, QStringLiteral("新規…"), QKeySequence::New, &EditorWindow::chooseNewFile,
        true);
    add(u"openAction"_qs, QStringLiteral("開く…"), QKeySequence::Open,
        &EditorWindow::chooseOpenFile, true);
    add(u"saveAction"_qs, QStringLiteral("保存"), QKeySequence::Save, &EditorWindow::save, true);
    add(u"saveAsAction"_qs, QStringLiteral("名前を付けて保存…"), QKeySequence::SaveAs,
        &EditorWindow::chooseSaveAs, false);
    fileMenu->addSeparator();
    runAction = add(u"runAction"_qs, QStringLiteral("出題してみる"), QKeySequence(Qt::Key_F5),
                    &EditorWindow::tryRun, true);
    fileMenu->addSeparator();
    add(u"closeAction"_qs, QStringLiteral("閉じる"), QKeySequence::Close, &QWidget::close, false);
}

QString EditorWindow::templateText()
{
    return QStringLiteral("単元名を書きます\n"
                          "副題を書きます\n"
                          "[1/2]+[1/3]\n"
                          "[5/6]\n");
}

void EditorWindow::present(const ProblemDocument &document, const QString &filePath)
{
    opened = document;
    path = filePath;
    loading = true;
    codeView->setText(document.shownText());
    loading = false;
    codeView->document()->setModified(false);
    watch();
    refresh();
    updateTitle();
    updateStatus();
    // The text widget would break a line at such a character: it stands in as another, and the
    // teacher hears what a save does with it.
    const ProblemDocument::Hidden hidden = document.firstHidden();
    if (hidden.line > 0) {
        tell(QStringLiteral("%1 行目の文字 U+%2 は、ここでは行を分けてしまうため「%3」で表して"
                            "います。この行に手を加えなければ、保存しても元の文字のまま残ります"
                            "（手を加えると「%3」として保存されます）。")
                 .arg(hidden.line)
                 .arg(QString::number(hidden.character.unicode(), 16).toUpper())
                 .arg(QChar(hiddenStandIn)));
    }
}

bool EditorWindow::isModified() const
{
    return codeView->document()->isModified();
}

void EditorWindow::textEdited()
{
    current = opened.load(codeView->lines(maxFileLines));
    updatePreview();
    if (!loading)
        findingsTimer->start();
}

void EditorWindow::refresh()
{
    findingsTimer->stop();
    current = opened.load(codeView->lines(maxFileLines));
    shownPair = -1;
    updatePreview();
    // A new text leaves the underlines' cursors behind: mark everything afresh.
    codeView->setFindings({});
    findingList->clear();
    updateFindings();
}

void EditorWindow::updateFindings()
{
    const std::vector<check::Diagnostic> findings = check::checkFile(current, language, &faces);
    // Most keystrokes change no finding; laying the list out again would cost more than the
    // check itself.
    const auto same = [](const check::Diagnostic &a, const check::Diagnostic &b) {
        return a.line == b.line && a.column == b.column && a.severity == b.severity
            && a.message == b.message;
    };
    const std::vector<check::Diagnostic> &shown = codeView->findings();
    if (findings.size() == shown.size() && std::size_t(findingList->count()) == findings.size()
        && std::equal(findings.cbegin(), findings.cend(), shown.cbegin(), same))
        return;
    codeView->setFindings(findings);
    findingList->clear();
    for (const check::Diagnostic &finding : findings) {
        const QString message = QString::fromStdU16String(finding.message);
        auto *item = new QListWidgetItem(QStringLiteral("%1:%2  %3  %4")
                                             .arg(finding.line)
                                             .arg(finding.column)
                                             .arg(severityName(finding.severity), message));
        item->setData(Qt::UserRole, finding.line);
        item->setData(Qt::UserRole + 1, finding.column);
        item->setToolTip(message);
        findingList->addItem(item);
    }
}

void EditorWindow::updatePreview()
{
    // The empty line after a final line end belongs to the last pair.
    const int lines = std::max(1, current.set.lineCount);
    const int line = std::min(codeView->cursorLine(), std::min(lines, maxFileLines) - 1);
    shownPair = std::max(0, line) / 2;
    // As the panel shows the pair: the title pair in black after a load, a problem in a run
    // with its number and the answer in blue.
    render::PanelScene scene = render::sceneFor(
        typesetPair(current.set.problem, shownPair, current.set.lineCount), shownPair > 0);
    if (shownPair > 0)
        scene.header.push_back(render::numberHeader(shownPair));
    scene.header.push_back(render::countHeader(current.questionTotal(), geometry::panelWidth));
    previewPane->setScene(scene);
    const auto boxes = [&](int at, bool question) {
        return at < current.set.lineCount
            ? mathBoxes({current.set.problem.lineAt(at), current.set.problem.kindAt(at)}, question)
            : std::vector<MathBox> {};
    };
    paperPane->setPair(shownPair, boxes(2 * shownPair, true), boxes(2 * shownPair + 1, false),
                       worksheet::inPrimarySchoolFolder(path));
    QString caption = shownPair == 0 ? QStringLiteral("題（読み込んだときの表示）")
                                     : QStringLiteral("問 %1").arg(shownPair);
    if (!current.hasAnswer(shownPair))
        caption += QStringLiteral("（答えの行がありません）");
    previewCaption->setText(caption);
}

void EditorWindow::updateTitle()
{
    const QString name = path.isEmpty() ? QStringLiteral("無題") : QFileInfo(path).fileName();
    setWindowTitle(name + u"[*] — カズミル 問題エディタ"_qs);
    setWindowModified(isModified());
}

void EditorWindow::updateStatus()
{
    statusLabel->setText(QStringLiteral("%1 行, %2 列   %3   %4")
                             .arg(codeView->cursorLine() + 1)
                             .arg(codeView->cursorColumn())
                             .arg(QString::fromLatin1(encodingName(opened.encoding())),
                                  lineEndName(opened.lineEnd())));
}

void EditorWindow::watch()
{
    const QStringList watched = watcher->files() + watcher->directories();
    if (!watched.isEmpty())
        watcher->removePaths(watched);
    if (path.isEmpty())
        return;
    // The folder as well: a file deleted and created again, or replaced by a rename, is a new
    // file that the old watch knows nothing of. Opened through a link, the file that a save
    // writes is in the folder the link leads to.
    for (const QString &folder : watchedFolders()) {
        if (QFileInfo(folder).isDir() && !watcher->directories().contains(folder))
            watcher->addPath(folder);
    }
    if (QFileInfo::exists(path))
        watcher->addPath(path);
}

QStringList EditorWindow::watchedFolders() const
{
    return {QFileInfo(path).absolutePath(), QFileInfo(linkedFile(path)).absolutePath()};
}

bool EditorWindow::openFile(const QString &filePath)
{
    QString why;
    const std::optional<QByteArray> bytes = readFileBytes(filePath, why);
    if (!bytes) {
        tell(QStringLiteral("「%1」を開けませんでした。\n%2")
                 .arg(QDir::toNativeSeparators(filePath), why));
        return false;
    }
    // A PDF or a Word document opened by mistake would show as noise, and saving it would
    // ruin it: only text is opened.
    if (const NotText format = recogniseFormat(*bytes); format != NotText::None) {
        tell(QStringLiteral("「%1」を開けませんでした。\n%2")
                 .arg(QDir::toNativeSeparators(filePath), notTextMessage({format}, false, true)));
        return false;
    }
    onDisk = *bytes;
    declined.clear();
    present(ProblemDocument::fromBytes(onDisk), absolutePath(filePath));
    return true;
}

bool EditorWindow::newFile(const QString &gradeFolder, const QString &fileName)
{
    QString name = fileName.trimmed();
    if (name.isEmpty())
        return false;
    if (!name.endsWith(u".txt"_qs, Qt::CaseInsensitive))
        name += u".txt"_qs;
    return newFileAt(QDir(QDir(libraryFolder()).filePath(gradeFolder)).filePath(name));
}

QString EditorWindow::libraryFolder() const
{
    if (!services.libraryFolder.isEmpty())
        return services.libraryFolder;
    // The folder that holds the grade folder of the file open now, if it lies in one.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!path.isEmpty() && gradeFolders().contains(folder.fileName()))
        return folder.absolutePath();
    return QDir::currentPath();
}

bool EditorWindow::newFileAt(const QString &target)
{
    if (pathKind(target) != PathKind::Missing) {
        tell(QStringLiteral("「%1」はもうあります。別の名前にしてください。")
                 .arg(QDir::toNativeSeparators(target)));
        return false;
    }
    onDisk.clear();
    declined.clear();
    present(ProblemDocument::fromText(templateText(), newFileEncoding), absolutePath(target));
    codeView->document()->setModified(true);
    codeView->goTo(1, 1);
    return true;
}

bool EditorWindow::save()
{
    if (path.isEmpty()) {
        chooseSaveAs();
        return !path.isEmpty() && !isModified();
    }
    return saveTo(path);
}

bool EditorWindow::saveAs(const QString &target)
{
    return saveTo(absolutePath(target));
}

bool EditorWindow::saveTo(const QString &target)
{
    const TextLines text = codeView->lines();
    QString note;
    const std::optional<ProblemDocument::Encoded> chosen = bytesToSave(text, note);
    if (!chosen)
        return false;
    const ProblemDocument::Encoded &encoded = *chosen;
    // Saved by a rename, the file gets a name of its own: its other names keep what they had.
    if (const int others = otherNames(linkedFile(target)); others > 0) {
        const QMessageBox::StandardButton answer = ask(
            QStringLiteral("「%1」にはほかに %2 個の名前（ハードリンク）があります。保存すると"
                           "この名前のファイルだけが新しい内容になり、ほかの名前のファイルは"
                           "元の内容のまま残ります。保存しますか？")
                .arg(QFileInfo(target).fileName())
                .arg(others),
            QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Save);
        if (answer != QMessageBox::Save)
            return false;
    }
    if (!mayOverwrite(target) || !writeBytes(target, encoded.bytes))
        return false;
    const int line = codeView->cursorLine() + 1;
    const int column = codeView->cursorColumn();
    // The file now is what was written: its lines and line ends are the document's own.
    opened = ProblemDocument::fromBytes(encoded.bytes, encoded.encoding);
    path = target;
    onDisk = encoded.bytes;
    declined.clear();
    if (!opened.shows(text)) {
        present(opened, path);
        codeView->goTo(line, column);
    }
    codeView->document()->setModified(false);
    watch();
    updateTitle();
    updateStatus();
    if (!note.isEmpty())
        tell(note);
    return true;
}

std::optional<ProblemDocument::Encoded> EditorWindow::bytesToSave(const TextLines &text,
                                                                  QString &note)
{
    ProblemDocument::Encoded encoded = opened.encode(text, opened.encoding());
    if (encoded.ok())
        return encoded;
    const QString encoding = QString::fromLatin1(encodingName(opened.encoding()));
    const LookAlikes alike = replaceLookAlikes(text, opened.encoding());
    if (!alike.replacements.isEmpty()) {
        const ProblemDocument::Encoded replaced = opened.encode(alike.text, opened.encoding());
        if (replaced.ok()) {
            const LookAlikes::Place first = alike.replacements.first().places.first();
            codeView->goTo(first.line, first.column);
            const QMessageBox::StandardButton answer
                = ask(lookAlikeQuestion(alike, encoding),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
            if (answer == QMessageBox::Yes)
                return replaced;
            if (answer != QMessageBox::No)
                return std::nullopt;
            return inUtf8(text);
        }
        encoded = replaced; // a character that no look-alike stands in for
    }
    const QString shown = characterAt(alike.text, encoded.line, encoded.column);
    codeView->goTo(encoded.line, encoded.column);
    if (opened.isNew()) {
        note = QStringLiteral("新しいファイルは %4 で保存しますが、%1 行 %2 列の「%3」は %4 では"
                              "保存できないため、UTF-8 で保存しました。（カズミルは UTF-8 の"
                              "ファイルも読めます。）")
                   .arg(encoded.line)
                   .arg(encoded.column)
                   .arg(shown, encoding);
        return inUtf8(text);
    }
    const QMessageBox::StandardButton answer = ask(
        QStringLiteral("%1 行 %2 列の「%3」は、このファイルの文字コード %4 では保存できませ"
                       "ん。\nUTF-8 で保存しますか？（カズミルは UTF-8 のファイルも読めます。）")
            .arg(encoded.line)
            .arg(encoded.column)
            .arg(shown, encoding),
        QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Save)
        return std::nullopt;
    return inUtf8(text);
}

std::optional<ProblemDocument::Encoded> EditorWindow::inUtf8(const TextLines &text)
{
    const ProblemDocument::Encoded encoded = opened.encodeInUtf8(text);
    if (!encoded.ok()) {
        tell(QStringLiteral("%1 行 %2 列の文字は UTF-8 でも保存できません。")
                 .arg(encoded.line)
                 .arg(encoded.column));
        return std::nullopt;
    }
    return encoded;
}

bool EditorWindow::writeBytes(const QString &target, const QByteArray &bytes)
{
    const QFileInfo info(target);
    // A folder there under its code page 932 name is the one meant: none is made beside it.
    if (!isFolder(info.absolutePath()) && !QDir().mkpath(info.absolutePath())) {
        tell(QStringLiteral("フォルダ「%1」を作れないため、保存できませんでした。")
                 .arg(QDir::toNativeSeparators(info.absolutePath())));
        return false;
    }
    // Written beside the file, every write checked, and renamed over it: a failure leaves
    // the old file whole.
    const WriteResult written = writeFileAtomically(linkedFile(target), bytes);
    if (!written.ok()) {
        // A failed write already says the file is kept; only its cause is told here.
        const QString reason = written.failure == WriteFailure::WriteFailed
            ? systemReason(written.error, Language::Japanese) + u"。"_qs
            : writeFailureReason(written, {}, Language::Japanese);
        tell(QStringLiteral("「%1」を保存できませんでした。ファイルは元のままです。\n%2")
                 .arg(QDir::toNativeSeparators(target), reason));
        return false;
    }
    return true;
}

bool EditorWindow::mayOverwrite(const QString &target)
{
    // Only the file the text was read from: the save dialog asked about any other.
    if (target != path || pathKind(target) == PathKind::Missing)
        return true;
    QString why;
    const std::optional<QByteArray> bytes = readFileBytes(target, why);
    if (!bytes || *bytes == onDisk)
        return true;
    const QMessageBox::StandardButton answer
        = ask(QStringLiteral("「%1」は、ここで読み込んだ後にほかのプログラムで変更されています。"
                             "上書きして保存しますか？")
                  .arg(QFileInfo(target).fileName()),
              QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
    return answer == QMessageBox::Save;
}

void EditorWindow::fileChangedOnDisk(const QString &changed)
{
    if (path.isEmpty() || (changed != path && !watchedFolders().contains(changed)))
        return;
    // One question at a time: a change made while one is open is looked at after the answer,
    // and the reload question reads the file as it is then anyway.
    if (asking) {
        changedWhileAsking = true;
        return;
    }
    // A file replaced by a rename, or deleted and created again, is watched no longer; watch
    // its successor.
    watch();
    if (pathKind(path) == PathKind::Missing) {
        // Gone: the text here is now the only copy, and closing must not lose it.
        codeView->document()->setModified(true);
        return;
    }
    QString why;
    const std::optional<QByteArray> read = readFileBytes(path, why);
    if (!read || *read == onDisk || *read == declined)
        return; // unreadable for now, or nothing new
    QString question
        = QStringLiteral("「%1」がほかのプログラムで変更されました。読み込み直しますか？")
              .arg(QFileInfo(path).fileName());
    if (isModified())
        question += QStringLiteral("\nこの画面でのまだ保存していない変更はなくなります。");
    const QMessageBox::StandardButton answer
        = ask(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // The file as it is now, not as it was when the question opened: the other program may
    // have written more since.
    const std::optional<QByteArray> now = readFileBytes(path, why);
    if (answer != QMessageBox::Yes || !now) {
        // Kept as edited: a save asks before it writes over the other program's version.
        declined = now.value_or(*read);
        codeView->document()->setModified(true);
        return;
    }
    const int line = codeView->cursorLine() + 1;
    const int column = codeView->cursorColumn();
    onDisk = *now;
    declined.clear();
    present(ProblemDocument::fromBytes(onDisk), path);
    codeView->goTo(line, column);
}

bool EditorWindow::maybeSave()
{
    if (!isModified())
        return true;
    const QString name = path.isEmpty() ? QStringLiteral("無題") : QFileInfo(path).fileName();
    const QMessageBox::StandardButton answer
        = ask(QStringLiteral("「%1」への変更を保存しますか？").arg(name),
              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

bool EditorWindow::tryRun()
{
    if (isModified() || path.isEmpty() || pathKind(path) == PathKind::Missing) {
        if (!save())
            return false;
    }
    if (services.runFile) {
        services.runFile(path);
        return true;
    }
    // A folder Qt cannot name (code page 932) is left to the program, which finds the file.
    const QString folder = QFileInfo(path).absolutePath();
    const bool named = fileSystemPath(folder) == QFile::encodeName(folder);
    if (!QProcess::startDetached(programPath(), {path}, named ? folder : QString())) {
        tell(QStringLiteral("カズミルを起動できませんでした。"));
        return false;
    }
    return true;
}

void EditorWindow::chooseNewFile()
{
    if (!maybeSave())
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("新しい問題ファイル"));
    auto *grade = new QComboBox;
    grade->setObjectName(QStringLiteral("gradeChoice"));
    grade->addItems(gradeFolders());
    // The grade folder of the file open now, if it lies in one.
    const QString currentGrade = QFileInfo(QFileInfo(path).absolutePath()).fileName();
    if (!path.isEmpty() && gradeFolders().contains(currentGrade))
        grade->setCurrentText(currentGrade);
    auto *name = new QLineEdit(QStringLiteral("新しい問題.txt"));
    name->setObjectName(QStringLiteral("fileName"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("学年のフォルダ"), grade);
    form->addRow(QStringLiteral("ファイル名"), name);
    form->addRow(buttons);
    if (dialog.exec() == QDialog::Accepted)
        newFile(grade->currentText(), name->text());
}

void EditorWindow::chooseOpenFile()
{
    if (!maybeSave())
        return;
    const QString chosen = QFileDialog::getOpenFileName(
        this, QStringLiteral("問題ファイルを開く"),
        path.isEmpty() ? QDir::currentPath() : QFileInfo(path).absolutePath(),
        QStringLiteral("問題ファイル (*.txt);;すべてのファイル (*)"));
    if (!chosen.isEmpty())
        openFile(chosen);
}

void EditorWindow::chooseSaveAs()
{
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"),
                                                        path.isEmpty() ? QDir::currentPath() : path,
                                                        QStringLiteral("問題ファイル (*.txt)"));
    if (!chosen.isEmpty())
        saveAs(chosen);
}

QMessageBox::StandardButton EditorWindow::ask(const QString &text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    // A question's own event loop would let a reload replace the text that the code asking
    // still holds (a save would then write the old text over the reloaded file).
    const bool outermost = !asking;
    asking = true;
    const QMessageBox::StandardButton answer = services.ask
        ? services.ask(text, buttons, defaultButton)
        : QMessageBox::question(this, windowTitle().remove(u"[*]"_qs), text, buttons,
                                defaultButton);
    if (outermost) {
        asking = false;
        if (std::exchange(changedWhileAsking, false))
            QTimer::singleShot(0, this, [this] { fileChangedOnDisk(path); });
    }
    return answer;
}

void EditorWindow::tell(const QString &text)
{
    if (services.tell) {
        services.tell(text);
        return;
    }
    QMessageBox::warning(this, QStringLiteral("カズミル 問題エディタ"), text);
}

} // namespace kazumiru::editor
