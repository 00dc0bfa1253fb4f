/*
 * Carries a run from its opening state to its payout. start() copies the nuts and metres held in
 * permanentVariables into two carried fields, the HUD and the nut counter, and bankRun() later
 * pays for what was gained beyond them. gameOver() banks at once, then schedules the tableau and
 * the reward popup as delayed calls. banked_ links the two ways out: whichever of gameOver() and
 * endRunEarly() comes first banks the run, and the other then returns early.
 */
#include "ride/DemoScene.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/anim/TweenSystem.h"
#include "progress/RunTally.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/permanentVariables.h"
#include "ride/AnimatorCharacteres.h"
#include "ride/MovementCamera.h"
#include "ride/MovementCar.h"
#include "ride/UIGameAnimatorCtr.h"
#include "ride/UIGameVariables.h"
#include "ride/UIRecordPanel.h"
#include "ride/recollectNuts.h"
#include "services/SSoundManager.h"

namespace {
constexpr float kSignDropHeight = 1000;
constexpr float kFadeSeconds = 2;
}  // namespace

DemoScene* DemoScene::instance() { return engine::World::current().instance<DemoScene>(); }

DemoScene::DemoScene() {
    // The delayed calls in gameOver() refer to two of these methods by string, so a renamed method
    // must be changed in both places.
    expose("gameOver", &DemoScene::gameOver);
    expose("changeAnimationGameOver", &DemoScene::changeAnimationGameOver);
    expose("changeScene", &DemoScene::changeScene);
    expose("fadeOut", &DemoScene::fadeOut);
}

void DemoScene::awake() { engine::World::current().registerInstance(*this); }

void DemoScene::start() {
    permanentVariables* pv = permanentVariables::GetInstance();
    pv->setCurrentScreenGameplay(true);
    engine::Time::setTargetFrameRate(60);
    if (engine::GameObject* sign = NewRecordSignal.get()) sign->setActive(false);
    if (engine::GameObject* key = ScreenKey.get()) key->setActive(false);
    if (!overlay) overlay = UIGameAnimatorCtr::instance();
    carriedNuts_ = pv->getNuts();
    carriedMetres_ = pv->getDistance();
    if (UIGameVariables* hud = uiManager.get()) {
        hud->carryMeters(carriedMetres_);
        hud->setNuts(carriedNuts_);
    }
    if (recollectNuts* tally = nutsManager.get()) tally->setInitCoins(carriedNuts_);
}

int DemoScene::levelDifficulty() {
    ManagerLevelMeters* meters = levelMeters.get();
    if (!meters) {
        engine::log::error("DemoScene: no level bands; level 1");
        return 1;
    }
    return meters->levelDifficulty();
}

// Each total is divided before subtracting, so metres left over from the earlier part still count.
// With 120 metres carried and 210 in all, 210 / 50 - 120 / 50 gives 4 - 2 = 2 nuts, where the 90
// new metres alone would give 1.
int DemoScene::creditFor(int nuts, int metres, int carriedNuts, int carriedMetres) {
    // The part of the run before a continue was banked at its own end: only what came after
    // it is new. The metres count a nut per whole 50 of the run, so the parts add up to the
    // run's whole payout however it was split.
    return (nuts - carriedNuts) + metres / 50 - carriedMetres / 50;
}

float DemoScene::cartTilt() const {
    const engine::GameObject* cart = car.get();
    if (!cart) return 0;
    const engine::Transform& t = cart->transform();
    const float tilt = t.eulerAngles().x;
    // Truncation widens the forward range slightly: a yaw of 90.7 becomes 90 and still counts as
    // forwards, while 269.9 becomes 269 and does not. An x angle of 20 gives -20 at yaw 0 and 20
    // at yaw 180.
    const int yaw = static_cast<int>(std::fabs(t.localEulerAngles().y));
    const bool forwards = (yaw >= 0 && yaw <= 90) || (yaw >= 270 && yaw <= 360);
    return forwards ? -tilt : tilt;
}

bool DemoScene::bankRun() {
    // Set before any other work, so the checks in gameOver() and endRunEarly() turn away every
    // later call.
    banked_ = true;
    permanentVariables* pv = permanentVariables::GetInstance();
    // Without a nut counter the tally equals the carried nuts, so the nut part of the credit is
    // zero.
    const int tally = nutsManager ? nutsManager->getCoins() : carriedNuts_;
    UIGameVariables* hud = uiManager.get();
    const int metres = hud ? hud->getMeters() : carriedMetres_;
    // start() reads its carried amounts from these two values, so they must hold running totals
    // and not this part's gain.
    pv->setNuts(tally);
    pv->setDistance(metres);
    const engine::GameObject* cart = car.get();
    // The payout follows the cart's own x, while the stored distance and the record follow the
    // HUD. Without a cart the difference is used, so adding the carried metres back gives exactly
    // metres.
    const int travelled = cart ? static_cast<int>(cart->transform().position().x) : metres - carriedMetres_;
    const int credit = creditFor(tally, carriedMetres_ + travelled, carriedNuts_, carriedMetres_);
    RunTally& runs = RunTally::of(engine::World::current());
    if (hud) {
        hud->setTotal(credit);
    } else {
        // Only without a HUD is the save credited here, and a negative credit then adds nothing.
        SGamePackageSaveNew::GetInstance()->player_nuts += credit > 0 ? credit : 0;
        SSaveLoad::save();
    }
    runs.credited += credit > 0 ? credit : 0;
    if (metres > runs.longestRun) runs.longestRun = metres;

    SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
    // A tie is not a new record.
    if (save->record_distance >= metres) return false;
    save->record_distance = metres;
    SSaveLoad::save();
    return true;
}

