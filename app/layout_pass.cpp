// The layout pass that runs on every size change: anchors the controls to the window's
// bottom and right edges, gives the display panel the rest and scales its labels with it.
#include "main_window.h"

#include "control_table.h"
#include "display_panel.h"
#include "qt_layout.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace kazumiru {

namespace {

using geometry::twipsPerPixel;
constexpr int minWidthTwips = 12000;
constexpr int minHeightTwips = 7000;

int px(double twips)
{
    return int(std::lround(twips / twipsPerPixel));
}

// Pixel places and sizes are rounded to the nearest pixel; type sizes stay fractional, since
// the greetings' type follows the panel's exact scale.
int round(double pixels)
{
    return int(std::lround(pixels));
}

void setHeight(QLabel *label, double height, double points)
{
    QFont f = label->font();
    f.setPointSizeF(points);
    label->setFont(f);
    label->resize(label->width(), round(height));
}

void setWidth(QLabel *label, double width)
{
    label->resize(round(width), label->height());
}

void setTopPx(QLabel *label, double top)
{
    label->move(label->x(), round(top));
}

} // namespace

QSize MainWindow::frameExtra() const
{
    // The offscreen platform reports a token margin that no user ever sees.
    const bool realFrames = QGuiApplication::platformName() != u"offscreen"_qs
        && QGuiApplication::platformName() != u"minimal"_qs;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (realFrames && (frame.width() > 0 || frame.height() > 0))
        return frame;
    return {assumedFrameWidthTwips / twipsPerPixel, assumedFrameHeightTwips / twipsPerPixel};
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPass();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The window manager's frame becomes known only once the window is mapped.
    if (frameExtra() != laidOutFrame)
        layoutPass();
}

void MainWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Restoring from the task bar may bring back the same size, with no resize to follow.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        layoutPass();
}

// The bottom strip keeps its distance from the window's bottom edge, the quit button and the
// file list theirs from its right edge; the display panel takes the rest.
void MainWindow::anchorControls(int W, int H)
{
    for (const ControlDesign &d : controlTable()) {
        const Anchor &a = d.anchor;
        if (!a.topFromBottom && !a.leftFromRight && !a.widthFromRight && !a.heightFromBottom)
            continue;
        QWidget *w = control<QWidget>(d.name);
        QRect r = w->geometry();
        if (a.topFromBottom)
            r.moveTop(px(H - a.topFromBottom));
        if (a.leftFromRight)
            r.moveLeft(px(W - a.leftFromRight));
        if (a.widthFromRight)
            r.setWidth(px(W - a.widthFromRight));
        if (a.heightFromBottom)
            r.setHeight(px(H - a.heightFromBottom));
        w->setGeometry(r);
    }
}

