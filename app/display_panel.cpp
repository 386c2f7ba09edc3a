#include "app/display_panel.h"

#include "platform/qt/fonts.h"

#include <QPainter>

#include <cmath>

namespace kazumiru {

namespace {

QString qString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// The end card in the greetings' face and sizes, which scale with the panel as they do.
constexpr double endTitlePoints = 80.25;
constexpr double endCountPoints = 39.75;

QFont endCardFont(double points, float fontScale)
{
    return designFont(pMincho, points * double(fontScale));
}

} // namespace

PanelSlot::PanelSlot(render::SlotView slot, bool onScreen)
    : view(std::move(slot)), panelVisible(onScreen)
{
}

QString PanelSlot::objectName() const
{
    return qString(view.name());
}

QString PanelSlot::text() const
{
    return qString(view.text);
}

QString PanelSlot::faceName() const
{
    return qString(view.face.family);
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
        texts.append(qString(p.text));
    return texts.join(u'\n');
}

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

void DisplayPanel::setLargeTypePair(const DisplayValue &pair)
{
    largePair = pair;
    if (large)
        layOut();
}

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

// The title a little above the middle, the count under it, both centred across the panel.
QRect DisplayPanel::endCardTitleRect() const
{
    const QFontMetrics title(endCardFont(endTitlePoints, laidOut.fontScale));
    const QFontMetrics count(endCardFont(endCountPoints, laidOut.fontScale));
    const int top = (height() - title.height() - count.height()) / 2;
    return {0, top, width(), title.height()};
}

QRect DisplayPanel::endCardCountRect() const
{
    const QRect title = endCardTitleRect();
    const QFontMetrics count(endCardFont(endCountPoints, laidOut.fontScale));
    return {0, title.bottom() + 1, width(), count.height()};
}

void DisplayPanel::setTextbookShown(bool on)
{
    textbook = on;
    update();
}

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
    options.background = render::colorOf(palette().color(QPalette::Window));
    if (!textbook) {
        render::paintPanel(painter, shown, laidOut, options);
    } else {
        render::QtCanvas canvas(painter);
        render::paintTextbookScene(canvas, shown, laidOut, lines, options);
    }
    if (!card)
        return;
    painter.setPen(Qt::black);
    painter.setFont(endCardFont(endTitlePoints, laidOut.fontScale));
    painter.drawText(endCardTitleRect(), Qt::AlignCenter, qString(endCardTitle));
    painter.setFont(endCardFont(endCountPoints, laidOut.fontScale));
    painter.drawText(endCardCountRect(), Qt::AlignCenter, qString(endCardCount(*card)));
}

} // namespace kazumiru
