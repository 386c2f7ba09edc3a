/*
 * Builds the real main window for each case and checks what a user would meet: places, captions,
 * colours and focus at start-up, then closing, loading, choosing a grade and the drawn panel. The
 * cases work from the outside, clicking the window's own controls and reading back control state,
 * slot texts or grabbed pixels. A window fixture supplies a temporary folder, the window and a
 * count of requests to end the program, so the test process survives them. Ending for real is
 * tested in a child process: main() recognises the child by an environment variable and runs one
 * short scenario instead of the tests. Code that opens a modal box, or starts a run, blocks until
 * it is over, so whatever answers it has to be scheduled beforehand.
 */
#include "layout/control_table.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"
#include "test_services.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <fcntl.h>
#include <unistd.h>

using namespace kazumiru;
using namespace kazumiru::test;

namespace {

// The pixel of img nearest to colour c, as a distance in RGB space.
int nearest(const QImage &img, const QColor &c)
{
    // The largest distance possible, white against black (765). An image without pixels returns
    // it, which fails the "nearer than" checks rather than passing them.
    int best = 3 * 255;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            best = std::min(best,
                            std::abs(p.red() - c.red()) + std::abs(p.green() - c.green())
                                + std::abs(p.blue() - c.blue()));
        }
    return best;
}

// The colour that covers most of img.
QColor mostCommon(const QImage &img)
{
    // Counting exact pixel values keeps captions and borders from mattering, as long as they cover
    // less than the background does.
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++counts[img.pixel(x, y)];
    // Starting from 0 needs no special case: value() gives 0 for a colour that was not counted, so
    // the first entry replaces it. Between colours with equal counts the hash order decides.
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(best))
            best = it.key();
    return QColor(best);
}

// The control table and the data rows name the window itself "Form1". findChild searches
// descendants and would not return the window, so that name is handled here. An unknown name gives
// null, which callers check before use.
QWidget *findControl(MainWindow &w, const QString &name)
{
    return name == u"Form1"_qs ? &w : w.findChild<QWidget *>(name);
}

// Answers the next modal box with the given button, reporting what it showed.
struct BoxAnswer
{
    // What the box showed, copied out because the box is gone by the time the caller can compare.
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Stays false when no box was up as the timer fired. Callers check it, since the empty texts
    // alone would not tell that case apart.
    bool seen = false;

    // Call this before the action that opens the box. The action blocks in the box's own event
    // loop, and the zero timer fires in there, once the box is up. The timer holds a pointer to
    // this object, so the object must still exist when the event loop next runs.
    void arm(QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, [this, button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return; // the caller's check of seen fails
            seen = true;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            // Last, because the click ends the box's event loop and lets the blocked caller go on;
            // everything wanted from the box has been read by then.
            box->button(button)->click();
        });
    }
};

// True when the file opened and took all the bytes. An existing file is replaced, and the folder
// must exist already. The file is flushed and closed as f goes out of scope, so the window can
// read it as soon as this returns.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Each private slot is one test, and where a slot has a partner ending in _data, Qt Test runs it
// once per row. The window tests build their own window in the body, so no state passes from one
// row to the next and the order of the tests does not matter.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void designValues_data();
    void designValues();
    void tableDrivesControls_data();
    void tableDrivesControls();
    void startUpState();
    void focusOrder();
    void panelStacking();
    void textbookOnTheSides_data();
    void textbookOnTheSides();
    void frameCloseRefused();
    void otherCloseEnds();
    void quitEndsProcessInsideWait();
    void folderDialog_data();
    void folderDialog();
    void gradeChoice();
    void loadShowsTitlePair();
    void windowsFileNames_data();
    void windowsFileNames();
    void loadFailures_data();
    void loadFailures();
    void columnsLineUp_data();
    void columnsLineUp();
    void buttonLooks_data();
    void buttonLooks();
};

// Literal values, kept apart from the control table on purpose of comparison: a wrong number in
// the table fails here, while tableDrivesControls() would follow it. Places are in twips, 15 to a
// pixel, so Command2 at (13560, 240) with size 1335 x 615 stands at (904, 16) and measures 89 x 41
// pixels.
void TestMainWindow::designValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips"); // left, top, width, height; width 0: follows its text
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("points");

    const QString g = u"ＭＳ Ｐゴシック"_qs;
    // The name serves twice, as the row's tag in the test output and as the object name to look
    // up. An empty face leaves the font unchecked, so the points given with it do not count.
    auto row = [](const char *name, QRect r, const QString &caption, const QString &face,
                  double points) {
        QTest::newRow(name) << QString::fromLatin1(name) << r << caption << face << points;
    };
    row("Label1", {240, 120, 0, 0}, u"カズミル"_qs, g, 36);
    row("Check1", {4920, 240, 1335, 255}, u"答えあり"_qs, g, 12);
    row("Check2", {4920, 600, 975, 255}, u"音なし"_qs, g, 12);
    row("Label3", {6600, 240, 0, 0}, u"問題数"_qs, g, 12);
    row("Combo2", {6360, 480, 1695, 360}, u"すべて"_qs, g, 12);
    row("Frame1", {8400, 120, 4455, 735}, u"Speed"_qs, g, 14.25);
    row("Command2", {13560, 240, 1335, 615}, u"終了"_qs, g, 14.25);
    row("Picture1", {240, 960, 14655, 6615}, QString(), g, 48);
    row("Command1", {360, 7920, 2175, 975}, u"スタート"_qs, g, 20.25);
    row("Command4", {2640, 7920, 2175, 975}, u" ランダム"_qs, g, 18);
    row("Command3", {5040, 8280, 1695, 615}, u"停止／再開"_qs, g, 12);
    row("Label6", {5160, 7920, 1575, 375}, u"停止中"_qs, g, 15.75);
    row("Command5_0", {6960, 8400, 855, 495}, u"１問戻る"_qs, QString(), 0);
    row("Command5_1", {7800, 8400, 855, 495}, u"１問進む"_qs, QString(), 0);
    row("Label7", {7200, 8040, 0, 0}, u"第　　問から"_qs, g, 12);
    row("Option2_0", {10080, 7680, 855, 375}, u"小学"_qs, g, 12);
    row("Option2_1", {9120, 7680, 855, 375}, u"中１"_qs, g, 12);
    row("Option2_2", {9120, 8040, 855, 375}, u"中２"_qs, g, 12);
    row("Option2_3", {9120, 8400, 855, 375}, u"中３"_qs, g, 12);
    row("Option2_4", {10080, 8040, 855, 375}, u"発展"_qs, g, 12);
    row("Command6", {10080, 8520, 1215, 375}, u"問題読込"_qs, g, 12);
    // One twip wider than the design: the right edge is anchored to the window's.
    row("File1", {11400, 7680, 3496, 1290}, QString(), g, 12);
    // Places are relative to the parent. The speed options count from the corner of Frame1, and
    // the two greetings below from the corner of the panel.
    row("Option1_0", {120, 350, 615, 255}, u"0.2"_qs, g, 12);
    row("Option1_3", {1920, 360, 615, 255}, u"1.0"_qs, g, 12);
    row("Option1_6", {3720, 360, 615, 255}, u"3.0"_qs, g, 12);
    row("Label2_0", {120, 1800, 14415, 1695}, u"さあ! 学習を始めよう!"_qs, u"ＭＳ Ｐ明朝"_qs, 80);
    row("Label2_1", {240, 4560, 14295, 1095}, u" 問題ファイルを読み込んで「スタート」だ！"_qs,
        u"ＭＳ Ｐ明朝"_qs, 40);
}

