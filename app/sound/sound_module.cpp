// The sound module: Qt Multimedia and the sound server's libraries come in with it, after the
// window's first frame and off its thread.
#include "app/sound/sound_output.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <atomic>

namespace {

class EffectOutput final : public kazumiru::SoundOutput
{
public:
    EffectOutput()
    {
        // The tone carries trailing silence: the player cuts the end off a short sound.
        effect.setSource(QUrl(QStringLiteral("qrc:/sounds/beep.wav")));
        effect.setVolume(0.6f);
        QObject::connect(&effect, &QSoundEffect::statusChanged, &effect,
                         [this] { broken.store(effect.status() == QSoundEffect::Error); });
    }

    void play() override
    {
        // The effect belongs to the module's thread; the call runs there.
        QMetaObject::invokeMethod(
            &effect,
            [this] {
                effect.stop();
                effect.play();
            },
            Qt::QueuedConnection);
    }

    bool failed() const override { return broken.load(); }

private:
    QSoundEffect effect;
    std::atomic<bool> broken = false;
};

} // namespace

extern "C" Q_DECL_EXPORT kazumiru::SoundOutput *kazumiru_make_sound_output()
{
    // Blocks until the sound server answers, which a stalled server never does.
    if (QMediaDevices::audioOutputs().isEmpty())
        return nullptr;
    return new EffectOutput;
}
