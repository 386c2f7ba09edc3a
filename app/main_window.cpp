/*
 * Builds the main window from the design table and stands between the widgets and the drill.
 * Clicks go through connectHandlers into the Drill, and the drill gets this window as the object
 * it shows things on and reads the check boxes and the count from. Display calls are passed on to
 * the panels that panels() gives, so that more than one screen can show the same question. The
 * constructor's order matters: services come first, then the drill, the controls, their handlers
 * and menus, and startUp last, since it may ask questions or end the program. The folder that the
 * file list shows is kept in listedFolder, which loading depends on.
 */
#include "app/main_window.h"

#include "app/beeper.h"
#include "app/design_style.h"
#include "app/display_panel.h"
#include "app/presenter_keys.h"
#include "app/presenter_view.h"
#include "drill/run_random.h"
#include "layout/control_table.h"
#include "layout/layout_pass.h"
#include "platform/qt/decoding.h"
#include "platform/qt/file_names.h"
#include "platform/qt/fonts.h"
#include "platform/qt/run_clock.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kazumiru {

namespace {

// Where a file list item keeps its name's bytes.
constexpr int fileNameRole = Qt::UserRole;
using geometry::twipsPerPixel;
const QColor windowGreen(0, 128, 0);
const QColor disabledCaption(0x90, 0x90, 0x90);
const QString manualMark = u"手動"_qs; // printed beside the header in a manual run

// Rounds to the nearest pixel, halves away from zero. Positions and sizes are rounded separately,
// so a right edge can land a pixel away from where rounding left plus width would put it.
int px(double twips)
{
    return int(std::lround(twips / twipsPerPixel));
}

void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

void place(QWidget *w, const TwipsRect &r)
{
    place(w, r.left, r.top, r.width, r.height);
}

// An unset design colour becomes an invalid QColor, which paint() takes to mean that the widget
// keeps the colour it has.
QColor colour(Rgb rgb)
{
    return rgb.isSet() ? QColor(rgb.r, rgb.g, rgb.b) : QColor();
}

// Changes only the colours that are valid. A child widget does not fill its own background by
// default, so a background colour needs autoFillBackground as well or it would not be seen. Text
// is set under two roles because widgets differ in which one they draw with.
void paint(QWidget *w, const QColor &background, const QColor &text)
{
    QPalette p = w->palette();
    if (background.isValid()) {
        p.setColor(QPalette::Window, background);
        w->setAutoFillBackground(true);
    }
    if (text.isValid()) {
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Text, text);
    }
    w->setPalette(p);
}

// Colours as the design gives them. Buttons have their face painted in their colour by the
// design's own style, since many a platform style ignores a button's colour in a palette.
void paintDesign(QWidget *w, const ControlDesign &d)
{
    const QColor background = colour(d.background);
    const QColor text = colour(d.text);
    switch (d.kind) {
    case ControlKind::PushButton: {
        QPalette p = w->palette();
        p.setColor(QPalette::Button, background);
        // Set for the Disabled group alone, so the caption of an enabled button keeps the colour
        // its palette already had.
        p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledCaption);
        w->setPalette(p);
        w->setStyle(DesignStyle::shared(DesignStyle::PushButton));
        break;
    }
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: {
        if (d.parent == Parent::SpeedFrame)
            w->setStyle(DesignStyle::shared(DesignStyle::SpeedOption));
        // Their marks are filled and outlined in the background's colour too, as on the frame.
        paint(w, background, text);
        // Copied after paint() has run: a copy taken earlier would lose the background and text
        // colours just set when it is put back below.
        QPalette p = w->palette();
        p.setColor(QPalette::Button, background);
        p.setColor(QPalette::Base, background);
        w->setPalette(p);
        break;
    }
    case ControlKind::FileList: {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, background);
        w->setPalette(p);
        break;
    }
    default:
        paint(w, background, text);
    }
}

} // namespace

