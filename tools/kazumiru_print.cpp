// kazumiru-print: worksheets and answer keys from problem files, as PDF.
#include "check/check_messages.h"
#include "drill/run_random.h"
#include "platform/qt/command_line_tool.h"
#include "platform/qt/file_names.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_tool_language.h"
#include "platform/qt/qt_write_messages.h"
#include "worksheet/sheet_messages.h"
#include "worksheet/sheet_pdf.h"
#include "worksheet/worksheet.h"

#include <QStringList>

#include <optional>

using namespace kazumiru;
using namespace kazumiru::worksheet;
using tool::exitClean;
using tool::exitFailed;
using tool::exitUsage;

namespace {

// What the command line asked for, filled by setOption one option at a time. An empty output means
// that none was given, which main refuses.
struct Options
{
    ProblemChoice choice;
    bool randomOrder = false;
    SheetOptions sheet;
    QString output;
};

// A name added here needs its own branch in setOption, which otherwise accepts the name and does
// nothing with it.
constexpr tool::OptionRule optionRules[] = {
    {u"-o", tool::Takes::Value},        {u"--output", tool::Takes::Value},
    {u"--count", tool::Takes::Value},   {u"--answers", tool::Takes::Value},
    {u"--columns", tool::Takes::Value}, {u"--paper", tool::Takes::Value},
    {u"--title", tool::Takes::Value},   {u"--random", tool::Takes::ValueAfterEquals},
    {u"--style", tool::Takes::Value},
};

// A mistake in the sheet's words, its option and value written out where it names them.
tool::UsageError mistake(SheetMessage message, const QString &option = {},
                         const QString &value = {})
{
    // The language is known only once the whole command line is parsed, so the message is kept
    // with copies of its arguments and put into words when the error is reported.
    return [message, option = withControlsShown(option),
            value = withControlsShown(value)](Language language) {
        const QString words = text(message, language);
        // Both places are filled in one call, so a "%2" typed by the user inside the option is not
        // taken for a place to fill. A message without places skips arg(), which would warn about
        // an unused argument.
        if (words.contains(u"%2"_qs))
            return words.arg(option, value);
        return words.contains(u"%1"_qs) ? words.arg(option) : words;
    };
}

// The texts are matched by position, so their order must stay: help, pointer to the help, unknown
// option, missing argument, bad language, output that cannot be written.
tool::ToolTexts toolTexts()
{
    return {
        [](Language language) { return printHelpText(language); },
        [](Language language) { return text(SheetMessage::TryHelp, language); },
        [](Language language, const QString &option) {
            return text(SheetMessage::UnknownOption, language).arg(option);
        },
        [](Language language, const QString &option) {
            return text(SheetMessage::MissingArgument, language).arg(option);
        },
        [](Language language, const QString &value) {
            return text(SheetMessage::BadValue, language).arg(u"--lang"_qs, value);
        },
        // Said as kazumiru-check says it.
        [](Language language, const QString &reason) {
            return toQString(check::text(check::Message::CannotWriteOutput, language)).arg(reason);
        },
    };
}

// Case does not matter, so "a4" and "LETTER" are found. An unknown name gives nullopt, which
// setOption reports as a bad value.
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

// Stores one parsed option in options. Returns nullopt when it is accepted, or the usage error to
// report; main passes this to the parser as its callback.
std::optional<tool::UsageError> setOption(const QString &name, const std::optional<QString> &given,
                                          Options &options)
{
    if (name == u"--random"_qs) {
        // The seed only ever follows "=": "--random 7" leaves 7 a file name.
        options.randomOrder = true;
        if (given) {
            bool ok = false;
            // The seed is stored before the check, but a bad one ends the run as a usage error and
            // is never used. Signs and words are refused: "-1" and "abc" both fail.
            options.choice.seed = given->toULongLong(&ok);
            if (!ok)
                return mistake(SheetMessage::BadValue, name, *given);
        }
        return std::nullopt;
    }
    // Only --random may come without a value. The other options are declared Takes::Value, and
    // this dereference relies on that.
    const QString &value = *given;
    const tool::UsageError bad = mistake(SheetMessage::BadValue, name, value);
    if (name == u"--output"_qs || name == u"-o"_qs) {
        // Refused here so that an empty output can keep its one meaning in main, that the option
        // was not given.
        if (value.isEmpty())
            return mistake(SheetMessage::MissingArgument, name);
        options.output = value;
    } else if (name == u"--count"_qs) {
        bool ok = false;
        const int count = value.toInt(&ok);
        // A word, a number too large for int and a count outside 1 to maxSheetProblems all get the
        // same message, which names the upper limit.
        if (!ok || count < 1 || count > maxSheetProblems)
            return mistake(SheetMessage::BadCount, QString::number(maxSheetProblems));
        // Written anew from the number, so "007" is passed on as "7".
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
    } else if (name == u"--style"_qs) {
        if (value == u"textbook"_qs)
            options.sheet.style = SheetStyle::Textbook;
        else if (value == u"panel"_qs)
            options.sheet.style = SheetStyle::Panel;
        else
            return bad;
    } else if (name == u"--columns"_qs) {
        // Compared as text, so "01" is refused too and the conversion below cannot fail.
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
    }
    return std::nullopt;
}

} // namespace

