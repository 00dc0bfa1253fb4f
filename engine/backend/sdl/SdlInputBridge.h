#pragma once
// Hands the window's input to the game: touches, mouse, keys and the controller reach the
// engine's input, as a person's input, the same the bot and replays use. The UI reads its
// pointers from that input too (the application routes them), so a recorded or scripted
// press works a screen exactly as a finger does. The pad's d-pad, A and B also arrive as the
// arrow keys, Enter and Escape, which work the menus' focus.
#include "engine/scene/World.h"

namespace engine {
class QueueInputSource;
}

namespace engine::sdl {

class SdlEventPump;

// A controller's press counts as a touch in the middle of the screen, under a finger id no
// real screen reports (this one and the next): the ride reads it, the UI's pointer must not.
inline constexpr int kControllerFinger = 1 << 20;

// A system that runs after the event pump in the frame: it drains the pump's events into
// `queue` (y flipped to the input's bottom-left origin).
class SdlInputBridge final : public System {
public:
    SdlInputBridge(SdlEventPump& pump, QueueInputSource& queue) : pump_(&pump), queue_(&queue) {}
    void beforeFrame() override;

private:
    SdlEventPump* pump_;
    QueueInputSource* queue_;
};

// Installs the bridge and a queue as the world's input source.
void connectSdlInput(World& world, SdlEventPump& pump);

}  // namespace engine::sdl
