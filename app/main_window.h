#pragma once

#include "app/command_line.h"
#include "drill/drill_run.h"
#include "drill/folder_policy.h"
#include "platform/qt/local_directories.h"
#include "platform/qt/local_files.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/settings_file.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kazumiru {

class DisplayPanel;
class PresenterKeys;
class PresenterView;
struct ControlDesign;

// What the window gets from outside; tests give it a simulated clock and a quiet beeper.
struct WindowServices
{
    RunClock *clock = nullptr; // default: the nested event loop with a precise timer
    Beeper *beeper = nullptr; // default: a short tone, or the bell
    std::function<double()> random; // default: uniform in [0, 1), seeded from the time of day
    std::function<void()> endProgram; // default: ends the process at once with status 0
    // Opens a problem file in the editor; default: starts kazumiru-edit on it.
    std::function<void(const QString &path)> editFile;
    // Where to write a worksheet, given the suggested path; empty: not at all. Default:
    // askSheetPath.
    std::function<QString(const QString &suggested)> chooseSheetPath;
    // Called once, after the window's first frame: what need not hold up the window.
    std::function<void()> afterFirstFrame;
    // Where a start from the menu entry (--library) keeps the window as it was left; empty:
    // the desktop's usual place (SettingsFile::usualPath). Any other start reads and writes
    // no settings.
    QString settingsPath;
};

// The program's name as the user sees it, and the window's caption. The caption is exactly
// this: no application display name is set, which the platform would append to it.
inline const QString programName = u"カズミル"_qs;
inline const QString windowCaption = u"【 カズミル 】  by q.Vorrel"_qs;

// Form1: the one window of the program.
class MainWindow : public QWidget, public DrillView
{
    Q_OBJECT
public:
    explicit MainWindow(WindowServices services = {}, StartOptions start = {});
    ~MainWindow() override;

    Drill &drill() { return *drillState; }

    float scaleX = 1;
    float scaleY = 1;
    float fontScale = 1;

    QString fileListFolder() const { return listedFolder; }
    void layoutPass();

    // Problem files and folders from anywhere (window_desktop.cpp).
    void showAsStarted(); // full screen when the command line asked for it
    void openFile(const QString &path); // loads it and lists its folder, it selected
    void runFile(const QString &path); // opens it, then starts a run in file order if it loaded
    // What a later start of the program hands over: brings the window up and opens its file or
    // folder (none: nothing), but not while a run uses the loaded set.
    void openFromAnotherStart(const QString &path);
    void useFolder(const QString &folder); // the folder holding the grade folders
    void openFileDialog(); // "問題ファイルを開く…"
    void chooseFolderDialog(); // "問題フォルダを選ぶ…"
    void editFile(); // "この問題ファイルを編集…": the selected file, else the loaded one
    QString fileToEdit() const;
    // The loaded set as a worksheet with its key (printLoadedSet).
    void printSheetDialog(); // "プリントを作る（PDF）…", Ctrl+P
    // How プリントを作る sets a sheet ("プリントの組み方"): as a textbook sets it (教科書体, the
    // default) or as the panel shows it (パネルと同じ). Settings remember it through these.
    bool printsAsTextbook() const { return printAsTextbook; }
    void setPrintsAsTextbook(bool textbook);
    // The panel's two sides set as a textbook in place of the design's look ("教科書体で表示").
    bool textbookShown() const;
    void setTextbookShown(bool shown);
    static constexpr int closeHintMs = 4000;

    // Remembered settings (window_settings.cpp), kept only when started from the menu entry.
    bool remembersSettings() const { return settingsFile != nullptr; }
    Settings currentSettings() const; // the window's settings as it stands
    void resetSettings(); // "設定を初期状態に戻す": the choices and the window as designed
    void saveSettings(); // at once, if they changed since the file was last read or written
    static constexpr int placeSaveDelayMs = 500; // a drag or a resize is saved once it rests

    // In class (window_class.cpp): 発表者ビュー, 操作ボタンを隠す and 大きく表示.
    void togglePresenterView(); // "発表者ビュー", P: on with two screens, else says there is one
    void endPresenterView();
    PresenterView *presenterView() const { return presenter.get(); }
    void toggleControlsHidden(); // "操作ボタンを隠す", H: in full screen only
    bool controlsHidden() const { return stripsHidden; }
    void toggleLargeType(); // "大きく表示"
    // How near the bottom edge a mouse move shows the hidden strips again.
    static constexpr int showStripsEdge = 4;

    // The panel's parts, one at a time; the drill view below is made of them.
    void setGreetingsVisible(bool visible);
    void setQuestionSlotsVisible(bool visible); // mon(0) to mon(5)
    void setRootSignVisible(bool visible); // mon(6)
    void setAnswerSlotsVisible(bool visible); // kota(0) to kota(5)
    void setAnswerSlotsBlue(bool blue); // blue during a run, else black
    void showLines(const DisplayValue &display);
    void erasePrints();
    void printNumberHeader(qint64 questionNo);
    void printCountHeader(double questionTotal);

