// kazumiru-check: tells the author of a problem file what カズミル will make of it.
#include "check/check_messages.h"
#include "check/file_check.h"
#include "check/json_dump.h"
#include "check/write_messages.h"
#include "file_names.h"
#include "local_files.h"
#include "overview_sheet.h"
#include "platform/qt/installed_faces.h"
#include "platform/qt/qt_problem_file.h"
#include "png_preview.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <unistd.h>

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
    QList<QByteArray> files; // as given: bytes, valid in no encoding perhaps
};

struct UsageError
{
    Message message;
    QString argument;
};

// Standard output as the findings and dumps go out: the first failed write is remembered
// (a full disk, a closed stream), so that the run can end with the error instead of success.
class Output
{
public:
    void write(std::string_view bytes)
    {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() && error == 0)
            error = errno != 0 ? errno : EIO;
    }
    void write(const QByteArray &bytes)
    {
        write(std::string_view(bytes.constData(), bytes.size()));
    }
    void write(const QString &text) { write(text.toUtf8()); }
    // Flushes; 0 when everything written reached its place, else the error.
    int finish()
    {
        if (std::fflush(stdout) != 0 && error == 0)
            error = errno != 0 ? errno : EIO;
        if (std::ferror(stdout) && error == 0)
            error = EIO;
        return error;
    }

private:
    int error = 0;
};

void write(std::FILE *stream, const QString &text)
{
    kazumiru::writeText(stream, text);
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

std::optional<UsageError> parse(const QList<QByteArray> &rawArguments, Options &options)
{
    bool onlyFiles = false;
    // Read as file names are, so an output named in code page 932 by its bytes is found again.
    QStringList arguments;
    for (const QByteArray &raw : rawArguments)
        arguments.append(kazumiru::decodeFileName(raw));
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (onlyFiles || !argument.startsWith(u"--"_qs)) {
            options.files.append(rawArguments.at(i));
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
    for (const QByteArray &file : options.files) {
        if (options.files.size() == 1) {
            folders.append(root);
            continue;
        }
        const QString name = imageFolderName(file);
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

// A write error outweighs every finding: what the author was to read never arrived.
int finishOutput(Output &out, int exitCode, Language language)
{
    const int error = out.finish();
    if (error == 0)
        return exitCode;
    write(stderr,
          u"kazumiru-check: "_qs
              + text(Message::CannotWriteOutput, language)
                    .arg(QString::fromLocal8Bit(std::strerror(error)))
              + u'\n');
    return exitUsage;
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
    // A closed standard output would hand its descriptor to the next file opened, and findings
    // could land in it: hold the place with a descriptor no write succeeds on.
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1)
        ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // File names stay the bytes they were given as: a code page 932 name opens too.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    Options options;
    const std::optional<UsageError> bad = parse(arguments, options);
    const Language language = options.language.value_or(environmentLanguage());
    if (bad)
        return usageError(*bad, language);
    Output out;
    if (options.help || options.version) {
        if (options.help)
            out.write(helpText(language));
        else
            out.write(kazumiru::versionLine("kazumiru-check"));
        return finishOutput(out, exitClean, language);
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
    // Images replace older images only, never a problem file, and what cannot be written at
    // all is known before any file is read.
    kazumiru::WriteRules imageRules;
    imageRules.replacesOnly = kazumiru::pngSignature;
    imageRules.inputs = options.files;
    const auto cannotWrite = [&](const kazumiru::WriteResult &result, const QString &path) {
        write(stderr,
              u"kazumiru-check: "_qs
                  + kazumiru::writeFailureText(result, kazumiru::withControlsShown(path), u"PNG"_qs,
                                               language)
                  + u'\n');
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
    bool outputFailed = false;
    for (qsizetype i = 0; i < options.files.size(); ++i) {
        const QString fileName = kazumiru::shownFileName(options.files.at(i));
        const kazumiru::LoadedFile loaded
            = kazumiru::load(kazumiru::openFile(options.files.at(i)).get(), fileName);
        for (const Diagnostic &diagnostic : checkFile(loaded, language, &faces)) {
            const bool error = diagnostic.severity == Severity::Error;
            errors = errors || error;
            // A dump keeps standard output to itself; errors still reach the author.
            if (!options.dump)
                out.write(formatDiagnostic(fileName, diagnostic) + u'\n');
            else if (error)
                write(stderr, formatDiagnostic(fileName, diagnostic) + u'\n');
        }
        // A file the program refuses has no pairs to dump or draw: its error says why.
        if (loaded.error == kazumiru::ReadError::NotText)
            continue;
        if (options.dump)
            out.write(dumpPairs(kazumiru::decodeFileName(options.files.at(i)).toStdU16String(),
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
                = writePng(drawOverviewSheet(loaded), options.sheetFile, imageRules);
            if (!written.ok()) {
                cannotWrite(written, options.sheetFile);
                outputFailed = true;
            }
        }
    }
    // An image that was not written outweighs the findings, as a failed standard output does.
    if (outputFailed)
        return finishOutput(out, exitUsage, language);
    return finishOutput(out, errors ? exitErrors : exitClean, language);
}
