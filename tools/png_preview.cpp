/*
 * Draws line pairs as images and writes them as PNG files. pairScene builds what a pair shows,
 * paintPair puts it on any painter in either style, and pairImage makes a single image of it.
 * PanelPreview::render prepares the folder and sends each pair through pairImage and writePng,
 * stopping at the first failure. Nothing here checks a pair number except paintPair, so callers of
 * the others must stay below pairCount().
 */
#include "tools/png_preview.h"

#include "drill/line_table.h"
#include "platform/qt/file_names.h"

#include "render/textbook_panel.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>

#include <cmath>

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

render::TextbookLines pairLines(const LoadedFile &loaded, int pair)
{
    render::TextbookLines lines;
    const LineTable &table = loaded.set.problem;
    const std::u16string question = table.lineAt(2 * pair);
    const std::u16string answer = table.lineAt(2 * pair + 1);
    if (2 * pair < loaded.set.lineCount)
        lines.question = mathBoxes({question, table.kindAt(2 * pair)}, true);
    if (2 * pair + 1 < loaded.set.lineCount)
        lines.answer = mathBoxes({answer, table.kindAt(2 * pair + 1)}, false);
    return lines;
}

} // namespace

void paintPair(QPainter &painter, const LoadedFile &loaded, int pair,
               const render::PanelLayout &layout, PreviewStyle style)
{
    // A pair past the end is drawn as an empty panel; the overview sheet asks for pair 0 even when
    // the file has none.
    const render::PanelScene scene
        = pair < loaded.pairCount() ? pairScene(loaded, pair) : render::PanelScene {};
    if (style == PreviewStyle::Panel) {
        render::paintPanel(painter, scene, layout);
        return;
    }
    render::QtCanvas canvas(painter);
    render::paintTextbookScene(canvas, scene, layout,
                               pair < loaded.pairCount() ? pairLines(loaded, pair)
                                                         : render::TextbookLines {});
}

QImage pairImage(const LoadedFile &loaded, int pair, QSize panel, PreviewStyle style)
{
    if (style == PreviewStyle::Panel)
        return render::renderPanel(pairScene(loaded, pair), panel);
    // As the panel renderer makes its images: opaque, at 96 dpi.
    QImage image(panel, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(geometry::panelDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    paintPair(painter, loaded, pair, render::panelLayout(panel), style);
    return image;
}

namespace {

// mkdir -p by bytes: Qt's own would write each name as UTF-8.
bool makeFolders(const QByteArray &path)
{
    // The search starts at 1 to skip a leading slash: "/a/b/c" makes "/a", then "/a/b", and the
    // call after the loop makes the whole path. Results of mkdir are ignored, because it also
    // fails for folders that already exist.
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0777);
    ::mkdir(path.constData(), 0777);
    struct stat status
    {
    };
    // Only this decides success: whatever mkdir said, the path must now be a folder or a link to
    // one.
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

WriteResult writePng(const QImage &image, const QString &path, const WriteRules &rules)
{
    // Encoded in memory first, so a failed encoding never touches the target file.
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
    // Pair 0 goes to 000.png and pair 12 to 012.png; from 1000 on the names simply grow longer.
    // Images written before a failure stay in the folder.
    for (int pair = 0; pair < loaded.pairCount(); ++pair) {
        const QString path
            = QDir(folder).filePath(QString::number(pair).rightJustified(3, u'0') + u".png"_qs);
        const WriteResult written = writePng(pairImage(loaded, pair, panel, style), path, rules);
        if (!written.ok())
            return {written, path};
    }
    return {};
}

} // namespace kazumiru::check
