#pragma once
// Decides when each pickup of the track (turbo, slow motion, magnet) is due, places it through
// its activePowerUp, starts the effect when the cart touches it and stops it when its time is
// up. Durations, spawn intervals and the slow-motion factor come from the catalogue in
// DataGame by workshop level; the cart adds its own extra seconds. A power-up that the player
// has not bought is never placed.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/BulletTime.h"
#include "ride/DataGame.h"
#include "ride/Magnetism.h"

class ManagerPowerUps : public engine::Behaviour {
public:
    // Where a pickup goes when it is due: this far ahead of the cart.
    static constexpr float kSpawnAhead = 50;
    // A pickup that found no place is tried again after this many seconds.
    static constexpr float kRetrySeconds = 2;

    engine::Ref<engine::GameObject> car;    // the cart, set at cart set-up
    // The cart's controller, reached through its object (selectTuro takes it from car).
    engine::Ref<engine::GameObject> turbo;
    engine::Ref<DataGame> dataGame;
    engine::Ref<Magnetism> magnet;          // on the same object
    engine::Ref<BulletTime> bulletTime;     // on the same object
    engine::Ref<engine::GameObject> magnetism;  // the visible magnet on the cart
    engine::Ref<engine::ParticleSystem> particlesMagnet;  // the cart's magnet sparkle
    engine::Ref<engine::GameObject> thrusters;            // the cart's thruster flames
    // Extra seconds from the cart.
    float increment_INVENCIVILITY = 0;
    float increment_MAGNETISM = 0;
    float increment_BULLET = 0;
    // The power-ups that may appear on the track.
    std::vector<DataGame::powerUpType> ArrayPowerUps = {DataGame::PT_MAGNETISM, DataGame::PT_BULLET_TIME,
                                                        DataGame::PT_TURBO_INVENCIBILITY};
    // The catalogue entries (shared with DataGame) of the power-ups available in this run.
    std::vector<std::shared_ptr<DataGame::PowerUpBase>> powerUps;

    ManagerPowerUps();

    // The manager of the current scene, or nullptr.
    static ManagerPowerUps* instance();

    void awake() override;
    void start() override;
    void update() override;

    void startPowerUp(DataGame::powerUpType type);
    void stopPowerUpTurbo();
    void stopPowerUpBulletTime();
    void stopPowerUpMagnet();
    // The first available entry of that type counts down to its next placement again.
    void relaunchPowerUp(DataGame::powerUpType type);
    void spawnPowerUp(int index);
    // Bought, and its countdown started: whether it may appear in this run.
    static bool checkBoughtPowerUp(DataGame::PowerUpBase& powerup) { return powerup.spawnPowerUpTimer() > 0; }
    void selectTuro() { turbo = car; }
    // Plays the magnet sparkle when it is shown; called for every nut added to the tally.
    void nutRecollectParticle();

    // Content values (ArrayPowerUps) from JSON text; see content/actors/powerups.json. A text
    // that does not read changes nothing and logs one line.
    bool loadContent(std::string_view text);
    bool loadContentFromResource(std::string_view path = kContentResource);
    static constexpr const char* kContentResource = "actors/powerups";

private:
    DataGame* data();
    void callCart(const char* operation, const engine::Args& args = {});
    void startTurbo(float seconds);

    bool warnedNoCar_ = false;
};
