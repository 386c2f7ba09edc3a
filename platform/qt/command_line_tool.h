#pragma once

#include "check/tool_language.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace kazumiru::tool {

// What every tool's exit status means.
inline constexpr int exitClean = 0; // done, and nothing wrong found
inline constexpr int exitFailed = 1; // an error in a file, or a file that could not be read
inline constexpr int exitUsage = 2; // wrong use, or an output that could not be written

// How an option takes its value: never; as "--name value" or "--name=value"; or only after
// "=", so that "--random 7" leaves 7 a file name.
enum class Takes { Nothing, Value, ValueAfterEquals };

// An option a tool accepts, by its long name.
struct OptionRule
{
    std::u16string_view name;
    Takes takes = Takes::Nothing;
};

// A mistake on the command line, said once the language is known.
using UsageError = std::function<QString(Language)>;

// What a tool says in its own words: the same mistakes are worded differently by each tool.
struct ToolTexts
{
    std::function<QString(Language)> help;
    std::function<QString(Language)> tryHelp;
    std::function<QString(Language, const QString &option)> unknownOption;
    std::function<QString(Language, const QString &option)> missingValue;
    std::function<QString(Language, const QString &value)> badLanguage;
    std::function<QString(Language, const QString &reason)> cannotWriteOutput;
};

// Standard output as a tool writes it: the first failed write is remembered (a full disk, a
// closed stream), so that the run can end with the error instead of success.
class Output
{
public:
    void write(std::string_view bytes);
    void write(const QString &text);
    // Flushes; 0 when everything written reached its place, else the error.
    int finish();

private:
    int error = 0;
};

// The skeleton of every tool: reads the command line, answers --help and --version, chooses
// the language, and writes the errors and exit codes as every tool does.
class CommandLineTool
{
public:
    // name: the program's, as every message it writes on standard error begins. A closed
    // standard output would hand its descriptor to the next file opened, and what the tool
    // says could land in it: the place is held with a descriptor no write succeeds on.
    CommandLineTool(const char *name, ToolTexts texts);

    // Reads the words after the program's name, names staying the bytes they were given as.
    // Options are the words beginning "--" (with singleDash, "-" and more as well); after "--"
    // every word is a file. --help, --version and --lang are every tool's; handle takes the
    // tool's own options, with their values (none for an option that takes none, or was given
    // no "=" where only one brings it), and says what is wrong with one. Reading stops at the
    // first mistake.
    using Handler = std::function<std::optional<UsageError>(const QString &name,
                                                            const std::optional<QString> &value)>;
    std::optional<UsageError> parse(int argc, char *argv[], std::span<const OptionRule> options,
                                    bool singleDash, const Handler &handle);

    // The files named, as given and as read.
    const QList<QByteArray> &fileBytes() const { return files; }
    QStringList fileNames() const;
    // --lang's language, else the environment's.
    Language language() const;
    bool helpAsked() const { return help; }
    bool versionAsked() const { return version; }

    // --help or --version on standard output: exitClean, or exitUsage when it did not arrive.
    int answer(Output &out) const;
    // Ends a run whose output went to out: status, or exitUsage when out failed.
    int finish(Output &out, int status) const;

    // "NAME: message" on standard error.
    void error(const QString &message) const;
    int fail(int status, const QString &message) const;
    // The mistake and where to read the help: exitUsage.
    int usageError(const UsageError &mistake) const;

    // A GUI application that needs no display, for the fonts and the drawing.
    QGuiApplication &offscreenApplication(char *program);

private:
    QString name;
    ToolTexts texts;
    QList<QByteArray> files;
    std::optional<Language> chosen;
    bool help = false;
    bool version = false;
    int applicationArgc = 1;
    char *applicationArgv[2] = {nullptr, nullptr};
    std::unique_ptr<QGuiApplication> application;
};

// Standard error carries a tool's own messages; Qt's remarks about running without a display
// (no runtime folder, no window hints) are nothing the author can act on.
void keepQtRemarksQuiet();

} // namespace kazumiru::tool
