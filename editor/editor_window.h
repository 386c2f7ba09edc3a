#pragma once

#include "editor/problem_document.h"
#include "platform/qt/installed_faces.h"
#include "platform/qt/qt_file_check.h"

#include <QByteArray>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QFileSystemWatcher;
class QLabel;
class QListWidget;
class QTimer;

namespace kazumiru::editor {

class CodeView;
class PreviewPane;
class PaperPreview;
class NotationHighlighter;

// What the editor gets from outside. Tests answer its questions and hear its messages.
struct EditorServices
{
    // Runs a saved problem file in the drill window; default: starts the program with it.
    std::function<void(const QString &path)> runFile;
    // A question with the buttons offered; default: a message box.
    std::function<QMessageBox::StandardButton(const QString &text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)>
        ask;
    std::function<void(const QString &text)> tell; // default: a warning box
    // Where new files go: the folder that holds the grade folders (default: the working one).
    QString libraryFolder;
};

// kazumiru-edit: a problem file's text with the checker's findings on the left, the problem
// under the cursor as the display panel shows it on the right.
class EditorWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit EditorWindow(EditorServices given = {}, QWidget *parent = nullptr);
    ~EditorWindow() override;

    // False, after telling the user, when the file cannot be read.
    bool openFile(const QString &path);
    // Starts a file of the template in a grade folder of the library; nothing is written
    // until it is saved.
    bool newFile(const QString &gradeFolder, const QString &fileName);
    bool newFileAt(const QString &path); // the same anywhere
    bool save();
    bool saveAs(const QString &path);
    // Saves, then runs the file in the drill window.
    bool tryRun();

    QString filePath() const { return path; }
    const ProblemDocument &document() const { return opened; }
    bool isModified() const;
    CodeView *view() const { return codeView; }
    QListWidget *findingsList() const { return findingList; }
    // The pair under the cursor (0 the title pair), shown on the preview as the panel shows it.
    int previewPair() const { return shownPair; }
    PreviewPane *preview() const { return previewPane; }
    PaperPreview *paperPreview() const { return paperPane; }
    // What the program's load makes of the text as it stands.
    const LoadedFile &loaded() const { return current; }
    // Brings the findings and the preview up to the text at once (they follow it after each
    // keystroke anyway).
    void refresh();

    static QString templateText();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void textEdited();
    void updateFindings();
    void updatePreview();
    void updateTitle();
    void updateStatus();
    void fileChangedOnDisk(const QString &changed);
    void watch();
    QStringList watchedFolders() const; // of the file open now
    // False when the file changed on disk since it was read and the user keeps it.
    bool mayOverwrite(const QString &target);
    bool writeBytes(const QString &target, const QByteArray &bytes);
    bool saveTo(const QString &target);
    // The bytes a save writes, after the teacher's answers: in the file's encoding, with
    // look-alikes for what it cannot hold, or in UTF-8. note is told once they are written.
    std::optional<ProblemDocument::Encoded> bytesToSave(const TextLines &text, QString &note);
    std::optional<ProblemDocument::Encoded> inUtf8(const TextLines &text);
    bool maybeSave();
    void chooseNewFile();
    QString libraryFolder() const;
    void chooseOpenFile();
    void chooseSaveAs();
    void present(const ProblemDocument &document, const QString &filePath);
    QMessageBox::StandardButton ask(const QString &text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton);
    void tell(const QString &text);

    EditorServices services;
    CodeView *codeView;
    NotationHighlighter *highlighter;
    QListWidget *findingList;
    PreviewPane *previewPane;
    PaperPreview *paperPane;
    QLabel *previewCaption;
    QLabel *statusLabel;
    QTimer *findingsTimer;
    QFileSystemWatcher *watcher;
    QAction *runAction;

    QString path; // empty: not yet named
    ProblemDocument opened;
    QByteArray onDisk; // the bytes last read or written, to know a change of our own
    QByteArray declined; // another program's version the user chose not to read
    bool asking = false; // a question is open
    bool changedWhileAsking = false;
    LoadedFile current;
    int shownPair = -1;
    check::Language language;
    check::InstalledFaces faces; // the faces the checker tests each shown character against
    bool loading = false;
};

} // namespace kazumiru::editor
