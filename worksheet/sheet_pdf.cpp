#include "sheet_pdf.h"

#include "file_names.h"
#include "fonts.h"
#include "textbook_drawing.h"
#include "version.h"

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

namespace kazumiru::worksheet {

namespace {

// Drawn at 720 dpi: the painter works in device pixels of a tenth of a point, so that font
// sizes and metrics rounded to whole pixels stay true to a twentieth of a point.
constexpr int resolution = 720;
constexpr double pixelsPerPoint = resolution / 72.0;

QPointF px(QPointF points)
{
    return points * pixelsPerPoint;
}

QRectF px(const QRectF &points)
{
    return {px(points.topLeft()), points.size() * pixelsPerPoint};
}

QFont typeAt(const QString &family, double points, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(std::max(1, int(std::lround(points * pixelsPerPoint))));
    font.setBold(bold);
    return font;
}

class PageDrawer
{
public:
    PageDrawer(QPainter &target, const SheetOptions &options, const SheetMetrics &sizes)
        : painter(target), metrics(sizes), content(contentArea(options, sizes)),
          style(options.style), face(pGothic)
    {
    }

    void draw(const SheetPage &page, const Worksheet &sheet, int number, int total)
    {
        painter.setPen(Qt::black);
        if (style == SheetStyle::Textbook)
            face = QString::fromStdU16String(std::u16string(textbookJapaneseFamily(sheet)));
        if (page.heading)
            page.key ? drawKeyHeading(sheet) : drawHeading(sheet);
        for (const PlacedProblem &placed : page.problems) {
            const SheetProblem &problem = sheet.problems.at(placed.problem);
            painter.setFont(typeAt(face, metrics.numberType));
            painter.drawText(px(placed.numberBaseline), u"(%1)"_qs.arg(problem.number));
            for (const PlacedPanel &panel : placed.panels) {
                if (style == SheetStyle::Panel) {
                    drawPanel(painter, px(panel.target), problem.display, panel.side,
                              panel.panelWidth);
                    continue;
                }
                const std::vector<MathBox> &boxes = panel.side == PanelSide::Question
                    ? problem.questionBoxes
                    : problem.answerBoxes;
                drawTextbook(painter, px(panel.target), boxes, panel.panelWidth,
                             textbookJapaneseFamily(sheet));
            }
        }
        drawFooter(sheet, number, total);
    }

private:
    // A text wider than maxWidth points is set smaller, down to three fifths of its size, and
    // what still does not fit is cut with an ellipsis, so it never runs off the paper or into
    // its neighbour.
    void text(QFont font, QPointF baseline, QString s, double maxWidth = 0)
    {
        if (maxWidth > 0 && width(font, s) > maxWidth) {
            const int smallest = std::max(1, font.pixelSize() * 3 / 5);
            font.setPixelSize(
                std::max(smallest, int(font.pixelSize() * maxWidth / width(font, s))));
            s = QFontMetricsF(font, painter.device())
                    .elidedText(s, Qt::ElideRight, maxWidth * pixelsPerPoint);
        }
        painter.setFont(font);
        painter.drawText(px(baseline), s);
    }

    double width(const QFont &font, const QString &s) const
    {
        return QFontMetricsF(font, painter.device()).horizontalAdvance(s) / pixelsPerPoint;
    }

    void rule(double left, double right, double y)
    {
        painter.fillRect(px(QRectF(left, y, right - left, 0.6)), Qt::black);
    }

