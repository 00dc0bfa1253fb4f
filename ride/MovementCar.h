#pragma once
// The player's cart: it rides the ground at a constant speed along the slope, takes off on a
// press near the ground, spins while the press is held in the air, strikes poses on a swipe,
// launches from ramp ends, judges its landings, grinds ropes, crawls through mud, stalls
// after a crash and hands out what it meets on the track.
//
// The cart is a physics body: the physics world integrates gravity and the wheels, and the
// controller overwrites the velocity every frame so that the cart moves at the cruising speed
// in the direction the ground gives it. Pushes (take-off, ramp launch) are requested for the
// next physics step. Tuning is read through DataGame every time, so power-ups and riders
// change the handling while they last.
//
// The layout the yaw windows assume: the cart's parent is turned 90 degrees about the
// vertical, so local yaw 0 (facing the way of travel) is world yaw 90 and local yaw 180
// (facing back) is world yaw 270.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/input/Touch.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "ride/RideCues.h"
#include "ride/RidersCart.h"
#include "ride/DataGame.h"
#include "ride/MovementCarValues.h"
#include "services/TypeSound.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class ParticleSystem;
class Rigidbody;
class WheelCollider;
}  // namespace engine

class AnimatorCharacteres;
class ComboManager;
class DemoScene;
class ManagerCharactersSound;
class MovementAliens;
class MovementCamera;
class Objects;
class TerrainDisplayer;
class UIGameVariables;
enum class ComboEnum : std::int32_t;

class MovementCar : public engine::Behaviour, public RidersCart, public MovementCarValues {
public:
    enum carDirection : int { CD_FRONT = 0, CD_BACK = 1 };
    // Height of the ground ray's origin above the ground when the cart stands on it; the
    // sticking pull draws the cart down to it.
    static constexpr float kStandHeight = 1.1f;
    // Below this speed a velocity has no direction worth keeping (the end of a stall).
    static constexpr float kStoppedSpeed = 0.5f;
    // The layer of the ground's surface, and how far under it the ray origin may dip (a hard
    // landing presses the cart in a little) before the cart counts as under the ground.
    static constexpr const char* kGroundLayer = "terrain";
    static constexpr float kUnderGroundTolerance = 0.05f;
    // How high above the cart the surface is looked for: higher than any hill rises over the
    // cart's own place.
    static constexpr float kGroundSearchHeight = 1000;

    // --- references set with the cart's content -------------------------------------------
    engine::Ref<engine::WheelCollider> WheelFrontLeft, WheelBackLeft, WheelFrontRight, WheelBackRight;
    engine::Ref<engine::Transform> TransformFrontLeft, TransformBackLeft, TransformFrontRight, TransformBackRight;
    engine::Ref<engine::Transform> axisFrontLeft, axisBackLeft, axisFrontRight, axisBackRight;
    engine::Ref<engine::Transform> centerMass;    // the ground ray's origin, turned with the slope
    engine::Ref<engine::Transform> carTransForm;  // the body whose yaw and x are read
    engine::Ref<engine::Transform> containerWheelColliders;
    engine::Ref<engine::ParticleSystem> particles;  // landing dust, a copy shown at each landing
    engine::Ref<engine::ParticleSystem> particlesRope, particlesRope_2;  // grinding sparks, one per side
    engine::Ref<engine::ParticleSystem> particleMagnet;
    engine::Ref<engine::ParticleSystem> particlesMud;
    engine::Ref<engine::GameObject> particlesSpeed;  // speed streaks
    engine::Ref<engine::GameObject> Thrusters;       // thruster flames
    engine::Ref<engine::GameObject> gameObjectMagnet;
    std::shared_ptr<engine::AudioClip> AudioCarrito;       // engine loop
    std::shared_ptr<engine::AudioClip> AudioCarritoRampa;  // never played
    std::shared_ptr<engine::AudioClip> AudioCarritoTurbo;  // turbo engine loop
    engine::Ref<MovementAliens> aliensAnimation;
    engine::Ref<MovementCamera> containerCamera;
    engine::Ref<RideCues> cues;  // the knocks shown, heard and felt (none: the ride goes on without)
    engine::Ref<TerrainDisplayer> terrain;

