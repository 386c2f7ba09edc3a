#pragma once

#include "drill/loaded_file.h"
#include "platform/qt/file_writer.h"
#include "platform/qt/panel_renderer.h"

#include <QString>

namespace kazumiru::check {

// A pair as the panel shows it: the title pair as the load leaves it (its answer black, the
// count printed), a problem as a run over the whole set shows it (its number, the answer blue).
render::PanelScene pairScene(const LoadedFile &loaded, int pair);

// How a preview sets a pair's two sides: as the panel shows them, or as 教科書体で表示 does.
enum class PreviewStyle { Panel, Textbook };

// The pair on a panel of that size, in that style.
QImage pairImage(const LoadedFile &loaded, int pair, QSize panel, PreviewStyle style);
// The same onto a painter, in panel pixels from (0, 0).
void paintPair(QPainter &painter, const LoadedFile &loaded, int pair,
               const render::PanelLayout &layout, PreviewStyle style);

// Renders problem pairs as the program's display panel shows them at its start-up size,
// through the panel renderer. Needs a QGuiApplication (the offscreen platform will do).
class PanelPreview
{
public:
    explicit PanelPreview(PreviewStyle look = PreviewStyle::Panel) : style(look) { }

    struct Written
    {
        WriteResult result;
        QString failedPath; // the image or the folder that could not be written
    };
    // Writes DIR/NNN.png for every pair of the file, each through the checked writer by the
    // rules given; stops at the first that fails.
    Written render(const LoadedFile &loaded, const QString &folder, const WriteRules &rules) const;

private:
    PreviewStyle style;
};

// The image as PNG bytes, written by the checked writer.
WriteResult writePng(const QImage &image, const QString &path, const WriteRules &rules);

} // namespace kazumiru::check
