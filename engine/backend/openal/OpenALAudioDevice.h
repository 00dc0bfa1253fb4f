#pragma once
// Sound through OpenAL Soft: either the machine's sound output, or the offline loopback
// mixer, which plays nothing aloud and mixes exactly as much sound as it is asked for (tests
// measure what it renders). No OpenAL header leaks out of this back-end.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

namespace openal {
struct DeviceState;
}

class OpenALAudioDevice : public AudioDevice {
public:
    // The machine's sound output, or nothing when there is none (no sound card, no sound
    // server). Finding that out prints nothing on the terminal. The game installs it with
    // AudioSystem::install(world, OpenALAudioDevice::openPlayback()); nothing means silence.
    static std::shared_ptr<OpenALAudioDevice> openPlayback();
    // Sets the library's environment (quiet log, the output drivers worth trying) and says
    // whether the machine has a sound output at all. openPlayback() does it too; a program that
    // opens the sound on a thread of its own calls this first on the main thread, since setting
    // the environment while another thread reads it (the window library does) is a race.
    static bool prepareEnvironment();
    // An offline mixer with one output channel at `frequency`; nothing when the library
    // lacks the loopback extension.
    static std::shared_ptr<OpenALAudioDevice> openLoopback(int frequency = 44100);

    ~OpenALAudioDevice() override;

    std::unique_ptr<AudioVoice> createVoice() override;
    // The loopback mixer mixes `realDelta` seconds of sound (kept when capturing).
    void update(float realDelta) override;
    std::string_view name() const override;

    bool isLoopback() const;
    int frequency() const;
    // Loopback only: mixes the next `frames` frames and returns them (one channel).
    std::vector<float> render(std::size_t frames);
    // Loopback only: whether the frames mixed by update are kept, and those kept so far.
    void setCapture(bool on);
    const std::vector<float>& captured() const { return captured_; }
    void clearCaptured() { captured_.clear(); }

    explicit OpenALAudioDevice(std::shared_ptr<openal::DeviceState> state);

private:
    std::shared_ptr<openal::DeviceState> state_;
    bool capture_ = false;
    double pendingFrames_ = 0;
    std::vector<float> captured_;
};

}  // namespace engine
