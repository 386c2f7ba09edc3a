/*
 * Builds and feeds the two windows of the presenter view: a console with twins of the window's
 * buttons, two half-size note panels and a status row, and a full-screen projector window that
 * holds one panel. Clicks go from a twin to its source control. State comes back through
 * refresh(), which reads the source controls and the drill and has to be called after either
 * changes. Between refreshes a timer renews the time left and nothing else. What the projector's
 * panel shows is set from outside through projectorPanel(). Neither window ends the view itself: a
 * close request goes out through closeRequested.
 */
#include "app/presenter_view.h"

#include "app/display_panel.h"
#include "app/main_window.h"
#include "drill/presenter_notes.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_layout.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace kazumiru {

namespace {

// The presenter's two panels are the design's at half its size: big enough to read at arm's
// length, small enough to leave the teacher's screen for the window.
const QSize notePanelSize(geometry::panelWidth / 2, geometry::panelHeight / 2);
constexpr int waitTickMs = 100; // the time left counts down in tenths of a second

// The panel's own yellow, as the window's panel has it from the design.
void paintYellow(DisplayPanel *panel)
{
    // The panel's own palette is taken and one role changed, so its other colours stay as they
    // were.
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, render::qtColor(render::panelYellow));
    panel->setPalette(palette);
}

// Without a pair the question, answer and root sign are hidden and setDisplay() is skipped, so the
// panel keeps its last value unseen.
void showPair(DisplayPanel *panel, const std::optional<DisplayValue> &pair)
{
    panel->setQuestionVisible(bool(pair));
    panel->setAnswerVisible(bool(pair));
    panel->setRootSignVisible(pair && pair->rootSign.visible);
    if (pair)
        panel->setDisplay(*pair);
}

// The size is fixed, so the layout is worked out once here, unlike the projector's. The parent
// owns the panel, and refresh() finds it again by its object name.
DisplayPanel *notePanel(const QString &name, QWidget *parent)
{
    auto *panel = new DisplayPanel(parent);
    panel->setObjectName(name);
    panel->setFixedSize(notePanelSize);
    panel->setPanelLayout(render::panelLayout(notePanelSize));
    panel->setAnswerBlue(true);
    paintYellow(panel);
    return panel;
}

QLabel *noteLabel(const QString &name, QWidget *parent, double points)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(designFont(pGothic, points));
    return label;
}

} // namespace

// The teacher's window; closed from its frame, the view ends.
class PresenterView::Console : public QWidget
{
public:
    std::function<void()> closed;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Refused, so the window stays up until the owner of the view acts on the request.
        event->ignore();
        // The callback may destroy this window, so it waits until the event handler has returned.
        // With the window as context, the call is dropped if the window goes first.
        if (closed)
            QTimer::singleShot(0, this, closed);
    }
};

// The class's window: the panel and nothing else, as large as the screen.
class PresenterView::Projector : public QWidget
{
public:
    DisplayPanel *panel = new DisplayPanel(this);
    std::function<void()> resized;

protected:
    // The panel gets its new geometry and layout before resized is called, so the receiver already
    // meets the new size.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        panel->setGeometry(rect());
        panel->setPanelLayout(render::panelLayout(size()));
        if (resized)
            resized();
    }
};

// The result is empty with fewer than two screens. Otherwise the first listed screen other than
// the teacher's is the projector: with screens A, B, C and the window on B, that is A.
PresenterScreens presenterScreens(QScreen *windowScreen)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        return {};
    QScreen *teacher = windowScreen ? windowScreen : QGuiApplication::primaryScreen();
    for (QScreen *screen : screens) {
        if (screen != teacher)
            return {teacher, screen};
    }
    return {};
}

QString positionText(const RunState &state, bool running)
{
    return QString::fromStdU16String(presenterPosition(state, running));
}

QString waitText(const Drill &drill, std::int64_t nowMs)
{
    return QString::fromStdU16String(presenterWait(drill, nowMs));
}

