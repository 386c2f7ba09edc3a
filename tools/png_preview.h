#pragma once

#include "file_check.h"
#include "panel_renderer.h"

#include <QString>

namespace kazumiru::check {

// A pair as the panel shows it: the title pair as the load leaves it (its answer black, the
// count printed), a problem as a run over the whole set shows it (its number, the answer blue).
render::PanelScene pairScene(const LoadedFile &loaded, int pair);

// Renders problem pairs as the program's display panel shows them at its start-up size,
// through the panel renderer. Needs a QGuiApplication (the offscreen platform will do).
class PanelPreview
{
public:
    // Writes DIR/NNN.png for every pair of the file; false with the failing path otherwise.
    bool render(const LoadedFile &loaded, const QString &folder, QString &failedPath) const;
};

} // namespace kazumiru::check
