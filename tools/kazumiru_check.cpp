// kazumiru-check: tells the author of a problem file what カズミル will make of it.
#include "check_messages.h"
#include "file_check.h"
#include "installed_faces.h"
#include "json_dump.h"
#include "overview_sheet.h"
#include "png_preview.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>

using namespace kazumiru::check;

namespace {

constexpr int exitClean = 0;
constexpr int exitErrors = 1;
constexpr int exitUsage = 2;

struct Options
{
    bool help = false;
    bool version = false;
    bool dump = false;
    std::optional<Language> language;
    QString pngFolder; // empty: no images
    QString sheetFile; // empty: no overview
    QStringList files;
};

struct UsageError
{
    Message message;
    QString argument;
};

void write(std::FILE *stream, const QString &text)
{
    kazumiru::writeText(stream, text);
}

std::optional<UsageError> parse(const QStringList &arguments, Options &options)
{
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (onlyFiles || !argument.startsWith(u"--"_qs)) {
            options.files.append(argument);
            continue;
        }
        if (argument == u"--"_qs) {
            onlyFiles = true;
            continue;
        }
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        std::optional<QString> value;
        if (equals >= 0)
            value = argument.mid(equals + 1);
        auto takeValue = [&]() -> std::optional<QString> {
            if (value)
                return value;
            if (i + 1 < arguments.size())
                return arguments.at(++i);
            return std::nullopt;
        };
        if (name == u"--help"_qs && !value) {
            options.help = true;
        } else if (name == u"--version"_qs && !value) {
            options.version = true;
        } else if (name == u"--dump"_qs && !value) {
            options.dump = true;
        } else if (name == u"--lang"_qs) {
            const std::optional<QString> language = takeValue();
            if (!language)
                return UsageError {Message::MissingArgument, name};
            options.language = kazumiru::languageNamed(*language);
            if (!options.language)
                return UsageError {Message::BadLanguage, *language};
        } else if (name == u"--png"_qs) {
            const std::optional<QString> folder = takeValue();
            if (!folder || folder->isEmpty())
                return UsageError {Message::MissingArgument, name};
            options.pngFolder = *folder;
        } else if (name == u"--sheet"_qs) {
            const std::optional<QString> file = takeValue();
            if (!file || file->isEmpty())
                return UsageError {Message::MissingArgument, name};
            options.sheetFile = *file;
        } else {
            return UsageError {Message::UnknownOption, argument};
        }
    }
    return std::nullopt;
}

// One file's images go straight into the folder; several files get a folder each.
std::optional<UsageError> imageFolders(const Options &options, QStringList &folders)
{
    const QString root = QFileInfo(options.pngFolder).absoluteFilePath();
    QSet<QString> seen;
    for (const QString &file : options.files) {
        if (options.files.size() == 1) {
            folders.append(root);
            continue;
        }
        const QString name = QFileInfo(file).completeBaseName();
        if (seen.contains(name))
            return UsageError {Message::SameImageFolder, QDir(options.pngFolder).filePath(name)};
        seen.insert(name);
        folders.append(QDir(root).filePath(name));
    }
    return std::nullopt;
}

// Standard error carries the tool's own messages; Qt's remarks about running without a
// display (no runtime folder, no window hints) are nothing the author can act on.
void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        write(stderr, message + u'\n');
}

int usageError(const UsageError &error, Language language)
{
    QString message = text(error.message, language);
    if (message.contains(u"%1"_qs))
        message = message.arg(error.argument);
    write(stderr,
          u"kazumiru-check: "_qs + message + u'\n' + text(Message::TryHelp, language) + u'\n');
    return exitUsage;
}

} // namespace

int main(int argc, char *argv[])
{
    // Read before any application object exists: the widget platform must be chosen first,
    // and Qt's own options ("-platform", "-style") are file names here like any other word.
    Options options;
    const std::optional<UsageError> bad = parse(kazumiru::toolArguments(argc, argv), options);
    const Language language = options.language.value_or(environmentLanguage());
    if (bad)
        return usageError(*bad, language);
    if (options.help) {
        write(stdout, helpText(language));
        return exitClean;
    }
    if (options.version) {
        write(stdout, kazumiru::versionLine("kazumiru-check"));
        return exitClean;
    }
    if (options.files.isEmpty())
        return usageError({Message::NoFiles, {}}, language);
    if (!options.sheetFile.isEmpty() && options.files.size() > 1)
        return usageError({Message::SheetOfOneFile, {}}, language);

    QStringList folders;
    if (!options.pngFolder.isEmpty()) {
        if (const std::optional<UsageError> clash = imageFolders(options, folders))
            return usageError(*clash, language);
    }
    // The faces are looked up in the font database, and a preview draws: both without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtMessages);
    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<PanelPreview> panels;
    if (!folders.isEmpty()) {
        app = std::make_unique<QGuiApplication>(appArgc, appArgv);
        panels = std::make_unique<PanelPreview>();
    } else {
        app = std::make_unique<QGuiApplication>(appArgc, appArgv);
    }
    const InstalledFaces faces;

    bool errors = false;
    for (qsizetype i = 0; i < options.files.size(); ++i) {
        const QString &fileName = options.files.at(i);
        const LoadedFile loaded = loadFile(fileName);
        for (const Diagnostic &diagnostic : checkFile(loaded, language, &faces)) {
            const bool error = diagnostic.severity == Severity::Error;
            errors = errors || error;
            // A dump keeps standard output to itself; errors still reach the author.
            if (!options.dump)
                write(stdout, formatDiagnostic(fileName, diagnostic) + u'\n');
            else if (error)
                write(stderr, formatDiagnostic(fileName, diagnostic) + u'\n');
        }
        if (options.dump) {
            const QByteArray json = dumpPairs(fileName, loaded);
            std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
        }
        const auto cannotWrite = [&](const QString &path) {
            write(stderr,
                  u"kazumiru-check: "_qs + text(Message::CannotWriteImage, language).arg(path)
                      + u'\n');
            errors = true;
        };
        QString failedPath;
        if (panels && !panels->render(loaded, folders.at(i), failedPath))
            cannotWrite(failedPath);
        // A file that is not there gets no sheet: its finding says why.
        if (!options.sheetFile.isEmpty() && loaded.error != kazumiru::ReadError::CannotOpen
            && !drawOverviewSheet(loaded).save(options.sheetFile, "PNG"))
            cannotWrite(options.sheetFile);
    }
    std::fflush(stdout);
    return errors ? exitErrors : exitClean;
}
