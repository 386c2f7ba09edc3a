#include "command_line.h"
#include "main_window.h"
#include "tool_language.h"

#include <QApplication>

#include <cstdio>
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
    const kazumiru::CommandLine command = kazumiru::parseCommandLine(QCoreApplication::arguments());
    if (command.outcome != kazumiru::CommandLine::Run) {
        const QByteArray text = command.output.toUtf8();
        const bool error = command.outcome == kazumiru::CommandLine::Error;
        std::fwrite(text.constData(), 1, std::size_t(text.size()), error ? stderr : stdout);
        return error ? 2 : 0;
    }
    if (english)
        kazumiru::installQtTranslations();
    kazumiru::MainWindow window({}, command.start);
    if (command.start.fullscreen)
        window.showFullScreen();
    else
        window.show();
    return QApplication::exec();
}