// Checks the window as it first appears, before any resize: at this size the layout pass has scale
// 1, so twips turn into pixels by division alone.
void TestMainWindow::designValues()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    QFETCH(QString, face);
    QFETCH(double, points);

    WindowFixture f;
    MainWindow &w = *f.window;
    QCOMPARE(w.windowTitle(), u"【 カズミル 】  by q.Vorrel"_qs);
    QCOMPARE(w.size(), QSize(1009, 602));
    QWidget *c = findControl(w, name);
    QVERIFY2(c, qPrintable(name));
    // Each value is rounded by itself, so a top of 350 twips becomes 23 (23.33) while its
    // neighbours' 360 becomes 24.
    QCOMPARE(c->pos(), QPoint(qRound(twips.left() / 15.0), qRound(twips.top() / 15.0)));
    // Labels that follow their text have width 0 in the row. Their size depends on the installed
    // fonts, so it is not compared.
    if (twips.width() > 0)
        QCOMPARE(c->size(), QSize(qRound(twips.width() / 15.0), qRound(twips.height() / 15.0)));
    if (!face.isEmpty()) {
        QCOMPARE(c->font().family(), installedFamily(face));
        QCOMPARE(c->font().pointSizeF(), points);
    }
    // Stays empty for a control of none of these classes, such as the panel or the file list;
    // their rows expect an empty caption.
    QString text;
    if (auto *b = qobject_cast<QAbstractButton *>(c))
        text = b->text();
    else if (auto *l = qobject_cast<QLabel *>(c))
        text = l->text();
    else if (auto *cb = qobject_cast<QComboBox *>(c))
        text = cb->currentText();
    else if (auto *gb = qobject_cast<QGroupBox *>(c))
        text = gb->title();
    QCOMPARE(text, caption);
}

// Every column of the control table reaches its control: place and size, caption, face, type
// size, the colours as drawn, and the anchors once the window has grown.
void TestMainWindow::tableDrivesControls_data()
{
    // The rows come from the table itself, so a control added there is tested without a change
    // here. What this proves is that window and table agree, not that the table holds the right
    // numbers; designValues() covers those for its rows.
    QTest::addColumn<QString>("name");
    for (const ControlDesign &d : controlTable())
        QTest::newRow(d.name) << QString::fromLatin1(d.name);
}

