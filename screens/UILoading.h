#pragma once
// The loading screen between the menu and the ride: shows a random tip under a pulsing
// "Loading" label, resets what one run must not inherit from the last, and loads the play
// scene behind itself. Its animation (UILoadingWheel) calls changeScene() at the end of
// every turn; the play scene replaces the screen at the first call after it is ready.
#include <array>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

class UILoading : public engine::Behaviour {
public:
    // The translation keys of the tips, one drawn per visit.
    static constexpr std::array<const char*, 10> tips = {"User29", "User30", "User31", "User32", "User33",
                                                         "User34", "User35", "User36", "User37", "User38"};
    // The play scene's load is ready at this progress (it waits there until activated).
    static constexpr float kReady = 0.9f;

    engine::Ref<engine::Text> LoadingText;
    engine::Ref<engine::Text> tipText;
    float p = 0;  // the load's progress as last read

    UILoading();

    void start() override;
    void update() override;
    // Lets the play scene in once it is loaded; before that, nothing.
    void changeScene();
    // The label's transparency, keeping its colour.
    void changeColor(float value);

    // The tip shown, an index into `tips`; -1 before start.
    int tipIndex() const { return tip_; }

private:
    int tip_ = -1;
    bool activated_ = false;
};
