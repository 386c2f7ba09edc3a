/*
 * Keeps what the panel shows as a scene and a layout, and paints both on request. The setters
 * change this state and call update(), so drawing happens later in paintEvent, and several changes
 * in a row can share one repaint. PanelSlot hands out read-only views worked out from the same
 * scene and layout.
 */
#include "app/display_panel.h"

#include "platform/qt/fonts.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_text.h"
#include "render/end_card.h"

#include <QPainter>

#include <cmath>

namespace kazumiru {

// A snapshot: later changes to the panel, its visibility included, do not reach a slot already
// handed out.
PanelSlot::PanelSlot(render::SlotView slot, bool onScreen)
    : view(std::move(slot)), panelVisible(onScreen)
{
}

QString PanelSlot::objectName() const
{
    return toQString(view.name());
}

QString PanelSlot::text() const
{
    return toQString(view.text);
}

QString PanelSlot::faceName() const
{
    return toQString(view.face.family);
}

QString PanelSlot::family() const
{
    return installedFamily(faceName());
}

double PanelSlot::pointSize() const
{
    return view.face.points;
}

QColor PanelSlot::textColor() const
{
    return view.blue ? render::qtColor(render::answerBlue) : QColor(Qt::black);
}

// Each value is rounded by itself, so the right edge can differ by a pixel from the rounded true
// edge: x 10.4 and width 20.4 give 10 + 20 = 30, though 30.8 would round to 31.
QRect PanelSlot::geometry() const
{
    const render::Rect &b = view.box;
    return {int(std::lround(b.x)), int(std::lround(b.y)), int(std::lround(b.width)),
            int(std::lround(b.height))};
}

DisplayPanel::DisplayPanel(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    // Nothing is on display until a file is loaded.
    shown.questionVisible = false;
    shown.answerVisible = false;
    shown.answerBlue = false;
    // A layout for the design's size, so that slots can be asked for and painted before the first
    // setPanelLayout.
    base = render::panelLayout(QSize(geometry::panelWidth, geometry::panelHeight));
    laidOut = base;
}

void DisplayPanel::print(const render::HeaderPrint &print)
{
    shown.header.push_back(print);
    update();
}

void DisplayPanel::erasePrints()
{
    if (shown.header.empty())
        return;
    shown.header.clear();
    update();
}

QString DisplayPanel::printedText() const
{
    QStringList texts;
    for (const Print &p : shown.header)
        texts.append(toQString(p.text));
    return texts.join(u'\n');
}

// Changes the contents only: what is visible has its own setters, and the large type is sized by
// setLargeTypePair, not by this value.
void DisplayPanel::setDisplay(const DisplayValue &display)
{
    shown.display = display;
    update();
}

void DisplayPanel::setQuestionVisible(bool visible)
{
    shown.questionVisible = visible;
    update();
}

void DisplayPanel::setRootSignVisible(bool visible)
{
    shown.rootSignVisible = visible;
    update();
}

void DisplayPanel::setAnswerVisible(bool visible)
{
    shown.answerVisible = visible;
    update();
}

void DisplayPanel::setAnswerBlue(bool blue)
{
    shown.answerBlue = blue;
    update();
}

void DisplayPanel::setPanelLayout(const render::PanelLayout &layout)
{
    base = layout;
    layOut();
}

void DisplayPanel::setLargeType(bool on)
{
    large = on;
    layOut();
}

// The pair is kept even while the large type is off, so setLargeType(true) can size for it at
// once.
void DisplayPanel::setLargeTypePair(const DisplayValue &pair)
{
    largePair = pair;
    if (large)
        layOut();
}

// Starts from base each time, never from the previous laidOut, so switching the large type on and
// off or changing pairs does not add up, and turning it off brings back the plain layout.
void DisplayPanel::layOut()
{
    laidOut = large ? render::largeTypeLayout(largePair, base) : base;
    update();
}

PanelSlot DisplayPanel::mon(int index) const
{
    return {render::slotView(shown, laidOut, {render::Side::Question, index}), isVisible()};
}

PanelSlot DisplayPanel::kota(int index) const
{
    return {render::slotView(shown, laidOut, {render::Side::Answer, index}), isVisible()};
}

QList<PanelSlot> DisplayPanel::slotStack() const
{
    QList<PanelSlot> stack;
    for (render::SlotView &view : render::slotViews(shown, laidOut))
        stack.append(PanelSlot(std::move(view), isVisible()));
    return stack;
}

void DisplayPanel::setEndCard(std::optional<EndCard> shownCard)
{
    if (card == shownCard)
        return;
    card = shownCard;
    update();
}

// Measured with the laidOut that paintEvent uses, so it follows the large type too. The top is cut
// to a whole pixel and the height rounded up: 40.7 and 30.2 give 40 and 31.
QRect DisplayPanel::endCardTitleRect() const
{
    const render::QtFontMetrics metrics(this);
    const render::EndCardLine title = render::endCardPlaces(metrics, laidOut).title;
    return {0, int(title.top), width(), int(std::ceil(title.height))};
}

QRect DisplayPanel::endCardCountRect() const
{
    const render::QtFontMetrics metrics(this);
    const render::EndCardLine count = render::endCardPlaces(metrics, laidOut).count;
    return {0, int(count.top), width(), int(std::ceil(count.height))};
}

void DisplayPanel::setTextbookShown(bool on)
{
    textbook = on;
    update();
}

// Lines set while the textbook view is off are stored without a repaint and appear once
// setTextbookShown turns it on.
void DisplayPanel::setTextbookLines(std::vector<MathBox> question, std::vector<MathBox> answer)
{
    lines = {std::move(question), std::move(answer)};
    if (textbook)
        update();
}

void DisplayPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    render::RenderOptions options;
    // Read from the palette at each paint, so a changed window colour needs no setter here.
    options.background = render::colorOf(palette().color(QPalette::Window));
    if (!textbook) {
        render::paintPanel(painter, shown, laidOut, options);
    } else {
        render::QtCanvas canvas(painter);
        render::paintTextbookScene(canvas, shown, laidOut, lines, options);
    }
    // The card is painted last, over either kind of scene; the scene itself is untouched, so it
    // shows again when the card is taken off.
    if (!card)
        return;
    render::QtCanvas canvas(painter);
    render::paintEndCard(canvas, endCardTitle, endCardCount(*card), laidOut);
}

} // namespace kazumiru
