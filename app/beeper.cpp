#include "app/beeper.h"

#include "app/sound/sound_output.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QThread>

#include <atomic>

namespace kazumiru {

// What the module's thread shares with the beeper; it outlives a beeper whose thread is still
// held up by the sound server.
struct SoundState
{
    QString module;
    std::atomic<SoundOutput *> output = nullptr;
    std::atomic<bool> closing = false;
};

QString SoundBeeper::defaultModulePath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral(KAZUMIRU_SOUND_FROM_BIN "/kazumiru-sound"));
}

SoundBeeper::SoundBeeper(QString modulePath) : state(std::make_shared<SoundState>())
{
    state->module = std::move(modulePath);
}

SoundBeeper::~SoundBeeper()
{
    if (!thread)
        return;
    state->closing = true;
    thread->quit();
    // A thread still waiting for the sound server is left to end with the process.
    if (thread->wait(2000))
        delete thread;
}

void SoundBeeper::prepare()
{
    if (thread)
        return;
    thread = new QThread;
    thread->setObjectName(QStringLiteral("sound"));
    const std::shared_ptr<SoundState> shared = state;
    // The output was made on this thread and is freed there, after its event loop ends.
    QObject::connect(
        thread, &QThread::finished, thread, [shared] { delete shared->output.exchange(nullptr); },
        Qt::DirectConnection);
    QObject::connect(
        thread, &QThread::started, thread,
        [shared] {
            QLibrary library(shared->module);
            const auto make
                = reinterpret_cast<MakeSoundOutput>(library.resolve(makeSoundOutputName));
            if (!make) {
                QThread::currentThread()->quit();
                return;
            }
            SoundOutput *made = make(); // may wait long for the sound server
            if (!made || shared->closing) {
                delete made;
                QThread::currentThread()->quit(); // nothing to serve: the bell it is
                return;
            }
            shared->output = made;
        },
        Qt::DirectConnection);
    thread->start();
}

bool SoundBeeper::ready() const
{
    return state->output.load() != nullptr;
}

void SoundBeeper::beep()
{
    SoundOutput *out = state->output.load();
    if (out && !out->failed())
        out->play();
    else
        QApplication::beep();
}

} // namespace kazumiru
