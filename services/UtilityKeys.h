#pragma once
// The keys that work in every scene: F3 shows and hides the profiler's overlay, F12 takes a
// photo. Kept across scenes; the profiler and the photo service are made at their first use.
#include "engine/scene/Behaviour.h"

class UtilityKeys : public engine::Behaviour {
public:
    // The one instance, made on first use on an object kept across scenes.
    static UtilityKeys* GetInstance();

    void awake() override;
    void update() override;
};
