#include "layout/layout_pass.h"

#include <algorithm>
#include <cmath>

namespace kazumiru::layout {

namespace {

using geometry::twipsPerPixel;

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

constexpr int designOuterWidthTwips
    = geometry::designClientWidth * twipsPerPixel + assumedFrameWidthTwips;
constexpr int rightMargin = 16; // of the quit button and the file list at the design size
constexpr int minGap = 2;
constexpr int fileListMinWidth = 120; // the start of a file name stays readable

// The greetings on the panel: their height, type size and top follow the panel's scale, their
// width its height, so that the line keeps its proportions.
struct Greeting
{
    const char *name;
    double height; // times the font scale
    double points; // times the font scale
    float width; // times the vertical scale
    float top; // times the vertical scale
};
constexpr Greeting greetings[] = {{"Label2_0", 113, 80, 961, 120}, {"Label2_1", 73, 40, 953, 304}};

PlacedControl &placedNamed(std::vector<PlacedControl> &controls, std::string_view name)
{
    return *std::find_if(controls.begin(), controls.end(),
                         [name](const PlacedControl &p) { return p.design->name == name; });
}

// Where the design puts a control, before any anchor; one that follows its text takes its size.
PixelRect designPlace(const ControlDesign &d, const ControlMeasurer &measurer)
{
    PixelRect r {px(d.twips.left), px(d.twips.top), px(d.twips.width), px(d.twips.height)};
    if (d.has(FollowsText)) {
        const PixelSize fitted = measurer.fittedSize(d);
        r.width = fitted.width;
        r.height = fitted.height;
    }
    return r;
}

// The bottom strip keeps its distance from the window's bottom edge, the quit button and the
// file list theirs from its right edge; the display panel takes the rest.
void anchor(PixelRect &r, const Anchor &a, int W, int H)
{
    if (a.topFromBottom)
        r.y = px(H - a.topFromBottom);
    if (a.leftFromRight)
        r.x = px(W - a.leftFromRight);
    if (a.widthFromRight)
        r.width = px(W - a.widthFromRight);
    if (a.heightFromBottom)
        r.height = px(H - a.heightFromBottom);
}

struct Member
{
    PlacedControl *placed;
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
int narrowest(const ControlDesign &d, int width, const ControlMeasurer &measurer)
{
    switch (d.kind) {
    case ControlKind::PushButton:
    case ControlKind::ComboBox:
    case ControlKind::CheckBox:
        return std::min(width, measurer.narrowestWidth(d));
    case ControlKind::FileList:
        return std::min(width, fileListMinWidth);
    case ControlKind::GroupBox: {
        // The speed frame: as wide as its options reach.
        int right = 0;
        for (const ControlDesign &option : controlTable())
            if (option.parent == Parent::SpeedFrame)
                right = std::max(right, px(option.twips.left) + px(option.twips.width));
        return std::min(width, right + 2);
    }
    default:
        return width;
    }
}

// Each gap and each column gives in proportion to what it can give, to the pixel.
std::vector<int> shares(const std::vector<int> &slacks, int pool, int take)
{
    std::vector<int> out;
    long long before = 0;
    int given = 0;
    for (const int slack : slacks) {
        before += slack;
        const int upTo = pool > 0 ? int(before * take / pool) : 0;
        out.push_back(upTo - given);
        given = upTo;
    }
    return out;
}

// Below the design width the two strips of controls, above and below the panel, would run into
// each other (the quit button over the speed options) and the file list would shrink to
// nothing. There, the gaps between columns close first, then the controls give up width down to
// what shows their captions; the last column stays against the right edge.
void squeezeStrip(std::vector<PlacedControl> &controls, bool top, int clientWidth,
                  const ControlMeasurer &measurer)
{
    const int panelTopTwips = findDesign("Picture1")->twips.top;
    std::vector<Member> members;
    for (PlacedControl &placed : controls) {
        const ControlDesign &d = *placed.design;
        if (d.parent != Parent::Window || d.kind == ControlKind::DisplayPanel
            || (d.twips.top < panelTopTwips) != top)
            continue;
        const int width = d.has(FollowsText) ? placed.rect.width
            : d.anchor.widthFromRight        ? px(designOuterWidthTwips - d.anchor.widthFromRight)
                                             : px(d.twips.width);
        members.push_back({&placed, px(d.twips.left), width, narrowest(d, width, measurer)});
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
        c.fills = c.fills || m.placed->design->anchor.widthFromRight;
    }
    if (columns.empty())
        return;
    const int right = clientWidth - rightMargin;
    const int total = columns.back().left + columns.back().width - columns.front().left;
    // Squeezed to the last, the strip may use the right margin too.
    const int deficit = std::max(0, total - (right - columns.front().left));
    std::vector<int> gaps, gapSlacks, widthSlacks;
    int gapSlack = 0, widthSlack = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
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
    const std::vector<int> gapCuts = shares(gapSlacks, gapSlack, fromGaps);
    const std::vector<int> widthCuts = shares(widthSlacks, widthSlack, fromWidths);
    int x = columns.front().left;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column &c = columns[i];
        const bool last = i + 1 == columns.size();
        int newWidth = c.width - widthCuts[i];
        if (last && c.fills)
            newWidth = std::max(c.minWidth, right - x);
        else if (last)
            x = std::max(x, right - newWidth);
        for (const Member &m : c.members) {
            const int offset = m.left - c.left;
            PixelRect &r = m.placed->rect;
            r.x = x + offset;
            if (m.minWidth < m.width || c.fills)
                r.width = std::max(m.minWidth, std::min(m.width, newWidth - offset))
                    + (c.fills ? std::max(0, newWidth - offset - m.width) : 0);
        }
        x += newWidth;
        if (!last)
            x += gaps[i] - gapCuts[i];
    }
}

} // namespace

const PlacedControl *WindowLayout::find(std::string_view name) const
{
    for (const PlacedControl &placed : controls)
        if (placed.design->name == name)
            return &placed;
    return nullptr;
}

WindowLayout layoutWindow(PixelSize client, PixelSize frame, const ControlMeasurer &measurer)
{
    WindowLayout laid;
    // The platform keeps the window from being dragged smaller; the corrections below catch
    // whatever gets past it.
    laid.minimumClient = {minWidthTwips / twipsPerPixel - frame.width,
                          int(std::ceil(double(minHeightTwips) / twipsPerPixel)) - frame.height};
    const int W = (client.width + frame.width) * twipsPerPixel;
    const int H = (client.height + frame.height) * twipsPerPixel;
    if (W < minWidthTwips) {
        laid.resizeTo = PixelSize {laid.minimumClient.width, client.height};
        return laid;
    }
    if (H < minHeightTwips) {
        laid.resizeTo = PixelSize {client.width, laid.minimumClient.height};
        return laid;
    }

    for (const ControlDesign &d : controlTable()) {
        PlacedControl placed {&d, designPlace(d, measurer), 0};
        anchor(placed.rect, d.anchor, W, H);
        laid.controls.push_back(placed);
    }
    // At the design width and above, the design's own places, anchored: no control is asked
    // for its size, which keeps the first frame from laying out every caption.
    if (client.width < geometry::designClientWidth)
        for (const bool top : {true, false})
            squeezeStrip(laid.controls, top, client.width, measurer);

    const ControlDesign &panel = *findDesign("Picture1");
    const double panelWidth = W - panel.anchor.widthFromRight;
    const double panelHeight = H - panel.anchor.heightFromBottom;
    const float scaleX = float(panelWidth / geometry::panelWidthTwips);
    const float scaleY = float(panelHeight / geometry::panelHeightTwips);
    const PixelRect panelRect = placedNamed(laid.controls, "Picture1").rect;
    // The slots' type sizes, heights, widths and tops: the panel draws them, and its slot
    // views report them, from this one layout.
    laid.panel = render::panelLayout({panelRect.width, panelRect.height}, scaleX, scaleY);
    const double f = laid.panel.fontScale;
    for (const Greeting &g : greetings) {
        PlacedControl &placed = placedNamed(laid.controls, g.name);
        placed.rect.height = round(g.height * f);
        placed.rect.width = round(double(g.width * scaleY));
        placed.rect.y = round(double(g.top * scaleY));
        placed.points = g.points * f;
    }
    laid.header = render::headerPlaces(panelRect.width);
    return laid;
}

} // namespace kazumiru::layout
