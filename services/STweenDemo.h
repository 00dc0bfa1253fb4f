#pragma once
// Development aid: shows the ease curves of one family side by side. When it starts it puts
// spheres at x = -25 and moves each 50 units along x with one curve of the family.
#include <vector>

#include "engine/anim/TweenSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class STweenDemo : public engine::Behaviour {
public:
    // The first curve of a family, as an index into STweenManager::NamesEase. Families of
    // one curve (linear, spring, the last setting) show one sphere; the others show their
    // in, out and in-out curves.
    enum EaseFamily : int {
        ET_QUAD = 0,
        ET_CUBIC = 3,
        ET_QUART = 6,
        ET_QUINT = 9,
        ET_SINE = 12,
        ET_EXPO = 15,
        ET_CIRC = 18,
        ET_LINEAR = 21,
        ET_SPRING = 22,
        ET_BOUNCE = 23,
        ET_BACK = 26,
        ET_ELASTIC = 29,
        ET_PUNCH = 30,
    };

    float m_TimeToFinish = 2;
    engine::LoopType m_LoopType = engine::LoopType::None;
    EaseFamily m_EaseType = ET_QUAD;

    std::vector<engine::Ref<engine::GameObject>> m_Spheres;  // the ones this aid created

    void start() override;
};
