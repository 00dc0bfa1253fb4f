#pragma once
// The stand-in "video": a full-screen card over everything that counts down a few seconds in
// real time and then reports the video watched; its skip button (or Escape / B) reports it
// closed without a reward. The card's look is the layout "ui/layouts/video_intermission";
// without it the countdown still runs, so the rewards do not depend on drawing.
#include <cstdint>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class VideoIntermission : public engine::Behaviour {
public:
    static constexpr const char* kLayout = "ui/layouts/video_intermission";
    static constexpr const char* kObjectName = "VideoIntermission";

    float seconds = 5;         // how long the video lasts
    float remaining = 5;       // seconds left
    engine::Ref<engine::Text> countdown;
    engine::Ref<engine::GameObject> skipButton;

    VideoIntermission();

    // Builds the card (as a root object kept across scenes) for a video of `seconds`.
    static VideoIntermission& open(float seconds);

    void start() override;
    void update() override;
    // The skip button.
    void skip();
    // Remaining seconds as the card shows them: whole seconds, rounded up.
    int shownSeconds() const;
    // Hides the card at once and removes it at its next frame, without reporting anything.
    void close();

private:
    void finish(bool watched);
    void refresh();
    std::uint64_t popup_ = 0;  // its focus layer
    bool finished_ = false;
    bool closing_ = false;
};