void DemoScene::placeRecordSign() {
    engine::GameObject* sign = NewRecordSignal.get();
    const engine::GameObject* cart = car.get();
    if (!sign || !cart) return;
    engine::Transform& t = sign->transform();
    const float z = t.position().z;
    // The ray drops at the cart's x but the sign's own z, and only the terrain layer stops it, so
    // the sign lands on the ground even when the cart is in the air.
    auto ground = engine::Physics::get().raycast({cart->transform().position().x, kSignDropHeight, z},
                                                 engine::Vector3::down(), engine::Physics::kInfinity,
                                                 engine::Physics::layerMask({"terrain"}));
    // Without ground below, the record is kept but neither the sign nor the banner shows.
    if (!ground) return;
    t.setPosition({cart->transform().position().x, ground->point.y, z});
    t.setEulerAngles({0, 0, cartTilt()});
    sign->setActive(true);
    if (UIRecordPanel* banner = NewRecordText.get()) banner->openRecordPanel();
}

void DemoScene::gameOver() {
    ++gameOverCalls;
    if (banked_) return;
    permanentVariables::GetInstance()->setCurrentScreenGameplay(false);
    if (UIGameAnimatorCtr* hud = overlay.get()) hud->hidePauseButton();
    SSoundManager* sound = SSoundManager::GetInstance();
    sound->playMenu();
    sound->stopTension();
    // Banking and the sign both read the cart's position, so they run now and not after the delay.
    if (bankRun()) placeRecordSign();
    invoke("changeAnimationGameOver", kTableauAfter);
    invoke("changeScene", kPopupAfter);
}

void DemoScene::endRunEarly() {
    if (banked_) return;
    permanentVariables::GetInstance()->setCurrentScreenGameplay(false);
    // The result is dropped: a new best distance is still saved, but no sign or banner marks it.
    bankRun();
}

void DemoScene::changeAnimationGameOver() {
    engine::GameObject* tableau = gameOverAnimation.get();
    engine::GameObject* cart = car.get();
    if (!tableau || !cart) return;
    // An index outside the list, including a negative one turned into a huge unsigned value,
    // matches no entry and hides every model.
    const std::size_t chosen = static_cast<std::size_t>(permanentVariables::GetInstance()->getChooseCar());
    for (std::size_t i = 0; i < carSelectList.size(); ++i)
        if (engine::GameObject* model = carSelectList[i].get()) model->setActive(i == chosen);
    tableau->setActive(true);
    tableau->transform().setEulerAngles({0, 0, cartTilt()});

    // This default leaves both rider figures hidden when the cart has no AnimatorCharacteres.
    playerRunning riders = PR_KIPU;
    if (auto* animator = cart->getComponent<AnimatorCharacteres>()) riders = animator->characteresInCar();
    if (engine::GameObject* w = gameOverWado.get()) w->setActive(riders == PR_BOTH || riders == PR_WADO);
    if (engine::GameObject* t = gameOverTuli.get()) t->setActive(riders == PR_BOTH || riders == PR_TULI);

    const engine::Vector3 at = cart->transform().position();
    float groundY = at.y;
    if (auto* movement = cart->getComponent<MovementCar>()) groundY = movement->getHitCar().y;
    tableau->transform().setPosition({at.x, groundY, at.z});
    // Switching off the parent hides everything under it along with the cart. The tilt, riders and
    // position have been read by then, and the camera is next moved to the tableau.
    engine::Transform* parent = cart->transform().parent();
    (parent ? parent->gameObject() : *cart).setActive(false);
    if (MovementCamera* camera = cameraMain.get()) camera->changeTarget(tableau->transform());
}

// Loads no scene: it fills the reward popup through the HUD, then opens it on the overlay. Without
// a HUD nothing opens.
void DemoScene::changeScene() {
    UIGameVariables* hud = uiManager.get();
    if (!hud) return;
    hud->SetupRewardPopup();
    if (UIGameAnimatorCtr* screens = overlay.get()) screens->openNutReward();
}

void DemoScene::fadeOut() {
    engine::Image* image = getComponent<engine::Image>();
    if (!image) {
        changeScene();
        return;
    }
    // The callbacks run up to two seconds later, so they hold Refs and check them, doing nothing
    // if the image or this object is gone.
    engine::Ref<engine::Image> target(image);
    engine::Ref<DemoScene> self(this);
    engine::tweens().value(
        gameObject(), 0.0f, 1.0f, kFadeSeconds,
        [target](float a) {
            if (engine::Image* i = target.get()) i->setAlpha(a);
        },
        engine::TweenOptions("linear").onComplete([self] {
            if (DemoScene* s = self.get()) s->changeScene();
        }));
}
