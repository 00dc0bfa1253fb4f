#pragma once
// Sends the runners onto the track ahead of the cart: the two extra riders (once unlocked),
// again when they are left too far away or after they fall out of the cart, and the key
// carrier, by a chance kept in the save record that rises every draw and falls at each key.
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/playerRunning.h"

class MovementCharacterRunning;

class ManagerCharacterRunning : public engine::Behaviour {
public:
    struct launchPlayer {
        float time = 0;  // seconds left before the launch
        playerRunning player = PR_KIPU;
    };

    // How far ahead of the cart the key carrier is sent (before its own offset).
    static constexpr float kKeyAhead = 150;
    // Gap kept behind the other rider's runner when both run, and how near the cart that
    // runner must be for the gap to count.
    static constexpr float kSecondRunnerGap = 80;
    static constexpr float kSecondRunnerReach = 100;
    // Delay of a launch when a runner is re-sent for being too far away.
    static constexpr float kResendDelay = 0.1f;

    engine::Ref<engine::GameObject> wadoPlayer;
    engine::Ref<engine::GameObject> tuliPlayer;
    engine::Ref<engine::GameObject> keyPlayer;
    engine::Ref<engine::GameObject> car;  // set by the cart at its start
    float minTimeShow = 10;
    float maxTimeShow = 30;
    float distanceMax = 300;
    float relaunchCharacters = 3;
    std::vector<launchPlayer> launcher;  // pending launches, in order
    launchPlayer tuliLauncher;
    launchPlayer wadoLauncher;
    playerRunning currentCharacter = PR_KIPU;
    bool isWadoActive = false;
    bool isTuliActive = false;
    bool isTuliBought = false;
    bool isWadoBought = false;
    bool isKeyActive = false;
    int StartProbability = 75;  // percent, for a fresh save record
    int AddProbability = 5;     // percent added at each key draw
    int AddTime = 30;           // seconds between key draws
    int SubProbability = 50;    // what a key pickup takes off
    float currentTimeToIncrease = static_cast<float>(AddTime);

    ManagerCharacterRunning();

    // The manager of the current scene, or nullptr.
    static ManagerCharacterRunning* instance();

    void awake() override;
    void start() override;
    void update() override;

    void launchPlayerRunning(playerRunning p);
    void relaunchPlayerRunning(playerRunning player);
    void stopAllPlayersRunning();
    engine::Vector3 checkSecondPlayerActive();
    void checkPlayerDistance();

    // Reads the "ManagerCharacterRunning" section of the riders' values; a malformed text
    // logs one warning and changes nothing.
    bool loadValues(const std::string& jsonText);

private:
    static MovementCharacterRunning* runnerOf(engine::GameObject* object);
    void scheduleFirstLaunches();
    void launchDue();
    void drawKey();
    void dropKeyLeftBehind();
    void resendWhenFar(engine::GameObject* runner, launchPlayer& record);
    bool hasCar();

    bool reportedNoCar_ = false;
};
