// Editor probe, in one of three modes (argv[1]):
// - "keystrokes" (the default): a 201-line problem file open in kazumiru-edit, the cursor on a
//   question in the middle; each keystroke (a digit typed, then taken back) is timed until the
//   window's next frame is painted (the text, its gutter and the preview, re-typeset), and the
//   findings refresh that follows it separately. Prints both series in milliseconds.
// - "idle editor|plain": one line of 100 000 notation characters with the cursor blinking in
//   it, in the editor or in a plain text widget of the same font, size and wrap; prints the
//   processor time of idleS seconds of waiting.
// - "open editor|plain": a 16 MB file of short lines (code page 932, CR LF) opened to its first
//   painted frame, in the editor or decoded into a plain text widget; prints the time and the
//   peak resident set before and after, then the time of one keystroke in it.
// Every mode prints one JSON object.
#include "probe_util.h"

#include "editor/code_view.h"
#include "editor/editor_window.h"
#include "editor/preview_pane.h"
#include "platform/qt/decoding.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>

namespace {

using namespace kazumiru;
using namespace kazumiru::bench;

constexpr int idleS = 5;
constexpr int longLineCharacters = 100'000;
constexpr qsizetype bigFileBytes = 16'000'000;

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

// A title pair, then one question line of notation that every kind of mark colours.
QByteArray longLineFile()
{
    QByteArray line;
    while (line.size() < longLineCharacters)
        line += "x^2+[1/2]-r3:";
    line.truncate(longLineCharacters);
    return "Long line\r\none question\r\n" + line + "\r\n";
}

// Short lines, Japanese text and notation taking turns, in code page 932.
QByteArray bigFile()
{
    const QByteArray text = QByteArray::fromHex("90b3958982cc9094"); // 正負の数
    QByteArray bytes;
    bytes.reserve(bigFileBytes + 64);
    for (int n = 0; bytes.size() < bigFileBytes; ++n) {
        bytes += n % 2 == 0 ? text : "(2x+" + QByteArray::number(n % 97) + ")^2";
        bytes += "\r\n";
    }
    bytes.truncate(bigFileBytes);
    return bytes;
}

double elapsedMs(std::int64_t start)
{
    return double(monotonicNs() - start) / 1e6;
}

double processCpuS()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Until the painting every widget asked for is done.
void paintPending()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
}

// The plain widget the editor's view is measured against: same face, size and wrap.
std::unique_ptr<QPlainTextEdit> plainView()
{
    auto view = std::make_unique<QPlainTextEdit>();
    QFont font(QStringLiteral("IPAGothic"));
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("monospace")});
    font.setPointSize(13);
    view->setFont(font);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->resize(640, 700);
    return view;
}

int keystrokes(const QString &path)
{
    if (!writeFile(path, longFile()))
        return 1;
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

// The processor time of idleS seconds with the cursor blinking in the long line.
int idle(const QString &path, bool inEditor)
{
    const QByteArray bytes = longLineFile();
    std::unique_ptr<editor::EditorWindow> window;
    std::unique_ptr<QPlainTextEdit> plain;
    QPlainTextEdit *view = nullptr;
    if (inEditor) {
        if (!writeFile(path, bytes))
            return 1;
        window = std::make_unique<editor::EditorWindow>();
        if (!window->openFile(path))
            return 1;
        window->resize(1280, 720);
        window->show();
        view = window->view();
    } else {
        plain = plainView();
        plain->setPlainText(QString::fromLatin1(bytes).remove(u'\r'));
        plain->show();
        view = plain.get();
    }
    view->activateWindow();
    view->setFocus();
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(view->document()->findBlockByNumber(2).position() + 20);
    view->setTextCursor(cursor);
    paintPending();
    // Settle: the findings, the first blink.
    QEventLoop settle;
    QTimer::singleShot(1200, &settle, &QEventLoop::quit);
    settle.exec();

    const double cpu = processCpuS();
    const std::int64_t start = monotonicNs();
    QEventLoop wait;
    QTimer::singleShot(idleS * 1000, Qt::PreciseTimer, &wait, &QEventLoop::quit);
    wait.exec();
    QJsonObject result;
    result[u"cpuS"_qs] = processCpuS() - cpu;
    result[u"wallS"_qs] = elapsedMs(start) / 1000;
    const QByteArray json = QJsonDocument(result).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    return 0;
}

// The big file opened to its first painted frame.
int open(const QString &path, bool inEditor)
{
    if (!writeFile(path, bigFile()))
        return 1;
    std::unique_ptr<editor::EditorWindow> window;
    std::unique_ptr<QPlainTextEdit> plain;
    if (inEditor) {
        window = std::make_unique<editor::EditorWindow>();
        window->resize(1280, 720);
        window->show();
    } else {
        plain = plainView();
        plain->show();
    }
    paintPending();
    const long beforeKiB = peakRssKiB();
    const std::int64_t start = monotonicNs();
    if (inEditor) {
        if (!window->openFile(path))
            return 1;
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        int replaced = 0;
        plain->setPlainText(decodeLine(file.readAll(), FileEncoding::Cp932,
                                       std::numeric_limits<qsizetype>::max() / 2, replaced)
                                .remove(u'\r'));
    }
    paintPending();
    const double openMs = elapsedMs(start);
    const long peakKiB = peakRssKiB();

    // Then a digit typed in the middle of what the program reads, to the painted frame and the
    // findings after it.
    QPlainTextEdit *view = inEditor ? window->view() : plain.get();
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(view->document()->findBlockByNumber(100).position() + 2);
    view->setTextCursor(cursor);
    paintPending();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, u"7"_qs);
    const std::int64_t typed = monotonicNs();
    QCoreApplication::sendEvent(view, &press);
    paintPending();
    QJsonObject result;
    result[u"openMs"_qs] = openMs;
    result[u"keystrokeMs"_qs] = elapsedMs(typed);
    result[u"beforeKiB"_qs] = double(beforeKiB);
    result[u"peakKiB"_qs] = double(peakKiB);
    const QByteArray json = QJsonDocument(result).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"probe.txt"_qs);
    const QString mode = args.value(0, u"keystrokes"_qs);
    const bool inEditor = args.value(1) != u"plain";
    if (mode == u"idle")
        return idle(path, inEditor);
    if (mode == u"open")
        return open(path, inEditor);
    return keystrokes(path);
}
