/*
 * Lines up spheres that cross the same distance in the same time, so that differences in their
 * motion come from the ease curve alone. The setting's number is the index of the first curve, and
 * the loop takes the ones after it.
 */
#include "services/STweenDemo.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "services/STweenManager.h"

void STweenDemo::start() {
    const int family = static_cast<int>(m_EaseType);
    const bool single = m_EaseType == ET_LINEAR || m_EaseType == ET_SPRING || m_EaseType == ET_PUNCH;
    const int count = single ? 1 : 3;
    auto& world = engine::World::current();
    // ET_CUBIC is 3, so the passes use curves 3, 4 and 5 at heights 0, 2 and 4.
    for (int i = 0; i < count; ++i) {
        const int index = family + i;
        if (index < 0 || index >= static_cast<int>(STweenManager::NamesEase.size())) {
            engine::log::error("STweenDemo: no ease curve {}", index);
            return;
        }
        const std::string name(STweenManager::NamesEase[static_cast<std::size_t>(index)]);
        auto& sphere = world.createObject("Sphere");
        const float y = 2.0f * static_cast<float>(i);
        sphere.transform().setPosition({-25, y, 10});
        engine::tweens().moveTo(sphere, {25, y, 10}, m_TimeToFinish,
                                engine::TweenOptions(std::string_view(name)).loop(m_LoopType));
        m_Spheres.emplace_back(&sphere);
        engine::log::info("Ease Type " + name);
    }
}
