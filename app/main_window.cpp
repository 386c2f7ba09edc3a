#include "main_window.h"

#include "beeper.h"
#include "display_panel.h"
#include "fonts.h"
#include "run_clock.h"
#include "run_random.h"
#include "slot_label.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kazumiru {

namespace {

constexpr int twipsPerPixel = 15;
const QColor windowGreen(0, 128, 0);
const QColor panelYellow(255, 255, 128);
const QColor white(255, 255, 255);
const QColor answerBlue(0, 0, 255);

int px(double twips)
{
    return int(std::lround(twips / twipsPerPixel));
}

void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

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

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption,
                        const QColor &face, const QFont *font)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (font)
        b->setFont(*font);
    b->setStyleSheet(u"QPushButton { background-color: %1; border: 1px solid #606060;"
                     " border-radius: 3px; }"
                     " QPushButton:pressed { border: 2px inset #404040; }"
                     " QPushButton:disabled { color: #909090; }"
                     " QPushButton:focus { border: 2px solid #202020; }"_qs.arg(face.name()));
    return b;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text,
                  const QColor &background, const QColor &ink, const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font);
    paint(l, background, ink);
    return l;
}

// Option buttons and check boxes: white captions on the window's green.
void paintOnGreen(QWidget *w)
{
    w->setStyleSheet(u"color: rgb(255, 255, 255); background-color: rgb(0, 128, 0);"_qs);
}

QString indexed(const char *name, int index)
{
    return QString::fromLatin1(name) + u'_' + QString::number(index);
}

} // namespace