void TestMainWindow::tableDrivesControls()
{
    QFETCH(QString, name);
    const ControlDesign &d = *findDesign(name.toLatin1().constData());

    WindowFixture f;
    MainWindow &w = *f.window;
    QWidget *c = findControl(w, name);
    QVERIFY(c);
    c->show(); // the step buttons and the pause labels are hidden at start
    const auto px = [](int twips) { return qRound(twips / 15.0); };
    QCOMPARE(c->pos(), QPoint(px(d.twips.left), px(d.twips.top)));
    if (!d.has(FollowsText))
        QCOMPARE(c->size(), QSize(px(d.twips.width), px(d.twips.height)));
    // A control without a face of its own must have the application's font for its class, so it
    // follows the platform.
    if (d.face == Face::Platform) {
        QCOMPARE(c->font(), QApplication::font(c));
    } else {
        QCOMPARE(
            c->font().family(),
            installedFamily(d.face == Face::PMincho ? u"ＭＳ Ｐ明朝"_qs : u"ＭＳ Ｐゴシック"_qs));
        if (d.parent != Parent::Panel) // the layout pass scales the greetings' type
            QCOMPARE(c->font().pointSizeF(), d.points);
        QCOMPARE(c->font().italic(), d.has(Italic));
    }
    QString text;
    if (auto *b = qobject_cast<QAbstractButton *>(c))
        text = b->text();
    else if (auto *l = qobject_cast<QLabel *>(c))
        text = l->text();
    else if (auto *cb = qobject_cast<QComboBox *>(c))
        text = cb->currentText();
    else if (auto *gb = qobject_cast<QGroupBox *>(c))
        text = gb->title();
    // A null caption in the table means none, and compares equal to the empty text.
    QCOMPARE(text, d.caption ? QString::fromUtf16(d.caption) : QString());
    // Push buttons are not checkable and drop out here; check boxes and radio buttons must match
    // the table's initial state.
    if (auto *b = qobject_cast<QAbstractButton *>(c); b && b->isCheckable())
        QCOMPARE(b->isChecked(), d.has(InitiallyOn));

    // Taken before the window grows below, so the colours are judged at the design size.
    const QImage drawn = c->grab().toImage();
    if (d.background.isSet())
        QCOMPARE(mostCommon(drawn), QColor(d.background.r, d.background.g, d.background.b));
    // Smoothed glyph edges may leave no pixel of exactly the text colour, so a summed channel
    // distance below 40 passes: against black, a pixel of (10, 10, 10) is 30 away.
    if (d.text.isSet() && d.kind != ControlKind::GroupBox) // the frame draws its title itself
        QVERIFY2(nearest(drawn, QColor(d.text.r, d.text.g, d.text.b)) < 40, d.name);

    if (d.parent == Parent::Panel)
        return; // the greetings scale with the panel instead
    // Growing in both directions at once exercises the right and bottom anchors in one pass.
    const QSize grown(300, 200);
    w.resize(w.size() + grown);
    QCoreApplication::processEvents();
    // Anchors are measured from the outer window's edges, in twips. From 1009 x 602 the client
    // grows to 1309 x 802, so W is 1325 x 15 = 19875 and H is 840 x 15 = 12600. A top anchored
    // 1680 from the bottom then lands at (12600 - 1680) / 15 = 728.
    const int W = (w.width() + 16) * 15; // the assumed frame: 240 x 570 twips
    const int H = (w.height() + 38) * 15;
    // An anchor of 0 means there is none: the control must then stay at its design place although
    // the window has grown.
    if (d.anchor.topFromBottom)
        QCOMPARE(c->y(), px(H - d.anchor.topFromBottom));
    else
        QCOMPARE(c->y(), px(d.twips.top));
    if (d.anchor.leftFromRight)
        QCOMPARE(c->x(), px(W - d.anchor.leftFromRight));
    else
        QCOMPARE(c->x(), px(d.twips.left));
    // Width and height have no other branch. The size of a control without these anchors was
    // compared before the growth.
    if (d.anchor.widthFromRight)
        QCOMPARE(c->width(), px(W - d.anchor.widthFromRight));
    if (d.anchor.heightFromBottom)
        QCOMPARE(c->height(), px(H - d.anchor.heightFromBottom));
}

// The state before anything is loaded, on screen and in the drill behind it. Both are checked
// because a choice shown by a button must already be in force without a click.
void TestMainWindow::startUpState()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(ui(w).Option1[2]->isChecked());
    QVERIFY(ui(w).Option2[1]->isChecked());
    QVERIFY(ui(w).Check1->isChecked());
    QVERIFY(!ui(w).Check2->isChecked());
    QCOMPARE(ui(w).Combo2->currentText(), u"すべて"_qs);
    QStringList items;
    for (int i = 0; i < ui(w).Combo2->count(); ++i)
        items << ui(w).Combo2->itemText(i);
    QCOMPARE(items, QStringList({u"すべて"_qs, u"10"_qs, u"20"_qs, u"25"_qs, u"50"_qs, u"100"_qs}));
    QVERIFY(!ui(w).Command1->isEnabled() && !ui(w).Command3->isEnabled()
            && !ui(w).Command4->isEnabled());
    QVERIFY(ui(w).Command6->isEnabled());
    for (QWidget *hidden :
         {static_cast<QWidget *>(ui(w).Label6), static_cast<QWidget *>(ui(w).Label7),
          static_cast<QWidget *>(ui(w).Command5[0]), static_cast<QWidget *>(ui(w).Command5[1])})
        QVERIFY(!hidden->isVisible());
    QVERIFY(ui(w).Label2[0]->isVisible() && ui(w).Label2[1]->isVisible());
    // The slots have to be hidden here, since the greetings occupy the same panel.
    for (int i = 0; i < 7; ++i)
        QVERIFY(!ui(w).mon(i).isVisible());
    for (int i = 0; i < 6; ++i)
        QVERIFY(!ui(w).kota(i).isVisible());
    // The root sign's slot holds its text even while hidden. Code that asks whether this slot is
    // in use must look at its visibility, not its text.
    QCOMPARE(ui(w).mon(6).text(), u"√"_qs);
    QVERIFY(ui(w).Picture1->prints().isEmpty());
    QCOMPARE(toQString(w.drill().state().gradeFolder), u"中１"_qs);
    QCOMPARE(w.drill().state().speedFactor, 0.7); // as "0.7" shows chosen
    QCOMPARE(w.fileListFolder(), u"中１"_qs);
}

// Follows Qt's focus chain instead of sending Tab keys, and passes over the widgets where Tab
// would not stop. The expected list therefore describes the start-up state; enabling or showing a
// control would lengthen it.
void TestMainWindow::focusOrder()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    w.activateWindow();
    ui(w).Picture1->setFocus();
    QStringList visited;
    QWidget *current = ui(w).Picture1;
    for (int i = 0; i < 8; ++i) {
        visited << current->objectName();
        // One step is taken before the filter is tried, or the walk would stay on the current
        // control. The chain is a ring, so the filter's loop ends as long as one named control can
        // take the focus.
        current = current->nextInFocusChain();
        // The count box's own text field has no name of its own.
        while (!(current->isEnabled() && current->isVisible()
                 && (current->focusPolicy() & Qt::TabFocus) && !current->objectName().isEmpty()))
            current = current->nextInFocusChain();
    }
    // Start, Random and Pause are disabled and the step buttons hidden at start.
    QCOMPARE(visited,
             QStringList({u"Picture1"_qs, u"Command2"_qs, u"Check1"_qs, u"Check2"_qs, u"File1"_qs,
                          u"Command6"_qs, u"Combo2"_qs, u"Option2_0"_qs}));
}

