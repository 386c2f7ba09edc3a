/*
 * Turns worksheets into one PDF. writeSheets checks the output path, applies a given title, has
 * the sheets measured and laid out, then draws page after page into a memory buffer that goes to
 * disk at the end. Places stay in points until the moment of drawing, when they become device
 * pixels. In textbook style, layoutContent measures and PageDrawer draws with the same boxes and
 * font family, so the ink matches the room the layout gave it.
 */
#include "worksheet/sheet_pdf.h"

#include "platform/qt/file_names.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"
#include "version.h"
#include "worksheet/panel_drawing.h"
#include "worksheet/textbook_drawing.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <cerrno>
#include <cmath>
#include <memory>

namespace kazumiru::worksheet {

namespace {

// Drawn at 720 dpi: the painter works in device pixels of a tenth of a point, so that font
// sizes and metrics rounded to whole pixels stay true to a twentieth of a point.
constexpr int resolution = 720;
// 720 / 72 gives 10 pixels per point, so a page 595 points wide is 5950 pixels wide. The writer
// must be set to the same resolution, or every place would be off.
constexpr double pixelsPerPoint = resolution / 72.0;

QPointF px(render::Point points)
{
    return QPointF(points.x, points.y) * pixelsPerPoint;
}

QRectF px(const render::Rect &points)
{
    return {px(render::Point {points.x, points.y}),
            QSizeF(points.width, points.height) * pixelsPerPoint};
}

QFont typeAt(const QString &family, double points, bool bold = false)
{
    QFont font(family);
    // A pixel size ties the type to the same scale as the places: 18 points become 180 pixels. Qt
    // accepts only sizes above zero, so a tiny size is raised to 1.
    font.setPixelSize(std::max(1, int(std::lround(points * pixelsPerPoint))));
    font.setBold(bold);
    return font;
}

// Draws a page at the places the layout gives, measuring only what depends on a text's width.
class PageDrawer
{
public:
    // Keeps references to the painter and the places, so both must outlive the drawer.
    PageDrawer(QPainter &target, const PagePlaces &pagePlaces, SheetStyle sheetStyle)
        : painter(target), places(pagePlaces), style(sheetStyle)
    {
    }

    // Draws one page onto the painter's current page; starting a new page is the caller's task.
    // number counts from 1 through the whole PDF, not within a sheet.
    void draw(const SheetPage &page, const Worksheet &sheet, int number, int total)
    {
        painter.setPen(Qt::black);
        // A textbook page has one Japanese face: its headings are set in the problems'.
        const bool textbook = style == SheetStyle::Textbook;
        // Chosen before anything is drawn, because the heading, the problem numbers and the footer
        // all take their font from face.
        face = textbook ? toQString(textbookJapaneseFamily(sheet)) : pGothic;
        if (page.heading)
            page.key ? drawKeyHeading(sheet) : drawHeading(sheet);
        for (const PlacedProblem &placed : page.problems) {
            const SheetProblem &problem = sheet.problems.at(placed.problem);
            // Set again for each problem, so the number's type does not depend on what was drawn
            // before it.
            painter.setFont(typeAt(face, places.numberSize));
            painter.drawText(px(placed.numberBaseline), u"(%1)"_qs.arg(problem.number));
            for (const PlacedPanel &panel : placed.panels) {
                if (!textbook) {
                    drawPanel(painter, px(panel.target), problem.display, panel.side,
                              panel.panelWidth);
                    continue;
                }
                const std::vector<MathBox> &boxes = panel.side == PanelSide::Question
                    ? problem.questionBoxes
                    : problem.answerBoxes;
                // panelWidth is the wrap width here. Another width or family than the layout
                // measured with could break lines elsewhere and no longer suit the target.
                drawTextbook(painter, px(panel.target), boxes, panel.panelWidth,
                             textbookJapaneseFamily(sheet));
            }
        }
        drawFooter(sheet, number, total);
    }

private:
    QFont typeFor(const TextPlace &place) const { return typeAt(face, place.size, place.bold); }

    void text(const TextPlace &place, const QString &s) { text(typeFor(place), place, s); }