MainWindow::MainWindow(WindowServices given, StartOptions start)
    : services(std::move(given)), startOptions(std::move(start))
{
    installFontSubstitutes();
    if (!services.clock) {
        ownClock = std::make_unique<EventLoopClock>();
        services.clock = ownClock.get();
    }
    if (!services.beeper) {
        ownBeeper = std::make_unique<SoundBeeper>();
        services.beeper = ownBeeper.get();
    }
    if (!services.random) {
        services.random = uniformRandom(timeSeed());
    }
    if (!services.endProgram) {
        services.endProgram = [] {
            // At once: no close request, no further handler, no unwinding of nested waits.
            std::fflush(nullptr);
            std::_Exit(0);
        };
    }
    drillState = std::make_unique<Drill>(*this, *services.clock, *services.beeper, services.random);

    setObjectName(u"Form1"_qs);
    setWindowTitle(u"【 カズミル 】  by q.Vorrel"_qs);
    paint(this, windowGreen, QColor());
    resize(1009, 602);
    createControls();
    createPanelLabels();
    setTabOrder();
    connectHandlers();
    createPanelMenu();
    setAcceptDrops(true);
    qApp->installEventFilter(this);
    startUp();
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls()
{
    const QFont caption12 = designFont(pGothic, 12);

    Label1 = makeLabel(this, u"Label1"_qs, u"カズミル"_qs, QColor(0, 255, 0), QColor(0, 0, 255),
                       designFont(pGothic, 36));
    place(Label1, 240, 120, 3375, 720);
    Label1->adjustSize();

    Check1 = new QCheckBox(u"答えあり"_qs, this);
    Check1->setObjectName(u"Check1"_qs);
    Check1->setChecked(true);
    Check2 = new QCheckBox(u"音なし"_qs, this);
    Check2->setObjectName(u"Check2"_qs);
    for (QCheckBox *c : {Check1, Check2}) {
        c->setFont(caption12);
        paintOnGreen(c);
    }
    place(Check1, 4920, 240, 1335, 255);
    place(Check2, 4920, 600, 975, 255);

    Label3 = makeLabel(this, u"Label3"_qs, u"問題数"_qs, windowGreen, white, caption12);
    place(Label3, 6600, 240, 720, 240);
    Label3->adjustSize();

    Combo2 = new QComboBox(this);
    Combo2->setObjectName(u"Combo2"_qs);
    Combo2->setFont(caption12);
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->addItems({u"すべて"_qs, u"10"_qs, u"20"_qs, u"25"_qs, u"50"_qs, u"100"_qs});
    Combo2->setCurrentIndex(0);
    place(Combo2, 6360, 480, 1695, 360);

    Frame1 = new QGroupBox(u"Speed"_qs, this);
    Frame1->setObjectName(u"Frame1"_qs);
    Frame1->setFont(designFont(pGothic, 14.25, true));
    paint(Frame1, windowGreen, white);
    place(Frame1, 8400, 120, 4455, 735);
    speedGroup = new QButtonGroup(this);
    static const char *speedCaptions[] = {"0.2", "0.5", "0.7", "1.0", "1.5", "2.0", "3.0"};
    static const int speedLefts[] = {120, 720, 1320, 1920, 2520, 3120, 3720};
    static const int speedTops[] = {350, 350, 350, 360, 350, 360, 360};
    for (int i = 0; i < 7; ++i) {
        auto *o = new QRadioButton(QString::fromLatin1(speedCaptions[i]), Frame1);
        o->setObjectName(indexed("Option1", i));
        o->setProperty("index", i);
        o->setFont(caption12);
        paintOnGreen(o);
        place(o, speedLefts[i], speedTops[i], 615, 255);
        speedGroup->addButton(o, i);
        Option1[i] = o;
    }
    Option1[2]->setChecked(true);

    const QFont quitFont = designFont(pGothic, 14.25);
    Command2 = makeButton(this, "Command2", u"終了"_qs, QColor(255, 192, 128), &quitFont);
    place(Command2, 13560, 240, 1335, 615);

    Picture1 = new DisplayPanel(this);
    Picture1->setObjectName(u"Picture1"_qs);
    Picture1->setFont(designFont(pGothic, 48));
    paint(Picture1, panelYellow, QColor());
    Picture1->setFocusPolicy(Qt::StrongFocus);
    place(Picture1, 240, 960, 14655, 6615);

    const QFont start = designFont(pGothic, 20.25);
    Command1 = makeButton(this, "Command1", u"スタート"_qs, QColor(255, 255, 0), &start);
    place(Command1, 360, 7920, 2175, 975);
    const QFont random = designFont(pGothic, 18);
    Command4 = makeButton(this, "Command4", u" ランダム"_qs, QColor(255, 255, 128), &random);
    place(Command4, 2640, 7920, 2175, 975);
    Command3 = makeButton(this, "Command3", u"停止／再開"_qs, QColor(255, 192, 128), &caption12);
    place(Command3, 5040, 8280, 1695, 615);

    Label6 = makeLabel(this, u"Label6"_qs, u"停止中"_qs, windowGreen, QColor(255, 255, 0),
                       designFont(pGothic, 15.75));
    Label6->setAlignment(Qt::AlignCenter);
    place(Label6, 5160, 7920, 1575, 375);

    Command5[0] = makeButton(this, "Command5_0", u"１問戻る"_qs, QColor(192, 255, 255), nullptr);
    Command5[1] = makeButton(this, "Command5_1", u"１問進む"_qs, QColor(255, 192, 192), nullptr);
    for (int i = 0; i < 2; ++i)
        Command5[i]->setProperty("index", i);
    place(Command5[0], 6960, 8400, 855, 495);
    place(Command5[1], 7800, 8400, 855, 495);

    Label7 = makeLabel(this, u"Label7"_qs, u"第　　問から"_qs, windowGreen, QColor(255, 255, 0),
                       caption12);
    place(Label7, 7200, 8040, 1245, 240);
    Label7->adjustSize();

    gradeGroup = new QButtonGroup(this);
    static const int gradeLefts[] = {10080, 9120, 9120, 9120, 10080};
    static const int gradeTops[] = {7680, 7680, 8040, 8400, 8040};
    for (int i = 0; i < gradeCount; ++i) {
        auto *o = new QRadioButton(gradeFolderName(i), this);
        o->setObjectName(indexed("Option2", i));
        o->setProperty("index", i);
        o->setFont(caption12);
        paintOnGreen(o);
        place(o, gradeLefts[i], gradeTops[i], 855, 375);
        gradeGroup->addButton(o, i);
        Option2[i] = o;
    }
    Option2[1]->setChecked(true);

    Command6 = makeButton(this, "Command6", u"問題読込"_qs, QColor(128, 255, 128), &caption12);
    place(Command6, 10080, 8520, 1215, 375);

    File1 = new QListWidget(this);
    File1->setObjectName(u"File1"_qs);
    File1->setFont(caption12);
    QPalette listPalette = File1->palette();
    listPalette.setColor(QPalette::Base, QColor(128, 255, 128));
    File1->setPalette(listPalette);
    place(File1, 11400, 7680, 3495, 1290);
}

void MainWindow::createPanelLabels()
{
    // Created from the bottom of the stacking order up: a later sibling is drawn on top.
    struct Design
    {
        bool question;
        int index;
        int left, top, width, height; // twips
        double points;
        bool autoSize;
        bool blue;
    };
    static const Design designs[] = {
        {true, 0, 300, 2160, 8160, 960, 48, true, false},
        {true, 1, 225, 1740, 14415, 960, 48, false, false},
        {true, 3, 180, 2160, 14415, 615, 24, false, false},
        {false, 0, 300, 4560, 2880, 960, 48, true, true},
        {false, 1, 240, 4140, 2400, 960, 48, true, true},
        {false, 2, 225, 5070, 2880, 960, 48, true, true},
        {false, 3, 120, 4440, 14385, 615, 24, false, true},
        {true, 2, 225, 2670, 8160, 960, 48, true, false},
        {true, 4, 165, 1260, 14415, 960, 48, false, false},
        {true, 5, 165, 2220, 14415, 960, 48, false, false},
        {false, 4, 165, 3660, 2880, 960, 48, true, true},
        {false, 5, 165, 4590, 2880, 960, 48, true, true},
        {true, 6, 165, 1695, 1215, 1920, 96, false, false},
    };
    for (const Design &d : designs) {
        auto *slot = new SlotLabel(Picture1);
        slot->setObjectName(indexed(d.question ? "mon" : "kota", d.index));
        slot->setProperty("index", d.index);
        const bool rootSign = d.question && d.index == 6;
        slot->setFont(designFont(rootSign ? mincho : gyosho, d.points));
        place(slot, d.left, d.top, d.width, d.height);
        slot->setAutoSize(d.autoSize);
        slot->setTextColor(d.blue ? answerBlue : QColor(Qt::black));
        if (rootSign)
            slot->setText(u"√"_qs);
        (d.question ? mon[d.index] : kota[d.index]) = slot;
    }

    Label2[0] = makeLabel(Picture1, u"Label2_0"_qs, u"さあ! 学習を始めよう!"_qs, panelYellow,
                          QColor(), designFont(pMincho, 80.25));
    place(Label2[0], 120, 1800, 14415, 1695);
    Label2[1] = makeLabel(Picture1, u"Label2_1"_qs, u" 問題ファイルを読み込んで「スタート」だ！"_qs,
                          panelYellow, QColor(), designFont(pMincho, 39.75));
    place(Label2[1], 240, 4560, 14295, 1095);
    for (int i = 0; i < 2; ++i) {
        Label2[i]->setProperty("index", i);
        Label2[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label2[i]->setWordWrap(false);
    }
}

void MainWindow::setTabOrder()
{
    for (QLabel *l : {Label1, Label3, Label6, Label7, Label2[0], Label2[1]})
        l->setFocusPolicy(Qt::NoFocus);
    const QList<QWidget *> order
        = {Picture1,   Command1,   Command2,   Check1,     Check2,      Command4,
           File1,      Command6,   Combo2,     Command3,   Command5[0], Command5[1],
           Option2[0], Option2[1], Option2[2], Option2[3], Option2[4],  Option1[0],
           Option1[6], Option1[5], Option1[4], Option1[3], Option1[2],  Option1[1]};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    Picture1->setFocus();
}

void MainWindow::connectHandlers()
{
    Drill &d = *drillState;
    connect(Command1, &QPushButton::clicked, this, [&d] { d.runSequential(); });
    connect(Command2, &QPushButton::clicked, this, [this] { quit(); });
    connect(Command3, &QPushButton::clicked, this, [&d] { d.pauseResume(); });
    connect(Command4, &QPushButton::clicked, this, [&d] { d.runRandom(); });
    for (int i = 0; i < 2; ++i)
        connect(Command5[i], &QPushButton::clicked, this, [&d, i] { d.step(i); });
    connect(Command6, &QPushButton::clicked, this, [this, &d] {
        QListWidgetItem *item = File1->currentItem();
        const QString name = item && item->isSelected() ? item->text() : QString();
        // The list may show a folder opened from elsewhere: load from where it looks.
        if (name.isEmpty() || listedFolder == d.gradeFolder)
            d.load(name);
        else
            openFile(QDir(listedFolder).filePath(name));
    });
    connect(speedGroup, &QButtonGroup::idClicked, this, [&d](int i) { d.chooseSpeed(i); });
    connect(gradeGroup, &QButtonGroup::idClicked, this, [this, &d](int i) {
        pointFileList(QDir::currentPath());
        pointFileList(gradeFolderName(i));
        d.chooseGrade(i);
    });
}

void MainWindow::startUp()
{
    bool askForFolders = true;
    const QString file = startFolder(askForFolders);
    const QString firstGrade = gradeFolderName(1);
    if (!QDir(firstGrade).exists() && askForFolders && !askForGradeFolders(true)) {
        services.endProgram();
        return;
    }
    pointFileList(firstGrade);
    drillState->startUp();
    if (!file.isEmpty())
        openFile(file);
}

void MainWindow::pointFileList(const QString &folder)
{
    listedFolder = folder;
    File1->clear();
    // A folder that has gone lists nothing.
    const QStringList names = QDir(folder).entryList(
        {u"*.txt"_qs}, QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name);
    File1->addItems(names);
}

void MainWindow::quit()
{
    services.endProgram();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A close from the window frame is refused, the first time with a word on how to quit; any
    // other close (the session ending, a task manager) ends the program.
    if (event->spontaneous()) {
        event->ignore();
        showCloseHint();
        return;
    }
    event->accept();
    services.endProgram();
}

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
    w->setEnabled(enabled);
    if (control == Control::Load) {
        for (QAction *a : loadActions)
            a->setEnabled(enabled);
    }
}

void MainWindow::setControlVisible(Control control, bool visible)
{
    QWidget *w = widgetFor(control);
    if (!visible && w->hasFocus())
        Picture1->setFocus();
    w->setVisible(visible);
}

void MainWindow::setResumeCaption(const QString &caption)
{
    Label7->setText(caption);
    Label7->adjustSize();
}

void MainWindow::setGreetingsVisible(bool visible)
{
    for (QLabel *l : Label2)
        l->setVisible(visible);
}

void MainWindow::setQuestionSlotsVisible(bool visible)
{
    for (int i = 0; i < slotCount; ++i)
        mon[i]->setVisible(visible);
    Picture1->setQuestionVisible(visible);
}

void MainWindow::setRootSignVisible(bool visible)
{
    mon[6]->setVisible(visible);
    Picture1->setRootSignVisible(visible);
}

void MainWindow::setAnswerSlotsVisible(bool visible)
{
    for (SlotLabel *s : kota)
        s->setVisible(visible);
    Picture1->setAnswerVisible(visible);
}

void MainWindow::setAnswerSlotsBlue(bool blue)
{
    for (SlotLabel *s : kota)
        s->setTextColor(blue ? answerBlue : QColor(Qt::black));
    Picture1->setAnswerBlue(blue);
}

void MainWindow::placeRootSign()
{
    // The sign stands in the blank column the typesetter left for it, at the current scale.
    const render::PanelLayout &layout = Picture1->panelLayout();
    const int left
        = int(std::lround(render::rootSignColumnLeft(Picture1->scene().display, layout)));
    mon[6]->move(left, mon[6]->y());
}

void MainWindow::showLines(const DisplayValue &display)
{
    const QString questionFace
        = QString::fromStdU16String(std::u16string(faceName(display.question.face)));
    const QString answerFace
        = QString::fromStdU16String(std::u16string(faceName(display.answer.face)));
    for (int i = 0; i < slotCount; ++i) {
        if (i <= exponentLine) {
            mon[i]->setFaceName(questionFace);
            kota[i]->setFaceName(answerFace);
        }
        mon[i]->setText(QString::fromStdU16String(display.question.slots[i]));
        kota[i]->setText(QString::fromStdU16String(display.answer.slots[i]));
    }
    Picture1->setDisplay(display);
    placeRootSign();
    setRootSignVisible(display.rootSign.visible);
}

void MainWindow::erasePrints()
{
    Picture1->erasePrints();
}

void MainWindow::printNumberHeader(qint64 questionNo)
{
    Picture1->print(render::numberHeader(questionNo));
}

void MainWindow::printCountHeader(double questionTotal)
{
    Picture1->print(render::countHeader(questionTotal, Picture1->width()));
}

void MainWindow::showLoadError()
{
    if (!openingPath.isEmpty()) {
        QMessageBox::warning(this, u"エラー"_qs,
                             u"問題ファイルを読めません。\n\n"_qs
                                 + QDir::toNativeSeparators(openingPath));
        return;
    }
    QMessageBox::warning(this, u"エラー"_qs, u"問題ファイルを選んでください。"_qs);
}

bool MainWindow::answersOn()
{
    return Check1->isChecked();
}

bool MainWindow::beepsOff()
{
    return Check2->isChecked();
}

QString MainWindow::countText()
{
    return Combo2->currentText();
}

} // namespace kazumiru
