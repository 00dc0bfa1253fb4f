/*
 * Settles which device a world's sources play through: the installed system's, or a silent one
 * made on demand and kept with the world, so that repeated calls give the same device.
 */
#include "engine/audio/AudioSystem.h"

#include <utility>

#include "engine/audio/SilentAudioDevice.h"

namespace engine {
namespace {

// The silent device a world falls back to, kept as one of its services.
struct SilentFallback {
    std::shared_ptr<AudioDevice> device;
};

}  // namespace

std::shared_ptr<AudioDevice> AudioSystem::silentDevice(World& world) {
    // The clock reads the world's time through this pointer at each call, so the world has to
    // outlive the use of the device.
    TimeState* time = &world.timeState();
    return std::make_shared<SilentAudioDevice>([time] { return time->unscaledTime; });
}

AudioSystem::AudioSystem(World& world, std::shared_ptr<AudioDevice> device) : world_(world), device_(std::move(device)) {
    if (!device_) device_ = silentDevice(world_);
}

AudioSystem& AudioSystem::install(World& world, std::shared_ptr<AudioDevice> device) {
    auto system = std::make_unique<AudioSystem>(world, std::move(device));
    // Taken before the move: `system` is null afterwards, while the object stays where it is.
    AudioSystem& ref = *system;
    world.addSystem(std::move(system));
    return ref;
}

std::shared_ptr<AudioDevice> AudioSystem::deviceFor(World& world) {
    if (auto* system = world.system<AudioSystem>()) return system->sharedDevice();
    auto& fallback = world.service<SilentFallback>();
    if (!fallback.device) fallback.device = silentDevice(world);
    return fallback.device;
}

void AudioSystem::endFrame() { device_->update(world_.timeState().unscaledDeltaTime); }

}  // namespace engine
