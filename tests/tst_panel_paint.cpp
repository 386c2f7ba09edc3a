// The panel's drawing core on a canvas and metrics of the test's own, as another front end
// would give it: bars, overlines and colours follow the metrics, not one platform's fonts.
#include "notation/typesetter.h"
#include "notation_pair.h"
#include "platform/qt/qt_layout.h"
#include "render/canvas.h"
#include "render/panel_paint.h"

#include <QtTest>

#include <algorithm>

using namespace kazumiru;
using namespace kazumiru::render;

namespace {

// Paints a question and its answer through paintScene onto a canvas that keeps what it is told to
// draw, then checks the recorded positions and colours without rasterising anything. painted()
// typesets the pair, lays it out for one fixed panel size and hands back the canvas, whose lists
// the tests read. The canvas folds each transform into the current one, so glyph ink and rules end
// up in the same panel pixels and can be compared directly. Glyph sizes all derive from the em
// computed here, at 96 pixels to 72 points.
double em(const Face &face)
{
    return face.points * 96 / 72;
}

// A face whose glyphs are tall boxes: a numerator's or a radicand's ink reaches far, so the
// marks must move it or lift their rules.
class BoxMetrics final : public FontMetrics
{
public:
    double ascent(const Face &face) const override { return 0.88 * em(face); }
    double descent(const Face &face) const override { return 0.12 * em(face); }
    double lineHeight(const Face &face) const override { return em(face); }
    double advance(const Face &face, std::u16string_view text) const override
    {
        double columns = 0;
        for (char16_t c : text)
            columns += c < 0x80 ? 0.5 : 1;
        return columns * em(face);
    }
    // Boxes are relative to the baseline's start with y growing downwards, so a negative top lies
    // above the baseline. An ordinary glyph runs from 0.95 em above to 0.15 em below, past both
    // the ascent and the descent.
    Rect inkBox(const Face &face, std::u16string_view text) const override
    {
        const double e = em(face);
        const double width = advance(face, text);
        // The bar glyph's ink fills its whole advance, so bars set cell by cell leave no gap
        // between cells.
        if (text == u"―")
            return {0, -0.36 * e, width, 0.04 * e};
        if (text == u"－")
            return {0.1 * width, -0.37 * e, 0.8 * width, 0.05 * e};
        if (text == u"√")
            return {0.05 * width, -0.8 * e, 0.9 * width, 0.9 * e};
        return {0.1 * width, -0.95 * e, 0.8 * width, 1.1 * e};
    }
    // Taken from the ink box alone, so the sign's top right corner is exactly the right edge that
    // the overline test looks for.
    InkPoints inkPoints(const Face &face, std::u16string_view glyph, int) const override
    {
        const Rect box = inkBox(face, glyph);
        return {{box.right(), box.top()},
                0.04 * em(face),
                box.top() + box.height / 2,
                box.bottom(),
                box.right()};
    }
    // A triangle is enough: the canvas counts paths and ignores their shape.
    Path glyphPath(const Face &face, std::u16string_view glyph) const override
    {
        const Rect b = inkBox(face, glyph);
        return {{{{b.left(), b.top()}, {b.right(), b.top()}, {b.right(), b.bottom()}}}};
    }
};

struct Text
{
    Point baseline;
    std::u16string text;
    Face face;
    Color color;
    Rect ink; // where its ink lies on the panel
};

// Records what is drawn, in panel pixels; only translations and scales occur.
class RecordingCanvas final : public Canvas
{
public:
    std::vector<Text> texts;
    // Filled together with ruleColors: the same index means the same rule.
    std::vector<Rect> rules;
    std::vector<Color> ruleColors;
    int polygons = 0;

    void save() override { stack.push_back(current); }
    // Needs a matching save() before it, as back() on an empty stack is undefined.
    void restore() override
    {
        current = stack.back();
        stack.pop_back();
    }
    // The new transform acts first and the current one after it, so offsets are scaled: at scale 2
    // and offset 10, a translation by 5 gives 2 * 5 + 10 = 20. Cross terms are dropped, so a
    // rotation would be lost.
    void transform(const Transform &t) override
    {
        current = {t.m11 * current.m11,
                   0,
                   0,
                   t.m22 * current.m22,
                   current.m11 * t.dx + current.dx,
                   current.m22 * t.dy + current.dy};
    }
    void clip(const Rect &) override { }
    void fillRect(const Rect &box, Color color) override
    {
        if (!(color == panelYellow)) { // not the panel's or an opaque slot's background
            rules.push_back(current.mapRect(box));
            ruleColors.push_back(color);
        }
    }
    void fillPolygon(const std::vector<Point> &, Color) override { ++polygons; }
    void fillPath(const Path &, Color) override { ++polygons; }
    void strokeLine(Point, Point, double, Color) override { }
    void drawText(Point baseline, std::u16string_view text, const Face &face, Color color) override
    {
        // The box is shifted to the baseline while still in local units, and only then mapped to
        // the panel.
        Rect ink = metrics().inkBox(face, text);
        ink.x += baseline.x;
        ink.y += baseline.y;
        texts.push_back(
            {current.map(baseline), std::u16string(text), face, color, current.mapRect(ink)});
    }
    bool panelPixels() const override { return true; }
    const FontMetrics &metrics() const override { return boxes; }

private:
    BoxMetrics boxes;
    Transform current;
    std::vector<Transform> stack;
};

// The tests' row limits 144, 208 and 300 are pixels of this 977 x 441 panel; another size would
// need other limits.
RecordingCanvas painted(const QString &question, const QString &answer, RenderOptions options = {})
{
    const DisplayValue display = notationPair(question, answer);
    PanelScene scene;
    scene.display = display;
    scene.rootSignVisible = display.rootSign.visible;
    RecordingCanvas canvas;
    paintScene(canvas, scene, panelLayout(QSize(977, 441)), options);
    return canvas;
}

// Strict on both sides: boxes that merely share an edge do not overlap.
bool overlapsInX(const Rect &a, const Rect &b)
{
    return a.left() < b.right() && b.left() < a.right();
}

} // namespace

