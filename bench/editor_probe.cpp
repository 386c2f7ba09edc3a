// Editor probe: a 201-line problem file open in kazumiru-edit, the cursor on a question in the
// middle; each keystroke (a digit typed, then taken back) is timed until the window's next frame
// is painted (the text, its gutter and the preview, re-typeset), and the findings refresh that
// follows it separately.
// Prints, as JSON, both series in milliseconds.
#include "probe_util.h"

#include "code_view.h"
#include "editor_window.h"
#include "preview_pane.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace kazumiru;
using namespace kazumiru::bench;

// The title pair and 99 problems and a half of the notation a teacher writes most.
QByteArray longFile()
{
    QByteArray bytes = "Benchmark\r\nnotation in every line\r\n";
    for (int n = 1; n < 100; ++n) {
        bytes += "(2x+" + QByteArray::number(n) + ")^2-[x^2/3]+r" + QByteArray::number(n) + ":\r\n";
        bytes += "4x^2+" + QByteArray::number(4 * n) + "x+[" + QByteArray::number(n) + "/6]\r\n";
    }
    return bytes + "[1/2]+[1/3]\r\n";
}

double elapsedMs(std::int64_t start)
{
    return double(monotonicNs() - start) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.txt"_qs);
    QFile file(path);
    const QByteArray bytes = longFile();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 1;
    file.close();

    editor::EditorWindow window;
    if (!window.openFile(path))
        return 1;
    window.resize(1280, 720);
    window.show();
    QCoreApplication::processEvents();
    editor::CodeView *view = window.view();
    view->goTo(101, 6);

    QJsonArray keystrokeMs;
    QJsonArray findingsMs;
    for (int i = 0; i < 400; ++i) {
        const bool typing = i % 2 == 0;
        const int key = typing ? Qt::Key_7 : Qt::Key_Backspace;
        const QString text = typing ? u"7"_qs : QString();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        const std::int64_t start = monotonicNs();
        QCoreApplication::sendEvent(view, &press);
        QCoreApplication::sendEvent(view, &release);
        // The frame the keystroke asked for: every widget it made dirty, the preview included.
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        keystrokeMs.append(elapsedMs(start));
        const std::int64_t checked = monotonicNs();
        QCoreApplication::processEvents(); // the findings' timer, and any paint still due
        findingsMs.append(elapsedMs(checked));
    }
    if (window.loaded().set.lineCount != 201)
        return 1;
    QJsonObject result;
    result[u"keystrokeMs"_qs] = keystrokeMs;
    result[u"findingsMs"_qs] = findingsMs;
    const QByteArray json = QJsonDocument(result).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    return 0;
}
