#pragma once
// Sends the extra riders and the key carrier running beside the track. So far only what the
// cart touches exists: the cart it follows, the key flag and the stop at the end of a run.
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class ManagerCharacterRunning : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> car;  // set by the cart at its start
    bool isKeyActive = false;             // the key carrier is running

    // The instance of the current scene, or nullptr.
    static ManagerCharacterRunning* instance();

    void awake() override;

    void stopAllPlayersRunning() {}
};
