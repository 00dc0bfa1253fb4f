#pragma once
// A countdown label with a watch-video action: it shows timeToDiscount, waits 3 s, then counts
// down one a second to 0 and calls back() 0.2 s after showing 0.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Value.h"

namespace engine {
class Text;
}

class videoReward : public engine::Behaviour {
public:
    engine::Ref<engine::Text> timer;
    int timeToDiscount = 10;

    videoReward();

    void start() override;
    void discountTimer();
    void back();
    // Shows a rewarded video when one is ready.
    void launch();
    void setVideoRewardCoins(const engine::Args&) {}
};
