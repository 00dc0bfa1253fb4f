#pragma once
// The group of aliens that chases the cart along the ground from behind. Far away they speed
// up; once close they hold a pace just under their top speed, rising slowly. Riders aboard
// and turbos raise the top speed, which never falls below 65. Within the warning distance the
// HUD flashes and the tension music plays; when their trigger volume (tag "Aliens") touches
// the cart, the cart ends the run and calls carCollision.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/physics/RaycastHit.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/MovementCamera.h"
#include "ride/UIWarningAlien.h"
#include "services/TypeSound.h"

class MovementAliens : public engine::Behaviour {
public:
    enum AliensState : std::int32_t {
        AS_ARRIVING_CAR = 0,
        AS_KEPPING_SPEED = 1,
    };

    // The top speed never goes below this, whatever riders and turbos come and go.
    static constexpr float kMinMaxVelocity = 65;
    // Dropping back out of reach never leaves the group slower than this.
    static constexpr float kMinVelocityAfterKeeping = 60;

    float velocityAliens = 20;       // along the group's own right direction, units per second
    float incSpeed = 0.5f;           // per physics step while arriving, per rise while keeping
    float maxDangerDistancia = 300;  // beyond this the group is brought closer
    float minDangerDistance = 10;    // separates the two states
    float maxVelocity = 65;          // speed ceiling while arriving
    float timeToUpVelocity = 1;      // seconds between rises while keeping speed
    float movementXInJump = 1;       // added to the cart's speed while following its jump
    bool followAliens = true;        // the aliens take part in runs
    float warningDistance = 50;      // the warning shows while the cart is at most this far ahead
    engine::Ref<engine::GameObject> car;        // set at cart set-up
    engine::Ref<engine::GameObject> particles;  // the group's particle effects
    engine::Ref<UIWarningAlien> warningScript;
    engine::Ref<MovementCamera> cameraScript;   // content reference; not used
    AliensState state = AS_ARRIVING_CAR;
    float timerToUp = 0;
    bool isStop = false;
    engine::RaycastHit hit;           // last ground ray result
    std::uint32_t layerMask = 0;      // "terrain" only
    std::vector<TypeSound> SoundSFX = {TS_SFX_ALIENS_1, TS_SFX_ALIENS_2, TS_SFX_ALIENS_3, TS_SFX_ALIENS_4,
                                       TS_SFX_ALIENS_5};
    bool sfxAliens = true;   // a cry may be played
    bool stopAliens = false; // the tension sound is on and must be stopped

    MovementAliens();

    void start() override;
    void fixedUpdate() override;

    // The cart caught: stop, stop warning and sounds, and let the effects die away.
    void carCollision();
    // maxVelocity <- max(maxVelocity + max, 65).
    void setMaxVelocity(int max);
    // While the cart jumps and the group keeps pace: follow the cart's x speed `vel`.
    void changeVelocityAliensInCarJump(float vel);
    // Truncated values for the frame-rate overlay.
    int getDistance() const;
    int getVelocity() const { return static_cast<int>(velocityAliens); }
    int getMaxVelocity() const { return static_cast<int>(maxVelocity); }

    // Content values (speeds, distances, followAliens) from JSON text; see
    // content/actors/aliens.json. A text that does not read changes nothing and logs one line.
    bool loadContent(std::string_view text);
    bool loadContentFromResource(std::string_view path = kContentResource);
    static constexpr const char* kContentResource = "actors/aliens";

private:
    void followGround(float dt);
    void keepWithinReach();
    void updateWarning();
    void updateState(float dt);
    void stopCry();
    void showEscapeHint();
    void fadeOutParticles();
    float distanceToCar() const;
};
