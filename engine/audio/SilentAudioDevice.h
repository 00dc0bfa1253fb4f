#pragma once
// The audio device of a machine without sound: nothing is heard, but every voice keeps its
// play state and position on a clock, so game logic that asks whether a clip is still
// playing, or how far it is, sees what a sound card would give.
#include <functional>
#include <memory>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SilentAudioDevice : public AudioDevice {
public:
    // Seconds of real time; the world's unscaled time in the game.
    using Clock = std::function<double()>;
    explicit SilentAudioDevice(Clock clock);

    std::unique_ptr<AudioVoice> createVoice() override;
    std::string_view name() const override { return "silent"; }

private:
    std::shared_ptr<Clock> clock_;
};

}  // namespace engine
