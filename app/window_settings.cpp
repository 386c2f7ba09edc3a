// The window's own choices beyond the design: the answer's time, the end card, the question's
// time on the speed frame, and, for a start from the menu entry, the settings it comes back to.
#include "app/display_panel.h"
#include "app/main_window.h"
#include "check/tool_language.h"
#include "drill/choices.h"
#include "notation/panel_geometry.h"
#include "platform/qt/file_names.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_write_messages.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace kazumiru {

namespace {

// Calls back on the events of one object it watches, letting them through.
class EventWatch : public QObject
{
public:
    EventWatch(QObject *watched, QList<QEvent::Type> on, std::function<void()> calls)
        : QObject(watched), types(std::move(on)), call(std::move(calls))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (types.contains(event->type()))
            call();
        return false;
    }

private:
    QList<QEvent::Type> types;
    std::function<void()> call;
};

// The part of a saved place that must lie on a screen now, so that the window's title bar can
// be reached: a projector unplugged since must not leave the window where no one can see it.
constexpr int reachableWidth = 120;
constexpr int reachableHeight = 40;

bool onSomeScreen(const QRect &place)
{
    const QRect top(place.topLeft(), QSize(place.width(), reachableHeight));
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect seen = screen->availableGeometry().intersected(top);
        if (seen.width() >= std::min(reachableWidth, place.width())
            && seen.height() >= std::min(reachableHeight, place.height()))
            return true;
    }
    return false;
}

} // namespace

void MainWindow::createSettingsMenu()
{
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    Picture1->addAction(separator);

    // The answer's time, as a submenu of exclusive choices; "次へ" waits for → or a click.
    auto *times = new QMenu(u"答えの時間"_qs, this);
    times->setObjectName(u"answerTimeMenu"_qs);
    auto *group = new QActionGroup(times);
    for (int i = 0; i < int(answerTimeChoices.size()); ++i) {
        QAction *a
            = times->addAction(QString::fromUtf16(answerTimeChoices[std::size_t(i)].caption));
        a->setObjectName(u"answerTimeAction_%1"_qs.arg(i));
        a->setCheckable(true);
        a->setChecked(i == startAnswerTime);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            drillState->chooseAnswerTime(i);
            settingsChanged();
        });
        answerTimeActions.append(a);
    }
    QAction *timesEntry = times->menuAction();
    timesEntry->setObjectName(u"answerTimeAction"_qs);
    Picture1->addAction(timesEntry);

    // Off in a start that keeps the design's behaviour: the panel then keeps the last problem.
    endCardAction = new QAction(u"最後に「おわり」を出す"_qs, this);
    endCardAction->setObjectName(u"endCardAction"_qs);
    endCardAction->setCheckable(true);
    endCardAction->setChecked(drillState->endCardShown());
    connect(endCardAction, &QAction::toggled, this, [this](bool on) {
        drillState->setEndCardShown(on);
        settingsChanged();
    });
    Picture1->addAction(endCardAction);

    auto *reset = new QAction(u"設定を初期状態に戻す"_qs, this);
    reset->setObjectName(u"resetSettingsAction"_qs);
    connect(reset, &QAction::triggered, this, &MainWindow::resetSettings);
    Picture1->addAction(reset);

    // A move or a resize is saved once the window rests, not at every step of a drag.
    placeSaveTimer = new QTimer(this);
    placeSaveTimer->setObjectName(u"placeSaveTimer"_qs);
    placeSaveTimer->setSingleShot(true);
    placeSaveTimer->setInterval(placeSaveDelayMs);
    connect(placeSaveTimer, &QTimer::timeout, this, &MainWindow::saveSettings);
    new EventWatch(this, {QEvent::Move, QEvent::Resize, QEvent::WindowStateChange},
                   [this] { windowPlaceChanged(); });
    connect(this, &MainWindow::printStyleChanged, this, &MainWindow::settingsChanged);
    connect(this, &MainWindow::textbookShownChanged, this, &MainWindow::settingsChanged);
}

void MainWindow::createQuestionTimeLabel()
{
    // On the frame's title line, right of "Speed", in the options' face and colours: it moves
    // none of the design's controls.
    questionTimeLabel = new QLabel(Frame1);
    questionTimeLabel->setObjectName(u"questionTimeLabel"_qs);
    questionTimeLabel->setFont(designFont(pGothic, 12));
    questionTimeLabel->setAutoFillBackground(true);
    QPalette p = questionTimeLabel->palette();
    p.setColor(QPalette::Window, Frame1->palette().color(QPalette::Window));
    p.setColor(QPalette::WindowText, Qt::white);
    questionTimeLabel->setPalette(p);
    questionTimeLabel->setContentsMargins(4, 0, 4, 0);
    updateQuestionTime();
    new EventWatch(Frame1, {QEvent::Resize}, [this] { placeQuestionTimeLabel(); });
}

void MainWindow::updateQuestionTime()
{
    questionTimeLabel->setText(toQString(questionTimeCaption(speedGroup->checkedId())));
    questionTimeLabel->adjustSize();
    placeQuestionTimeLabel();
}

