#include "app/BotView.h"

#include "engine/scene/Time.h"
#include "engine/scene/World.h"

BotView BotView::observe(engine::World& world) {
    BotView v;
    v.time = static_cast<float>(world.timeState().time);
    v.deltaTime = world.timeState().deltaTime;
    return v;
}