// The drill, the clock, the source controls and the resume label are used by reference or pointer,
// so they must outlive the view. Both screens must be set, as they are dereferenced below.
PresenterView::PresenterView(const Drill &run, RunClock &runClock,
                             std::vector<PresenterControl> windowControls, const QLabel *resume,
                             PresenterScreens screens)
    : drill(run), clock(runClock), controls(std::move(windowControls)), resumeLabel(resume),
      consoleWindow(std::make_unique<Console>()), projectorWindow(std::make_unique<Projector>())
{
    Console &c = *consoleWindow;
    c.setObjectName(u"presenterWindow"_qs);
    c.setWindowTitle(u"発表者ビュー － "_qs + programName);
    // closeRequested is looked up when the window is closed, so it can be assigned after
    // construction. The same holds for projectorResized below.
    c.closed = [this] {
        if (closeRequested)
            closeRequested();
    };
    auto *rows = new QVBoxLayout(&c);
    auto *buttons = new QHBoxLayout;
    for (const PresenterControl &control : controls) {
        // The caption is copied once; refresh() renews only whether the twin is enabled and
        // visible.
        auto *twin = new QPushButton(control.source->text().trimmed(), &c);
        twin->setObjectName(QString::fromLatin1(control.name));
        twin->setFont(designFont(pGothic, 12));
        twin->setFocusPolicy(Qt::NoFocus); // the keys go to the window, not to a button
        // Clicked on the window's own control, so it does just what it does there.
        QObject::connect(twin, &QPushButton::clicked, control.source, &QPushButton::click);
        buttons->addWidget(twin);
    }
    auto *close = new QPushButton(u"発表者ビューを終わる"_qs, &c);
    close->setObjectName(u"presenterClose"_qs);
    close->setFont(designFont(pGothic, 12));
    close->setFocusPolicy(Qt::NoFocus);
    QObject::connect(close, &QPushButton::clicked, &c, [this] {
        // Put off until the click is over, because ending the view destroys the button that is
        // still sending it.
        if (closeRequested)
            QTimer::singleShot(0, consoleWindow.get(), closeRequested);
    });
    buttons->addStretch();
    buttons->addWidget(close);
    rows->addLayout(buttons);

    auto *notes = new QGridLayout;
    auto *nowCaption = noteLabel(u"presenterNowCaption"_qs, &c, 12);
    nowCaption->setText(u"いまの問題と答え"_qs);
    auto *nextCaption = noteLabel(u"presenterNextCaption"_qs, &c, 12);
    nextCaption->setText(u"つぎの問題"_qs);
    notes->addWidget(nowCaption, 0, 0);
    notes->addWidget(nextCaption, 0, 1);
    notes->addWidget(notePanel(u"presenterCurrent"_qs, &c), 1, 0);
    notes->addWidget(notePanel(u"presenterNext"_qs, &c), 1, 1);
    rows->addLayout(notes);
    auto *status = new QHBoxLayout;
    status->setSpacing(24);
    status->addWidget(noteLabel(u"presenterPosition"_qs, &c, 18));
    status->addWidget(noteLabel(u"presenterWait"_qs, &c, 18));
    status->addWidget(noteLabel(u"presenterResume"_qs, &c, 12));
    status->addStretch();
    rows->addLayout(status);
    auto *tick = new QTimer(&c);
    tick->setInterval(waitTickMs);
    // The time left changes with the clock alone, without a refresh() to renew it.
    QObject::connect(tick, &QTimer::timeout, &c, [this] {
        consoleWindow->findChild<QLabel *>(u"presenterWait"_qs)
            ->setText(waitText(drill, clock.nowMs()));
    });
    tick->start();

    Projector &p = *projectorWindow;
    p.setObjectName(u"projectorWindow"_qs);
    p.setWindowTitle(programName);
    p.panel->setObjectName(u"projectorPanel"_qs);
    p.panel->setFocusPolicy(Qt::StrongFocus);
    paintYellow(p.panel);
    p.resized = [this] {
        if (projectorResized)
            projectorResized();
    };

    // On their screens before they are first shown.
    c.setScreen(screens.teacher);
    c.move(screens.teacher->availableGeometry().topLeft() + QPoint(40, 40));
    p.setScreen(screens.projector);
    p.setGeometry(screens.projector->geometry());
    refresh();
}

// Defined here, where Console and Projector are complete types, as their unique_ptrs need to
// delete them.
PresenterView::~PresenterView() = default;

void PresenterView::show()
{
    projectorWindow->showFullScreen();
    consoleWindow->show();
    // The console comes up last and is made active, so key presses go to the teacher's window.
    consoleWindow->raise();
    consoleWindow->activateWindow();
}

QWidget *PresenterView::console() const
{
    return consoleWindow.get();
}

QWidget *PresenterView::projector() const
{
    return projectorWindow.get();
}

DisplayPanel *PresenterView::projectorPanel() const
{
    return projectorWindow->panel;
}

void PresenterView::refresh()
{
    QWidget &c = *consoleWindow;
    for (const PresenterControl &control : controls) {
        auto *twin = c.findChild<QPushButton *>(QString::fromLatin1(control.name));
        twin->setEnabled(control.source->isEnabled());
        // isHidden() asks for the control's own state, so a control that is out of sight only
        // because its parent is hidden keeps its twin.
        twin->setVisible(!control.source->isHidden());
    }
    const RunState state = drill.state();
    const bool running = drill.running();
    // With no problem lines loaded, pairOnShow() is not asked and the panel stays blank.
    showPair(c.findChild<DisplayPanel *>(u"presenterCurrent"_qs),
             drill.problems().lineCount > 0 ? std::optional(drill.pairOnShow()) : std::nullopt);
    // A run without a question number yet counts as 0, so problem 1 is shown as next; during
    // question 3 it is problem 4. Outside a run, or when runProblem() gives nothing, the panel is
    // blank.
    showPair(c.findChild<DisplayPanel *>(u"presenterNext"_qs),
             running ? drill.runProblem(state.questionNo.value_or(0) + 1) : std::nullopt);
    c.findChild<QLabel *>(u"presenterPosition"_qs)->setText(positionText(state, running));
    c.findChild<QLabel *>(u"presenterWait"_qs)->setText(waitText(drill, clock.nowMs()));
    auto *resume = c.findChild<QLabel *>(u"presenterResume"_qs);
    // While the window's own label is hidden, its text is not carried over.
    resume->setText(resumeLabel->isHidden() ? QString() : resumeLabel->text());
}

} // namespace kazumiru