void MainWindow::placeQuestionTimeLabel()
{
    // Its right edge on the options' right edge, its middle on the frame's top line.
    const int right = std::min(Frame1->width() - 2, Option1.back()->geometry().right());
    questionTimeLabel->move(right - questionTimeLabel->width() + 1, 0);
}

Settings MainWindow::currentSettings() const
{
    Settings s = kept;
    s.grade = gradeGroup->checkedId() >= 0 ? gradeGroup->checkedId() : kept.grade;
    s.folder = fromQString(currentFolder());
    s.file = drillState->loadedFile();
    s.speed = speedGroup->checkedId() >= 0 ? speedGroup->checkedId() : Settings {}.speed;
    s.answers = Check1->isChecked();
    s.quiet = Check2->isChecked();
    s.count = fromQString(Combo2->currentText());
    s.answerTime = drillState->answerTime();
    s.endCard = drillState->endCardShown();
    s.printLayout = printsAsTextbook() ? PrintLayout::Textbook : PrintLayout::Panel;
    s.textbookView = textbookShown();
    s.show = isFullScreen() ? WindowShow::FullScreen
        : isMaximized()     ? WindowShow::Maximized
                            : WindowShow::Normal;
    // Out of full screen or maximised, the window goes back to this.
    const QRect place = s.show == WindowShow::Normal ? geometry() : normalGeometry();
    if (place.isValid())
        s.place = WindowPlace {place.x(), place.y(), place.width(), place.height()};
    return s;
}

void MainWindow::applyChoices(const Settings &s)
{
    Option1[std::size_t(s.speed)]->setChecked(true);
    drillState->chooseSpeed(s.speed);
    updateQuestionTime();
    Check1->setChecked(s.answers);
    Check2->setChecked(s.quiet);
    Combo2->setEditText(toQString(s.count));
    answerTimeActions[s.answerTime]->setChecked(true);
    drillState->chooseAnswerTime(s.answerTime);
    endCardAction->setChecked(s.endCard);
    drillState->setEndCardShown(s.endCard);
    setPrintsAsTextbook(s.printLayout == PrintLayout::Textbook);
    setTextbookShown(s.textbookView);
}

void MainWindow::restoreSettings()
{
    restoring = true;
    const SettingsRead read = settingsFile->read();
    const Settings &s = read.settings;
    kept = s;
    // The folder chosen last, if it still holds the grade folders; else the one the start gave.
    const QString folder = toQString(s.folder);
    if (!folder.isEmpty() && isFolder(folder + u'/' + toQString(gradeFolderName(startGrade))))
        setCurrentFolder(folder);
    Option2[std::size_t(s.grade)]->setChecked(true);
    drillState->chooseGrade(s.grade);
    pointFileList(toQString(gradeFolderName(s.grade)));
    applyChoices(s);
    // Loaded again if it is still there; a file the command line names comes instead.
    if (startOptions.path.isEmpty() && !s.file.empty()
        && pathKind(toQString(s.file)) == PathKind::File)
        openFile(toQString(s.file));
    restoring = false;
}

void MainWindow::placeSavedWindow()
{
    if (!settingsFile || !kept.place)
        return;
    const WindowPlace &p = *kept.place;
    QRect place(p.x, p.y, p.width, p.height);
    if (const QScreen *screen = QGuiApplication::primaryScreen(); !onSomeScreen(place) && screen) {
        // Its size, within the screen it now opens on; the desktop chooses where.
        const QSize room = screen->availableGeometry().size() - frameExtra();
        resize(place.size().boundedTo(room));
        return;
    }
    setGeometry(place);
}

void MainWindow::resetSettings()
{
    // The choices and the window as the design starts them; the grade, the folder and the set
    // on the panel stay, since the lesson may be going on.
    Settings s;
    s.endCard = remembersSettings();
    restoring = true;
    applyChoices(s);
    if (isFullScreen() || isMaximized())
        showNormal();
    resize(geometry::designClientWidth, geometry::designClientHeight);
    restoring = false;
    saveSettings();
}

void MainWindow::settingsChanged()
{
    if (!restoring)
        saveSettings();
}

void MainWindow::windowPlaceChanged()
{
    // The window's first placing by the desktop is no change of the teacher's.
    if (settingsFile && !restoring && isVisible())
        placeSaveTimer->start();
}

void MainWindow::saveSettings()
{
    if (!settingsFile || restoring)
        return;
    placeSaveTimer->stop();
    const Settings s = currentSettings();
    const WriteResult result = settingsFile->write(s);
    if (result.ok()) {
        kept = s;
        return;
    }
    if (std::exchange(saveFailureShown, true))
        return;
    // Once, and beside the run rather than holding its waits; the old file stays as it was.
    auto *box = new QMessageBox(
        QMessageBox::Warning, u"エラー"_qs,
        u"設定を保存できません。\n\n"_qs
            + writeFailureText(result, QDir::toNativeSeparators(settingsFile->path()), u"INI"_qs,
                               Language::Japanese),
        QMessageBox::Ok, this);
    box->setObjectName(u"settingsNotSaved"_qs);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace kazumiru
