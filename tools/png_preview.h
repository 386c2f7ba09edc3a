#pragma once

#include "drill/loaded_file.h"
#include "platform/qt/file_writer.h"
#include "platform/qt/panel_renderer.h"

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
    struct Written
    {
        WriteResult result;
        QString failedPath; // the image or the folder that could not be written
    };
    // Writes DIR/NNN.png for every pair of the file, each through the checked writer by the
    // rules given; stops at the first that fails.
    Written render(const LoadedFile &loaded, const QString &folder, const WriteRules &rules) const;
};

// The image as PNG bytes, written by the checked writer.
WriteResult writePng(const QImage &image, const QString &path, const WriteRules &rules);

} // namespace kazumiru::check
