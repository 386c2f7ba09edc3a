#pragma once

// The layout pass that runs on every size change of the window: it anchors the controls to the
// window's bottom and right edges, closes up the strips of controls below the design width,
// gives the display panel the rest and scales its greetings with it. It computes places as
// values; a front end (the window, a web page) applies them to its controls and answers the
// few questions the pass asks about what its controls show, through a ControlMeasurer.
#include "layout/control_table.h"
#include "notation/panel_geometry.h"
#include "render/panel_layout.h"
#include "render/panel_paint.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kazumiru::layout {

using render::PixelPoint;
using render::PixelSize;

// A control's place in its parent's interior, in pixels.
struct PixelRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect &, const PixelRect &) = default;
};

// What the pass asks a front end about its controls as they show now.
class ControlMeasurer
{
public:
    virtual ~ControlMeasurer() = default;
    // The size of a control that takes the size of its text (FollowsText), for its text now.
    virtual PixelSize fittedSize(const ControlDesign &control) const = 0;
    // The narrowest width at which a push button, the count box or a check box still shows
    // what it holds. Asked only below the design width, where the strips close up.
    virtual int narrowestWidth(const ControlDesign &control) const = 0;
};

// The window's outer size never goes below these.
inline constexpr int minWidthTwips = 12000;
inline constexpr int minHeightTwips = 7000;
// The frame around the client area when the platform reports none (offscreen, no window
// manager, a web page): the frame the design's start-up places assume.
inline constexpr int assumedFrameWidthTwips = 240;
inline constexpr int assumedFrameHeightTwips = 570;
inline constexpr PixelSize assumedFrame {assumedFrameWidthTwips / geometry::twipsPerPixel,
                                         assumedFrameHeightTwips / geometry::twipsPerPixel};

// What the panel prints on its surface, beneath the slots: the problem number at the top left,
// the count at the top right, and in a manual run its mark left of the count.
struct PlacedControl
{
    const ControlDesign *design = nullptr;
    PixelRect rect; // in the parent's interior
    double points = 0; // a type size the pass sets (the greetings'); 0: the design's own
};

struct WindowLayout
{
    // The client size below which the window may not be dragged, for the frame it has.
    PixelSize minimumClient;
    // Set when the client is smaller than the minimum: the size to take instead, after which
    // the pass runs again; nothing else is laid out.
    std::optional<PixelSize> resizeTo;
    std::vector<PlacedControl> controls; // the table's rows, in its order
    render::PanelLayout panel; // the slots' places for the panel's size, and its scales
    render::HeaderPlaces header;

    const PlacedControl *find(std::string_view name) const;
};

// Lays the window out for a client area of this size inside a frame of this size (no frame:
// pass assumedFrame).
WindowLayout layoutWindow(PixelSize client, PixelSize frame, const ControlMeasurer &measurer);

} // namespace kazumiru::layout
