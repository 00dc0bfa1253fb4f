/*
 * Drives the chasing group one physics step at a time. Each step settles height and tilt on the
 * ground, moves the group along its own right axis, clamps its place relative to the cart, then
 * refreshes the warning and finally the speed, so a new speed moves the group from the next step
 * on. The far and near states decide how that speed changes, while the jump and top-speed calls
 * adjust it from outside. A collision sets isStop, which ends the stepping until start runs again.
 */
#include "ride/MovementAliens.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ride/ActorContent.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/TutorialData.h"
#include "ride/UITutorial.h"
#include "services/SSoundManager.h"

namespace {

constexpr float kGroundRayLength = 500;
constexpr float kHeightAboveGround = 3;
// The group never gets more than this far ahead of the cart.
constexpr float kMaxLead = 20;
// The effect whose live particles are cut short when the cart is caught.
constexpr const char* kShortenedEffect = "Alien01";
// Share of the remaining life that is kept: a particle with 2 s left keeps 0.5 s.
constexpr float kShortenedLifetime = 0.25f;

}  // namespace

MovementAliens::MovementAliens() {
    expose("carCollision", &MovementAliens::carCollision);
    expose("setMaxVelocity", &MovementAliens::setMaxVelocity);
    expose("changeVelocityAliensInCarJump", &MovementAliens::changeVelocityAliensInCarJump);
}

// Content must be loaded before this runs: followAliens is copied into isStop and the active flag
// here, so a later load does not change whether the group runs.
void MovementAliens::start() {
    layerMask = engine::Physics::layerMask({"terrain"});
    hit = {};
    timerToUp = timeToUpVelocity;
    isStop = !followAliens;
    gameObject().setActive(followAliens);
}

// Straight-line distance, so it does not tell ahead from behind. Without a cart it is 0.
float MovementAliens::distanceToCar() const {
    const engine::GameObject* c = car.get();
    return c ? engine::Vector3::Distance(c->transform().position(), transform().position()) : 0.0f;
}

int MovementAliens::getDistance() const { return static_cast<int>(distanceToCar()); }

void MovementAliens::fixedUpdate() {
    if (isStop || !car) return;
    const float dt = engine::Time::deltaTime();
    // Ground first: the tilt set here turns the right axis that the move below follows.
    followGround(dt);
    transform().setPosition(transform().position() + transform().right() * dt * velocityAliens);
    keepWithinReach();
    updateWarning();
    updateState(dt);
}

void MovementAliens::followGround(float dt) {
    engine::Transform& t = transform();
    auto ground = engine::Physics::get().raycast(t.position(), -t.up(), kGroundRayLength, layerMask);
    if (!ground) {
        // Nothing below: the group has sunk under a hill or been left far above the ground.
        // Without ground it would fly on at that height and never reach the cart; it comes
        // up (or down) to the cart's height, where the ground it rides is.
        if (const engine::GameObject* c = car.get()) {
            engine::Vector3 p = t.position();
            p.y = c->transform().position().y;
            t.setPosition(p);
        }
        return;
    }
    hit = *ground;
    // The shortest turn from the current up to the ground normal, applied on top of the present
    // rotation. Only part of it is taken per step, about 0.3 at dt 0.02, so slope changes are
    // eased.
    const engine::Quaternion upright = engine::Quaternion::FromToRotation(t.up(), hit.normal) * t.rotation();
    t.setRotation(engine::Quaternion::Slerp(t.rotation(), upright, 15 * dt));
    // A hit within 1 unit leaves the height alone. Otherwise the group sits 3 above the point:
    // ground at y 12 gives 15.
    if (hit.distance > 1) {
        engine::Vector3 p = t.position();
        p.y = hit.point.y + kHeightAboveGround;
        t.setPosition(p);
    }
}

void MovementAliens::keepWithinReach() {
    const engine::Vector3 cartPos = car->transform().position();
    engine::Vector3 p = transform().position();
    // With a reach of 300 and the cart at x 1000, a group at x 690 on the same height and depth is
    // 310 away and lands at x 850. This is tested before the lead, so a group too far ahead is
    // also put behind the cart.
    if (distanceToCar() > maxDangerDistancia) {
        p.x = cartPos.x - maxDangerDistancia / 2;
        // Brought back at the cart's height as well, near the ground that lies there.
        p.y = cartPos.y;
        transform().setPosition(p);
    } else if (p.x >= cartPos.x + kMaxLead) {
        p.x = cartPos.x + kMaxLead;
        transform().setPosition(p);
    }
}

void MovementAliens::updateWarning() {
    // Signed, along x only: a group level with or ahead of the cart gives zero or less and keeps
    // the warning on.
    const float lead = car->transform().position().x - transform().position().x;
    if (lead > warningDistance) {
        if (UIWarningAlien* w = warningScript.get()) w->StopWarning();
        stopCry();
        sfxAliens = true;
        return;
    }
    if (UIWarningAlien* w = warningScript.get()) w->StartWarning();
    // One cry per approach: the flag is set again only after the cart has pulled clear. An empty
    // sound list skips the cry, but the tension still starts.
    if (sfxAliens) {
        sfxAliens = false;
        SSoundManager* sound = SSoundManager::GetInstance();
        if (!SoundSFX.empty()) {
            const int pick = engine::World::current().random().range(0, static_cast<int>(SoundSFX.size()));
            sound->playSoundFX(SoundSFX[static_cast<std::size_t>(pick)]);
        }
        sound->playTension();
        stopAliens = true;
    }
    showEscapeHint();
}

