// kazumiru-edit: writes and checks problem files, showing each problem as the class will see it.
#include "check/tool_language.h"
#include "editor/editor_application.h"
#include "editor/editor_window.h"
#include "platform/qt/file_names.h"
#include "version.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using kazumiru::Language;

// Sends UTF-8 whatever the locale. The length handed to fwrite is that of the encoded bytes, not
// of the QString: one kana is a single UTF-16 unit but three bytes.
void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

QString helpText(Language language)
{
    if (language == Language::English)
        return u"Usage: kazumiru-edit [FILE]...\n"
               u"Edits kazumiru problem files: the text with the checker's findings, and each\n"
               u"problem as the display panel shows it. A FILE that does not exist yet starts\n"
               u"from a template and is written when saved.\n\n"
               u"  --help     show this help and exit\n"
               u"  --version  show the version and exit\n"_qs;
    return u"使い方: kazumiru-edit [ファイル]...\n"
           u"カズミルの問題ファイルを編集します。左にテキストとチェックの指摘、右にカーソルの\n"
           u"ある問題を表示パネルのとおりに表示します。まだないファイルはひな形から始まり、\n"
           u"保存したときに書き込まれます。\n\n"
           u"  --help     この説明を表示して終わります\n"
           u"  --version  バージョンを表示して終わります\n"_qs;
}

} // namespace

// Options are answered before the QApplication exists, so --help and --version need no display.
// The exit code is 0 after those two, 2 for an unknown option, 1 when no window could be opened,
// and otherwise what the event loop returns.
int main(int argc, char *argv[])
{
    QStringList files;
    bool onlyFiles = false;
    // A code page 932 name given by its bytes is opened and saved under those bytes.
    for (const QString &argument : kazumiru::decodeArguments(argc, argv)) {
        const Language language = kazumiru::environmentLanguage();
        // A single dash does not make an option: "-x" is taken as a file name. After a bare "--"
        // everything is one, so "-- --help" opens a file called --help.
        if (onlyFiles || !argument.startsWith(u"--"_qs)) {
            files.append(argument);
        } else if (argument == u"--"_qs) {
            onlyFiles = true;
        } else if (argument == u"--help"_qs) {
            write(stdout, helpText(language));
            return 0;
        } else if (argument == u"--version"_qs) {
            write(stdout, u"kazumiru-edit "_qs + QString::fromLatin1(kazumiru::version) + u'\n');
            return 0;
        } else {
            write(stderr,
                  (language == Language::English
                       ? u"kazumiru-edit: unknown option %1\n"_qs
                       : u"kazumiru-edit: 知らないオプションです: %1\n"_qs)
                          .arg(argument)
                      + (language == Language::English
                             ? u"Try 'kazumiru-edit --help'.\n"_qs
                             : u"「kazumiru-edit --help」で使い方を表示します。\n"_qs));
            return 2;
        }
    }

    QApplication application(argc, argv);
    kazumiru::editor::setUpEditorApplication();
    // The empty name skips the opening step below, so a start without arguments still shows one
    // unnamed window.
    if (files.isEmpty())
        files.append(QString());
    // Declared after application, so the windows are destroyed before it, as Qt requires of
    // widgets.
    std::vector<std::unique_ptr<kazumiru::editor::EditorWindow>> windows;
    for (const QString &file : std::as_const(files)) {
        auto window = std::make_unique<kazumiru::editor::EditorWindow>();
        if (!file.isEmpty()) {
            // Whatever exists at the path goes to openFile, even if it turns out not to be
            // readable; the template is only for a path where nothing is found.
            const bool opened = kazumiru::pathKind(file) != kazumiru::PathKind::Missing
                ? window->openFile(file)
                : window->newFileAt(file);
            // The failed window is destroyed unshown, and the remaining files still get their
            // turn.
            if (!opened)
                continue;
        }
        window->show();
        windows.push_back(std::move(window));
    }
    if (windows.empty())
        return 1;
    return QApplication::exec();
}
