#pragma once
// The world's audio: the device every source plays through, updated once per frame. The
// application chooses and installs one where it chooses its other back ends (the sound card,
// or silence); a bare world (tests, tools) gets a silent device on first use.
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/scene/World.h"

namespace engine {

class AudioSystem : public System {
public:
    AudioSystem(World& world, std::shared_ptr<AudioDevice> device);

    // Adds an audio system playing through `device` to the world (no device: silence).
    // Install it before any source plays: a source keeps the device it first played on.
    static AudioSystem& install(World& world, std::shared_ptr<AudioDevice> device);
    // The device of the world's audio system, or the world's silent device when none is
    // installed.
    static std::shared_ptr<AudioDevice> deviceFor(World& world);

    // A device that plays nothing but keeps every voice's time on the world's real clock.
    static std::shared_ptr<AudioDevice> silentDevice(World& world);

    AudioDevice& device() { return *device_; }
    const std::shared_ptr<AudioDevice>& sharedDevice() const { return device_; }

    void endFrame() override;

private:
    World& world_;
    std::shared_ptr<AudioDevice> device_;
};

}  // namespace engine
