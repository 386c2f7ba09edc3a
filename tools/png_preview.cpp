#include "png_preview.h"

#include "panel_renderer.h"

#include <QDir>

namespace kazumiru::check {

bool PanelPreview::render(const LoadedFile &loaded, const QString &folder,
                          QString &failedPath) const
{
    if (!QDir().mkpath(folder)) {
        failedPath = folder;
        return false;
    }
    const QSize panel(geometry::panelWidth, geometry::panelHeight);
    for (int pair = 0; pair < loaded.pairCount(); ++pair) {
        // The headers as the load (title pair) and a run over the whole set print them; the
        // title pair's answer line is black, a problem's answer blue.
        render::PanelScene scene = render::sceneFor(showPair(loaded, pair), pair != 0);
        if (pair > 0)
            scene.header.append(render::numberHeader(pair));
        scene.header.append(render::countHeader(loaded.questionTotal(), panel.width()));
        const QString path
            = QDir(folder).filePath(QString::number(pair).rightJustified(3, u'0') + u".png"_qs);
        if (!render::renderPanel(scene, panel).save(path, "PNG")) {
            failedPath = path;
            return false;
        }
    }
    return true;
}

} // namespace kazumiru::check