    // --- references found at set-up --------------------------------------------------------
    engine::Ref<DataGame> dataGame;
    engine::Ref<engine::AudioSource> soundCarSelect;  // the cart's own engine sound player
    engine::Ref<DemoScene> demoScene;
    engine::Ref<ManagerCharactersSound> charactersSound;
    engine::Ref<UIGameVariables> uiVariables;
    engine::Ref<ComboManager> comboManager;
    engine::Ref<engine::Rigidbody> rigidBody;
    engine::Ref<AnimatorCharacteres> animatorCharacteres;
    // Front-left, back-left, front-right, back-right.
    std::array<engine::Ref<engine::WheelCollider>, 4> wheelColliderList;
    std::array<engine::Ref<engine::Transform>, 4> wheelTransformList;
    // Each drawn wheel's resting place in its parent's space (the model's own mount), taken
    // at set-up: a drawn wheel follows its collider down to the ground but never hangs more
    // than `wheelVisualTravel` below this, however far the suspension drops in the air.
    std::array<engine::Vector3, 4> wheelRestList{};
    float wheelVisualTravel = 0.5f;

    // --- run state ---------------------------------------------------------------------------
    engine::RaycastHit hit;  // the last ground ray that met something
    bool canJump = true;
    bool JumpCar = false;       // a take-off push is due this frame
    bool jumpCarRamps = false;  // a ramp-launch push is due this frame
    bool Ascendent = false;     // rising in a jump
    bool backFloor = false;     // left the ground, the front-left wheel has not touched it again
    bool SoundBack = false;     // the touch-down sound is still due
    float saveValueJump = 0;    // highest ground distance of this rise
    bool animationParticles = false;  // a landing is due
    bool endRamps = false;            // this jump was launched by a ramp end
    bool keyDownPressed = false;      // the press is held since a take-off or an air press
    bool rotationCarX = false;        // spinning
    bool isCarRotateToInitialPosition = false;
    float speedRotationY = 4;         // rate of the turn back to the resting heading
    float currentAngleY = 0;          // |local yaw| of carTransForm, refreshed every frame
    float currentRotationCarY = 0;    // degrees spun in this jump
    carDirection currentPosition = CD_FRONT;
    float directionRotationWheels = 1;  // +1 facing front, -1 facing back
    int angleRotationThrusters = 0;     // 0 or 180
    int numCharactersInCar = 0;         // extra riders aboard
    bool isGameOver = false;
    bool touchObjects = false;          // stalled after a crash
    bool collisionObstacles = false;    // taps may end the stall early
    int numTouchCollisionObstacle = 0;
    bool acelerateCarTouchTrunk = false;  // the ramp back to full speed is running
    float recordTime = 0;                 // when that ramp began
    bool breakObstacles = false;          // obstacles touched now are smashed
    bool decelerateObstacle = false;      // crawling through mud
    float velocityPool = 0;               // speed of the crawl
    bool touchRope = false;
    bool carInRope = false;               // grinding
    bool soundGrind = false;
    float angleRope = -1;                 // local yaw to return to after a rope; -1 none
    bool isSetAliensVelocity = false;     // the aliens follow the cart's speed in this jump
    int lastDistance = 0;                 // metres run before this life
    engine::Touch touchBegin;             // the touch that started an air press
    engine::Touch touchEnd;               // the touch at the last swipe check
    // Seconds of swipe checks since the air press; past any window until the first one, so
    // a swipe before it has no start point to be measured from.
    float timePoseUpdate = 1e6f;
    int typePose = 0;
    engine::Ref<Objects> objToDestroy;    // the last obstacle touched

    MovementCar();
    MovementCar(const MovementCar& other);
    ~MovementCar() override;

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    // Reads the cart's handling values from JSON text; missing keys keep their values and a
    // bad text changes nothing. Clip names are looked up among the game's sounds.
    bool loadCarValues(const std::string& jsonText);
    // The content path of the values of the cart chosen in the garage.
    static std::string carValuesResource(int chooseCar);

    // The run's distance so far, in metres (this life's and the lives before it).
    float runMetres() const;
    bool ridesBackwards() const { return currentPosition == CD_BACK; }

