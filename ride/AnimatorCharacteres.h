#pragma once
// Conducts the riders in the cart: the title character (always aboard) and the two extras who
// may board during a run. It keeps the extras in boarding order, tells each rider when to
// jump, land, pose or crash, decides whether a pose may be struck now, reports each pose to
// the combo manager, chooses who falls out when the cart loses a rider, and places the two
// decorative birds by the title character after each landing. Its decisions follow the
// title character's animation state.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/ComboEnum.h"
#include "ride/KipuController.h"
#include "ride/ManagerCharacterRunning.h"
#include "ride/RidersCart.h"
#include "ride/TuliController.h"
#include "ride/WadoController.h"
#include "ride/playerRunning.h"

class AnimatorCharacteres : public engine::Behaviour {
public:
    // The riders' "NumPose": four forward poses, then the same four facing backwards.
    static constexpr int POSEDISCO = 1;
    static constexpr int PIRATA = 2;
    static constexpr int POSETE = 3;
    static constexpr int POSESLEEP = 4;
    static constexpr int MUSIC = 5;
    static constexpr int POSESELFIE = 6;
    static constexpr int CIRCUS = 7;
    static constexpr int ARTIST = 8;

    engine::Ref<WadoController> Wado;
    engine::Ref<TuliController> Tuli;
    engine::Ref<KipuController> kipu;
    engine::Ref<engine::GameObject> pajaritos;  // the two birds' common parent
    engine::Ref<engine::Animator> Pajarito_1;   // may be absent
    engine::Ref<engine::Animator> Pajarito_2;   // may be absent
    engine::Ref<ManagerCharacterRunning> managerRunning;
    engine::Ref<engine::Component> car;  // the cart's controller on this object (a RidersCart)
    engine::AnimatorStateInfo currentBaseState;
    std::vector<playerRunning> playersInCar;  // extras aboard, in boarding order
    playerRunning characterOutCar = PR_KIPU;
    bool inPose = false;
    float TimePose = 2;  // seconds a pose struck on the ground is held
    bool pushJump = false;

    AnimatorCharacteres();

    void start() override;
    void update() override;

    void Jump();
    void endJump(const std::string& position);
    // 0 up, 1 down, 2 left, 3 right.
    void setPose(int typePose);
    void showNewCharacter(playerRunning player, const std::string& position);
    void removeCharacterInCar();
    playerRunning getCharacterOutCar() const { return characterOutCar; }
    void characteresCrahs();
    playerRunning characteresInCar() const;
    void endTimePose();

    // The pose a swipe strikes facing forwards or backwards, and the trick it reports.
    static int forwardPose(int typePose);
    static int backwardPose(int typePose);
    static ComboEnum poseTrick(int typePose);

    // Reads the "AnimatorCharacteres" section of the riders' values; a malformed text logs
    // one warning and changes nothing.
    bool loadValues(const std::string& jsonText);

private:
    enum class Side { Forward, Backward };
    RidersCart* cart() const;
    int extrasAboard() const { return static_cast<int>(playersInCar.size()); }
    bool shown(const engine::Component* rider) const;
    // Whether a swipe on `side` may strike a pose in the current state.
    bool mayPose(Side side) const;
    void strikePose(Side side, int typePose, bool everyRider);
    void keyboardPoses();
    void setRidersSpeed();
    void placeBirds(const std::string& position);
};
