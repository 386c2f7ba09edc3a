// loaded_lines FILE: what the program's load makes of a problem file, for another build of the
// core to typeset: the name as the dump shows it, then the lines the tables are loaded from,
// UTF-8, each ended by a line feed.
#include "platform/qt/file_names.h"
#include "platform/qt/local_files.h"
#include "platform/qt/qt_file_check.h"
#include "platform/qt/qt_problem_file.h"
#include "platform/qt/qt_text.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace {

bool writeLine(const QString &text)
{
    // A line end inside a line would split it on the way: the run stops rather than compare
    // something else.
    if (text.contains(u'\n') || text.contains(u'\r'))
        return false;
    const QByteArray bytes = text.toUtf8() + '\n';
    return std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout)
        == std::size_t(bytes.size());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: loaded_lines FILE\n", stderr);
        return 2;
    }
    const QByteArray path(argv[1]);
    bool ok = writeLine(kazumiru::decodeFileName(path));
    for (const std::u16string &line : kazumiru::check::loadedLines(
             kazumiru::load(kazumiru::openFile(path).get(), kazumiru::decodeFileName(path))))
        ok = ok && writeLine(kazumiru::toQString(line));
    if (std::fflush(stdout) != 0 || !ok) {
        std::fprintf(stderr, "loaded_lines: cannot write the lines of %s\n", argv[1]);
        return 1;
    }
    return 0;
}
