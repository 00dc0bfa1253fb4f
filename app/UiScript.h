#pragma once
// Scripted input for `--ui-script`: pictures of popups and screens made from the command
// line, and runs that work a screen the same way each time. A script is a list of commands
// separated by ';' or new lines ('#' starts a comment to the end of the line):
//   wait N        let N frames pass
//   key NAME      press and release a key ("Escape", "Return", "UpArrow", "Space", "F11")
//   press PATH    tap the middle of the UI element at PATH ("UI/Canvas/Options")
//   tap X Y       tap at X, Y pixels from the top-left corner of the screen
// Each command takes the turn of one frame (a press is let go at the next turn); "wait N"
// takes N. A press of an element that is not on screen logs one warning and the script goes
// on.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScreenPress.h"
#include "engine/core/Vector2.h"
#include "engine/input/KeyCode.h"

namespace engine {
class QueueInputSource;
class World;
}  // namespace engine

class UiScript {
public:
    struct Command {
        enum class Kind { Wait, Key, Press, Tap };
        Kind kind = Kind::Wait;
        long frames = 0;
        engine::KeyCode key = engine::KeyCode::None;
        std::string path;
        engine::Vector2 at;  // pixels from the top-left
    };

    // Nothing, with `error` naming the command that is not understood.
    static std::optional<UiScript> parse(std::string_view text, std::string& error);
    // The script in the file `fileOrText` names, or, when no such file exists, the text itself.
    static std::optional<UiScript> load(const std::string& fileOrText, std::string& error);

    // This frame's events, pushed before the frame runs.
    void step(engine::World& world, engine::QueueInputSource& queue);
    bool finished() const { return next_ >= commands_.size() && waitLeft_ == 0; }
    const std::vector<Command>& commands() const { return commands_; }

private:
    std::vector<Command> commands_;
    std::size_t next_ = 0;
    long waitLeft_ = 0;
    ScreenPresser presser_{kFinger};
    static constexpr int kFinger = 7;  // apart from the bot's fingers
};
