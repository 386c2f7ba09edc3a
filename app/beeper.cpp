#include "beeper.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>

namespace kazumiru {

SoundBeeper::SoundBeeper()
{
    if (QGuiApplication::platformName() == u"offscreen"_qs) {
        silent = true;
        return;
    }
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    effect = std::make_unique<QSoundEffect>();
    // The tone carries trailing silence: the player cuts the end off a short sound.
    effect->setSource(QUrl(u"qrc:/sounds/beep.wav"_qs));
    effect->setVolume(0.6f);
}

SoundBeeper::~SoundBeeper() = default;

void SoundBeeper::beep()
{
    if (silent)
        return;
    if (effect && effect->status() != QSoundEffect::Error) {
        effect->stop();
        effect->play();
    } else {
        QApplication::beep();
    }
}

} // namespace kazumiru
