// kazumiru-check: tells the author of a problem file what カズミル will make of it.
#include "check/check_messages.h"
#include "check/json_dump.h"
#include "platform/qt/command_line_tool.h"
#include "platform/qt/file_names.h"
#include "platform/qt/installed_faces.h"
#include "platform/qt/local_files.h"
#include "platform/qt/qt_file_check.h"
#include "platform/qt/qt_problem_file.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_tool_language.h"
#include "platform/qt/qt_write_messages.h"
#include "tools/overview_sheet.h"
#include "tools/png_preview.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

using namespace kazumiru::check;
using kazumiru::toQString;
using kazumiru::tool::exitClean;
using kazumiru::tool::exitFailed;
using kazumiru::tool::exitUsage;

namespace {

struct Options
{
    bool dump = false;
    QString pngFolder; // empty: no images
    QString sheetFile; // empty: no overview
    kazumiru::check::PreviewStyle style = kazumiru::check::PreviewStyle::Panel;
};

constexpr kazumiru::tool::OptionRule optionRules[] = {
    {u"--dump", kazumiru::tool::Takes::Nothing},
    {u"--png", kazumiru::tool::Takes::Value},
    {u"--sheet", kazumiru::tool::Takes::Value},
    {u"--style", kazumiru::tool::Takes::Value},
};

QString said(Message message, Language language)
{
    return toQString(text(message, language));
}

kazumiru::tool::UsageError mistake(Message message, const QString &argument = {})
{
    return [message, argument](Language language) {
        const QString words = said(message, language);
        return words.contains(u"%1"_qs) ? words.arg(argument) : words;
    };
}

kazumiru::tool::ToolTexts toolTexts()
{
    const auto withArgument = [](Message message) {
        return [message](Language language, const QString &argument) {
            return said(message, language).arg(argument);
        };
    };
    return {
        [](Language language) { return toQString(helpText(language)); },
        [](Language language) { return said(Message::TryHelp, language); },
        withArgument(Message::UnknownOption),
        withArgument(Message::MissingArgument),
        withArgument(Message::BadLanguage),
        withArgument(Message::CannotWriteOutput),
    };
}

// The image folder of one input among several: its base name, made safe. A name that is empty,
// starts with "." (".", "..", hidden) or with "_" gets a "_" in front: no folder leaves DIR
// or hides, and different names stay different.
QString imageFolderName(const QByteArray &file)
{
    QString name = QFileInfo(kazumiru::decodeFileName(file)).completeBaseName();
    if (name.isEmpty() || name.startsWith(u'.') || name.startsWith(u'_'))
        return u'_' + name;
    return name;
}

// One file's images go straight into the folder; several files get a folder each.
std::optional<kazumiru::tool::UsageError>
imageFolders(const QList<QByteArray> &files, const QString &pngFolder, QStringList &folders)
{
    const QString root = QFileInfo(pngFolder).absoluteFilePath();
    QSet<QString> seen;
    for (const QByteArray &file : files) {
        if (files.size() == 1) {
            folders.append(root);
            continue;
        }
        const QString name = imageFolderName(file);
        if (seen.contains(name))
            return mistake(Message::SameImageFolder, QDir(pngFolder).filePath(name));
        seen.insert(name);
        folders.append(QDir(root).filePath(name));
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    // Read before any application object exists: the widget platform must be chosen first,
    // and Qt's own options ("-platform", "-style") are file names here like any other word.
    kazumiru::tool::CommandLineTool tool("kazumiru-check", toolTexts());
    Options options;
    const auto takeOption = [&options](const QString &name, const std::optional<QString> &value)
        -> std::optional<kazumiru::tool::UsageError> {
        if (name == u"--dump"_qs) {
            options.dump = true;
            return std::nullopt;
        }
        if (value->isEmpty())
            return mistake(Message::MissingArgument, name);
        if (name == u"--style"_qs) {
            if (*value == u"panel"_qs)
                options.style = PreviewStyle::Panel;
            else if (*value == u"textbook"_qs)
                options.style = PreviewStyle::Textbook;
            else
                return mistake(Message::BadStyle, *value);
            return std::nullopt;
        }
        (name == u"--png"_qs ? options.pngFolder : options.sheetFile) = *value;
        return std::nullopt;
    };
    if (const auto bad = tool.parse(argc, argv, optionRules, false, takeOption))
        return tool.usageError(*bad);
    const Language language = tool.language();
    kazumiru::tool::Output out;
    if (tool.helpAsked() || tool.versionAsked())
        return tool.answer(out);
    // File names stay the bytes they were given as: a code page 932 name opens too.
    const QList<QByteArray> &files = tool.fileBytes();
    if (files.isEmpty())
        return tool.usageError(mistake(Message::NoFiles));
    if (!options.sheetFile.isEmpty() && files.size() > 1)
        return tool.usageError(mistake(Message::SheetOfOneFile));

    QStringList folders;
    if (!options.pngFolder.isEmpty()) {
        if (const auto clash = imageFolders(files, options.pngFolder, folders))
            return tool.usageError(*clash);
    }
    // Images replace older images only, never a problem file, and what cannot be written at
    // all is known before any file is read.
    kazumiru::WriteRules imageRules;
    imageRules.replacesOnly = kazumiru::pngSignature;
    imageRules.inputs = files;
    const auto cannotWrite = [&](const kazumiru::WriteResult &result, const QString &path) {
        tool.error(kazumiru::writeFailureText(result, kazumiru::withControlsShown(path), u"PNG"_qs,
                                              language));
    };
    if (!options.sheetFile.isEmpty()) {
        if (const kazumiru::WriteResult checked
            = kazumiru::checkWriteTarget(options.sheetFile, imageRules);
            !checked.ok()) {
            cannotWrite(checked, options.sheetFile);
            return exitUsage;
        }
    }
    if (const kazumiru::PathKind root = kazumiru::pathKind(options.pngFolder);
        !options.pngFolder.isEmpty() && root != kazumiru::PathKind::Missing
        && root != kazumiru::PathKind::Folder) {
        cannotWrite({kazumiru::WriteFailure::FolderMissing, ENOTDIR}, options.pngFolder);
        return exitUsage;
    }
    // The faces are looked up in the font database, and a preview draws: both without a
    // display.
    kazumiru::tool::keepQtRemarksQuiet();
    tool.offscreenApplication(argv[0]);
    std::unique_ptr<PanelPreview> panels;
    if (!folders.isEmpty())
        panels = std::make_unique<PanelPreview>(options.style);
    const InstalledFaces faces;

    bool errors = false;
    bool outputFailed = false;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString fileName = kazumiru::shownFileName(files.at(i));
        const kazumiru::LoadedFile loaded
            = kazumiru::load(kazumiru::openFile(files.at(i)).get(), fileName);
        for (const Diagnostic &diagnostic : checkFile(loaded, language, &faces)) {
            const bool error = diagnostic.severity == Severity::Error;
            errors = errors || error;
            // A dump keeps standard output to itself; errors still reach the author.
            if (!options.dump)
                out.write(formatDiagnostic(fileName, diagnostic) + u'\n');
            else if (error)
                kazumiru::writeText(stderr, formatDiagnostic(fileName, diagnostic) + u'\n');
        }
        // A file the program refuses has no pairs to dump or draw: its error says why.
        if (loaded.error == kazumiru::ReadError::NotText)
            continue;
        if (options.dump)
            out.write(dumpPairs(kazumiru::decodeFileName(files.at(i)).toStdU16String(),
                                loadedLines(loaded)));
        if (panels) {
            const PanelPreview::Written images = panels->render(loaded, folders.at(i), imageRules);
            if (!images.result.ok()) {
                cannotWrite(images.result, images.failedPath);
                outputFailed = true;
            }
        }
        // A file that is not there gets no sheet: its finding says why.
        if (!options.sheetFile.isEmpty() && loaded.error != kazumiru::ReadError::CannotOpen) {
            const kazumiru::WriteResult written
                = writePng(drawOverviewSheet(loaded, options.style), options.sheetFile, imageRules);
            if (!written.ok()) {
                cannotWrite(written, options.sheetFile);
                outputFailed = true;
            }
        }
    }
    // An image that was not written outweighs the findings, as a failed standard output does.
    if (outputFailed)
        return tool.finish(out, exitUsage);
    return tool.finish(out, errors ? exitFailed : exitClean);
}