// Two things that belong together: the order in which slots and controls cover one another, and
// that the geometry a slot reports is where its ink really falls.
void TestMainWindow::panelStacking()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QStringList order; // bottom first: the slots as the panel draws them, then its controls
    // The slots are not child widgets, so they come from the panel's own list. The panel's child
    // widgets are painted over it and follow after.
    for (const PanelSlot &slot : ui(w).Picture1->slotStack())
        order << slot.objectName();
    for (QObject *o : ui(w).Picture1->children())
        if (!o->objectName().isEmpty())
            order << o->objectName();
    QCOMPARE(
        order,
        QStringList({u"mon_0"_qs, u"mon_1"_qs, u"mon_3"_qs, u"kota_0"_qs, u"kota_1"_qs,
                     u"kota_2"_qs, u"kota_3"_qs, u"mon_2"_qs, u"mon_4"_qs, u"mon_5"_qs,
                     u"kota_4"_qs, u"kota_5"_qs, u"mon_6"_qs, u"Label2_0"_qs, u"Label2_1"_qs}));

    // The places the views report are where the panel draws: below the header, every dark
    // pixel lies in the box of a slot that has text, and each such box holds ink.
    QVERIFY(f.load({u"題名"_qs, u"副題"_qs, u"問"_qs, u"答"_qs}));
    const QImage drawn = ui(w).Picture1->grab().toImage();
    QList<QRect> boxes;
    for (const PanelSlot &slot : ui(w).Picture1->slotStack())
        if (slot.isVisible() && !slot.text().trimmed().isEmpty())
            boxes << slot.geometry();
    // The title pair leaves text in just these two slots. Slots with blanks alone are left out,
    // since they could never hold ink.
    QCOMPARE(boxes, QList<QRect>({ui(w).mon(0).geometry(), ui(w).kota(0).geometry()}));
    QList<int> inkIn(boxes.size(), 0);
    int strayInk = 0;
    // Starting at row 100 leaves out the printed problem count, which stands near the top and
    // belongs to no slot.
    for (int y = 100; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            if (qGray(drawn.pixel(x, y)) >= 100)
                continue;
            bool inside = false;
            // Glyphs may reach a little above or below their line, hence 4 pixels of play in
            // height and none in width. There is no break, so a pixel where two boxes overlap
            // counts for both.
            for (int i = 0; i < boxes.size(); ++i)
                if (boxes[i].adjusted(0, -4, 0, 4).contains(x, y)) {
                    ++inkIn[i];
                    inside = true;
                }
            strayInk += inside ? 0 : 1;
        }
    QCOMPARE(strayInk, 0);
    for (int ink : inkIn)
        QVERIFY(ink > 0);
}

void TestMainWindow::textbookOnTheSides_data()
{
    // Between them the rows need raised type, stacked fractions and a root sign, and the last one
    // needs more room than a line of the panel has.
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::newRow("exponents") << u"(x+2)(x-3)"_qs << u"x^2-x-6"_qs;
    QTest::newRow("fractions") << u"[1/2]+[1/3]"_qs << u"[5/6]"_qs;
    QTest::newRow("root over a fraction") << u"r[3/4]"_qs << u"[r3:/2]"_qs;
    QTest::newRow("a plain line past the panel's width")
        << u"次の文章を読んで、正しい答えをひとつ選びなさい。ただし答えは整数とする。"_qs
        << u"3"_qs;
}

// 教科書体で表示 sets the two sides as a textbook does, each where the panel shows it: the
// question's ink in the question's lines, the answer's blue in the answer's, nothing past the
// panel; switched off, the panel draws as it did.
void TestMainWindow::textbookOnTheSides()
{
    QFETCH(QString, question);
    QFETCH(QString, answer);
    WindowFixture f;
    MainWindow &w = *f.window;
    // Two title lines come first, so the question and answer are lines three and four and form
    // problem 1.
    QVERIFY(f.load({u"題名"_qs, u"副題"_qs, question, answer}));
    w.drill().showProblem(1);
    DisplayPanel *panel = ui(w).Picture1;
    panel->grab(); // the first paint of all may still settle its faces
    // The reference for both later comparisons: the textbook view must differ from it, and
    // switching back must restore it pixel for pixel.
    const QImage design = panel->grab().toImage();
    QAction *toggle = nullptr;
    for (QAction *action : panel->actions())
        if (action->objectName() == u"textbookViewAction"_qs)
            toggle = action;
    QVERIFY(toggle);
    QCOMPARE(toggle->text(), u"教科書体で表示"_qs);
    QVERIFY(toggle->isCheckable() && !toggle->isChecked());
    // The spy has to be in place before the trigger, or the one signal expected below would be
    // missed.
    QSignalSpy changed(&w, &MainWindow::textbookShownChanged);
    toggle->trigger();
    QVERIFY(w.textbookShown());
    QCOMPARE(changed.size(), 1);

    // Each side's band: from the top of its highest line with text to the foot of its lowest.
    const auto band = [&](bool questionSide) {
        // An empty rectangle united with another gives the other, so the first slot with text sets
        // the band and the rest extend it.
        QRect lines;
        for (int i = 0; i < 6; ++i) {
            const PanelSlot slot = questionSide ? panel->mon(i) : panel->kota(i);
            if (!slot.text().trimmed().isEmpty())
                lines = lines.united(slot.geometry());
        }
        // The root sign's slot is asked for its visibility because it has text even when the
        // question has no root. Without this test, a hidden slot could widen the band and let
        // stray ink pass.
        if (questionSide && panel->mon(6).isVisible())
            lines = lines.united(panel->mon(6).geometry());
        return lines.adjusted(0, -6, 0, 6);
    };
    const QRect questionBand = band(true);
    const QRect answerBand = band(false);
    const QImage drawn = panel->grab().toImage();
    QVERIFY(drawn != design);
    int questionInk = 0, answerInk = 0, stray = 0;
    int questionLeft = drawn.width();
    for (int y = 100; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            // Blue has to be ruled out before black: pure blue has a grey value of 39 and would
            // otherwise count as black.
            const bool blue = c.blue() > 160 && c.red() < 110 && c.green() < 110;
            const bool black = qGray(c.rgb()) < 100 && !blue;
            if (black && questionBand.contains(x, y)) {
                ++questionInk;
                questionLeft = std::min(questionLeft, x);
            } else if (blue && answerBand.contains(x, y)) {
                ++answerInk;
            } else if (black || blue) {
                // Ink of the right colour on the wrong side lands here too, such as blue in the
                // question's band.
                ++stray;
            }
        }
    QVERIFY(questionInk > 0);
    QVERIFY(answerInk > 0);
    // A stray count of 0 proves nothing for a blank panel, which is why both sides' ink is
    // required first.
    QCOMPARE(stray, 0);
    // The question starts where its first column does.
    QVERIFY2(std::abs(questionLeft - panel->mon(0).x()) < panel->mon(0).columnWidth() / 2,
             qPrintable(QString::number(questionLeft)));

    // The second trigger must undo the first completely, with no layout or colour left over.
    toggle->trigger();
    QVERIFY(!w.textbookShown());
    QCOMPARE(panel->grab().toImage(), design);
}

