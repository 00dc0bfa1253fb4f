#pragma once
// The bot of `--autoplay` on every screen of the game. On the play scene it rides (BotPlayer);
// on every other screen it does what a table says for that scene: after so many seconds in
// it, press a button where the button is on screen, send a key, or tap the screen, and do
// the last of these again every so often while the scene stays. It works screens only
// through input, as a player does, never by calling a handler.
//
// A new screen teaches the bot by adding a row to the table (defaultScreens), e.g.
//   screens["Score"] = {{{1.5f, "UI/Canvas/Play"}}};          // press "play again"
// or, where what to do depends on the screen's state, a `custom` step that decides each frame.
//
// Deterministic: its choices come from the run's seed, and its clock is the game's frames.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/BotPlayer.h"
#include "app/ScreenPress.h"
#include "engine/core/Random.h"
#include "engine/input/KeyCode.h"

namespace engine {
class QueueInputSource;
class World;
}  // namespace engine

class ScreenBot {
public:
    static constexpr const char* kRideScene = "PlayScene";

    // One thing to do on a screen.
    struct Move {
        float after = 1;               // seconds after the scene was entered (or the last move)
        std::string press;             // the path of a UI element to tap, or
        engine::KeyCode key = engine::KeyCode::None;  // a key, or, with neither,
        bool tapMiddle = false;        // a tap in the middle of the screen
        float again = 3;               // the last move is done again this often while the scene stays
    };
    // What the bot does on one scene: its moves in order, or a custom step called every frame
    // with the seconds spent in the scene (it may push into the bot's presser).
    struct Screen {
        std::vector<Move> moves;
        std::function<void(ScreenBot& bot, engine::World& world, engine::QueueInputSource& queue, float seconds)> custom;
    };

    // The game's screens: tap through the logo, press play on the menu, wait for the loading
    // screen, leave the credits. A scene without a row is left with Escape after a while.
    static std::map<std::string, Screen> defaultScreens();

    std::map<std::string, Screen> screens = defaultScreens();

    // `givesUp`: in a run through the screens the bot stops playing a ride after a while
    // (45 to 90 s, from the seed), so that the aliens end it and the run goes on to the next
    // screens. Riding alone, it plays for as long as it can.
    ScreenBot(std::uint64_t seed, engine::Vector2 screenSize, bool givesUp);

    // Before each frame: this frame's input for the scene now shown.
    void step(engine::World& world, engine::QueueInputSource& queue);
    // A scene was entered (a load of the same scene again counts too).
    void entered(const std::string& scene);

    ScreenPresser& presser() { return presser_; }
    const BotPlayer* rider() const { return rider_ ? &*rider_ : nullptr; }
    int rides() const { return rides_; }
    bool gaveUp() const { return gaveUp_; }

private:
    void ride(engine::World& world, engine::QueueInputSource& queue);
    void work(const Screen& screen, engine::World& world, engine::QueueInputSource& queue);
    void act(const Move& move, engine::World& world, engine::QueueInputSource& queue);

    std::uint64_t seed_;
    engine::Vector2 screenSize_;
    bool givesUp_;
    engine::Random random_;
    ScreenPresser presser_{kFinger};
    static constexpr int kFinger = 6;  // the rider's finger is 0

    std::string scene_;
    bool fresh_ = false;        // entered since the last step
    double enteredAt_ = 0;      // unscaled time at the first step in the scene
    double lastMoveAt_ = 0;
    std::size_t nextMove_ = 0;
    std::optional<BotPlayer> rider_;
    int rides_ = 0;
    float rideBudget_ = 0;
    bool gaveUp_ = false;
};