    // A text wider than its place allows is set smaller, down to three fifths of its size, and
    // what still does not fit is cut with an ellipsis, so it never runs off the paper or into
    // its neighbour.
    void text(QFont font, const TextPlace &place, QString s)
    {
        const double maxWidth = place.maxWidth;
        // With maxWidth 200, a text 250 points wide at 200 pixels is set at 200 * 200 / 250 = 160
        // pixels. One 400 points wide would need 100, stops at the floor of 120 and is cut.
        if (maxWidth > 0 && width(font, s) > maxWidth) {
            const int smallest = std::max(1, font.pixelSize() * 3 / 5);
            font.setPixelSize(
                std::max(smallest, int(font.pixelSize() * maxWidth / width(font, s))));
            // Applied after every shrinking, since glyph widths need not scale exactly with the
            // size; a text that fits comes back unchanged.
            s = QFontMetricsF(font, painter.device())
                    .elidedText(s, Qt::ElideRight, maxWidth * pixelsPerPoint);
        }
        painter.setFont(font);
        painter.drawText(px(place.baseline), s);
    }

    double width(const QFont &font, const QString &s) const
    {
        // Measured for the painter's device, so the metrics are the page's and not a screen's,
        // then divided back to points to compare with the places.
        return QFontMetricsF(font, painter.device()).horizontalAdvance(s) / pixelsPerPoint;
    }

    void rule(const RulePlace &place)
    {
        // A filled bar puts the top edge at y itself, where a pen line would be centred on it. A
        // thickness of 0.6 points gives 6 pixels.
        painter.fillRect(
            px(render::Rect {place.left, place.y, place.right - place.left, place.thickness}),
            Qt::black);
    }

    void drawHeading(const Worksheet &sheet)
    {
        const HeadingPlaces &heading = places.heading;
        text(heading.title, sheet.title);
        if (!sheet.subtitle.isEmpty())
            text(heading.subtitle, sheet.subtitle);
        for (const FieldPlace &field : heading.fields) {
            const QString label = toQString(field.label);
            text(field.text, label);
            // The blank follows the label's measured width: a baseline starting at 42, a label 24
            // wide and a gap of 4 start the rule at 70.
            const double blankStart
                = field.text.baseline.x + width(typeFor(field.text), label) + heading.blankGap;
            rule({blankStart, field.blankEnd, field.text.baseline.y + heading.blankDrop,
                  heading.rule.thickness});
        }
        text(heading.outOf, u"/ %1"_qs.arg(sheet.problems.size()));
        rule(heading.rule);
    }

    void drawKeyHeading(const Worksheet &sheet)
    {
        const KeyHeadingPlaces &key = places.keyHeading;
        const QString label = toQString(key.label);
        text(key.heading, label);
        const double titleLeft
            = key.heading.baseline.x + width(typeFor(key.heading), label) + key.titleGap;
        // The title gets the room left beside the label: starting at 100 with titleRight at 553,
        // it may be 453 wide before it shrinks.
        text(
            {{titleLeft, key.heading.baseline.y}, key.titleSize, false, key.titleRight - titleLeft},
            sheet.title);
        rule(key.rule);
    }

    void drawFooter(const Worksheet &sheet, int number, int total)
    {
        const FooterPlaces &footer = places.footer;
        const QFont type = typeAt(face, footer.size);
        // A maxWidth of 0 means no limit, so the page number and the order keep their full size
        // and only the file name can shrink.
        const auto at = [&](double x, double maxWidth = 0) {
            return TextPlace {{x, footer.baseline}, footer.size, false, maxWidth};
        };
        const QString page = u"%1 / %2"_qs.arg(number).arg(total);
        text(type, at(footer.centre - width(type, page) / 2), page);
        text(type, at(footer.left, footer.sourceWidth), sheet.source);
        // The seed lets the same order be made again with --random=SEED.
        const QString order
            = sheet.seed ? u"ランダム順（種 %1）"_qs.arg(*sheet.seed) : u"ファイル順"_qs;
        // Starting one text width before the edge makes the line end at right. The seed is tested
        // for presence, not value, so a seed of 0 is printed too.
        text(type, at(footer.right - width(type, order)), order);
    }