    void drawHeading(const Worksheet &sheet)
    {
        double y = content.top() + metrics.titleType;
        text(typeAt(face, metrics.titleType, true), {content.left(), y}, sheet.title,
             content.width());
        y += metrics.subtitleType * 1.6;
        if (!sheet.subtitle.isEmpty())
            text(typeAt(face, metrics.subtitleType), {content.left(), y}, sheet.subtitle,
                 content.width());
        // 名前 ____ 日付 ____ 点数 ____ / N on one line, the name taking the most room.
        y += metrics.fieldType * 2.6;
        const QFont field = typeAt(face, metrics.fieldType);
        const double w = content.width();
        const QString outOf = u"/ %1"_qs.arg(sheet.problems.size());
        struct Field
        {
            QString label;
            double end; // share of the line where its blank ends
        };
        const Field fields[] = {{u"名前"_qs, 0.52}, {u"日付"_qs, 0.76}, {u"点数"_qs, 0.92}};
        double x = content.left();
        for (const Field &f : fields) {
            text(field, {x, y}, f.label);
            const double blankStart = x + width(field, f.label) + 4;
            const double blankEnd = content.left() + w * f.end;
            rule(blankStart, blankEnd, y + 3);
            x = blankEnd + 14;
        }
        text(field, {content.left() + w * 0.92 + 4, y}, outOf);
        rule(content.left(), content.right(), y + metrics.fieldType * 1.2);
    }

    void drawKeyHeading(const Worksheet &sheet)
    {
        const double y = content.top() + metrics.titleType;
        const QFont heading = typeAt(face, metrics.titleType, true);
        text(heading, {content.left(), y}, u"解答"_qs);
        const double titleLeft = content.left() + width(heading, u"解答"_qs) + metrics.titleType;
        text(typeAt(face, metrics.subtitleType), {titleLeft, y}, sheet.title,
             content.right() - titleLeft);
        rule(content.left(), content.right(), y + metrics.titleType * 0.6);
    }

    void drawFooter(const Worksheet &sheet, int number, int total)
    {
        const QFont footer = typeAt(face, metrics.footerType);
        const double y = content.bottom() + metrics.footerHeight;
        const QString page = u"%1 / %2"_qs.arg(number).arg(total);
        text(footer, {content.center().x() - width(footer, page) / 2, y}, page);
        text(footer, {content.left(), y}, sheet.source, content.width() * 0.4);
        // The seed lets the same order be made again with --random=SEED.
        const QString order
            = sheet.seed ? u"ランダム順（種 %1）"_qs.arg(*sheet.seed) : u"ファイル順"_qs;
        text(footer, {content.right() - width(footer, order), y}, order);
    }

    QPainter &painter;
    const SheetMetrics &metrics;
    QRectF content;
    SheetStyle style;
    // A textbook page has one Japanese face: its headings are set in the text's.
    QString face;
};

QString documentTitle(const QList<Worksheet> &sheets)
{
    QStringList titles;
    for (const Worksheet &sheet : sheets)
        if (!titles.contains(sheet.title))
            titles.append(sheet.title);
    return titles.join(u" / "_qs);
}

} // namespace

Worksheet withTitle(Worksheet sheet, const SheetOptions &options)
{
    if (!options.title.isEmpty()) {
        sheet.title = options.title;
        sheet.subtitle.clear();
    }
    return sheet;
}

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
    if (WriteResult checked = checkWriteTarget(path, rules); !checked.ok())
        return checked;
    installFontSubstitutes();
    QList<Worksheet> titled;
    for (const Worksheet &sheet : sheets)
        titled.append(withTitle(sheet, options));
    const SheetMetrics metrics;
    const QList<SheetPage> pages = layOut(titled, options, metrics);

    // Made whole in memory, then written by the checked writer: a sheet is a few hundred
    // kilobytes at most.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(resolution);
        writer.setPageSize(options.paper);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setTitle(withControlsShown(documentTitle(titled)));
        writer.setCreator(u"カズミル "_qs + QString::fromLatin1(version));
        QPainter painter;
        if (!painter.begin(&writer))
            return {WriteFailure::WriteFailed, EIO};
        PageDrawer drawer(painter, options, metrics);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            const SheetPage &page = pages.at(i);
            drawer.draw(page, titled.at(page.sheet), int(i + 1), int(pages.size()));
        }
        if (!painter.end())
            return {WriteFailure::WriteFailed, EIO};
    }
    const WriteResult written = writeFileAtomically(path, pdf.data(), rules);
    if (written.ok() && pageCount)
        *pageCount = int(pages.size());
    return written;
}

} // namespace kazumiru::worksheet