MainWindow::MainWindow(WindowServices given, StartOptions start)
    : services(std::move(given)), startOptions(std::move(start))
{
    installFontSubstitutes();
    // A service handed in is used as it is and stays the caller's; a missing one is made here and
    // owned by the window, with services pointing at it.
    if (!services.clock) {
        ownClock = std::make_unique<EventLoopClock>();
        services.clock = ownClock.get();
    }
    if (!services.beeper) {
        if (QGuiApplication::platformName() == u"offscreen"_qs) {
            ownBeeper = std::make_unique<SilentBeeper>();
        } else {
            auto sound = std::make_unique<SoundBeeper>();
            // A plain pointer beside the owning ownBeeper. It marks a sound still to be prepared,
            // and the first paintEvent takes it and clears it.
            soundToPrepare = sound.get();
            ownBeeper = std::move(sound);
        }
        services.beeper = ownBeeper.get();
    }
    if (!services.random) {
        services.random = uniformRandom(timeSeed());
    }
    if (!services.endProgram) {
        services.endProgram = [] {
            // At once: no close request, no further handler, no unwinding of nested waits.
            std::fflush(nullptr);
            // _Exit runs no destructors and no exit handlers and need not write out buffered
            // output, hence the flush before it.
            std::_Exit(0);
        };
    }
    // Must follow the defaults above: the clock and the beeper are dereferenced here, and either
    // may have come in as null.
    drillState = std::make_unique<Drill>(*this, *services.clock, *services.beeper, services.random,
                                         files, qtTextCodec());

    setObjectName(u"Form1"_qs);
    setWindowTitle(windowCaption);
    paint(this, windowGreen, QColor());
    // designControls is still empty at this point, which layoutPass checks for, so a pass before
    // createControls has run does nothing.
    resize(geometry::designClientWidth, geometry::designClientHeight);
    createControls();
    setTabOrder();
    connectHandlers();
    createPanelMenu();
    createSettingsMenu();
    createQuestionTimeLabel();
    acceptFileDrops();
    // Takes widget pointers and actions found by name, so the controls and both menus have to be
    // there already; findChild gives nullptr for a name not yet made.
    keys = new PresenterKeys({this, Picture1, Combo2, Command1, Command3, Command5[0], Command5[1],
                              findChild<QAction *>(u"presenterAction"_qs),
                              findChild<QAction *>(u"hideControlsAction"_qs)},
                             *drillState, this);
    // Installed on the application and not on one widget, so the filter sees keys before whichever
    // widget has the focus.
    qApp->installEventFilter(keys);
    // Only a start from the menu entry comes back as it was left; any other keeps the design's
    // start and leaves no trace.
    if (startOptions.library)
        settingsFile = std::make_unique<SettingsFile>(
            services.settingsPath.isEmpty() ? SettingsFile::usualPath() : services.settingsPath);
    // Comes last because it may open dialogs, load a file or end the program, and restoring needs
    // settingsFile to have been decided.
    startUp();
}

MainWindow::~MainWindow() = default;

// Makes one widget from its table row. The steps depend on each other: the font comes before the
// combo box items and before adjustSize, which measures the text in that font. A row placed in
// Frame1 or Picture1 must come after that parent's own row, because the parent is looked up while
// the child is made.
QWidget *MainWindow::createControl(const ControlDesign &d)
{
    QWidget *parent = this;
    if (d.parent == Parent::SpeedFrame)
        parent = control<QWidget>("Frame1");
    else if (d.parent == Parent::Panel)
        parent = control<QWidget>("Picture1");
    const QString caption = d.caption ? QString::fromUtf16(d.caption) : QString();
    QWidget *w = nullptr;
    switch (d.kind) {
    case ControlKind::Label: {
        auto *l = new QLabel(caption, parent);
        if (d.has(Centred))
            l->setAlignment(Qt::AlignCenter);
        else if (d.parent == Parent::Panel)
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop); // never wrapped, cut off at the right
        w = l;
        break;
    }
    case ControlKind::CheckBox: {
        auto *c = new QCheckBox(caption, parent);
        c->setChecked(d.has(InitiallyOn));
        w = c;
        break;
    }
    case ControlKind::ComboBox: {
        auto *c = new QComboBox(parent);
        c->setEditable(true);
        // Otherwise pressing Enter would add the typed text to the list of choices.
        c->setInsertPolicy(QComboBox::NoInsert);
        // What is typed is the count: a "5" completed from the list to "50" would run 50.
        c->setCompleter(nullptr);
        w = c;
        break;
    }
    case ControlKind::GroupBox:
        w = new QGroupBox(caption, parent);
        break;
    case ControlKind::PushButton:
        w = new QPushButton(caption, parent);
        break;
    case ControlKind::OptionButton: {
        auto *o = new QRadioButton(caption, parent);
        o->setChecked(d.has(InitiallyOn));
        w = o;
        break;
    }
    case ControlKind::DisplayPanel:
        w = new DisplayPanel(parent);
        w->setFocusPolicy(Qt::StrongFocus);
        break;
    case ControlKind::FileList:
        w = new QListWidget(parent);
        break;
    }
    // For a name such as Option1_3 the underscore is at position 7, so the text from position 8,
    // "3", gives index 3. A name without an underscore gives -1 and gets no index property.
    const QString name = QString::fromLatin1(d.name);
    w->setObjectName(name);
    // A member of a control array knows its index, as the design's arrays do.
    if (const qsizetype underscore = name.indexOf(u'_'); underscore > 0)
        w->setProperty("index", name.mid(underscore + 1).toInt());
    if (d.face != Face::Platform)
        w->setFont(designFont(QString::fromStdU16String(std::u16string(faceName(d.face))), d.points,
                              d.has(Italic)));
    // Items added before the face would be laid out in the default face, which has no kana: a
    // fallback search and a CJK face loaded that the window never draws with.
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        for (const char16_t *item : countChoices)
            c->addItem(QString::fromUtf16(item));
        c->setCurrentIndex(0);
    }
    paintDesign(w, d);
    // The design's position always holds, but for a control that follows its text adjustSize then
    // replaces the design's width and height.
    place(w, d.twips);
    if (d.has(FollowsText))
        w->adjustSize();
    return w;
}

