// kazumiru-print: worksheets and answer keys from problem files, as PDF.
#include "check/tool_language.h"
#include "check/write_messages.h"
#include "file_names.h"
#include "run_random.h"
#include "sheet_messages.h"
#include "sheet_pdf.h"
#include "worksheet.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

using namespace kazumiru;
using namespace kazumiru::worksheet;

namespace {

constexpr int exitDone = 0;
constexpr int exitUnreadable = 1;
constexpr int exitUsage = 2;

struct Options
{
    bool help = false;
    bool version = false;
    std::optional<Language> language;
    ProblemChoice choice;
    bool randomOrder = false;
    SheetOptions sheet;
    QString output;
    QStringList files;
};

struct UsageError
{
    SheetMessage message;
    QString option;
    QString value;
};

std::optional<Paper> paperNamed(const QString &name)
{
    // Japanese schools mean JIS B5 when they say B5.
    const struct
    {
        const char16_t *name;
        Paper paper;
    } papers[]
        = {{u"A4", Paper::A4}, {u"B5", Paper::B5}, {u"A3", Paper::A3}, {u"Letter", Paper::Letter}};
    for (const auto &paper : papers)
        if (name.compare(QString::fromUtf16(paper.name), Qt::CaseInsensitive) == 0)
            return paper.paper;
    return std::nullopt;
}

std::optional<UsageError> setOption(const QString &name, const QString &value, Options &options)
{
    const UsageError bad {SheetMessage::BadValue, name, value};
    if (name == u"--output"_qs || name == u"-o"_qs) {
        if (value.isEmpty())
            return UsageError {SheetMessage::MissingArgument, name, {}};
        options.output = value;
    } else if (name == u"--count"_qs) {
        bool ok = false;
        const int count = value.toInt(&ok);
        if (!ok || count < 1 || count > maxSheetProblems)
            return UsageError {SheetMessage::BadCount, QString::number(maxSheetProblems), {}};
        options.choice.countText = QString::number(count);
    } else if (name == u"--answers"_qs) {
        if (value == u"key"_qs)
            options.sheet.answers = Answers::Key;
        else if (value == u"beside"_qs)
            options.sheet.answers = Answers::Beside;
        else if (value == u"none"_qs)
            options.sheet.answers = Answers::None;
        else
            return bad;
    } else if (name == u"--columns"_qs) {
        if (value != u"1"_qs && value != u"2"_qs)
            return bad;
        options.sheet.columns = value.toInt();
    } else if (name == u"--paper"_qs) {
        const std::optional<Paper> paper = paperNamed(value);
        if (!paper)
            return bad;
        options.sheet.paper = *paper;
    } else if (name == u"--title"_qs) {
        options.sheet.title = value;
    } else if (name == u"--lang"_qs) {
        options.language = languageNamed(value);
        if (!options.language)
            return bad;
    }
    return std::nullopt;
}

std::optional<UsageError> parse(const QStringList &arguments, Options &options)
{
    static const QStringList valued
        = {u"-o"_qs,        u"--output"_qs, u"--count"_qs, u"--answers"_qs,
           u"--columns"_qs, u"--paper"_qs,  u"--title"_qs, u"--lang"_qs};
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (onlyFiles || !argument.startsWith(u'-') || argument == u"-"_qs) {
            options.files.append(argument);
            continue;
        }
        if (argument == u"--"_qs) {
            onlyFiles = true;
            continue;
        }
        const qsizetype equals = argument.startsWith(u"--"_qs) ? argument.indexOf(u'=') : -1;
        const QString name = equals < 0 ? argument : argument.left(equals);
        if (name == u"--help"_qs && equals < 0) {
            options.help = true;
        } else if (name == u"--version"_qs && equals < 0) {
            options.version = true;
        } else if (name == u"--random"_qs) {
            // The seed only ever follows "=": "--random 7" leaves 7 a file name.
            options.randomOrder = true;
            if (equals >= 0) {
                bool ok = false;
                const QString seed = argument.mid(equals + 1);
                options.choice.seed = seed.toULongLong(&ok);
                if (!ok)
                    return UsageError {SheetMessage::BadValue, name, seed};
            }
        } else if (valued.contains(name)) {
            QString value;
            if (equals >= 0)
                value = argument.mid(equals + 1);
            else if (i + 1 < arguments.size())
                value = arguments.at(++i);
            else
                return UsageError {SheetMessage::MissingArgument, name, {}};
            if (std::optional<UsageError> bad = setOption(name, value, options))
                return bad;
        } else {
            return UsageError {SheetMessage::UnknownOption, argument, {}};
        }
    }
    return std::nullopt;
}

int fail(int status, const QString &message)
{
    writeText(stderr, u"kazumiru-print: "_qs + message + u'\n');
    return status;
}

int usageFail(const QString &message, Language language)
{
    writeText(stderr,
              u"kazumiru-print: "_qs + message + u'\n' + text(SheetMessage::TryHelp, language)
                  + u'\n');
    return exitUsage;
}

int usageError(const UsageError &error, Language language)
{
    QString message = text(error.message, language);
    const QString option = withControlsShown(error.option);
    if (message.contains(u"%2"_qs))
        message = message.arg(option, withControlsShown(error.value));
    else if (message.contains(u"%1"_qs))
        message = message.arg(option);
    return usageFail(message, language);
}

} // namespace

int main(int argc, char *argv[])
{
    Options options;
    const std::optional<UsageError> bad = parse(toolArguments(argc, argv), options);
    const Language language = options.language.value_or(environmentLanguage());
    if (bad)
        return usageError(*bad, language);
    if (options.help) {
        writeText(stdout, printHelpText(language));
        return exitDone;
    }
    if (options.version) {
        writeText(stdout, versionLine("kazumiru-print"));
        return exitDone;
    }
    if (options.files.isEmpty())
        return usageError({SheetMessage::NoFiles, {}, {}}, language);
    if (options.output.isEmpty())
        return usageError({SheetMessage::NoOutput, {}, {}}, language);
    if (options.randomOrder && !options.choice.seed)
        options.choice.seed = timeSeed() % 1000000; // short enough to copy from the footer

    // Names go into messages with their control characters written out.
    const QString shownOutput = withControlsShown(options.output);
    // A full disk or a guarded name is no wrong use: no pointer to the help.
    auto writeError = [&](const WriteResult &result) {
        return fail(exitUsage, writeFailureText(result, shownOutput, u"PDF"_qs, language));
    };
    // A sheet that cannot go anywhere is known before any file is read.
    if (const WriteResult checked = checkOutputPath(options.output, options.files); !checked.ok())
        return writeError(checked);

    QList<Worksheet> sheets;
    for (const QString &file : options.files) {
        const LoadedSheet loaded = loadWorksheet(file, options.choice);
        if (loaded.error == LoadError::CannotRead)
            return fail(exitUnreadable,
                        text(SheetMessage::CannotRead, language).arg(withControlsShown(file)));
        if (loaded.error == LoadError::NotText)
            return fail(
                exitUnreadable,
                text(SheetMessage::NotText, language)
                    .arg(withControlsShown(file),
                         notTextMessage(loaded.notText, language == Language::English, true)));
        if (loaded.error == LoadError::NoProblems)
            return fail(exitUnreadable,
                        text(SheetMessage::NoProblems, language).arg(withControlsShown(file)));
        sheets.append(loaded.sheet);
    }

    // Fonts need a GUI application; nothing is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    QGuiApplication app(appArgc, appArgv);
    if (const WriteResult written
        = writeSheets(options.output, sheets, options.sheet, options.files);
        !written.ok())
        return writeError(written);
    return exitDone;
}
