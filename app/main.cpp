#include "app/command_line.h"
#include "app/main_window.h"
#include "app/single_window.h"
#include "editor/editor_host.h"
#include "platform/qt/file_names.h"
#include "platform/qt/qt_tool_language.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char *argv[])
{
    // The help and the version are printed without a display; the window needs one.
    std::unique_ptr<QCoreApplication> app;
    if (kazumiru::asksForTextOnly(argc, argv))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    // The help speaks the user's language; the window and its dialogs always speak Japanese.
    const bool english = kazumiru::environmentLanguage() == kazumiru::Language::English;
    if (!english)
        kazumiru::installQtTranslations();
    // Read from what the application left of the arguments (it takes Qt's own), as bytes: a
    // code page 932 file name opens too.
    const kazumiru::CommandLine command
        = kazumiru::parseCommandLine(QStringList {QCoreApplication::arguments().value(0)}
                                     + kazumiru::decodeArguments(argc, argv));
    if (command.outcome != kazumiru::CommandLine::Run) {
        const QByteArray text = command.output.toUtf8();
        const bool error = command.outcome == kazumiru::CommandLine::Error;
        std::fwrite(text.constData(), 1, std::size_t(text.size()), error ? stderr : stdout);
        return error ? 2 : 0;
    }
    if (english)
        kazumiru::installQtTranslations();
    // The desktop matches the window to its menu entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(u"org.kazumiru.Kazumiru"_qs);
    // One window per user and display: a later start (the menu entry again, a file opened from
    // the file manager, the editor's try run) hands its file or folder to it and ends.
    const QByteArray socket = kazumiru::windowSocketPath();
    const QString &target = command.start.path;
    const QByteArray handed = target.isEmpty()
        ? QByteArray()
        : kazumiru::fileSystemPath(kazumiru::absolutePath(target));
    if (!socket.isEmpty() && kazumiru::handToRunningWindow(socket, handed))
        return 0;
    // Editors opened from the window run their files in it, and a quit saves their work first.
    kazumiru::MainWindow *shown = nullptr;
    kazumiru::editor::EditorHost editors([&shown](const QString &path) {
        if (shown->drill().running()) {
            QMessageBox::warning(shown, u"エラー"_qs, u"出題中は読み込めません。"_qs);
            return;
        }
        shown->runFile(path);
        shown->raise();
        shown->activateWindow();
    });
    kazumiru::LaterStarts laterStarts;
    kazumiru::WindowServices services;
    services.editFile = [&editors](const QString &file) { editors.edit(file); };
    // Listening loads the network library: not before the window is up.
    services.afterFirstFrame = [&laterStarts, &shown, socket] {
        laterStarts.listen(socket, [&shown](const QByteArray &path) {
            shown->openFromAnotherStart(kazumiru::decodeFileName(path));
        });
    };
    services.endProgram = [&editors, &laterStarts] {
        if (!editors.closeAll())
            return;
        laterStarts.stop();
        std::fflush(nullptr);
        std::_Exit(0);
    };
    kazumiru::MainWindow window(services, command.start);
    shown = &window;
    window.showAsStarted();
    return QApplication::exec();
}