void MainWindow::createControls()
{
    // Keeps the table's order: layoutPass and its measurer match a widget to its row by position
    // alone, so nothing may be inserted, skipped or sorted here.
    for (const ControlDesign &d : controlTable())
        designControls.push_back(createControl(d));
    Label1 = control<QLabel>("Label1");
    Check1 = control<QCheckBox>("Check1");
    Check2 = control<QCheckBox>("Check2");
    Label3 = control<QLabel>("Label3");
    Combo2 = control<QComboBox>("Combo2");
    Frame1 = control<QGroupBox>("Frame1");
    speedGroup = new QButtonGroup(this);
    // The button's index is also its id in the group, so the handler gets the speed number
    // straight from idClicked. The grade buttons below work the same way.
    for (int i = 0; i < int(Option1.size()); ++i) {
        Option1[i] = control<QRadioButton>("Option1", i);
        speedGroup->addButton(Option1[i], i);
    }
    Command2 = control<QPushButton>("Command2");
    Picture1 = control<DisplayPanel>("Picture1");
    Command1 = control<QPushButton>("Command1");
    Command4 = control<QPushButton>("Command4");
    Command3 = control<QPushButton>("Command3");
    Label6 = control<QLabel>("Label6");
    for (int i = 0; i < int(Command5.size()); ++i)
        Command5[i] = control<QPushButton>("Command5", i);
    Label7 = control<QLabel>("Label7");
    manualButton = control<QPushButton>("manualButton");
    endButton = control<QPushButton>("endButton");
    gradeGroup = new QButtonGroup(this);
    for (int i = 0; i < int(Option2.size()); ++i) {
        Option2[i] = control<QRadioButton>("Option2", i);
        gradeGroup->addButton(Option2[i], i);
    }
    Command6 = control<QPushButton>("Command6");
    File1 = control<QListWidget>("File1");
    for (int i = 0; i < int(Label2.size()); ++i)
        Label2[i] = control<QLabel>("Label2", i);
}

void MainWindow::setTabOrder()
{
    for (QLabel *l : {Label1, Label3, Label6, Label7, Label2[0], Label2[1]})
        l->setFocusPolicy(Qt::NoFocus);
    const QList<QWidget *> order
        = {Picture1,   Command1,   Command2,   Check1,     Check2,     Command4,    manualButton,
           endButton,  File1,      Command6,   Combo2,     Command3,   Command5[0], Command5[1],
           Option2[0], Option2[1], Option2[2], Option2[3], Option2[4], Option1[0],  Option1[6],
           Option1[5], Option1[4], Option1[3], Option1[2], Option1[1]};
    // Qt links two widgets at a time, so the 26 entries make a chain of 25 links. The class name
    // is needed because this method hides the static function of the same name.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    Picture1->setFocus();
}