// Delivers the close as the window system does when the user presses the frame's close button.
// That differs from calling close(), which otherCloseEnds() covers, and the window must treat the
// two differently.
void TestMainWindow::frameCloseRefused()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    // Synchronous delivery makes the window handle the event inside this call, so the result says
    // whether it accepted the close.
    const bool accepted
        = QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
            w.windowHandle());
    QVERIFY(!accepted);
    QVERIFY(w.isVisible());
    QCOMPARE(f.ended, 0);
    QVERIFY(!QApplication::activeModalWidget()); // no message either
}

// A close from within the program is honoured: it asks for the end exactly once, through the
// fixture's counter instead of leaving the process.
void TestMainWindow::otherCloseEnds()
{
    WindowFixture f;
    f.window->close();
    QCOMPARE(f.ended, 1);
}

// The child creates a real window, starts a run and presses Quit during the question's wait.
// The folder is the parent's: Quit ends the child at once, before any clean-up of its own.
static int quitChild(const QString &folder)
{
    QDir(folder).mkpath(u"中１"_qs);
    QDir::setCurrent(folder);
    QFile file(u"中１/q.txt"_qs);
    // Exit code 3 means the set-up failed and 4 that the run outlived Quit. The parent expects 0,
    // so either one fails the test.
    if (!file.open(QIODevice::WriteOnly))
        return 3;
    file.write("title\r\nsub\r\n1+1\r\n2\r\n");
    // Closed before the window loads it, so that the bytes are on disk and not in this object's
    // buffer.
    file.close();
    // Built without test services, unlike in the other tests, so that Quit really ends this
    // process.
    MainWindow w;
    w.show();
    ui(w).File1->setCurrentRow(0);
    ui(w).Command6->click();
    // Scheduled before the start button is clicked, because that click does not return while the
    // run lasts. The timer fires inside the run's wait, 300 ms on.
    QTimer::singleShot(300, [&w] { ui(w).Command2->click(); });
    ui(w).Command1->click();
    // Reached only if the click on the start button returned. The parent searches the child's
    // output for part of this line.
    std::puts("the run went on after Quit");
    return 4;
}

// Quit ends the whole process, so it cannot be tested in this one. The test starts its own
// executable again, and the variable set here makes main() take the child's branch.
void TestMainWindow::quitEndsProcessInsideWait()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Owned by the parent and removed when this function ends, whichever way the child went.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    env.insert(u"KAZUMIRU_TEST_QUIT_CHILD"_qs, folder.path());
    // The child gets the offscreen platform explicitly, so it needs no display whatever the parent
    // runs on.
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    child.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // A normal exit alone is not enough: the child's own failure codes are normal exits as well.
    QCOMPARE(child.exitCode(), 0);
    QVERIFY(!child.readAllStandardOutput().contains("went on"));
    QVERIFY(timer.elapsed() < 4000 + 10000); // well before the 4 s question time ends
}

void TestMainWindow::folderDialog_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("someExist");
    QTest::newRow("OK creates the folders") << true << false;
    QTest::newRow("OK keeps a folder that exists") << true << true;
    QTest::newRow("Cancel ends the program") << false << false;
}

