#pragma once
// How the bot and UI scripts work a screen: as a player does, with a finger on the button
// where it is drawn (the centre of its rectangle) or a key, pushed into the input queue. A
// press lasts one frame: down now, up at the next frame's turn.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

namespace engine {
class QueueInputSource;
class World;
}  // namespace engine

// The centre of the active UI element at `path` ("UI/Canvas/Play"), in the input's pixels
// (from the bottom-left corner); nothing when there is no such element or it is hidden.
std::optional<engine::Vector2> pressPoint(engine::World& world, std::string_view path);

class ScreenPresser {
public:
    explicit ScreenPresser(int finger) : finger_(finger) {}

    // Lets go of what was pressed at the last turn; call once at every turn, first.
    void turn(engine::QueueInputSource& queue);
    void tap(engine::QueueInputSource& queue, engine::Vector2 at);
    void key(engine::QueueInputSource& queue, engine::KeyCode key);
    // Taps the element at `path`; false (nothing pressed) when it is not on screen.
    bool press(engine::World& world, engine::QueueInputSource& queue, std::string_view path);

    int presses() const { return presses_; }

private:
    int finger_;
    std::vector<engine::InputEvent> release_;
    int presses_ = 0;
};
