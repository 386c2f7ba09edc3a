#include "png_preview.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace kazumiru::check {

render::PanelScene pairScene(const LoadedFile &loaded, int pair)
{
    render::PanelScene scene = render::sceneFor(showPair(loaded, pair), pair != 0);
    if (pair > 0)
        scene.header.append(render::numberHeader(pair));
    scene.header.append(render::countHeader(loaded.questionTotal(), geometry::panelWidth));
    return scene;
}

WriteResult writePng(const QImage &image, const QString &path, const WriteRules &rules)
{
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    if (!image.save(&png, "PNG"))
        return {WriteFailure::WriteFailed, EIO};
    return writeFileAtomically(path, png.data(), rules);
}

PanelPreview::Written PanelPreview::render(const LoadedFile &loaded, const QString &folder,
                                           const WriteRules &rules) const
{
    const QFileInfo existing(folder);
    if (existing.exists() && !existing.isDir())
        return {{WriteFailure::FolderMissing, ENOTDIR}, folder};
    if (!QDir().mkpath(folder))
        return {{WriteFailure::ReadOnlyFolder, EACCES}, folder};
    const QSize panel(geometry::panelWidth, geometry::panelHeight);
    for (int pair = 0; pair < loaded.pairCount(); ++pair) {
        const QString path
            = QDir(folder).filePath(QString::number(pair).rightJustified(3, u'0') + u".png"_qs);
        const WriteResult written
            = writePng(render::renderPanel(pairScene(loaded, pair), panel), path, rules);
        if (!written.ok())
            return {written, path};
    }
    return {};
}

} // namespace kazumiru::check
