/*
 * Runs a cycle for each available power-up: count down, place a pickup, run the effect, count down
 * again. start() collects the bought entries, update() lowers their timers, and spawnPowerUp()
 * places what is due and sets isPowerUpSpawned, which pauses that entry's countdown.
 * startPowerUp() turns the effect on and schedules the matching stop method by name; the stop ends
 * in relaunchPowerUp(), which clears the flag. The entries are shared with DataGame, so their
 * timers and flags are shared state.
 */
#include "ride/ManagerPowerUps.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ride/ActorContent.h"
#include "ride/MovementAliens.h"
#include "ride/activePowerUp.h"
#include "services/SSoundManager.h"

namespace {
// A turbo raises the aliens' top speed by this much while it runs.
constexpr int kTurboAliensSpeed = 10;
}  // namespace

// The stop methods are scheduled through invoke() by these strings, so renaming one means changing
// both places.
ManagerPowerUps::ManagerPowerUps() {
    expose("startPowerUp", &ManagerPowerUps::startPowerUp);
    expose("stopPowerUpTurbo", &ManagerPowerUps::stopPowerUpTurbo);
    expose("stopPowerUpBulletTime", &ManagerPowerUps::stopPowerUpBulletTime);
    expose("stopPowerUpMagnet", &ManagerPowerUps::stopPowerUpMagnet);
    expose("relaunchPowerUp", &ManagerPowerUps::relaunchPowerUp);
    expose("spawnPowerUp", &ManagerPowerUps::spawnPowerUp);
    expose("selectTuro", &ManagerPowerUps::selectTuro);
    expose("nutRecollectParticle", &ManagerPowerUps::nutRecollectParticle);
}

ManagerPowerUps* ManagerPowerUps::instance() {
    return engine::World::hasCurrent() ? engine::World::current().instance<ManagerPowerUps>() : nullptr;
}

// Only empty references are filled, so components set beforehand stay.
void ManagerPowerUps::awake() {
    engine::World::current().registerInstance(*this);
    if (!magnet) magnet = getComponent<Magnetism>();
    if (!bulletTime) bulletTime = getComponent<BulletTime>();
}

DataGame* ManagerPowerUps::data() {
    if (!dataGame) dataGame = DataGame::GetInstance();
    return dataGame.get();
}

void ManagerPowerUps::start() {
    DataGame* dg = data();
    powerUps.clear();
    for (DataGame::powerUpType type : ArrayPowerUps) {
        std::shared_ptr<DataGame::PowerUpBase> entry = dg->getPowerUp(type);
        // checkBoughtPowerUp also starts the entry's countdown, so it is more than a test and
        // cannot be dropped.
        if (!entry || !checkBoughtPowerUp(*entry)) continue;
        // The entry is shared with DataGame, and a flag left set would keep update() from ever
        // counting it down.
        entry->isPowerUpSpawned = false;
        powerUps.push_back(std::move(entry));
    }
}

void ManagerPowerUps::update() {
    const float dt = engine::Time::deltaTime();
    for (std::size_t i = 0; i < powerUps.size(); ++i) {
        DataGame::PowerUpBase& entry = *powerUps[i];
        if (entry.isPowerUpSpawned) continue;
        entry.currentSpawnTime -= dt;
        // If there is no pickup object or no cart, the timer stays at or below zero and the call
        // repeats on the next update.
        if (entry.currentSpawnTime <= 0) spawnPowerUp(static_cast<int>(i));
    }
}

void ManagerPowerUps::spawnPowerUp(int index) {
    if (index < 0 || index >= static_cast<int>(powerUps.size())) return;
    DataGame::PowerUpBase& entry = *powerUps[static_cast<std::size_t>(index)];
    engine::GameObject* pickup = entry.pickup();
    if (!pickup) return;
    engine::GameObject* cart = car.get();
    if (!cart) {
        // Logged once, because update() comes back here until a cart is set.
        if (!warnedNoCar_) engine::log::error("ManagerPowerUps: no cart to place the pickups ahead of");
        warnedNoCar_ = true;
        return;
    }
    activePowerUp* placer = pickup->getComponent<activePowerUp>();
    if (!placer) engine::log::error("ManagerPowerUps: pickup '{}' has no activePowerUp", pickup->name());
    const engine::Vector3 c = cart->transform().position();
    // A pickup without a placer counts as a failed placement and gets the same retry. With the
    // cart at x = 120, the place asked for is x = 170.
    if (placer && placer->init(*this, entry, {c.x + kSpawnAhead, c.y, c.z})) {
        entry.isPowerUpSpawned = true;
        // Sets the next interval already; update() leaves it alone until relaunchPowerUp() clears
        // the flag.
        entry.spawnPowerUpTimer();
    } else {
        entry.isPowerUpSpawned = false;
        entry.currentSpawnTime = kRetrySeconds;
    }
}

