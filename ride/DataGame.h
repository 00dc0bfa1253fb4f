#pragma once
// The run's tuning values, the power-up catalogue and the power-ups in force right now.
//
// Every tuning value read through DataGame is the base value plus the deltas of every active
// power-up, so a power-up (or a rider who boards) changes the cart just by being in the list,
// and the change ends when its entry leaves the list.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class DataGame : public engine::Behaviour {
public:
    enum powerUpType : std::int32_t {
        PT_TURBO_START = 0,
        PT_TURBO_INVENCIBILITY = 1,
        PT_BULLET_TIME = 2,
        PT_MAGNETISM = 3,
        PT_COINS_5 = 4,
        PT_CROSSING_OBSTACLES = 5,
        PT_FIRST_CHARACTER = 6,
        PT_SECOND_CHARACTER = 7,
        PT_WADO = 8,
        PT_TULI = 9,
        PT_BOTH = 10,
        PT_TURBO_INVENCIBILITY_TURNCAR = 11,
    };
    static constexpr int kPowerUpTypeCount = 12;

    // Arrays in the catalogue are shared by reference between an entry and its active copies.
    using FloatArray = std::shared_ptr<std::vector<float>>;

    // The tuning record. Used as the base values and, in power-up entries, as deltas (so the
    // parameterless record is "no change", apart from the two fields below).
    struct BaseData {
        float minSpeed = 0;
        engine::Vector3 forceJump;
        float forceDownImpulse = 0;
        float speedBackRotationY = 0;
        float rotationCar = 0;
        float frictionSpeed = 0;
        float powerSpeed = 0;
        float timePowerSpeed = 0;
        float timeBackCar = 0;
        float timeChangeVelocity = 0;
        float incrementePoweVelocity = 0;
        engine::Vector3 forceJumpInRamps;
        int nutsValue = 0;
        int summatoryNutsSpeed = 0;
        float stickingCarValue = 30;
        bool intro = false;
        engine::Vector3 offSet;
        float zoom = 0;
        float zoomCharacter_1 = 0;
        float zoomCharacter_2 = -10;
        FloatArray bulletTime;  // copies share it

        // A delta record that changes nothing: the parameterless record is not one, because
        // of its two non-zero fields.
        static BaseData noChange() {
            BaseData d;
            d.stickingCarValue = 0;
            d.zoomCharacter_2 = 0;
            return d;
        }
    };

    // One catalogue entry, or an active copy of one.
    struct PowerUpBase {
        std::string Id;
        powerUpType type = PT_TURBO_START;
        float timer = 0;  // catalogue: <= -1 unlimited; active copy: seconds left, -1 never runs down
        bool isPowerUpSpawned = false;
        FloatArray removeTimer;    // duration by workshop level
        FloatArray spawnTimer;     // seconds before the pickup is placed, by workshop level
        FloatArray spawnPosition;  // pickup heights above the replaced obstacle
        FloatArray bulletTime;     // slow-motion time scale by workshop level
        bool isFixedPosition = false;
        engine::Ref<engine::GameObject> pickupObject;
        float currentSpawnTime = 0;
        BaseData modifications = BaseData::noChange();  // deltas added while active

        PowerUpBase() = default;
        // An active copy: the type, the timer, the spawned flag and the shared arrays, with
        // fresh modifications. The placement bookkeeping stays with the catalogue entry.
        PowerUpBase(const PowerUpBase& other);
        PowerUpBase& operator=(const PowerUpBase& other);
        PowerUpBase(PowerUpBase&&) noexcept = default;
        PowerUpBase& operator=(PowerUpBase&&) noexcept = default;

        bool isSpawned() const { return isPowerUpSpawned; }
        void setIsSpawned(bool value) { isPowerUpSpawned = value; }
        engine::GameObject* pickup() const { return pickupObject.get(); }
        void setPickup(engine::GameObject* object) { pickupObject.reset(object); }
        float currentSpawn() const { return currentSpawnTime; }
        void setCurrentSpawn(float value) { currentSpawnTime = value; }

        // Starts the countdown to the next placement from this level's spawn interval; 0 when
        // the power-up is not bought. A result <= 0 means it is not available in this run.
        float spawnPowerUpTimer();
    };

    BaseData baseData;
    std::vector<std::shared_ptr<PowerUpBase>> PowerUpsTypes;  // the catalogue
    std::vector<PowerUpBase> activePowerUps;                  // copies in force now

    DataGame() = default;

    // The instance of the current scene, or nullptr.
    static DataGame* instance();
    // The instance; creates an object "DataGame" kept across scenes when there is none.
    static DataGame* GetInstance();

    void awake() override;
    void update() override;

    // Tuning values: base plus the deltas of every active power-up (intro: base only).
    // Setters write the base value.
    float minSpeed() const;
    void setMinSpeed(float value) { baseData.minSpeed = value; }
    engine::Vector3 forceJump() const;
    void setForceJump(engine::Vector3 value) { baseData.forceJump = value; }
    engine::Vector3 forceJumpInRamps() const;
    void setForceJumpInRamps(engine::Vector3 value) { baseData.forceJumpInRamps = value; }
    float forceDownImpulse() const;
    void setForceDownImpulse(float value) { baseData.forceDownImpulse = value; }
    float speedBackRotationY() const;
    void setSpeedBackRotationY(float value) { baseData.speedBackRotationY = value; }
    float rotationCar() const;
    void setRotationCar(float value) { baseData.rotationCar = value; }
    float frictionSpeed() const;
    void setFrictionSpeed(float value) { baseData.frictionSpeed = value; }
    float powerSpeed() const;
    void setPowerSpeed(float value) { baseData.powerSpeed = value; }
    float timePowerSpeed() const;
    void setTimePowerSpeed(float value) { baseData.timePowerSpeed = value; }
    float timeBackCar() const;
    void setTimeBackCar(float value) { baseData.timeBackCar = value; }
    float timeChangeVelocity() const;
    void setTimeChangeVelocity(float value) { baseData.timeChangeVelocity = value; }
    float incrementePoweVelocity() const;
    void setIncrementePoweVelocity(float value) { baseData.incrementePoweVelocity = value; }
    int nutsValue() const;
    void setNutsValue(int value) { baseData.nutsValue = value; }
    int summatoryNutsSpeed() const;
    void setSummatoryNutsSpeed(int value) { baseData.summatoryNutsSpeed = value; }
    float stickingCarValue() const;
    void setStickingCarValue(float value) { baseData.stickingCarValue = value; }
    engine::Vector3 offset() const;
    void setOffset(engine::Vector3 value) { baseData.offSet = value; }
    float zoom() const;
    void setZoom(float value) { baseData.zoom = value; }
    float zoomCharacter_1() const;
    void setZoomCharacter_1(float value) { baseData.zoomCharacter_1 = value; }
    float zoomCharacter_2() const;
    void setZoomCharacter_2(float value) { baseData.zoomCharacter_2 = value; }
    bool intro() const { return baseData.intro; }
    void setIntro(bool value) { baseData.intro = value; }

    // The first catalogue entry of that type, or nullptr.
    std::shared_ptr<PowerUpBase> getPowerUp(powerUpType type) const;
    bool isPowerUpActive(powerUpType type) const;
    std::vector<PowerUpBase>& getPowerUpsActive() { return activePowerUps; }
    // Puts the power-up in force (replacing an active one of that type) and returns its
    // duration: the level's time plus `increment`, the catalogue timer when unlimited, 0
    // when not bought or not catalogued.
    float AddPowerUpOfType(powerUpType type, float increment);
    void RemovePowerUpOfType(powerUpType type);
    // The workshop level that governs the type: the save record's level for the four bought
    // power-ups (-1 not bought), 0 for the riders and the turn-turbo, -1 for the rest.
    static int checkPowerUpBoughtReturnLevel(powerUpType type);
    // The slow-motion time scale in force (1 when none).
    float bulletTime() const;
    // Seconds left of the active slow motion; 1 when none is active.
    float bulletTimer() const;

    // Overlays the tuning record and the catalogue from JSON text. Missing keys keep their
    // values; a bad file logs one line and changes nothing.
    bool loadTuning(std::string_view jsonText);
    // The same from a content resource ("tuning/datagame").
    bool loadTuningResource(std::string_view path);

    static std::optional<powerUpType> powerUpTypeFromName(std::string_view name);
    static const char* powerUpTypeName(powerUpType type);

private:
    template <class T>
    T sum(T BaseData::*field) const;
};