void MainWindow::connectHandlers()
{
    // The handlers keep this reference, so drillState must not be replaced once they are
    // connected.
    Drill &d = *drillState;
    connect(Command1, &QPushButton::clicked, this, [&d] { d.runSequential(); });
    connect(Command2, &QPushButton::clicked, this, [this] { quit(); });
    connect(Command3, &QPushButton::clicked, this, [&d] { d.pauseResume(); });
    connect(Command4, &QPushButton::clicked, this, [&d] { d.runRandom(); });
    for (int i = 0; i < 2; ++i)
        connect(Command5[i], &QPushButton::clicked, this, [&d, i] { d.step(i); });
    // The clicked signal carries no modifier keys, so Shift is read from the application while the
    // click is being handled.
    connect(manualButton, &QPushButton::clicked, this, [&d] {
        d.runManual(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    });
    connect(endButton, &QPushButton::clicked, this, [&d] { d.endRun(); });
    connect(Command6, &QPushButton::clicked, this, [this, &d] {
        QListWidgetItem *item = File1->currentItem();
        // The current item can be one that is not selected; that counts as no choice, and the name
        // stays empty.
        const QString name = item && item->isSelected() ? item->text() : QString();
        // Three ways to load follow. Bytes that differ from the encoded name, such as a code page
        // 932 name shown decoded, are loaded by folder and bytes. No name, or a list showing the
        // drill's own grade folder, goes to the drill by name. A file listed from another folder
        // is opened by its full path.
        const QByteArray bytes
            = name.isEmpty() ? QByteArray() : item->data(fileNameRole).toByteArray();
        // A name that is not UTF-8 (from a Windows zip) opens only by its bytes. The list may
        // show a folder opened from elsewhere: load from where it looks.
        if (!bytes.isEmpty() && bytes != QFile::encodeName(name))
            d.loadFile((fileSystemPath(listedFolder) + '/' + bytes).toStdString());
        else if (name.isEmpty() || listedFolder == toQString(d.state().gradeFolder))
            d.load(fromQString(name));
        else
            openFile(QDir(listedFolder).filePath(name));
        settingsChanged();
    });
    // idClicked comes from clicks and not from setChecked, so code that checks a speed button has
    // to tell the drill itself. The same goes for the grade buttons.
    connect(speedGroup, &QButtonGroup::idClicked, this, [this, &d](int i) {
        d.chooseSpeed(i);
        updateQuestionTime();
        settingsChanged();
    });
    connect(gradeGroup, &QButtonGroup::idClicked, this, [this, &d](int i) {
        pointFileList(QDir::currentPath());
        pointFileList(toQString(gradeFolderName(i)));
        d.chooseGrade(i);
        settingsChanged();
    });
    // Unlike idClicked, toggled and the combo box's editTextChanged also fire when code changes
    // the value, so settingsChanged is reached then too.
    for (QCheckBox *box : {Check1, Check2})
        connect(box, &QCheckBox::toggled, this, [this] { settingsChanged(); });
    connect(Combo2, &QComboBox::editTextChanged, this, [this] { settingsChanged(); });
}

void MainWindow::startUp()
{
    // This enters the start folder, so it has to run before the file list is filled and the drill
    // started.
    const StartPlan plan = folders.start({fromQString(startOptions.path), startOptions.library});
    if (!plan.error.empty())
        QMessageBox::warning(this, u"エラー"_qs, toQString(plan.error));
    if (!plan.foldersPlace.empty()
        && !askForGradeFolders(true, plan.withSamples, toQString(plan.foldersPlace))) {
        // endProgram may come back, as the one main gives does when closeAll returns false, so the
        // return is what keeps the rest of the start from running.
        services.endProgram();
        return;
    }
    pointFileList(toQString(gradeFolderName(startGrade)));
    drillState->startUp();
    if (settingsFile)
        restoreSettings();
    // After the settings are restored, so that the file this start was asked to open comes on top
    // of them.
    if (!plan.file.empty())
        openFile(toQString(plan.file));
}

void MainWindow::pointFileList(const QString &folder)
{
    // Remembered because the load button needs the folder the names came from, which need not be
    // the drill's grade folder.
    listedFolder = folder;
    File1->clear();
    // A folder that has gone lists nothing. Names are shown decoded and kept as their bytes.
    for (const QByteArray &name : problemFileNames(fileSystemPath(folder))) {
        // Giving the list as parent adds the item and makes the list its owner; the next clear()
        // deletes it, so no item pointer may be kept across calls.
        auto *item = new QListWidgetItem(decodeFileName(name), File1);
        item->setData(fileNameRole, name);
    }
}

void MainWindow::quit()
{
    // Before endProgram, which may end the process on the spot and leave no later chance to save.
    saveSettings(); // a place still waiting to be saved
    services.endProgram();
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The sound comes after the first frame, so that neither its libraries nor a sound server
    // that keeps us waiting hold up the window; until it is ready, the beep is the bell.
    if (soundToPrepare) {
        // Exchanged for nullptr first, so a second paint before the timer fires does not prepare
        // the sound twice. The zero timer runs it from the event loop, after this paint has
        // returned.
        SoundBeeper *sound = std::exchange(soundToPrepare, nullptr);
        QTimer::singleShot(0, this, [sound] { sound->prepare(); });
    }
    // The exchange hands the function to the timer and leaves an empty one behind, so it is queued
    // once however often the window repaints.
    if (services.afterFirstFrame)
        QTimer::singleShot(0, this, std::exchange(services.afterFirstFrame, {}));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A close from the window frame is refused, the first time with a word on how to quit; any
    // other close (the session ending, a task manager) ends the program.
    if (event->spontaneous()) {
        // Ignoring the event keeps the window open; nothing is saved, as nothing ends.
        event->ignore();
        showCloseHint();
        return;
    }
    event->accept();
    saveSettings();
    services.endProgram();
}

// Callers use the result without a null check, so a new Control value needs its case here before
// anything enables or shows it.
QWidget *MainWindow::widgetFor(Control control) const
{
    switch (control) {
    case Control::Start:
        return Command1;
    case Control::Pause:
        return Command3;
    case Control::Random:
        return Command4;
    case Control::StepBack:
        return Command5[0];
    case Control::StepForward:
        return Command5[1];
    case Control::Load:
        return Command6;
    case Control::PausedLabel:
        return Label6;
    case Control::ResumeLabel:
        return Label7;
    case Control::Manual:
        return manualButton;
    case Control::End:
        return endButton;
    }
    return nullptr;
}

void MainWindow::setControlEnabled(Control control, bool enabled)
{
    QWidget *w = widgetFor(control);
    // A run disables the load button that was just clicked; the focus goes to the display
    // panel, not on to the count box, where a remote's keys would be typed into the text.
    if (!enabled && w->hasFocus())
        Picture1->setFocus();
    // Only after the focus has been moved: Qt passes the focus of a disabled widget on to the next
    // one in the tab order.
    w->setEnabled(enabled);
    // The menu actions that load follow the load button, so a file cannot be opened through them
    // while the button is off.
    if (control == Control::Load) {
        for (QAction *a : loadActions)
            a->setEnabled(enabled);
    }
    refreshPresenter();
}

void MainWindow::setControlVisible(Control control, bool visible)
{
    QWidget *w = widgetFor(control);
    // Hiding moves the focus on just as disabling does, so it is sent to the panel first here too.
    if (!visible && w->hasFocus())
        Picture1->setFocus();
    w->setVisible(visible);
    refreshPresenter();
}

void MainWindow::setResumeCaption(const std::u16string &caption)
{
    Label7->setText(toQString(caption));
    // The label was sized for its former caption, and a longer one would be cut off.
    Label7->adjustSize();
    refreshPresenter();
}

void MainWindow::setGreetingsVisible(bool visible)
{
    // The greetings are labels of this window and not part of what a panel draws, so they are set
    // once and not panel by panel.
    for (QLabel *l : Label2)
        l->setVisible(visible);
}

void MainWindow::setQuestionSlotsVisible(bool visible)
{
    for (DisplayPanel *panel : panels())
        panel->setQuestionVisible(visible);
}

void MainWindow::setRootSignVisible(bool visible)
{
    for (DisplayPanel *panel : panels())
        panel->setRootSignVisible(visible);
}

void MainWindow::setAnswerSlotsVisible(bool visible)
{
    for (DisplayPanel *panel : panels())
        panel->setAnswerVisible(visible);
}

void MainWindow::setAnswerSlotsBlue(bool blue)
{
    for (DisplayPanel *panel : panels())
        panel->setAnswerBlue(blue);
}

void MainWindow::showLines(const DisplayValue &display)
{
    // The textbook lines come from the drill's state and not from the display passed in, so the
    // drill must already hold the question and answer being shown. They are built once and shared
    // by the panels.
    const std::vector<MathBox> question = mathBoxes(drillState->shownQuestion(), true);
    const std::vector<MathBox> answer = mathBoxes(drillState->shownAnswer(), false);
    for (DisplayPanel *panel : panels()) {
        panel->setDisplay(display);
        panel->setTextbookLines(question, answer);
    }
    setRootSignVisible(display.rootSign.visible);
}

void MainWindow::erasePrints()
{
    for (DisplayPanel *panel : panels())
        panel->erasePrints();
}

void MainWindow::printNumberHeader(qint64 questionNo)
{
    for (DisplayPanel *panel : panels())
        panel->print(render::numberHeader(questionNo));
}

void MainWindow::printCountHeader(double questionTotal)
{
    // The header's place depends on the panel's width, so it is worked out for each panel and not
    // once for them together.
    for (DisplayPanel *panel : panels())
        panel->print(render::countHeader(questionTotal, panel->width()));
}

void MainWindow::showGreeting()
{
    // An empty value takes the end card away; otherwise a card from the last run would stay set
    // behind the greeting.
    for (DisplayPanel *panel : panels())
        panel->setEndCard(std::nullopt);
    setGreetingsVisible(true);
    setQuestionSlotsVisible(false);
    setAnswerSlotsVisible(false);
    setRootSignVisible(false);
}

void MainWindow::showQuestion(const DisplayValue &display)
{
    for (DisplayPanel *panel : panels())
        panel->setEndCard(std::nullopt);
    setGreetingsVisible(false);
    // Large type sizes the pair, so the question keeps its size when its answer comes.
    const DisplayValue pair = drillState->pairOnShow();
    for (DisplayPanel *panel : panels())
        panel->setLargeTypePair(pair);
    // Shown only after the pair is set, so the large type is already sized for question and answer
    // together when the lines arrive.
    setQuestionSlotsVisible(true);
    showLines(display);
    refreshPresenter();
}

void MainWindow::hideAnswer()
{
    // Only the visibility changes; the panels keep the answer's content.
    setAnswerSlotsVisible(false);
}

void MainWindow::showAnswer(const DisplayValue &display, AnswerLook look)
{
    for (DisplayPanel *panel : panels())
        panel->setEndCard(std::nullopt);
    setAnswerSlotsVisible(true);
    // The colour is set both ways on each call, so a blue answer from a run does not carry over to
    // one shown in another way.
    setAnswerSlotsBlue(look == AnswerLook::Run);
    showLines(display);
    refreshPresenter();
}

void MainWindow::printHeader(const PanelHeader &header)
{
    for (DisplayPanel *panel : panels())
        printHeaderOn(panel, header);
    refreshPresenter();
}

void MainWindow::printHeaderOn(DisplayPanel *panel, const PanelHeader &header)
{
    // Erased first, because this also runs after a layout pass with the header unchanged and would
    // otherwise print it over itself. A part the header does not have prints nothing.
    panel->erasePrints();
    if (header.number)
        panel->print(render::numberHeader(*header.number));
    if (header.total)
        panel->print(render::countHeader(*header.total, panel->width()));
    // Left of the count, where no number header reaches.
    if (header.manual) {
        const render::PixelPoint at = render::headerPlaces(panel->width()).manualMark;
        panel->print({manualMark.toStdU16String(), render::countHeaderPoints, at.x, at.y});
    }
}

void MainWindow::showEndCard(const EndCard &card)
{
    // Question, answer, greetings and root sign are hidden first, so the card does not share the
    // panel with them. The next greeting, question or answer removes it again.
    setGreetingsVisible(false);
    setQuestionSlotsVisible(false);
    setAnswerSlotsVisible(false);
    setRootSignVisible(false);
    // The projector shows the end card as the class's screen.
    for (DisplayPanel *panel : panels())
        panel->setEndCard(card);
}

void MainWindow::showLoadError()
{
    // A path being opened is named in the message; with none, the failure is taken as no file
    // chosen, and the message asks for one.
    if (!openingPath.isEmpty()) {
        QMessageBox::warning(this, u"エラー"_qs,
                             u"問題ファイルを読めません。\n\n"_qs
                                 + QDir::toNativeSeparators(openingPath));
        return;
    }
    QMessageBox::warning(this, u"エラー"_qs, u"問題ファイルを選んでください。"_qs);
}

void MainWindow::showNotText(const NotTextFinding &finding, const std::u16string &path)
{
    QMessageBox::warning(this, u"エラー"_qs,
                         toQString(notTextMessage(finding, false, true)) + u"\n\n"_qs
                             + QDir::toNativeSeparators(toQString(path)));
}

bool MainWindow::answersOn()
{
    // Read from the box at the time of asking, with no copy kept, so a change made during a run
    // counts from the next time the drill asks. The two methods below do the same.
    return Check1->isChecked();
}

bool MainWindow::beepsOff()
{
    return Check2->isChecked();
}

std::u16string MainWindow::countText()
{
    // The text as typed, which may be empty or no number at all; making a count of it is left to
    // the caller.
    return fromQString(Combo2->currentText());
}

} // namespace kazumiru