    // --- called by other parts of the game ---------------------------------------------------
    void pauseSoundCar();
    void playSoundCar();
    float getVelocityCharacteres() const override;
    float getVelocityCar() const;
    float getmaxVel() const;
    engine::Vector3 getHitCar() const { return hit.point; }
    bool getAscendet() const { return Ascendent; }
    float getDistanceFloor() const { return hitDistance_; }
    // What the cart's own looks at the ground found in frame `groundFrame()` (whoever watches
    // the ride reads them instead of casting the same rays again): whether the ray along the
    // cart's down direction met something (`hit` holds it then), and the height of the
    // ground's surface straight above or below the ray origin, when one was found.
    long groundFrame() const { return groundFrame_; }
    bool groundRayMet() const { return groundRayMet_; }
    bool groundSurfaceFound() const { return surfaceFound_; }
    float groundSurfaceY() const { return surfaceY_; }
    void startInvencibilityPowerSpeed(DataGame::powerUpType type);
    void stopInvencibilityPowerSpeed();

    // --- operations of the ride, also called by name -----------------------------------------
    void startRotation();
    void activeSpeedInJump();
    void obstaclesBreak();
    void activeSpeedParticlesAndBreakObstacles(bool on);
    void acelerateCar();
    void changeVelocity();
    void tiempo();
    void startVelocityPool();
    void animationOutCar();
    void ShowColisionTuto();
    void ShowCharcoTuto();
    void ShowTurnTuto();
    void ShowTrucoTuto();
    void ShowGrindeoTuto();

    // The steps of the frame, in the order the frame runs them.
    void rayCarToFloor();
    void keepValueJump();
    void checkHitDistance();
    void rotationCarXInAir();
    void rotationCarToInitialPosition();
    void wheelsRotationAndPosition();
    void setVelocityToAliens();
    void controlSpeed();
    void checkPoseLaunchAnimation();
    void checkCarFloor();
    void changeCharactersPosition();
    void checkInvencibilityAndSpeed();

private:
    // Take-off and ramp pushes.
    void push(engine::Rigidbody& rb, engine::Vector3 acceleration);
    // Set-up helpers.
    void wireActors();
    void handOverCarValues();
    // Input: false when the rest of the frame must be skipped (a press while paused).
    bool dispatchInput();
    void takeOff();
    void airPress(const engine::Touch* touch);
    // Poses struck by the stroke keys (arrows, W A S D, a pad's d-pad).
    void keyPoses();
    // Strikes pose 0-3 (up, down, left, right) as a swipe does, with its achievement states.
    void strikePose(int pose);
    void launchFromRamp();
    // Ground helpers.
    // Sets a cart that went under the ground back on it; whether it had to.
    bool setBackOnGround();
    void stickingCar();
    void rotationCarWithFloor();
    // The direction the speed control gives a velocity.
    engine::Vector3 travelDirection(engine::Vector3 v) const;
    // Rope, stall and mud sub-states of the frame.
    void ropeContact();
    void leaveRope();
    void recoveryRamp();
    void applyStallAndMud();
    // Contacts.
    void enterMud();
    void riderOrKey(engine::GameObject& runner);
    void caughtByAliens(engine::GameObject& aliens);
    void hitObstacle(engine::GameObject& obstacle);
    void riderBoards(int riders);
    void riderLost(int riders);
    void stopPickupTurbo();
    void hideAllMud();
    void aliensCaughtCar(engine::GameObject& aliens);

    // Small shared pieces.
    bool facesFront() const;
    engine::GameObject* hitObject() const;
    bool hitTagged(const char* tag) const;
    float minSpeed() const;
    void combo(ComboEnum c);
    void cue(RideCues::Cue c);
    void playFX(TypeSound sound);
    void stopFX();
    void engineSoundPause();
    void engineSoundResume();
    void setSpeedStreaks(bool on);
    void changeAliensMaxVelocity(float delta);
    void zoomCamera();
    void showTutorial(int flag);
    void playSparks(bool first, bool second);
    void stopSparks(bool first, bool second);

    // Copies of the landing dust, each shown for a moment at a landing and then put away
    // for the next one: a fresh copy per landing cost the heap a whole subtree.
    struct DustPuff {
        engine::Ref<engine::GameObject> object;
        double until = 0;       // scaled time at which it is put away
        bool shown = false;     // out at a landing
        bool wasActive = true;  // as the copy came (put away means switched off)
    };
    std::vector<DustPuff> dustPuffs_;
    void showDustPuff(engine::ParticleSystem& dust);
    void putAwayDustPuffs();

    float hitDistance_ = 0;  // the last ground distance
    bool underGround_ = false;  // set back on the ground last frame
    long groundFrame_ = -1;     // the frame of the looks below
    bool groundRayMet_ = false;
    bool surfaceFound_ = false;
    float surfaceY_ = 0;
    float pushStep_ = 0.02f; // the physics step of the ride, taken at the start
};