    QPainter &painter;
    const PagePlaces &places;
    SheetStyle style;
    QString face = pGothic;
};

// Joins the different titles in order of first appearance: sheets titled A, B, A give "A / B".
QString documentTitle(const QList<Worksheet> &sheets)
{
    QStringList titles;
    for (const Worksheet &sheet : sheets)
        if (!titles.contains(sheet.title))
            titles.append(sheet.title);
    return titles.join(u" / "_qs);
}

} // namespace

QPageSize pageSize(Paper paper)
{
    // There is no default label, so a compiler can warn when a new Paper value is not handled; A4
    // leaves the switch for the return below.
    switch (paper) {
    case Paper::B5:
        return QPageSize(QPageSize::JisB5);
    case Paper::A3:
        return QPageSize(QPageSize::A3);
    case Paper::Letter:
        return QPageSize(QPageSize::Letter);
    case Paper::A4:
        break;
    }
    return QPageSize(QPageSize::A4);
}

// Entry i describes sheet i, which lets SheetPage::sheet index the list of worksheets as well.
std::vector<SheetContent> layoutContent(const QList<Worksheet> &sheets)
{
    std::vector<SheetContent> contents(std::size_t(sheets.size()));
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        for (const SheetProblem &problem : sheets.at(i).problems)
            contents[std::size_t(i)].problems.push_back(problem.display);
        // The contents may outlive the sheets: the measure keeps a copy of what it reads.
        const auto sheet = std::make_shared<const Worksheet>(sheets.at(i));
        // Copies of this function share the one worksheet through the pointer, so copying the
        // contents does not copy the sheet again.
        contents[std::size_t(i)].textbook
            = [sheet](std::size_t problem, PanelSide side, double wrapWidth) {
                  const SheetProblem &shown = sheet->problems.at(qsizetype(problem));
                  const std::vector<MathBox> &boxes
                      = side == PanelSide::Question ? shown.questionBoxes : shown.answerBoxes;
                  return SideArea {textbookArea(boxes, wrapWidth, textbookJapaneseFamily(*sheet)),
                                   textbookMainLineTop()};
              };
    }
    return contents;
}

std::vector<SheetPage> layOut(const QList<Worksheet> &sheets, const LayoutOptions &options,
                              const SheetMetrics &metrics)
{
    return layOut(layoutContent(sheets), options, metrics);
}

// Changes its own copy of the sheet. A given title replaces the pair, so the file's subtitle goes
// with it; an empty one keeps both.
Worksheet withTitle(Worksheet sheet, const SheetOptions &options)
{
    if (!options.title.isEmpty()) {
        sheet.title = options.title;
        sheet.subtitle.clear();
    }
    return sheet;
}

// Shared by checkOutputPath and writeSheets, so the early check and the real write judge a path by
// the same rules.
WriteRules sheetRules(const QStringList &inputs)
{
    WriteRules rules;
    rules.replacesOnly = pdfSignature;
    for (const QString &input : inputs)
        rules.inputs.append(fileSystemPath(input));
    return rules;
}

WriteResult checkOutputPath(const QString &path, const QStringList &inputs)
{
    return checkWriteTarget(path, sheetRules(inputs));
}

WriteResult writeSheets(const QString &path, const QList<Worksheet> &sheets,
                        const SheetOptions &options, const QStringList &inputs, int *pageCount)
{
    const WriteRules rules = sheetRules(inputs);
    // Checked here as well as in checkOutputPath, since a caller may skip that call or the file
    // may have changed since. Failing now saves the layout and drawing.
    if (WriteResult checked = checkWriteTarget(path, rules); !checked.ok())
        return checked;
    // Comes before the layout, because text measured with other fonts than it is drawn with would
    // not fit its places.
    installFontSubstitutes();
    QList<Worksheet> titled;
    for (const Worksheet &sheet : sheets)
        titled.append(withTitle(sheet, options));
    const SheetMetrics metrics;
    const std::vector<SheetPage> pages = layOut(titled, options, metrics);
    const PagePlaces places = pagePlaces(options, metrics);

    // Made whole in memory, then written by the checked writer: a sheet is a few hundred
    // kilobytes at most.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter and then the writer before the buffer is read. The
        // painter is declared second so that it is destroyed first, while its device still exists.
        QPdfWriter writer(&pdf);
        writer.setResolution(resolution);
        writer.setPageSize(pageSize(options.paper));
        // Zero margins put the painter's origin at the paper's corner, where the layout's
        // coordinates start; the places already include the sheet's margins.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setTitle(withControlsShown(documentTitle(titled)));
        writer.setCreator(u"カズミル "_qs + QString::fromLatin1(version));
        QPainter painter;
        if (!painter.begin(&writer))
            return {WriteFailure::WriteFailed, EIO};
        PageDrawer drawer(painter, places, options.style);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // begin() has already opened the first page, so a new one is asked for only from the
            // second on.
            if (i > 0)
                writer.newPage();
            const SheetPage &page = pages[i];
            drawer.draw(page, titled.at(page.sheet), int(i + 1), int(pages.size()));
        }
        // Ending the painter completes the document in the buffer. A failure returns before
        // anything is written to path.
        if (!painter.end())
            return {WriteFailure::WriteFailed, EIO};
    }
    const WriteResult written = writeFileAtomically(path, pdf.data(), rules);
    // The count is optional, and a failed write leaves the caller's value untouched.
    if (written.ok() && pageCount)
        *pageCount = int(pages.size());
    return written;
}

} // namespace kazumiru::worksheet
