/*
 * Draws one question and answer pair as a printed page would show it, fitted to the widget's
 * width. setPair stores the pair and asks for a repaint, and paintEvent lays it out afresh from
 * those fields. Positions are worked out in page points: sideRect measures a side's ink, and
 * scale() turns points into widget pixels. questionRect and answerRect give out pixels, while the
 * painter is scaled and takes points, so a rectangle passed between them has to be converted.
 */
#include "editor/paper_preview.h"

#include "platform/qt/fonts.h"
#include "render/textbook_layout.h"
#include "worksheet/panel_area.h"
#include "worksheet/sheet_layout.h"
#include "worksheet/textbook_drawing.h"

#include <QPainter>

namespace kazumiru::editor {

namespace {

// Has to stay above lineWidth and fullSize: constants of one file are initialised in the order
// they are defined, and both are computed from it.
const worksheet::SheetMetrics sheet;
// One column of an A4 sheet, in points: the width a problem's line has to wrap at.
const double lineWidth
    = worksheet::contentArea(worksheet::LayoutOptions {}, sheet).width - sheet.numberWidth;
constexpr double margin = 12; // round the page's line, in points
const double fullSize = sheet.mainLine / worksheet::mainLineEm; // points per textbook pixel

QString plainText(const std::vector<MathBox> &boxes)
{
    std::u16string text;
    for (const MathBox &box : boxes)
        text += box.text;
    return QString::fromStdU16String(text);
}

} // namespace

PaperPreview::PaperPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"paperPreview"_qs);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Qt fills the widget with the palette's Window colour before paintEvent runs, which paints no
    // background of its own.
    setAutoFillBackground(true);
    QPalette paper = palette();
    paper.setColor(QPalette::Window, Qt::white);
    setPalette(paper);
}

QSize PaperPreview::sizeHint() const
{
    return {480, 240};
}

void PaperPreview::setPair(int number, std::vector<MathBox> question, std::vector<MathBox> answer,
                           bool primarySchool)
{
    pairNumber = number;
    questionBoxes = std::move(question);
    answerBoxes = std::move(answer);
    primary = primarySchool;
    update();
}

// Only the width counts, so a pane that is too short cuts off the bottom instead of shrinking the
// page.
double PaperPreview::scale() const
{
    return width() / (lineWidth + sheet.numberWidth + 2 * margin);
}

// A side's ink on its line, in points of the page: its main line's baseline at top plus a
// main line's ascent, shrunk to the line's width as a sheet shrinks a problem too wide.
QRectF PaperPreview::sideRect(const std::vector<MathBox> &boxes, double top) const
{
    // The wrap width is handed over in textbook pixels, hence the division by fullSize. The family
    // has to be the one paintEvent draws with, or the measured ink would not match the drawn ink.
    const render::Rect area = worksheet::textbookArea(boxes, lineWidth / fullSize,
                                                      primary ? render::textbookPrimaryFamily
                                                              : render::textbookJapaneseFamily);
    if (area.isEmpty())
        return {};
    // A side twice as wide as the line gets half of fullSize; a narrower one is never enlarged.
    const double size = std::min(fullSize, lineWidth / area.width);
    const double baseline = top + sheet.mainLine * 0.8;
    return {margin + sheet.numberWidth, baseline + area.y * size, area.width * size,
            area.height * size};
}

QRectF PaperPreview::questionRect() const
{
    const QRectF points = sideRect(questionBoxes, margin);
    return {points.topLeft() * scale(), points.size() * scale()};
}

QRectF PaperPreview::answerRect() const
{
    const QRectF question = sideRect(questionBoxes, margin);
    // An empty question has a null rectangle with its bottom at 0, so the maximum still leaves one
    // main line of room.
    const double top = std::max(question.bottom(), margin + sheet.mainLine) + sheet.mainLine * 1.6;
    const QRectF points = sideRect(answerBoxes, top);
    return {points.topLeft() * scale(), points.size() * scale()};
}

void PaperPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale(), scale());
    painter.setPen(Qt::black);
    const QString family = QString::fromUtf16(primary ? render::textbookPrimaryFamily.data()
                                                      : render::textbookJapaneseFamily.data());
    const auto type = [&](double points, bool bold = false) {
        QFont font(installedFamily(family));
        // Qt multiplies a point size by dpi / 72, which this cancels: at 96 dpi, 12 page points
        // become a 9-point font, 12 painter units high.
        font.setPointSizeF(points * 72.0 / logicalDpiY());
        font.setBold(bold);
        return font;
    };
    // Returns before the problem layout, so questionRect and answerRect do not describe where a
    // heading stands.
    if (pairNumber == 0) {
        // The title pair is the sheet's heading.
        painter.setFont(type(sheet.titleType, true));
        painter.drawText(QPointF(margin, margin + sheet.titleType), plainText(questionBoxes));
        painter.setFont(type(sheet.subtitleType));
        painter.drawText(QPointF(margin, margin + sheet.titleType + sheet.subtitleType * 1.6),
                         plainText(answerBoxes));
        return;
    }
    const QString number = u"(%1)"_qs.arg(pairNumber);
    const QRectF question = sideRect(questionBoxes, margin);
    painter.setFont(type(sheet.numberType));
    painter.drawText(QPointF(margin, margin + sheet.mainLine * 0.8), number);
    worksheet::drawTextbook(painter, question, questionBoxes, lineWidth / fullSize,
                            family.toStdU16String());
    // Under a rule, the answer as the key sets it.
    const double rule = std::max(question.bottom(), margin + sheet.mainLine) + sheet.mainLine * 0.6;
    painter.fillRect(QRectF(margin, rule, lineWidth + sheet.numberWidth, sheet.ruleThickness),
                     Qt::black);
    painter.setFont(type(sheet.footerType));
    painter.drawText(QPointF(margin, rule + sheet.footerType * 1.4), u"解答"_qs);
    const QRectF answer = answerRect();
    // Back to points, since the painter would otherwise apply the scale a second time.
    const QRectF answerPoints(answer.topLeft() / scale(), answer.size() / scale());
    painter.setFont(type(sheet.numberType));
    // The same baseline as the answer's: its top is 1.0 main line below the rule, and sideRect
    // adds 0.8.
    painter.drawText(QPointF(margin, rule + sheet.mainLine * 1.8), number);
    worksheet::drawTextbook(painter, answerPoints, answerBoxes, lineWidth / fullSize,
                            family.toStdU16String());
}

} // namespace kazumiru::editor
