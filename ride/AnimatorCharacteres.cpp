#include "ride/AnimatorCharacteres.h"

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/data/Json.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "ride/ComboManager.h"

namespace {
constexpr const char* kIddle = "Iddle";
constexpr const char* kIddleBack = "IddleBack";
constexpr const char* kJumpForward = "Jump_Standard";
constexpr const char* kJumpBackward = "Jump_B_Standard";
// Where the birds sit when the cart lands facing backwards.
constexpr float kBirdsBackZ = 7;

void reportTrick(ComboEnum trick) {
    if (ComboManager* combos = ComboManager::instance()) {
        combos->setCombo(trick);
    } else {
        engine::log::error("AnimatorCharacteres: no ComboManager in the scene for a pose");
    }
}
}  // namespace

AnimatorCharacteres::AnimatorCharacteres() {
    expose("endTimePose", &AnimatorCharacteres::endTimePose);
    expose("Jump", &AnimatorCharacteres::Jump);
    expose("endJump", &AnimatorCharacteres::endJump);
    expose("setPose", &AnimatorCharacteres::setPose);
    expose("removeCharacterInCar", &AnimatorCharacteres::removeCharacterInCar);
    expose("characteresCrahs", &AnimatorCharacteres::characteresCrahs);
}

void AnimatorCharacteres::start() {
    car = nullptr;
    if (auto* found = getComponent<RidersCart>()) car = dynamic_cast<engine::Component*>(found);
    if (!car) engine::log::error("AnimatorCharacteres: no cart on \"{}\"", name());
    playersInCar.clear();
    pushJump = false;
    for (PassengerController* rider : {static_cast<PassengerController*>(Tuli.get()),
                                       static_cast<PassengerController*>(Wado.get())}) {
        if (!rider) continue;
        rider->gameObject().setActive(false);
        rider->carKipu = &transform();
    }
}

void AnimatorCharacteres::update() {
    currentBaseState = kipu ? kipu->getCurrentBase() : engine::AnimatorStateInfo{};
    keyboardPoses();
    setRidersSpeed();
}

RidersCart* AnimatorCharacteres::cart() const { return dynamic_cast<RidersCart*>(car.get()); }

bool AnimatorCharacteres::shown(const engine::Component* rider) const {
    return rider && rider->gameObject().activeSelf();
}

// --- poses ------------------------------------------------------------------------------

int AnimatorCharacteres::forwardPose(int typePose) {
    constexpr int poses[] = {POSEDISCO, PIRATA, POSETE, POSESLEEP};
    return typePose >= 0 && typePose < 4 ? poses[typePose] : 0;
}

int AnimatorCharacteres::backwardPose(int typePose) {
    constexpr int poses[] = {MUSIC, POSESELFIE, CIRCUS, ARTIST};
    return typePose >= 0 && typePose < 4 ? poses[typePose] : 0;
}

ComboEnum AnimatorCharacteres::poseTrick(int typePose) {
    constexpr ComboEnum tricks[] = {ComboEnum::CE_UP, ComboEnum::CE_DOWN, ComboEnum::CE_LEFT, ComboEnum::CE_RIGHT};
    return typePose >= 0 && typePose < 4 ? tricks[typePose] : ComboEnum::NONE;
}

bool AnimatorCharacteres::mayPose(Side side) const {
    const bool forward = side == Side::Forward;
    // On the ground a pose must end before the next; in the air a new one replaces it.
    return (!inPose && currentBaseState.isName(forward ? kIddle : kIddleBack)) ||
           currentBaseState.isName(forward ? kJumpForward : kJumpBackward);
}

void AnimatorCharacteres::strikePose(Side side, int typePose, bool everyRider) {
    const bool forward = side == Side::Forward;
    const int numPose = forward ? forwardPose(typePose) : backwardPose(typePose);
    cancelInvoke("endTimePose");
    inPose = true;
    if (kipu) kipu->poseKipu(numPose);
    if (Wado && (everyRider || shown(Wado.get()))) Wado->poseWado(numPose);
    if (Tuli && (everyRider || shown(Tuli.get()))) Tuli->poseTuli(numPose);
    // A pose struck in the air lasts until the landing.
    if (currentBaseState.isName(forward ? kIddle : kIddleBack)) invoke("endTimePose", TimePose);
}

void AnimatorCharacteres::setPose(int typePose) {
    if (poseTrick(typePose) == ComboEnum::NONE) {
        engine::log::warning("AnimatorCharacteres: no pose for swipe {}", typePose);
        return;
    }
    Side side;
    if (mayPose(Side::Forward)) {
        side = Side::Forward;
    } else if (mayPose(Side::Backward)) {
        side = Side::Backward;
    } else {
        return;
    }
    strikePose(side, typePose, false);
    reportTrick(poseTrick(typePose));
}

