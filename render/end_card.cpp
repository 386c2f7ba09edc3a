/*
 * Stacks two lines of text as one block in the middle of the panel and draws them. Painting
 * measures with the canvas's own metrics, so the places fit the text it draws.
 */
#include "render/end_card.h"

#include "render/design_faces.h"

#include <cmath>
#include <string>

namespace kazumiru::render {

namespace {

constexpr double titlePoints = 80.25;
constexpr double countPoints = 39.75;

EndCardLine line(const FontMetrics &metrics, double points, double fontScale)
{
    EndCardLine l {{std::u16string(faces::pMincho), points * fontScale}, 0, 0};
    l.height = metrics.ascent(l.face) + metrics.descent(l.face);
    return l;
}

} // namespace

EndCardPlaces endCardPlaces(const FontMetrics &metrics, const PanelLayout &laidOut)
{
    EndCardPlaces places {line(metrics, titlePoints, laidOut.fontScale),
                          line(metrics, countPoints, laidOut.fontScale)};
    // Floored to a whole pixel: a panel 600 high with lines of 200 and 99 gives 150.5, so the
    // title starts at 150 and the count at 350.
    places.title.top
        = std::floor((laidOut.panel.height - places.title.height - places.count.height) / 2);
    places.count.top = places.title.top + places.title.height;
    return places;
}

void paintEndCard(Canvas &canvas, std::u16string_view title, std::u16string_view count,
                  const PanelLayout &laidOut)
{
    const FontMetrics &metrics = canvas.metrics();
    const EndCardPlaces places = endCardPlaces(metrics, laidOut);
    const auto centred = [&](const EndCardLine &l, std::u16string_view text) {
        // Text wider than the panel gives a negative x and overhangs both sides equally.
        const double x = (laidOut.panel.width - metrics.advance(l.face, text)) / 2;
        // drawText() wants a baseline, hence the ascent added to the line's top.
        canvas.drawText({x, l.top + metrics.ascent(l.face)}, text, l.face, Color {});
    };
    centred(places.title, title);
    centred(places.count, count);
}

} // namespace kazumiru::render