// A window created where grade folders are missing asks before creating them. OK creates the
// missing ones and leaves an existing one with its contents; Cancel creates none and asks for the
// program's end.
void TestMainWindow::folderDialog()
{
    QFETCH(bool, ok);
    QFETCH(bool, someExist);

    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    // Set before the window exists, because the grade folders are relative to the current folder
    // and the constructor already looks for them.
    QDir::setCurrent(dir.path());
    if (someExist) {
        QDir().mkpath(u"小学"_qs);
        QVERIFY(writeFile(u"小学/keep.txt"_qs, "x"));
    }
    TestServices quiet;
    const WindowServices services = quiet.services();
    // A reference, so that it shows the count after the window has raised it; a copy would stay at
    // its first value.
    const int &ended = quiet.ended;
    BoxAnswer answer;
    // Armed before the constructor runs, since the box opens in there and the constructor waits
    // for its answer.
    answer.arm(ok ? QMessageBox::Ok : QMessageBox::Cancel);
    {
        MainWindow w(services);
        QVERIFY(answer.seen);
        QCOMPARE(answer.text,
                 u"【ＯＫ】で、次のようにフォルダを作成します。\nその後、それぞれのフォルダに\n"
                 "各学年等の問題ファイルをコピーしてください。\n\n小学\n中１\n中２\n中３\n発展\n"
                 "【キャンセル】では、作成しないで終了します。"_qs);
        QCOMPARE(answer.icon, QMessageBox::NoIcon);
        QCOMPARE(ended, ok ? 0 : 1);
        if (ok)
            QCOMPARE(w.fileListFolder(), u"中１"_qs);
    }
    // After OK each grade folder must exist. After Cancel the only one allowed is folder 0, and
    // only where the test made it beforehand.
    for (int i = 0; i < gradeCount; ++i)
        QCOMPARE(QDir(toQString(gradeFolderName(i))).exists(), ok || (someExist && i == 0));
    if (someExist)
        QVERIFY(QFile::exists(u"小学/keep.txt"_qs));
    // Leaves the temporary folder before dir removes it at the end of the function, and gives
    // later tests their old current folder.
    QDir::setCurrent(old);
}

void TestMainWindow::gradeChoice()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    // Written in reverse order of name, so the expected list also shows that the names are sorted.
    QVERIFY(writeFile(f.dir.filePath(u"小学/b.txt"_qs), "x\r\n"));
    QVERIFY(writeFile(f.dir.filePath(u"小学/a.txt"_qs), "x\r\n"));
    QVERIFY(writeFile(f.dir.filePath(u"小学/notes.doc"_qs), "x\r\n"));
    // A folder whose name ends in .txt: matching names alone would list it.
    QDir(f.dir.path()).mkpath(u"小学/folder.txt"_qs);
    QVERIFY(f.load({u"題"_qs, u"副"_qs, u"問"_qs, u"答"_qs}));
    const QString shown = ui(w).mon(0).text();

    // Choosing a grade refills the file list and changes the drill's folder, but leaves the loaded
    // problems and the start button as they are.
    ui(w).Option2[0]->click();
    QCOMPARE(toQString(w.drill().state().gradeFolder), u"小学"_qs);
    QStringList listed;
    for (int i = 0; i < ui(w).File1->count(); ++i)
        listed << ui(w).File1->item(i)->text();
    QCOMPARE(listed, QStringList({u"a.txt"_qs, u"b.txt"_qs}));
    QCOMPARE(ui(w).mon(0).text(), shown); // the loaded set stays
    QVERIFY(ui(w).Command1->isEnabled());

    // A grade whose folder has gone lists nothing.
    QDir(f.dir.filePath(u"発展"_qs)).removeRecursively();
    // The folder was there at start-up and has gone since. The choice must still take effect, with
    // an empty list and without an error.
    ui(w).Option2[4]->click();
    QCOMPARE(ui(w).File1->count(), 0);
    QCOMPARE(toQString(w.drill().state().gradeFolder), u"発展"_qs);
}

void TestMainWindow::loadShowsTitlePair()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    // Six lines: the title pair and two pairs of question and answer, hence the count of 2 below.
    QVERIFY(f.load(
        {u"中学１年　正負の数"_qs, u"加法と減法"_qs, u"問"_qs, u"答"_qs, u"問"_qs, u"答"_qs}));
    QVERIFY(!ui(w).Label2[0]->isVisible() && !ui(w).Label2[1]->isVisible());
    for (int i = 0; i < 6; ++i) {
        QVERIFY(ui(w).mon(i).isVisible());
        QVERIFY(ui(w).kota(i).isVisible());
        // The answer side carries the subtitle here, so it is black rather than the blue of an
        // answer.
        QCOMPARE(ui(w).kota(i).textColor(), QColor(Qt::black));
    }
    QVERIFY(!ui(w).mon(6).isVisible());
    QCOMPARE(ui(w).mon(1).text(), u"中学１年"_qs);
    // The title is split before its wide space, and the space stays with the second part.
    QCOMPARE(ui(w).mon(2).text(), u"　正負の数"_qs);
    QCOMPARE(ui(w).kota(0).text(), u"加法と減法"_qs);
    QCOMPARE(ui(w).Picture1->printedText(), u"全 2 問"_qs);
    // Counted from the panel's right edge: at the design width of 977 pixels the print starts at
    // 800.
    QCOMPARE(ui(w).Picture1->prints().first().x, ui(w).Picture1->width() - 177);
    QCOMPARE(ui(w).Picture1->prints().first().y, 35);
    QVERIFY(ui(w).Command1->isEnabled() && ui(w).Command4->isEnabled()
            && !ui(w).Command3->isEnabled());
}

// The names are given as raw bytes because two of them are not valid UTF-8 and could not pass
// through a QString unharmed.
void TestMainWindow::windowsFileNames_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");

    // As unzip leaves a Windows zip: the names are code page 932 bytes.
    QTest::newRow("code page 932 file name")
        << QByteArray("\xE4\xB8\xAD\xEF\xBC\x92") << QByteArray("\x96\xe2\x91\xe8.txt")
        << u"問題.txt"_qs;
    QTest::newRow("code page 932 grade folder and file name")
        << QByteArray("\x92\x86\x82\x51") << QByteArray("\x96\xe2\x91\xe8.txt") << u"問題.txt"_qs;
    // Each byte that cannot be read is shown as one replacement character, so two bad bytes give
    // two.
    QTest::newRow("bytes that are neither")
        << QByteArray("\x92\x86\x82\x51") << QByteArray("\xFF\xFE.txt") << u"\uFFFD\uFFFD.txt"_qs;
}