// The keypad strikes poses on a desk: every rider takes them, shown or not, and the trick is
// reported even when no pose could be struck.
void AnimatorCharacteres::keyboardPoses() {
    constexpr engine::KeyCode keys[] = {engine::KeyCode::Keypad1, engine::KeyCode::Keypad2,
                                        engine::KeyCode::Keypad3, engine::KeyCode::Keypad4};
    for (int typePose = 0; typePose < 4; ++typePose) {
        if (!engine::Input::getKeyDown(keys[typePose])) continue;
        if (mayPose(Side::Forward)) strikePose(Side::Forward, typePose, true);
        if (mayPose(Side::Backward)) strikePose(Side::Backward, typePose, true);
        reportTrick(poseTrick(typePose));
    }
}

void AnimatorCharacteres::endTimePose() {
    if (kipu) kipu->endTimePose();
    if (shown(Wado.get())) Wado->endTimePose();
    if (shown(Tuli.get())) Tuli->endTimePose();
    inPose = false;
}

void AnimatorCharacteres::setRidersSpeed() {
    float factor = 1;
    if (currentBaseState.isName(kIddle) || currentBaseState.isName(kIddleBack)) {
        if (RidersCart* c = cart()) factor = c->getVelocityCharacteres();
    }
    if (kipu) kipu->setSpeed(factor);
    if (Wado) Wado->setSpeed(factor);
    if (Tuli) Tuli->setSpeed(factor);
}

// --- jumps ------------------------------------------------------------------------------

void AnimatorCharacteres::Jump() {
    cancelInvoke("endTimePose");
    inPose = false;
    pushJump = true;
    if (kipu) kipu->Jump();
    if (shown(Wado.get())) Wado->Jump(extrasAboard());
    if (shown(Tuli.get())) Tuli->Jump();
}

void AnimatorCharacteres::endJump(const std::string& position) {
    if (!pushJump) return;
    cancelInvoke("endTimePose");
    inPose = false;
    if (kipu) kipu->endJump(position);
    placeBirds(position);
    if (shown(Wado.get())) Wado->endJump(position, extrasAboard());
    if (shown(Tuli.get())) Tuli->endJump(position);
    pushJump = false;
}

void AnimatorCharacteres::placeBirds(const std::string& position) {
    if (!pajaritos) return;
    engine::Transform& birds = pajaritos->transform();
    const bool front = position == "Front";
    for (engine::Animator* bird : {Pajarito_1.get(), Pajarito_2.get()})
        if (bird) bird->setBool("positionFront", front);
    if (front) {
        birds.setLocalPosition(engine::Vector3(0, 0, 0));
        birds.setLocalRotation(engine::Quaternion::identity());
    } else {
        birds.setLocalPosition(engine::Vector3(0, 0, kBirdsBackZ));
        birds.setLocalRotation(engine::Quaternion::Euler(0, 180, 0));
    }
}

// --- riders aboard ----------------------------------------------------------------------

void AnimatorCharacteres::showNewCharacter(playerRunning player, const std::string& position) {
    if (player == PR_TULI) {
        playersInCar.push_back(PR_TULI);
        if (Tuli) Tuli->visibleCharacter(true, position);
        if (Wado) Wado->changePositionCar(extrasAboard());
    } else if (player == PR_WADO) {
        playersInCar.push_back(PR_WADO);
        if (Wado) Wado->visibleCharacter(true, extrasAboard(), position);
    }
}

void AnimatorCharacteres::removeCharacterInCar() {
    if (playersInCar.empty()) {
        characterOutCar = PR_KIPU;
        return;
    }
    characterOutCar = playersInCar.front();
    playersInCar.erase(playersInCar.begin());
}

void AnimatorCharacteres::characteresCrahs() {
    cancelInvoke("endTimePose");
    inPose = false;
    switch (characterOutCar) {
        case PR_TULI:
            if (managerRunning) managerRunning->relaunchPlayerRunning(PR_TULI);
            if (shown(Tuli.get())) {
                Tuli->Crash();
                if (Wado) Wado->changePositionCar(extrasAboard());
            }
            break;
        case PR_WADO:
            if (managerRunning) managerRunning->relaunchPlayerRunning(PR_WADO);
            if (shown(Wado.get())) Wado->Crash();
            break;
        case PR_KIPU:
            if (kipu) kipu->Crash();
            break;
        default:
            break;
    }
}

playerRunning AnimatorCharacteres::characteresInCar() const {
    switch (playersInCar.size()) {
        case 0: return PR_KIPU;
        case 1: return playersInCar.front();
        default: return PR_BOTH;
    }
}

// --- content ----------------------------------------------------------------------------

namespace {
struct PoseValues {
    float TimePose = 0;
    template <class V> void fields(V& v) { v("TimePose", TimePose); }
};
struct PoseSection {
    PoseValues AnimatorCharacteres;
    template <class V> void fields(V& v) { v("AnimatorCharacteres", AnimatorCharacteres); }
};
}  // namespace

bool AnimatorCharacteres::loadValues(const std::string& jsonText) {
    PoseSection section{{TimePose}};
    if (!engine::json::overlay(section, jsonText, "riders values")) return false;
    TimePose = section.AnimatorCharacteres.TimePose;
    return true;
}
