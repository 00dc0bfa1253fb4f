/*
 * Turns screen fractions from the top-left into pixels from the bottom-left before queueing: on a
 * screen 1000 high, fromTop 0.25 becomes y 750.
 */
#include "engine/input/QueueInputSource.h"

#include "engine/platform/Device.h"
#include "engine/scene/World.h"

namespace engine {

void QueueInputSource::pushNormalized(InputEvent event, float fromLeft, float fromTop) {
    const Device& device = World::current().service<Device>();
    event.position = Vector2(fromLeft * static_cast<float>(device.screenWidth()),
                             (1.0f - fromTop) * static_cast<float>(device.screenHeight()));
    push(std::move(event));
}

}  // namespace engine