void TestMainWindow::windowsFileNames()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    WindowFixture f;
    MainWindow &w = *f.window;
    const QByteArray root = QFile::encodeName(f.dir.path()) + '/';
    const QByteArray grade = root + "\xE4\xB8\xAD\xEF\xBC\x92";
    const QByteArray path = root + folder + '/' + name;
    // The temporary folder's clean-up knows names only as text: put things back by their bytes.
    struct Restore
    {
        // Removes the file, then gives the folder its first name back, in that order because the
        // path still contains the changed folder name. Being declared after the fixture, it is
        // destroyed before it, so the fixture's clean-up finds a folder it can name.
        QByteArray path, from, to;
        ~Restore()
        {
            ::unlink(path.constData());
            ::rename(from.constData(), to.constData());
        }
    } restore {path, root + folder, grade};
    // The grade folder "中２" as the zip left it.
    QCOMPARE(::rename(grade.constData(), (root + folder).constData()), 0);
    // Plain system calls take the name as bytes, where QFile would convert it from text. O_EXCL
    // makes the call fail if the file is already there.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    const QByteArray bytes = u"題名\r\n副題\r\n"_qs.toUtf8();
    QCOMPARE(::write(fd, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);

    ui(w).Option2[2]->click();
    QCOMPARE(ui(w).File1->count(), 1);
    QCOMPARE(ui(w).File1->item(0)->text(), shown);
    ui(w).File1->setCurrentRow(0);
    // The shown name with replacement characters matches no file on disk, so loading that row
    // works only if the window kept the name's bytes beside the text it lists.
    ui(w).Command6->click();
    QCOMPARE(ui(w).mon(0).text(), u"題名"_qs);
    QCOMPARE(ui(w).kota(0).text(), u"副題"_qs);
    QVERIFY(ui(w).Command1->isEnabled());
}

void TestMainWindow::loadFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("nothing selected") << u"none"_qs;
    QTest::newRow("deleted after listing") << u"deleted"_qs;
    // What no permission comes to, for root too.
    QTest::newRow("a folder in its place after listing") << u"folder"_qs;
    QTest::newRow("no read permission") << u"unreadable"_qs;
}

// However the file fails to open, the user gets the same warning, and the window falls back to its
// greeting with the start buttons off.
void TestMainWindow::loadFailures()
{
    QFETCH(QString, failure);

    WindowFixture f;
    MainWindow &w = *f.window;
    // A good load first, so there are enabled buttons and visible slots for the failure to take
    // away.
    QVERIFY(f.load({u"古い題"_qs, u"副"_qs, u"問"_qs, u"答"_qs}));
    const QString path = f.dir.filePath(u"中１/new.txt"_qs);
    QVERIFY(writeFile(path, "new\r\n"));
    // Choosing the grade again reads the folder anew and brings new.txt into the list. The file is
    // spoiled only afterwards, so the list still offers it.
    ui(w).Option2[1]->click();
    if (failure == u"none") {
        ui(w).File1->clearSelection();
    } else {
        ui(w).File1->setCurrentItem(
            ui(w).File1->findItems(u"new.txt"_qs, Qt::MatchExactly).first());
        if (failure == u"deleted") {
            QFile::remove(path);
        } else if (failure == u"folder") {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        } else {
            // Permission bits do not stop root, so this row would load the file and fail for the
            // wrong reason.
            if (geteuid() == 0)
                QSKIP("root reads any file");
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        }
    }
    BoxAnswer answer;
    answer.arm(QMessageBox::Ok);
    ui(w).Command6->click();
    QVERIFY(answer.seen);
    QCOMPARE(answer.title, u"エラー"_qs);
    QCOMPARE(answer.text, u"問題ファイルを選んでください。"_qs);
    QCOMPARE(answer.icon, QMessageBox::Warning);
    // The view is reset although the old problems stay in the drill, so the disabled buttons are
    // what keeps them from being started.
    QVERIFY(!ui(w).Command1->isEnabled() && !ui(w).Command4->isEnabled());
    QVERIFY(ui(w).Label2[0]->isVisible());
    QVERIFY(!ui(w).mon(0).isVisible());
    QCOMPARE(w.drill().problems().lineCount, 4); // unchanged when the file could not be opened
}

void TestMainWindow::columnsLineUp_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("root");
    QTest::newRow("root after a fraction") << u"[12/3]+r2:"_qs << true;
    QTest::newRow("root after an exponent") << u"x^2+r3:"_qs << true;
    QTest::newRow("root over a sum, plain face") << u"1+r(2+3):"_qs << true;
    QTest::newRow("fraction, longer numerator") << u"[12/3]"_qs << false;
    QTest::newRow("fraction, longer denominator") << u"[1/345]"_qs << false;
    QTest::newRow("fraction with letters") << u"[x+1/2]"_qs << false;
}