// Goes from the command line to the output path, then to the input files, and draws last. The PDF
// is written only after every file has loaded, so one bad input ends the run with no sheet made.
int main(int argc, char *argv[])
{
    tool::CommandLineTool tool("kazumiru-print", toolTexts());
    Options options;
    const auto takeOption = [&options](const QString &name, const std::optional<QString> &value) {
        return setOption(name, value, options);
    };
    if (const auto bad = tool.parse(argc, argv, optionRules, true, takeOption))
        return tool.usageError(*bad);
    const Language language = tool.language();
    // Answered before files and output are required, so asking for help needs neither.
    if (tool.helpAsked() || tool.versionAsked()) {
        tool::Output out;
        return tool.answer(out);
    }
    const QStringList files = tool.fileNames();
    if (files.isEmpty())
        return tool.usageError(mistake(SheetMessage::NoFiles));
    if (options.output.isEmpty())
        return tool.usageError(mistake(SheetMessage::NoOutput));
    // A seed given with --random= is kept. Otherwise the remainder gives at most six digits:
    // 1234567890 becomes 567890. It is set once, before the loop, so all files share it.
    if (options.randomOrder && !options.choice.seed)
        options.choice.seed = timeSeed() % 1000000; // short enough to copy from the footer

    // Names go into messages with their control characters written out.
    const QString shownOutput = withControlsShown(options.output);
    // A full disk or a guarded name is no wrong use: no pointer to the help.
    auto writeError = [&](const WriteResult &result) {
        return tool.fail(exitUsage, writeFailureText(result, shownOutput, u"PDF"_qs, language));
    };
    // A sheet that cannot go anywhere is known before any file is read.
    if (const WriteResult checked = checkOutputPath(options.output, files); !checked.ok())
        return writeError(checked);

    // One worksheet for each file, in the order of the command line. The first file that fails to
    // load returns at once with exitFailed, whereas a failed write gives exitUsage.
    QList<Worksheet> sheets;
    for (const QString &file : files) {
        const LoadedSheet loaded = loadWorksheet(file, options.choice);
        if (loaded.error == LoadError::CannotRead)
            return tool.fail(exitFailed,
                             text(SheetMessage::CannotRead, language).arg(withControlsShown(file)));
        if (loaded.error == LoadError::NotText)
            return tool.fail(
                exitFailed,
                text(SheetMessage::NotText, language)
                    .arg(withControlsShown(file),
                         notTextMessage(loaded.notText, language == Language::English, true)));
        if (loaded.error == LoadError::NoProblems)
            return tool.fail(exitFailed,
                             text(SheetMessage::NoProblems, language).arg(withControlsShown(file)));
        sheets.append(loaded.sheet);
    }

    // Fonts need a GUI application; nothing is ever shown.
    tool.offscreenApplication(argv[0]);
    // The earlier path check cannot promise success, since the disk may fill up in the meantime,
    // so this result is reported in the same way.
    if (const WriteResult written = writeSheets(options.output, sheets, options.sheet, files);
        !written.ok())
        return writeError(written);
    return exitClean;
}
