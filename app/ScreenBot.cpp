/*
 * Turns the scene now shown into one frame's worth of input. entered() records the scene and marks
 * it fresh; the next step() takes the clock reading that waits in that scene start from. step()
 * releases the last press first, then hands the play scene to the rider and other scenes to their
 * table row, or to a made-up row that sends Escape. Time is unscaled, so waits go on when the
 * game's own time is slowed or stopped.
 */
#include "app/ScreenBot.h"

#include "app/BotView.h"
#include "app/ScreenBotShops.h"
#include "engine/core/Log.h"
#include "engine/input/QueueInputSource.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"

namespace {
constexpr float kMinRide = 45;
constexpr float kMaxRide = 90;
// An unknown screen: a player looks at it a while, then goes back.
constexpr float kUnknownScreenSeconds = 5;
}  // namespace

std::map<std::string, ScreenBot::Screen> ScreenBot::defaultScreens() {
    std::map<std::string, Screen> s;
    Move skipLogo;
    skipLogo.after = 0.5f;
    skipLogo.tapMiddle = true;
    s["PreIntro"] = {{skipLogo}, {}};
    s["Intro"] = {{Move{1.0f, "UI/Canvas/Play"}}, {}};
    // An empty row is not the same as no row: work() sends nothing for it, while a missing row
    // would get Escape after 5 seconds.
    s["Loading"] = {};
    Move back;
    back.after = 3;
    back.key = engine::KeyCode::Escape;
    s["Credits"] = {{back}, {}};
    // Must come last: it replaces the Intro row above with one that may visit a shop before
    // playing.
    addShopScreens(s);
    return s;
}

ScreenBot::ScreenBot(std::uint64_t seed, engine::Vector2 screenSize, bool givesUp)
    : seed_(seed), screenSize_(screenSize), givesUp_(givesUp), random_(seed ^ 0x5c4e3b07d1f2a6e9ull) {}

void ScreenBot::entered(const std::string& scene) {
    scene_ = scene;
    fresh_ = true;
    nextMove_ = 0;
    if (scene != kRideScene) return;
    // The first ride's bot is the one a ride alone has, so both play the same ride.
    rider_.emplace(seed_ + static_cast<std::uint64_t>(rides_), screenSize_);
    // Counted after the rider is made, so the first ride gets the plain seed and the second gets
    // seed + 1.
    ++rides_;
    rideBudget_ = random_.range(kMinRide, kMaxRide);
    gaveUp_ = false;
}

void ScreenBot::step(engine::World& world, engine::QueueInputSource& queue) {
    // Comes before any new press, so a finger or key goes up a frame after it went down.
    presser_.turn(queue);
    const double now = world.timeState().unscaledTime;
    if (fresh_) {
        fresh_ = false;
        enteredAt_ = lastMoveAt_ = now;
    }
    if (scene_ == kRideScene) {
        ride(world, queue);
        return;
    }
    if (scene_.empty()) return;
    auto row = screens.find(scene_);
    if (row != screens.end()) {
        work(row->second, world, queue);
        return;
    }
    Move back;
    back.after = kUnknownScreenSeconds;
    back.key = engine::KeyCode::Escape;
    work(Screen{{back}, {}}, world, queue);
}

void ScreenBot::ride(engine::World& world, engine::QueueInputSource& queue) {
    if (!rider_) return;
    if (givesUp_ && !gaveUp_ && world.timeState().unscaledTime - enteredAt_ >= rideBudget_) {
        gaveUp_ = true;
        // Done once, as gaveUp_ is already set; later frames return before the rider can press
        // again.
        rider_->letGo(queue);
        engine::log::info("bot: enough riding; the aliens may have the cart");
    }
    if (gaveUp_) return;
    rider_->step(BotView::observe(world), queue);
}

void ScreenBot::work(const Screen& screen, engine::World& world, engine::QueueInputSource& queue) {
    const double now = world.timeState().unscaledTime;
    if (screen.custom) screen.custom(*this, world, queue, static_cast<float>(now - enteredAt_));
    if (screen.moves.empty()) return;
    // Once the moves are used up, nextMove_ stays at their count and the last one repeats. The
    // logo is tapped at 0.5 s, then at 3.5 s, 6.5 s and so on.
    const bool last = nextMove_ >= screen.moves.size();
    const Move& move = screen.moves[last ? screen.moves.size() - 1 : nextMove_];
    const double wait = last ? move.again : move.after;
    if (now - lastMoveAt_ < wait) return;
    act(move, world, queue);
    // The wait restarts even when the button was not found, so a failed press also counts as a
    // done move.
    lastMoveAt_ = now;
    if (!last) ++nextMove_;
}

void ScreenBot::act(const Move& move, engine::World& world, engine::QueueInputSource& queue) {
    // If a move fills in more than one action, the path wins over the key, and the key over the
    // tap.
    if (!move.press.empty()) {
        if (!presser_.press(world, queue, move.press)) engine::log::info("bot: {} is not on screen yet", move.press);
    } else if (move.key != engine::KeyCode::None) {
        presser_.key(queue, move.key);
    } else if (move.tapMiddle) {
        const auto& device = world.service<engine::Device>();
        presser_.tap(queue, {static_cast<float>(device.screenWidth()) * 0.5f, static_cast<float>(device.screenHeight()) * 0.5f});
    }
}