void MovementAliens::stopCry() {
    // Called on each step while the cart is clear, so the flag limits the stop calls to the first
    // one after a cry.
    if (!stopAliens) return;
    SSoundManager* sound = SSoundManager::GetInstance();
    sound->stopSoundSFX();
    sound->stopTension();
    stopAliens = false;
}

void MovementAliens::showEscapeHint() {
    SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
    if (save->tutorialState & TutorialData::ESCAPA) return;
    UITutorial* panel = UITutorial::instance();
    // Without a panel the hint waits for a scene that has one.
    if (!panel) return;
    // Marked only once a panel exists, so a scene without one does not use up the hint.
    save->tutorialState |= TutorialData::ESCAPA;
    panel->Open(TutorialData::ESCAPA);
}

void MovementAliens::updateState(float dt) {
    const float d = distanceToCar();
    if (state == AS_ARRIVING_CAR) {
        // The test comes before the addition, so speed can pass the ceiling by less than one
        // increment: 64.8 becomes 65.3.
        if (velocityAliens < maxVelocity) velocityAliens += incSpeed;
        if (d <= minDangerDistance) {
            // Close in, the group drops to 5 under its top speed, 60 for a ceiling of 65.
            velocityAliens = maxVelocity - 5;
            state = AS_KEPPING_SPEED;
        }
        return;
    }
    timerToUp -= dt;
    if (timerToUp <= 0) {
        velocityAliens += incSpeed;
        timerToUp = timeToUpVelocity;
    }
    if (d > minDangerDistance) {
        // A full interval is restored, so time counted in this spell does not shorten the wait in
        // the next.
        timerToUp = timeToUpVelocity;
        velocityAliens = std::max(velocityAliens, kMinVelocityAfterKeeping);
        state = AS_ARRIVING_CAR;
    }
}

// The argument is a change, not a new ceiling. From 65, +10 gives 75, and -10 stays at 65. Order
// matters at the floor, because the part of a cut below it is not remembered.
void MovementAliens::setMaxVelocity(int max) {
    maxVelocity = std::max(maxVelocity + static_cast<float>(max), kMinMaxVelocity);
}

// With a ceiling of 65 and movementXInJump at 1, a cart speed of 50 gives 51 and 80 gives 66. At
// 30 or less the group keeps its own speed.
void MovementAliens::changeVelocityAliensInCarJump(float vel) {
    if (state != AS_KEPPING_SPEED) return;
    const float v = std::min(maxVelocity, vel);
    if (v > 30) velocityAliens = v + movementXInJump;
}

void MovementAliens::carCollision() {
    isStop = true;
    if (engine::Collider* volume = gameObject().getComponent<engine::Collider>()) volume->setEnabled(false);
    if (UIWarningAlien* w = warningScript.get()) w->StopWarning();
    SSoundManager* sound = SSoundManager::GetInstance();
    // Stopped here regardless, since stopCry does nothing when no cry is pending. The laugh comes
    // last so that stopCry's effect stop precedes it.
    sound->stopTension();
    stopCry();
    sound->playSoundFX(TS_LAUGHTER);
    fadeOutParticles();
}

void MovementAliens::fadeOutParticles() {
    engine::GameObject* effects = particles.get();
    if (!effects) return;
    std::vector<engine::Particle> live;
    for (engine::ParticleSystem* ps : effects->getComponentsInChildren<engine::ParticleSystem>(true)) {
        if (ps->gameObject().name() == kShortenedEffect) {
            ps->getParticles(live);
            for (engine::Particle& p : live) p.remainingLifetime *= kShortenedLifetime;
            // The shortened lives were changed in the local list and take effect by being written
            // back.
            ps->setParticles(live);
        }
        // Ends only the emission, so particles already alive play out their time.
        ps->stop(true, engine::ParticleStopBehavior::StopEmitting);
    }
}

// --- content --------------------------------------------------------------------------

namespace {

// Ties each content key to the live member it fills; the strings must match the keys in the
// content text.
struct AliensContent {
    MovementAliens* a;
    template <class V> void fields(V& v) {
        v("velocityAliens", a->velocityAliens);
        v("incSpeed", a->incSpeed);
        v("maxDangerDistancia", a->maxDangerDistancia);
        v("minDangerDistance", a->minDangerDistance);
        v("maxVelocity", a->maxVelocity);
        v("timeToUpVelocity", a->timeToUpVelocity);
        v("movementXInJump", a->movementXInJump);
        v("followAliens", a->followAliens);
        v("warningDistance", a->warningDistance);
    }
};

}  // namespace

bool MovementAliens::loadContent(std::string_view text) {
    if (!overlayActorContent(AliensContent{this}, text, "aliens content")) return false;
    // Content goes straight into the member, past setMaxVelocity, so the floor is applied again:
    // 50 becomes 65.
    maxVelocity = std::max(maxVelocity, kMinMaxVelocity);
    return true;
}

bool MovementAliens::loadContentFromResource(std::string_view path) {
    return loadActorContent(path, "MovementAliens", [this](std::string_view text) { return loadContent(text); });
}
