#pragma once
// The in-run banner that announces a finished quest: it slides up from below the screen,
// plays its tick animation and slides away again, all in real time so that it runs through
// slow motion and the tutorial freeze alike.
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class UIQuestInGame : public engine::Behaviour {
public:
    static constexpr int kTickFrames = 20;

    engine::Ref<engine::Image> CheckImg;        // shows the tick animation
    std::vector<std::string> checkAnimation;    // the tick's frames (sprite names), first to last
    engine::Ref<engine::RectTransform> questElement;  // its own rectangle, taken at the start
    engine::Vector2 fromPosition{0, -100};      // hidden below the bottom edge
    engine::Vector2 targetPosition{0, 20};      // shown

    UIQuestInGame();

    void start() override;

    void openInGameQuest();
    void checkInGameQuest();
    void closeInGameQuest();
    // Shows tick frame `frame` (clamped to the frames there are).
    void showFrame(int frame);
};
