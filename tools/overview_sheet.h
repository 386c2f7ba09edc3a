#pragma once

#include "drill/loaded_file.h"
#include "tools/png_preview.h"

#include <QImage>

namespace kazumiru::check {

// One overview of a file: every pair as the display panel shows it, the title pair first and
// then each problem under its run number, in rows of a few half-size panels.
QImage drawOverviewSheet(const LoadedFile &loaded, PreviewStyle style = PreviewStyle::Panel);

} // namespace kazumiru::check