// Whatever face a slot is set in, column k starts k columns from the slot's left edge: the
// overline on the upper line begins where the root sign on the main line ends, and a centred
// numerator or denominator ends exactly where the bar ends.
void TestMainWindow::columnsLineUp()
{
    QFETCH(QString, line);
    QFETCH(bool, root);

    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load({line, u"題"_qs}));
    const double column = ui(w).mon(0).columnWidth();
    // The exponent's slot, number 3, has half-size type and so half the column; the other slots
    // share the main one's.
    for (int i = 1; i < 6; ++i)
        QCOMPARE(ui(w).mon(i).columnWidth(), i == 3 ? column / 2 : column);
    // At least one slot uses another face, so the alignment has to come from the column grid and
    // cannot rest on equal glyph widths.
    QCOMPARE(ui(w).mon(4).family(), installedFamily(u"HG行書体"_qs));

    // One pixel of play for rounding, far less than the error of a whole column.
    auto near = [](double a, double b) { return std::abs(a - b) <= 1.0; };
    if (root) {
        const qsizetype sign = ui(w).mon(0).text().indexOf(u'√');
        const qsizetype bar = ui(w).mon(1).text().indexOf(u'―');
        QVERIFY(sign >= 0 && bar >= 0);
        // The right edge of the sign's cell: a sign in column 2 ends 3 columns from the left, and
        // the overline has to start there.
        const double signEnd = ui(w).mon(0).cellLeft(int(sign)) + column;
        const double barStart = ui(w).mon(1).cellLeft(int(bar));
        QVERIFY2(near(signEnd, barStart),
                 qPrintable(QString::number(signEnd) + u" vs "_qs + QString::number(barStart)));
    } else {
        // The main line of these rows is the bar alone, so its extent is where the numerator and
        // the denominator must end as well.
        const double barEnd = ui(w).mon(0).textExtent();
        for (int i : {1, 2})
            QVERIFY2(near(ui(w).mon(i).textExtent(), barEnd),
                     qPrintable(ui(w).mon(i).text() + u": "_qs
                                + QString::number(ui(w).mon(i).textExtent()) + u" vs "_qs
                                + QString::number(barEnd)));
    }
}

void TestMainWindow::buttonLooks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<int>("border"); // pixels
    QTest::addColumn<QColor>("upperLeft"); // the upper and left edges
    QTest::addColumn<QColor>("lowerRight");
    QTest::addColumn<QColor>("caption");

    // Each row gives the border's thickness and the shades of two edge pairs. They differ in the
    // inset row alone, where the darker upper left makes the button look sunk.
    const QColor grey(0x60, 0x60, 0x60);
    const QColor dark(0x20, 0x20, 0x20);
    const QColor black(Qt::black);
    QTest::newRow("plain") << u"Command2"_qs << false << false << 1 << grey << grey << black;
    QTest::newRow("with the focus")
        << u"Command2"_qs << true << false << 2 << dark << dark << black;
    QTest::newRow("pressed: inset")
        << u"Command2"_qs << false << true << 2 << QColor(0x40, 0x40, 0x40) << grey << black;
    QTest::newRow("pressed with the focus: the focus shows")
        << u"Command2"_qs << true << true << 2 << dark << dark << black;
    QTest::newRow("disabled: a grey caption")
        << u"Command1"_qs << false << false << 1 << grey << grey << QColor(0x90, 0x90, 0x90);
}

// The design's buttons: a flat face in their own colour inside a border whose weight and shade
// say whether the button has the focus or is held down, and a grey caption while disabled.
void TestMainWindow::buttonLooks()
{
    QFETCH(QString, name);
    QFETCH(bool, focused);
    QFETCH(bool, pressed);
    QFETCH(int, border);
    QFETCH(QColor, upperLeft);
    QFETCH(QColor, lowerRight);
    QFETCH(QColor, caption);
    WindowFixture f;
    MainWindow &w = *f.window;
    auto *b = w.findChild<QPushButton *>(name);
    QVERIFY(b);
    const ControlDesign &d = *findDesign(qPrintable(name));
    const QColor face(d.background.r, d.background.g, d.background.b);
    if (focused) {
        w.activateWindow();
        // A widget holds the focus only in the active window, and activation comes with a later
        // event, so the test waits for it before setting the focus.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        b->setFocus();
        QVERIFY(b->hasFocus());
    }
    // Gives the held-down look without a click, which for this button would mean Quit.
    b->setDown(pressed);
    const QImage drawn = b->grab().toImage();
    // The edges are read at their middle, where no corner, with its two shades meeting, can
    // disturb the result.
    const int x = drawn.width() / 2;
    const int y = drawn.height() / 2;
    for (int i = 0; i < border; ++i) {
        QCOMPARE(drawn.pixelColor(x, i), upperLeft);
        QCOMPARE(drawn.pixelColor(i, y), upperLeft);
        QCOMPARE(drawn.pixelColor(x, drawn.height() - 1 - i), lowerRight);
        QCOMPARE(drawn.pixelColor(drawn.width() - 1 - i, y), lowerRight);
    }
    // The first pixel inside the border must be the face already. Together with the loop above
    // this pins the thickness exactly.
    QCOMPARE(drawn.pixelColor(x, border), face);
    QCOMPARE(drawn.pixelColor(x, drawn.height() - 1 - border), face);
    // An eighth of the way in from the corner is inside the border and away from the centred
    // caption: (11, 5) on a button of 89 x 41.
    QCOMPARE(drawn.pixelColor(drawn.width() / 8, drawn.height() / 8), face);
    // The caption's ink is its colour, with no darker ink beside it.
    const QImage inside = drawn.copy(drawn.rect().adjusted(border, border, -border, -border));
    const QColor black(Qt::black);
    QVERIFY(nearest(inside, caption) < 40);
    // For a black caption the two checks would contradict each other. For the grey one, anything
    // close to black would be leftover ink of the enabled look, such as a second, shifted caption.
    if (caption != black)
        QVERIFY(nearest(inside, black) > 80);
}

// Written out instead of using Qt Test's ready-made main, because the child's branch has to come
// before any test runs.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("KAZUMIRU_TEST_QUIT_CHILD")) {
        QApplication app(argc, argv);
        // The child runs its scenario in place of the tests, and the variable's value is the
        // folder to work in.
        return quitChild(qEnvironmentVariable("KAZUMIRU_TEST_QUIT_CHILD"));
    }
    QApplication app(argc, argv);
    TestMainWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_main_window.moc"
