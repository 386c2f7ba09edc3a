#include "png_preview.h"

#include <QDir>

namespace kazumiru::check {

render::PanelScene pairScene(const LoadedFile &loaded, int pair)
{
    render::PanelScene scene = render::sceneFor(showPair(loaded, pair), pair != 0);
    if (pair > 0)
        scene.header.append(render::numberHeader(pair));
    scene.header.append(render::countHeader(loaded.questionTotal(), geometry::panelWidth));
    return scene;
}

bool PanelPreview::render(const LoadedFile &loaded, const QString &folder,
                          QString &failedPath) const
{
    if (!QDir().mkpath(folder)) {
        failedPath = folder;
        return false;
    }
    const QSize panel(geometry::panelWidth, geometry::panelHeight);
    for (int pair = 0; pair < loaded.pairCount(); ++pair) {
        const QString path
            = QDir(folder).filePath(QString::number(pair).rightJustified(3, u'0') + u".png"_qs);
        if (!render::renderPanel(pairScene(loaded, pair), panel).save(path, "PNG")) {
            failedPath = path;
            return false;
        }
    }
    return true;
}

} // namespace kazumiru::check