    // DrillView
    void setControlEnabled(Control control, bool enabled) override;
    void setControlVisible(Control control, bool visible) override;
    void setResumeCaption(const std::u16string &caption) override;
    void showGreeting() override;
    void showQuestion(const DisplayValue &display) override;
    void hideAnswer() override;
    void showAnswer(const DisplayValue &display, AnswerLook look) override;
    void printHeader(const PanelHeader &header) override;
    void showEndCard(const EndCard &card) override;
    void showLoadError() override;
    void showNotText(const NotTextFinding &finding, const std::u16string &path) override;
    bool answersOn() override;
    bool beepsOff() override;
    std::u16string countText() override;

Q_SIGNALS:
    void printStyleChanged(bool textbook);
    void textbookShownChanged(bool shown);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Controls, named as the design names them; tests and tools find them by these names.
    QLabel *Label1;
    QCheckBox *Check1;
    QCheckBox *Check2;
    QLabel *Label3;
    QComboBox *Combo2;
    QGroupBox *Frame1;
    std::array<QRadioButton *, 7> Option1;
    QPushButton *Command2;
    DisplayPanel *Picture1;
    std::array<QLabel *, 2> Label2;
    QPushButton *Command1;
    QPushButton *Command4;
    QPushButton *Command3;
    QLabel *Label6;
    std::array<QPushButton *, 2> Command5;
    QLabel *Label7;
    std::array<QRadioButton *, 5> Option2;
    QPushButton *Command6;
    QListWidget *File1;
    QPushButton *manualButton; // 手動: a run at the teacher's pace (Shift: random order)
    QPushButton *endButton; // ここまで: ends the run under way

    QLabel *questionTimeLabel = nullptr; // "0.7 → 2.8 秒" on the speed frame's title line
    QList<QAction *> answerTimeActions; // the panel menu's answer times, in choice order
    QAction *endCardAction = nullptr;
    std::unique_ptr<SettingsFile> settingsFile; // none: a start that remembers nothing
    Settings kept; // as read or last saved: what the window does not set itself stays
    bool restoring = false; // nothing is saved while the settings are being put back
    bool saveFailureShown = false; // a failed save is told once
    QTimer *placeSaveTimer = nullptr;

    QLabel *closeHint = nullptr; // "終了ボタンで終わります", a few seconds after a refused close
    QTimer *closeHintTimer = nullptr;

    QWidget *createControl(const ControlDesign &design);
    // Every control of the design table, in the table's order: the layout pass places them.
    std::vector<QWidget *> designControls;
    void createControls();
    template<typename T> T *control(const char *name) const
    {
        return findChild<T *>(QString::fromLatin1(name));
    }
    template<typename T> T *control(const char *name, int index) const
    {
        return findChild<T *>(QString::fromLatin1(name) + u'_' + QString::number(index));
    }
    void setTabOrder();
    void connectHandlers();
    void startUp();
    void pointFileList(const QString &folder);
    void checkGradeOf(const QString &folder);
    void quit();
    QWidget *widgetFor(Control control) const;
    QSize frameExtra() const;
    void createPanelMenu();
    void acceptFileDrops();
    // The start-up question (Cancel ends the program) or a chosen folder's; false: cancelled.
    bool askForGradeFolders(bool atStartUp, bool withSamples, const QString &place);
    void showCloseHint();
    void createSettingsMenu();
    void createQuestionTimeLabel();
    void updateQuestionTime();
    void placeQuestionTimeLabel();
    void restoreSettings();
    void applyChoices(const Settings &settings);
    void placeSavedWindow();
    void settingsChanged(); // a choice changed: saved now
    void windowPlaceChanged(); // saved once the window rests

    // The panels that show what the run shows: the window's and, in the presenter view, the
    // projector's.
    QList<DisplayPanel *> panels() const;
    void printHeaderOn(DisplayPanel *panel, const PanelHeader &header);
    void setStripsHidden(bool hidden);
    void refreshPresenter();

    std::unique_ptr<RunClock> ownClock;
    std::unique_ptr<Beeper> ownBeeper;
    class SoundBeeper *soundToPrepare = nullptr; // the own beeper, until the first frame
    WindowServices services;
    LocalFiles files;
    std::unique_ptr<Drill> drillState;
    QButtonGroup *speedGroup;
    QButtonGroup *gradeGroup;
    QString listedFolder;
    StartOptions startOptions;
    QList<QAction *> loadActions; // disabled with the load button during a run
    bool printAsTextbook = true;
    QAction *printTextbookAction = nullptr;
    QAction *printPanelAction = nullptr;
    QAction *textbookViewAction = nullptr;
    QString openingPath; // the file openFile is loading, named in its failure message
    QSize laidOutFrame; // the frame the last layout pass counted with
    PresenterKeys *keys = nullptr;
    std::unique_ptr<PresenterView> presenter;
    bool stripsHidden = false;
    // The focus policies of the controls the hidden strips cover, to give back.
    std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> coveredFocus;
    LocalDirectories directories;
    FolderPolicy folders {directories, LocalDirectories::sampleSets()};
};

} // namespace kazumiru
