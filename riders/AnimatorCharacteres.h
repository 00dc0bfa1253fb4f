#pragma once
// The conductor of the riders in the cart. So far only the calls the cart makes exist, and
// they do nothing yet: the riders' animation is still to come.
#include <string>

#include "engine/scene/Behaviour.h"
#include "riders/playerRunning.h"

class AnimatorCharacteres : public engine::Behaviour {
public:
    playerRunning characterOutCar = PR_KIPU;  // the rider chosen to fall out at the last loss

    void Jump() {}
    void endJump(const std::string& /*position*/) {}
    void setPose(int /*typePose*/) {}
    void showNewCharacter(playerRunning /*player*/, const std::string& /*position*/) {}
    void removeCharacterInCar() {}
    playerRunning getCharacterOutCar() const { return characterOutCar; }
    void characteresCrahs() {}
    // Who rides besides the title character.
    playerRunning characteresInCar() const { return PR_KIPU; }
};
