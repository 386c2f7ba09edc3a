/*
 * Carries a command-line tool from its arguments to its exit status. Parsing sorts the words into
 * files, common settings and options for the tool's handler; a mistake comes back as a function of
 * the language, worded only when it is reported. Output keeps its first error, and ending the run
 * through finish() turns that error into the usage status. Messages go to standard error under the
 * program's name.
 */
#include "platform/qt/command_line_tool.h"

#include "platform/qt/file_names.h"
#include "platform/qt/qt_tool_language.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace kazumiru::tool {

namespace {

// The options every tool has.
constexpr OptionRule everyTools[] = {
    {u"--help", Takes::Nothing},
    {u"--version", Takes::Nothing},
    {u"--lang", Takes::Value},
};

const OptionRule *ruleNamed(std::span<const OptionRule> options, const QString &name)
{
    const std::u16string wanted = name.toStdU16String();
    // The common options are searched first, so a tool's own rule under one of their names is
    // never reached.
    for (std::span<const OptionRule> list : {std::span<const OptionRule>(everyTools), options}) {
        const auto found = std::find_if(
            list.begin(), list.end(), [&](const OptionRule &rule) { return rule.name == wanted; });
        if (found != list.end())
            return &*found;
    }
    return nullptr;
}

void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        writeText(stderr, message + u'\n');
}

} // namespace

void Output::write(std::string_view bytes)
{
    // A short count means failure. EIO stands in when errno is 0, since finish() reads an error of
    // 0 as success.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() && error == 0)
        error = errno != 0 ? errno : EIO;
}

void Output::write(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    write(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

int Output::finish()
{
    // fwrite may only have filled the buffer, so a full disk can first show at this flush.
    if (std::fflush(stdout) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (std::ferror(stdout) && error == 0)
        error = EIO;
    return error;
}

CommandLineTool::CommandLineTool(const char *program, ToolTexts words)
    : name(QString::fromLatin1(program)), texts(std::move(words))
{
    // F_GETFD fails on a closed descriptor. Read-only matters: opened for writing, /dev/null would
    // swallow the output and finish() would report success.
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1)
        ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

std::optional<UsageError> CommandLineTool::parse(int argc, char *argv[],
                                                 std::span<const OptionRule> options,
                                                 bool singleDash, const Handler &handle)
{
    QList<QByteArray> raw;
    for (int i = 1; i < argc; ++i)
        raw.append(QByteArray(argv[i]));
    // Read as file names are, so an output named in code page 932 by its bytes is found again.
    QStringList words;
    for (const QByteArray &word : raw)
        words.append(decodeFileName(word));
    // Names go into messages with their control characters written out.
    const auto unknown = [this](const QString &word) -> UsageError {
        // Captures copies of the text function and the word, so the mistake does not depend on
        // parse()'s locals when it is worded later.
        return [unknownOption = texts.unknownOption, word](Language language) {
            return unknownOption(language, withControlsShown(word));
        };
    };
    const auto missing = [this](const QString &option) -> UsageError {
        return [missingValue = texts.missingValue, option](Language language) {
            return missingValue(language, withControlsShown(option));
        };
    };
    bool onlyFiles = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        // A lone "-" counts as a file even with singleDash.
        const bool option
            = singleDash ? word.startsWith(u'-') && word != u"-"_qs : word.startsWith(u"--"_qs);
        if (onlyFiles || !option) {
            files.append(raw.at(i));
            continue;
        }
        if (word == u"--"_qs) {
            onlyFiles = true;
            continue;
        }
        // "--lang=ja" splits into "--lang" and "ja"; a word with a single dash is never split, so
        // "-o=x" is looked up whole.
        const qsizetype equals = word.startsWith(u"--"_qs) ? word.indexOf(u'=') : -1;
        const QString optionName = equals < 0 ? word : word.left(equals);
        const OptionRule *rule = ruleNamed(options, optionName);
        if (!rule || (rule->takes == Takes::Nothing && equals >= 0))
            return unknown(word);
        std::optional<QString> value;
        // "--lang=" gives an empty value, not a missing one. Without "=", the next word is taken
        // whatever it looks like: in "--lang --help", "--help" is the value.
        if (equals >= 0)
            value = word.mid(equals + 1);
        else if (rule->takes == Takes::Value && i + 1 < words.size())
            value = words.at(++i);
        else if (rule->takes == Takes::Value)
            return missing(optionName);
        if (optionName == u"--help"_qs) {
            help = true;
        } else if (optionName == u"--version"_qs) {
            version = true;
        } else if (optionName == u"--lang"_qs) {
            // The value is always set here, because the rule for --lang is Takes::Value and a
            // missing one has already returned.
            chosen = languageNamed(value->toStdU16String());
            if (!chosen) {
                return [badLanguage = texts.badLanguage, given = *value](Language language) {
                    return badLanguage(language, withControlsShown(given));
                };
            }
        } else if (std::optional<UsageError> bad = handle(optionName, value)) {
            return bad;
        }
    }
    return std::nullopt;
}

QStringList CommandLineTool::fileNames() const
{
    QStringList names;
    for (const QByteArray &file : files)
        names.append(decodeFileName(file));
    return names;
}

Language CommandLineTool::language() const
{
    // A mistake found before --lang is read is therefore worded in the environment's language.
    return chosen.value_or(environmentLanguage());
}

int CommandLineTool::answer(Output &out) const
{
    out.write(help ? texts.help(language()) : versionLine(name.toLatin1().constData()));
    return finish(out, exitClean);
}

int CommandLineTool::finish(Output &out, int status) const
{
    // A failed output outranks the tool's own result: even exitFailed becomes exitUsage.
    const int failure = out.finish();
    if (failure == 0)
        return status;
    error(texts.cannotWriteOutput(language(), QString::fromLocal8Bit(std::strerror(failure))));
    return exitUsage;
}

void CommandLineTool::error(const QString &message) const
{
    writeText(stderr, name + u": "_qs + message + u'\n');
}

int CommandLineTool::fail(int status, const QString &message) const
{
    error(message);
    return status;
}

int CommandLineTool::usageError(const UsageError &mistake) const
{
    writeText(stderr,
              name + u": "_qs + mistake(language()) + u'\n' + texts.tryHelp(language()) + u'\n');
    return exitUsage;
}

QGuiApplication &CommandLineTool::offscreenApplication(char *program)
{
    // Must come before the application is constructed, which is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    applicationArgv[0] = program;
    // QGuiApplication keeps references to argc and argv, so both are members that outlive it; the
    // second entry stays null to end the list.
    application = std::make_unique<QGuiApplication>(applicationArgc, applicationArgv);
    return *application;
}

void keepQtRemarksQuiet()
{
    qInstallMessageHandler(quietQtMessages);
}

} // namespace kazumiru::tool
