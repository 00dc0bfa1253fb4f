#pragma once
// An obstacle on the track: smashed on contact, back in place five seconds later. The prop
// placer clones it from its prefab and re-uses it; the cart smashes it.
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class Objects : public engine::Behaviour {
public:
    static constexpr float kRestoreDelay = 5;

    engine::Ref<engine::GameObject> containerObjects;  // the visible obstacle
    engine::Ref<engine::GameObject> particles;         // the smash effect
    bool detectObject = false;                         // smashed and not yet restored

    Objects() { expose("showContainer", &Objects::showContainer); }

    // Hide, play the effect, come back later. A second contact while smashed changes nothing.
    void destroyObject();
    // Restore, ready for the placer to use again: the obstacle waits off the track at
    // (1, 1, 1) until the placer moves it.
    void showContainer();

private:
    void setColliderEnabled(bool on);
};
