#pragma once

#include "drill_run.h"

#include <memory>

class QSoundEffect;

namespace kazumiru {

// A short tone through the sound server; the window system's bell where there is no audio
// output; nothing at all on the offscreen platform.
class SoundBeeper : public Beeper
{
public:
    SoundBeeper();
    ~SoundBeeper() override;
    void beep() override;

private:
    std::unique_ptr<QSoundEffect> effect;
    bool silent = false;
};

} // namespace kazumiru