namespace {

constexpr int designOuterWidthTwips = 15135 + MainWindow::assumedFrameWidthTwips;
constexpr int panelTopTwips = 960;
constexpr int rightMargin = 16; // of the quit button and the file list at the design size
constexpr int minGap = 2;
constexpr int fileListMinWidth = 120; // the start of a file name stays readable

struct Member
{
    QWidget *widget;
    const ControlDesign *design;
    int left, width, minWidth; // pixels, as at the design size
};

// Controls standing one above another, moved together.
struct Column
{
    std::vector<Member> members;
    int left = 0, width = 0, minWidth = 0;
    bool fills = false; // the file list: it reaches to the right edge
};

// The width a control may come down to and still show what it holds.
int narrowest(const Member &m)
{
    switch (m.design->kind) {
    case ControlKind::PushButton:
    case ControlKind::ComboBox:
        return std::min(m.width, m.widget->minimumSizeHint().width());
    case ControlKind::CheckBox:
        return std::min(m.width, m.widget->sizeHint().width());
    case ControlKind::FileList:
        return std::min(m.width, fileListMinWidth);
    case ControlKind::GroupBox: {
        int right = 0;
        for (const QWidget *child : m.widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            right = std::max(right, child->geometry().right() + 1);
        return std::min(m.width, right + 2);
    }
    default:
        return m.width;
    }
}

} // namespace

// Below the design width the two strips of controls, above and below the panel, would run into
// each other (the quit button over the speed options) and the file list would shrink to
// nothing. There, the gaps between columns close first, then the controls give up width down to
// what shows their captions; the last column stays against the right edge.
void MainWindow::squeezeStrips()
{
    if (width() >= geometry::designClientWidth)
        return; // the design's own places, anchored
    for (const bool top : {true, false}) {
        std::vector<Member> members;
        for (const ControlDesign &d : controlTable()) {
            if (d.parent != Parent::Window || d.kind == ControlKind::DisplayPanel
                || (d.twips.top < panelTopTwips) != top)
                continue;
            QWidget *w = control<QWidget>(d.name);
            const int width = d.has(FollowsText) ? w->width()
                : d.anchor.widthFromRight ? px(designOuterWidthTwips - d.anchor.widthFromRight)
                                          : px(d.twips.width);
            Member m {w, &d, px(d.twips.left), width, 0};
            m.minWidth = narrowest(m);
            members.push_back(m);
        }
        std::sort(members.begin(), members.end(),
                  [](const Member &a, const Member &b) { return a.left < b.left; });
        std::vector<Column> columns;
        for (const Member &m : members) {
            if (columns.empty() || m.left >= columns.back().left + columns.back().width - 1)
                columns.push_back({{}, m.left, 0, 0, false});
            Column &c = columns.back();
            c.members.push_back(m);
            c.width = std::max(c.width, m.left + m.width - c.left);
            c.minWidth = std::max(c.minWidth, m.left - c.left + m.minWidth);
            c.fills = c.fills || m.design->anchor.widthFromRight;
        }
        if (columns.empty())
            continue;
        const int right = width() - rightMargin;
        const int total = columns.back().left + columns.back().width - columns.front().left;
        // Squeezed to the last, the strip may use the right margin too.
        const int deficit = std::max(0, total - (right - columns.front().left));
        std::vector<int> gaps, gapSlacks, widthSlacks;
        int gapSlack = 0, widthSlack = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
            widthSlacks.push_back(columns[i].width - columns[i].minWidth);
            widthSlack += widthSlacks.back();
            if (i + 1 < columns.size()) {
                gaps.push_back(columns[i + 1].left - columns[i].left - columns[i].width);
                gapSlacks.push_back(std::max(0, gaps.back() - minGap));
                gapSlack += gapSlacks.back();
            }
        }
        const int fromGaps = std::min(deficit, gapSlack);
        const int fromWidths = std::min(deficit - fromGaps, widthSlack);
        // Each gap and each column gives in proportion to what it can give, to the pixel.
        auto shares = [](const std::vector<int> &slacks, int pool, int take) {
            std::vector<int> out;
            long long before = 0;
            int given = 0;
            for (int slack : slacks) {
                before += slack;
                const int upTo = pool > 0 ? int(before * take / pool) : 0;
                out.push_back(upTo - given);
                given = upTo;
            }
            return out;
        };
        const std::vector<int> gapCuts = shares(gapSlacks, gapSlack, fromGaps);
        const std::vector<int> widthCuts = shares(widthSlacks, widthSlack, fromWidths);
        int x = columns.front().left;
        for (size_t i = 0; i < columns.size(); ++i) {
            const Column &c = columns[i];
            const bool last = i + 1 == columns.size();
            int newWidth = c.width - widthCuts[i];
            if (last && c.fills)
                newWidth = std::max(c.minWidth, right - x);
            else if (last)
                x = std::max(x, right - newWidth);
            for (const Member &m : c.members) {
                const int offset = m.left - c.left;
                m.widget->move(x + offset, m.widget->y());
                if (m.minWidth < m.width || c.fills)
                    m.widget->resize(std::max(m.minWidth, std::min(m.width, newWidth - offset))
                                         + (c.fills ? std::max(0, newWidth - offset - m.width) : 0),
                                     m.widget->height());
            }
            x += newWidth;
            if (!last)
                x += gaps[i] - gapCuts[i];
        }
    }
}

void MainWindow::layoutPass()
{
    if (isMinimized())
        return;
    const QSize frame = frameExtra();
    laidOutFrame = frame;
    // The platform keeps the window from being dragged smaller; the corrections below catch
    // whatever gets past it.
    const QSize minimum(minWidthTwips / twipsPerPixel - frame.width(),
                        int(std::ceil(double(minHeightTwips) / twipsPerPixel)) - frame.height());
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    const int W = (width() + frame.width()) * twipsPerPixel;
    const int H = (height() + frame.height()) * twipsPerPixel;
    if (W < minWidthTwips) {
        resize(minimum.width(), height());
        return;
    }
    if (H < minHeightTwips) {
        resize(width(), minimum.height());
        return;
    }

    anchorControls(W, H);
    squeezeStrips();
    const double panelHeight = H - findDesign("Picture1")->anchor.heightFromBottom;
    const double panelWidth = W - findDesign("Picture1")->anchor.widthFromRight;

    scaleX = float(panelWidth / geometry::panelWidthTwips);
    scaleY = float(panelHeight / geometry::panelHeightTwips);
    fontScale = scaleX < scaleY ? scaleX : scaleY;
    const double f = fontScale;

    // The slots' type sizes, heights, widths and tops: the panel draws them, and its slot
    // views report them, from this one layout.
    Picture1->setPanelLayout(render::panelLayout(Picture1->size(), scaleX, scaleY));
    setHeight(Label2[0], 113 * f, 80 * f);
    setHeight(Label2[1], 73 * f, 40 * f);
    setWidth(Label2[0], 961 * scaleY);
    setWidth(Label2[1], 953 * scaleY);
    setTopPx(Label2[0], 120 * scaleY);
    setTopPx(Label2[1], 304 * scaleY);

    // Repainting clears the header; print it again as it stands.
    printHeader(drillState->header());
}

} // namespace kazumiru
