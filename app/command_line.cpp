/*
 * Turns the program's arguments into a CommandLine: where to start, or a text to print for the
 * help, the version or an error. asksForTextOnly looks at the raw argv alone, while
 * parseCommandLine takes the decoded list and runs QCommandLineParser over it. The checks there
 * run in a fixed order and the first that applies settles the outcome; the wording comes from one
 * of two tables, picked once per call.
 */
#include "app/command_line.h"

#include "check/tool_language.h"
#include "platform/qt/file_names.h"
#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace kazumiru {

namespace {

// Both tables below fill this by position, and the fields share one type: a text added or moved in
// one table only would appear under the wrong option without a compile error.
struct Texts
{
    const char16_t *description;
    const char16_t *help;
    const char16_t *version;
    const char16_t *target;
    const char16_t *library;
    const char16_t *fullscreen;
    const char16_t *tooMany;
    const char16_t *libraryAndFolder;
};

constexpr Texts japanese = {
    u"算数・数学のフラッシュカード式ドリル。\n"
    u"FOLDER を指定すると、その下の学年フォルダ（小学・中１・中２・中３・発展）を使います。\n"
    u"FILE を指定すると、その問題ファイルを読み込んで起動します。\n"
    u"何も指定しなければ、作業フォルダの下の学年フォルダを使います。",
    u"この説明を表示します。",
    u"版を表示します。",
    u"学年フォルダのあるフォルダ、または問題ファイル。",
    u"ドキュメントフォルダの「カズミル」を使います（なければ作り、付属の問題集を入れます）。",
    u"全画面で起動します。",
    u"指定できるフォルダかファイルは一つだけです。",
    u"--library と FOLDER は一緒に指定できません。",
};

constexpr Texts english = {
    u"A flash-card drill for school mathematics.\n"
    u"With FOLDER, the grade folders (小学, 中１, 中２, 中３, 発展) under it are used;\n"
    u"with FILE, that problem file is loaded at start. With neither, the grade folders\n"
    u"under the working directory are used.",
    u"Show this help.",
    u"Show the version.",
    u"A folder holding the grade folders, or a problem file.",
    u"Use the folder \"カズミル\" in your Documents folder (made and filled with the bundled "
    u"problem sets when it has no grade folders).",
    u"Start full screen.",
    u"Give one folder or file at most.",
    u"--library and FOLDER cannot be given together.",
};

QString str(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

bool asksForTextOnly(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // After "--" everything is a name: in "kazumiru -- -h" the -h is a target, so the answer
        // is false.
        if (argument == "--")
            break;
        for (const char *option : {"-h", "--help", "-v", "--version"}) {
            if (argument == option)
                return true;
        }
    }
    return false;
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    const Texts &t = environmentLanguage() == Language::English ? english : japanese;
    QCommandLineParser parser;
    parser.setApplicationDescription(str(t.description));
    parser.addPositionalArgument(u"FOLDER|FILE"_qs, str(t.target), u"[FOLDER | FILE]"_qs);
    // Qt's own help option is not translated and would list Qt's options as well.
    const QCommandLineOption helpOption({u"h"_qs, u"help"_qs}, str(t.help));
    const QCommandLineOption versionOption({u"v"_qs, u"version"_qs}, str(t.version));
    const QCommandLineOption library(u"library"_qs, str(t.library));
    const QCommandLineOption fullscreen(u"fullscreen"_qs, str(t.fullscreen));
    parser.addOptions({helpOption, versionOption, library, fullscreen});

    CommandLine result;
    // Fills the result captured by reference and returns a copy; whatever start holds by then
    // stays in it.
    auto fail = [&result](const QString &message) {
        result.outcome = CommandLine::Error;
        result.output = u"kazumiru: "_qs + message + u'\n';
        return result;
    };
    // parse only reports a failure, where process would print and exit by itself. An unknown
    // option fails here, before the help is looked at.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Help wins over the version, and both come before the checks on targets: "--help a b" prints
    // the help, not the complaint about two names.
    if (parser.isSet(helpOption)) {
        result.outcome = CommandLine::Help;
        result.output = parser.helpText();
        return result;
    }
    if (parser.isSet(versionOption)) {
        result.outcome = CommandLine::Version;
        result.output = u"kazumiru "_qs + QString::fromLatin1(kazumiru::version) + u'\n';
        return result;
    }
    const QStringList targets = parser.positionalArguments();
    if (targets.size() > 1)
        return fail(str(t.tooMany));
    result.start.library = parser.isSet(library);
    result.start.fullscreen = parser.isSet(fullscreen);
    if (!targets.isEmpty())
        result.start.path = targets.first();
    // Only a folder clashes with --library, as both would say where the grade folders are. A
    // problem file may go with it: path then names the file and library stays set.
    if (result.start.library && isFolder(result.start.path))
        return fail(str(t.libraryAndFolder));
    return result;
}

} // namespace kazumiru
