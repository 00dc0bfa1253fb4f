#pragma once
// What happened in a ride, counted for the run summary.
//
// Game code may report an event here (`PlaySceneStats::instance()->report(...)`); a figure
// that nobody reports is worked out from what can be seen of the ride after every frame (the
// cart's flags, the combo judge, the tuning's active power-ups, the save record), and once
// something reports a figure only its reports count. A figure that nothing in the scene can
// show is listed as not measured, so a summary never passes off a zero it could not have
// counted as a real one.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "ride/MovementCar.h"

class Objects;
class TerrainDisplayer;

class PlaySceneStats : public engine::Behaviour {
public:
    enum Figure : int {
        Jumps,
        GoodCombos,
        BadCombos,
        Crashes,           // obstacles run into without smashing them
        Stalls,            // times the cart came to a stop after a crash
        RopesGround,       // grinds along a rope
        PuddlesCrossed,    // mud puddles left behind
        ObstaclesSmashed,  // obstacles smashed while smashing was on
        RidersBoarded,
        RidersLost,
        KeysCaught,
        TurboTaken,
        SlowMotionTaken,
        MagnetTaken,
        TurnTurbos,        // turbos earned by landing a full turn
        GroundRayMisses,   // frames in which nothing was below the riding cart
        FramesUnderGround, // frames in which the cart was below the ground's surface
        kFigureCount
    };

    // The kinds of thing on the track that the cart can meet.
    enum PropKind : int {
        Ramps,       // ridden onto
        EndRamps,    // launched from
        Ropes,       // ridden along
        Mud,         // driven into
        Obstacles,   // run into or smashed
        Posts,       // whose rope the cart rode
        Nuts,        // picked up, by the cart or its magnet
        TurboPickups,
        SlowMotionPickups,
        MagnetPickups,
        kPropKindCount
    };

    // The stats of the current scene, or nullptr.
    static PlaySceneStats* instance();
    // The summary's key of a figure ("goodCombos"; the power-ups as "powerUps.turbo").
    static const char* figureName(Figure figure);

    void awake() override;
    void start() override;
    void lateUpdate() override;

    // The summary's key of a kind of prop ("endRamps").
    static const char* propKindName(PropKind kind);
    // How many things of a kind the cart met in this ride.
    int propsMet(PropKind kind) const { return propsMet_[static_cast<std::size_t>(kind)]; }

    // Game code reports an event; from then on the figure counts reports only.
    void report(Figure figure, int count = 1);
    int count(Figure figure) const { return counts_[static_cast<std::size_t>(figure)]; }
    bool measured(Figure figure) const { return measured_[static_cast<std::size_t>(figure)]; }
    // The names of the figures nothing could count in this ride.
    std::vector<std::string> notMeasured() const;

    // Whether the aliens caught the cart, and at which frame and scaled second.
    bool aliensCaught() const { return caughtFrame_ >= 0; }
    long aliensCaughtFrame() const { return caughtFrame_; }
    double aliensCaughtSeconds() const { return caughtSeconds_; }
    // Frames observed since the ride started.
    long framesObserved() const { return frames_; }
    // The run's nuts (the tally's whole number), when the scene has a tally.
    bool hasNuts() const { return nuts_ >= 0; }
    int nuts() const { return nuts_; }
    // The run's metres (as the display shows them), when the scene has a cart.
    bool hasDistance() const { return distance_ >= 0; }
    int distance() const { return distance_; }
    // What the cart's ground ray met after the last frame: the distance down to it, or a
    // negative value over nothing.
    float groundDistance() const { return groundDistance_; }
    // The cart of the ride, or nullptr.
    MovementCar* car() const;
    // The track of the ride (its prop pool is what lies ahead), or nullptr.
    TerrainDisplayer* track() const;

private:
    // An event seen from the outside; ignored for a figure that game code reports.
    void add(Figure figure, int n = 1) {
        if (!reported_[static_cast<std::size_t>(figure)]) counts_[static_cast<std::size_t>(figure)] += n;
    }
    void canSee(Figure figure) { measured_[static_cast<std::size_t>(figure)] = true; }
    void observeCombos();
    void observePowerUps();
    void observeAliens();
    void observeCart(MovementCar& car);
    void readGroundRay(MovementCar& car);
    void castGroundRay(MovementCar& car);
    bool underGround(const MovementCar& car) const;
    void observeMeetings(MovementCar& car);
    void meet(PropKind kind, const engine::GameObject* what);

    std::array<int, kFigureCount> counts_{};
    std::array<bool, kFigureCount> measured_{};
    std::array<bool, kFigureCount> reported_{};
    long frames_ = 0;
    long caughtFrame_ = -1;
    double caughtSeconds_ = 0;

    // The combo judge as it was after the last frame.
    std::size_t comboListSize_ = 0;
    bool comboFinished_ = false;
    // Seconds left of each power-up kind in force after the last frame (-2: not in force).
    std::array<float, DataGame::kPowerUpTypeCount> powerUpTimers_{};
    bool aliensStopped_ = false;
    int nuts_ = -1;
    int distance_ = -1;
    float groundDistance_ = -1;
    std::uint32_t terrainMask_ = 0;  // the ground's own layer; none in a scene without it
    engine::Ref<engine::GameObject> groundObject_;  // what the ground ray met after the last frame

    std::array<int, kPropKindCount> propsMet_{};
    // The last thing of each kind met, so that a meeting over several frames counts once.
    std::array<const engine::GameObject*, kPropKindCount> lastMet_{};
    // Whether each prop of the placer's pool, and each power-up pickup, was out after the last
    // frame: a nut or pickup that goes in while still placed has been picked up.
    std::vector<char> propOut_;
    std::array<bool, 3> pickupOut_{};

    // The ride's actors, found at the start.
    engine::Ref<engine::Component> aliens_;  // MovementAliens
    engine::Ref<engine::Component> tally_;   // recollectNuts
    engine::Ref<engine::Component> track_;   // TerrainDisplayer

    // The cart as it was after the last frame.
    engine::Ref<MovementCar> car_;
    struct CartState {
        bool rising = false;
        bool stalled = false;
        bool grinding = false;
        bool inMud = false;
        int riders = 0;
        int keys = 0;
        const Objects* obstacle = nullptr;
        bool obstacleSmashed = false;
    } cart_;
};
