#pragma once

// What the sound module gives the program: a tone player that lives on the module's own
// thread. The program links no sound library; it loads the module once its window is up.
namespace kazumiru {

class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Starts the tone from any thread and returns at once; a tone still sounding starts again.
    virtual void play() = 0;
    // The tone could not be loaded or played: the caller rings the bell instead.
    virtual bool failed() const = 0;
};

// The module's entry point, called on the thread the output is to live on (which runs an
// event loop). It may block while the sound server answers; nullptr when there is no output.
using MakeSoundOutput = SoundOutput *(*)();
inline constexpr char makeSoundOutputName[] = "kazumiru_make_sound_output";

} // namespace kazumiru