void ManagerPowerUps::callCart(const char* operation, const engine::Args& args) {
    // selectTuro() fills turbo from car, so a cart set only in car is not reached.
    if (engine::GameObject* cart = turbo.get()) {
        cart->sendMessage(operation, args);
    } else {
        engine::log::error("ManagerPowerUps: no cart for {}", operation);
    }
}

void ManagerPowerUps::startPowerUp(DataGame::powerUpType type) {
    float extra = 0;
    switch (type) {
        case DataGame::PT_MAGNETISM: extra = increment_MAGNETISM; break;
        case DataGame::PT_TURBO_INVENCIBILITY: extra = increment_INVENCIVILITY; break;
        case DataGame::PT_BULLET_TIME: extra = increment_BULLET; break;
        default: return;
    }
    // Catalogue seconds plus the cart's extra: 6 and 1.5 schedule the stop after 7.5. A total of
    // zero or less starts nothing.
    const float t = data()->AddPowerUpOfType(type, 0) + extra;
    if (t <= 0) return;

    switch (type) {
        case DataGame::PT_MAGNETISM:
            // A missing component or object is skipped but the stop is still scheduled, so the
            // pickup's countdown resumes all the same.
            if (Magnetism* m = magnet.get()) m->startMagnetism();
            if (engine::GameObject* shown = magnetism.get()) shown->setActive(true);
            invoke("stopPowerUpMagnet", t);
            engine::log::info("Empiezo poweup de PT_MAGNETISM {}", t);
            break;
        case DataGame::PT_BULLET_TIME:
            if (BulletTime* b = bulletTime.get()) b->startBulletTime();
            invoke("stopPowerUpBulletTime", t);
            break;
        // Only the turbo gets here, since the first switch has already returned for types without
        // an effect.
        default: startTurbo(t); break;
    }
}

void ManagerPowerUps::startTurbo(float seconds) {
    SSoundManager::GetInstance()->playSoundFX(TS_GET_TURBO);
    callCart("startInvencibilityPowerSpeed", {engine::Value{static_cast<int>(DataGame::PT_TURBO_INVENCIBILITY)}});
    if (engine::GameObject* flames = thrusters.get()) flames->setActive(true);
    if (MovementAliens* aliens = engine::World::current().findObjectOfType<MovementAliens>())
        aliens->setMaxVelocity(kTurboAliensSpeed);
    invoke("stopPowerUpTurbo", seconds);
}

void ManagerPowerUps::stopPowerUpTurbo() {
    // The cart's own stop lowers the aliens' top speed again.
    callCart("stopInvencibilityPowerSpeed");
    if (engine::GameObject* flames = thrusters.get()) flames->setActive(false);
    relaunchPowerUp(DataGame::PT_TURBO_INVENCIBILITY);
}

void ManagerPowerUps::stopPowerUpBulletTime() {
    if (BulletTime* b = bulletTime.get()) b->stopBulletTime();
    relaunchPowerUp(DataGame::PT_BULLET_TIME);
}

void ManagerPowerUps::stopPowerUpMagnet() {
    if (Magnetism* m = magnet.get()) m->stopMagnetism();
    if (engine::GameObject* shown = magnetism.get()) shown->setActive(false);
    relaunchPowerUp(DataGame::PT_MAGNETISM);
}

// Only the flag changes, as the wait was set when the pickup was placed. A type that is not in
// powerUps is ignored.
void ManagerPowerUps::relaunchPowerUp(DataGame::powerUpType type) {
    for (auto& entry : powerUps)
        if (entry->type == type) {
            entry->isPowerUpSpawned = false;
            return;
        }
}

void ManagerPowerUps::nutRecollectParticle() {
    engine::ParticleSystem* sparkle = particlesMagnet.get();
    if (sparkle && sparkle->gameObject().activeInHierarchy()) sparkle->play();
}

// --- content --------------------------------------------------------------------------

namespace {

struct PowerUpsContent {
    std::vector<DataGame::powerUpType> ArrayPowerUps;
    template <class V> void fields(V& v) { v("ArrayPowerUps", ArrayPowerUps); }
};

}  // namespace

bool ManagerPowerUps::loadContent(std::string_view text) {
    PowerUpsContent c{ArrayPowerUps};
    if (!engine::json::overlay(c, text, "power-up content")) return false;
    // A number in the text may lie outside the enum, so the whole list is checked before it
    // replaces the old one.
    for (DataGame::powerUpType type : c.ArrayPowerUps)
        if (type < 0 || type >= DataGame::kPowerUpTypeCount) {
            engine::log::warning("power-up content: no power-up type {}", static_cast<int>(type));
            return false;
        }
    // start() builds powerUps from this list, so content loaded later needs another start() to
    // take effect.
    ArrayPowerUps = std::move(c.ArrayPowerUps);
    return true;
}

bool ManagerPowerUps::loadContentFromResource(std::string_view path) {
    return loadActorContent(path, "ManagerPowerUps", [this](std::string_view text) { return loadContent(text); });
}
