#include "tools/png_preview.h"

#include "drill/line_table.h"
#include "platform/qt/file_names.h"

#include <QBuffer>
#include <QDir>

#include <cerrno>
#include <sys/stat.h>

namespace kazumiru::check {

render::PanelScene pairScene(const LoadedFile &loaded, int pair)
{
    render::PanelScene scene
        = render::sceneFor(typesetPair(loaded.set.problem, pair, loaded.set.lineCount), pair != 0);
    if (pair > 0)
        scene.header.push_back(render::numberHeader(pair));
    scene.header.push_back(render::countHeader(loaded.questionTotal(), geometry::panelWidth));
    return scene;
}

namespace {

// mkdir -p by bytes: Qt's own would write each name as UTF-8.
bool makeFolders(const QByteArray &path)
{
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0777);
    ::mkdir(path.constData(), 0777);
    struct stat status
    {
    };
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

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
    // Found and made by the bytes of its name, as the images are written: a folder named in
    // code page 932 gets them, and no look-alike beside it.
    const PathKind existing = pathKind(folder);
    if (existing != PathKind::Missing && existing != PathKind::Folder)
        return {{WriteFailure::FolderMissing, ENOTDIR}, folder};
    if (existing == PathKind::Missing && !makeFolders(fileSystemPath(folder)))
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