class TestPanelPaint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void barsKeepClearOfTheirParts_data();
    void barsKeepClearOfTheirParts();
    void overlinesStartAtTheSignAndClearTheRadicand_data();
    void overlinesStartAtTheSignAndClearTheRadicand();
    void inkColours();
};

void TestPanelPaint::barsKeepClearOfTheirParts_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("fraction") << u"[2/3]"_qs;
    QTest::newRow("two fractions") << u"[12/5]+[7/9]"_qs;
    QTest::newRow("root in a part") << u"[r2:/3]"_qs;
}

// Every glyph over a bar ends at least the gap above it, every glyph under it starts below.
void TestPanelPaint::barsKeepClearOfTheirParts()
{
    QFETCH(QString, line);
    const RecordingCanvas canvas = painted(line, u"1"_qs);
    const double gap = 3;
    // The question's main line holds its bars, drawn cell by cell: joined, one bar each.
    std::vector<Rect> joined;
    for (const Rect &piece : canvas.rules) {
        const double middle = piece.top() + piece.height / 2;
        if (middle < 144 || middle > 208)
            continue;
        // Each piece is compared with the last one only, so this relies on cells being drawn left
        // to right. Pieces from 100 to 148 and from 148.2 to 196 at the same y become one bar from
        // 100 to 196. Unjoined, a cell with no glyph over it would fail the count below.
        if (!joined.empty() && joined.back().y == piece.y
            && std::abs(joined.back().right() - piece.left()) < 0.5)
            joined.back().setRight(piece.right());
        else
            joined.push_back(piece);
    }
    int bars = 0;
    for (const Rect &bar : joined) {
        ++bars;
        int over = 0;
        int under = 0;
        for (const Text &t : canvas.texts) {
            if (!overlapsInX(t.ink, bar) || t.text == u"―" || t.baseline.y > 300)
                continue;
            // The ink's top decides the side, so a glyph that starts above the bar and runs into
            // it counts as over and fails. With a bar top of 170, ink must end by 167.
            if (t.ink.top() < bar.top()) {
                ++over;
                QVERIFY2(t.ink.bottom() <= bar.top() - gap + 1e-6,
                         qPrintable(QString::fromStdU16String(t.text)));
            } else {
                ++under;
                QVERIFY2(t.ink.top() >= bar.bottom() + gap - 1e-6,
                         qPrintable(QString::fromStdU16String(t.text)));
            }
        }
        // Without these counts a bar that matched no glyph would pass untested.
        QVERIFY(over > 0 && under > 0);
    }
    QVERIFY(bars > 0);
}

void TestPanelPaint::overlinesStartAtTheSignAndClearTheRadicand_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("root") << u"r2:"_qs;
    QTest::newRow("root of a run") << u"r12:+5"_qs;
    QTest::newRow("root in a numerator") << u"[r3:/2]"_qs;
}

// A small sign's overline begins where the sign's stroke ends and rides over its radicand.
void TestPanelPaint::overlinesStartAtTheSignAndClearTheRadicand()
{
    QFETCH(QString, line);
    const RecordingCanvas canvas = painted(line, u"1"_qs);
    int signs = 0;
    for (const Text &sign : canvas.texts) {
        if (sign.text != u"√" || sign.baseline.y > 300)
            continue;
        ++signs;
        const auto overline
            = std::find_if(canvas.rules.begin(), canvas.rules.end(), [&](const Rect &r) {
                  return std::abs(r.left() - sign.ink.right()) < 0.5;
              });
        QVERIFY(overline != canvas.rules.end());
        QVERIFY(overline->top() <= sign.ink.top() + 1e-6);
        int covered = 0;
        for (const Text &t : canvas.texts) {
            // Only glyphs wholly within the overline's columns count as radicand, which leaves out
            // the "+5" after "r12:".
            if (t.text == u"√" || t.ink.left() < overline->left()
                || t.ink.right() > overline->right() || t.baseline.y > 300)
                continue;
            ++covered;
            QVERIFY(t.ink.top() >= overline->bottom());
        }
        QVERIFY(covered > 0);
    }
    QVERIFY(signs > 0);
}

// The answer in blue and the question in black as a run shows them; one ink on paper.
void TestPanelPaint::inkColours()
{
    const RecordingCanvas run = painted(u"[1/2]"_qs, u"x=5"_qs);
    RenderOptions paper;
    paper.ink = black;
    paper.background = Color::none();
    const RecordingCanvas onPaper = painted(u"[1/2]"_qs, u"x=5"_qs, paper);
    for (const auto *canvas : {&run, &onPaper}) {
        QVERIFY(!canvas->texts.empty());
        for (const Text &t : canvas->texts) {
            const bool answer = t.baseline.y > 300;
            QCOMPARE(t.color, canvas == &run && answer ? answerBlue : black);
        }
        // The canvas skips yellow fills only, so a background filled in any other colour but black
        // would fail here too.
        for (const Color &c : canvas->ruleColors)
            QCOMPARE(c, black); // the fraction bar is the question's
    }
}

QTEST_MAIN(TestPanelPaint)
#include "tst_panel_paint.moc"
