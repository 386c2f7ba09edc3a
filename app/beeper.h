#pragma once

#include "drill/drill_run.h"

#include <QString>

#include <memory>

class QThread;

namespace kazumiru {

struct SoundState;

// A short tone through the sound server once the sound module is ready; until then, and where
// there is no audio output, the window system's bell.
class SoundBeeper : public Beeper
{
public:
    // modulePath: the sound module without its suffix; default: where the program installs it.
    explicit SoundBeeper(QString modulePath = defaultModulePath());
    ~SoundBeeper() override;
    SoundBeeper(const SoundBeeper &) = delete;
    SoundBeeper &operator=(const SoundBeeper &) = delete;

    // Loads the module and asks for the audio output on a thread of its own, and returns at
    // once: a sound server that never answers holds up only that thread.
    void prepare();
    bool ready() const;
    void beep() override;

    static QString defaultModulePath();

private:
    std::shared_ptr<SoundState> state;
    QThread *thread = nullptr;
};

// Nothing at all: the offscreen platform has no one to hear.
class SilentBeeper : public Beeper
{
public:
    void beep() override { }
};

} // namespace kazumiru
