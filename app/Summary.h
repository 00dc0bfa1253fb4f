#pragma once
// The run summary of a headless ride (`--summary FILE|-`): what was played, how fast the
// simulation ran, what happened in the ride and a hash of the end state that a replay of the
// same seed and input must reproduce bit for bit.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

struct Summary {
    std::uint64_t seed = 0;
    std::string input = "none";  // "bot", "replay" or "none"
    long frames = 0;
    int rides = 1;  // rides played (a ride begins each time the play scene is entered)
    // Every scene entered, in order (the first scene too), for runs that go through the
    // screens; printed with a count per scene.
    std::vector<std::string> scenes;
    double simulatedSeconds = 0;  // frames times the fixed frame time
    double gameSeconds = 0;       // scaled time: slower in slow motion
    double wallSeconds = 0;
    double ratio = 0;             // simulated seconds per wall second
    int distance = 0;             // metres
    int nuts = 0;
    std::map<std::string, int> figures;  // jumps, combos, crashes, ... by summary key
    bool aliensCaught = false;
    long aliensCaughtFrame = -1;
    double aliensCaughtSeconds = -1;
    std::string stateHash;        // 16 hex digits
    std::vector<std::string> notMeasured;
    // What was bought and opened on the spending screens (nothing when none was visited).
    std::map<std::string, int> spent;

    // Only for a ride drawn in a window (or offscreen): how many frames were drawn and how
    // long drawing took.
    struct Drawing {
        long framesDrawn = 0;
        double framesPerWallSecond = 0;
        double firstFrameMs = 0;    // from the process's start to the end of the first drawn frame
        double frameMsMean = 0;     // wall time of a frame (update and drawing), the first one left out
        double frameCpuMsMean = 0;  // CPU time of the process per frame, every thread counted
        int pauses = 0;             // focus lost, minimised or sent to the background
        int fullscreenToggles = 0;
    };
    std::optional<Drawing> drawing;
    // What the rides earned and kept: the nuts banked at the ends of runs, the continues
    // bought (and the nuts they cost), the quests paid (and their nuts), the hint cards shown,
    // the save files written, the save record's nuts and best distance at the end.
    struct Progress {
        int credited = 0;
        int continues = 0;
        int continueNuts = 0;
        int questsPaid = 0;
        int questNuts = 0;
        int tutorialCards = 0;
        int saves = 0;
        int playerNuts = 0;
        int recordDistance = 0;
        int longestRun = 0;
    };
    Progress progress;
    // How the ride read on screen (a ride with a cart and a camera): the cart's height on
    // screen while it rides the ground alone, as a share of the screen's height (mean and
    // least), and for the frames in the air how often the ground below the cart, where it
    // comes down, was in the picture.
    struct Framing {
        long restFrames = 0;
        double cartHeightMean = 0;
        double cartHeightMin = 0;
        long jumps = 0;
        long jumpFrames = 0;
        long groundInViewFrames = 0;
        double groundInViewShare = 1;
        long cartInViewFrames = 0;
        long jumpsGroundLost = 0;
        double groundLowestOnScreen = 1;  // 0 the bottom edge, 1 the top
        double heightMax = 0;             // highest over the ground below, world units
    };
    std::optional<Framing> framing;
    // What the ride holds alive, for soak runs: game objects and their components, physics
    // bodies and colliders and live particles at the end, the most objects and components
    // seen at a sample, and the resident memory of the process (-1 where the system does not
    // tell it; the maximum is the peak the system reports). The ride samples once per
    // simulated minute and at its end.
    struct Sample {
        int minute = 0;
        long objects = 0;
        long components = 0;
        long rssKb = -1;
        int distance = 0;  // metres so far: shows whether the cart still rides
    };
    long liveObjects = 0;
    long liveObjectsMax = 0;
    long liveComponents = 0;
    long liveComponentsMax = 0;
    long physicsBodies = 0;
    long physicsColliders = 0;
    long particles = 0;
    long rssKb = -1;
    long rssKbMax = -1;
    std::vector<Sample> samples;

    // Fills everything but the timing and input fields from the world's current state.
    void observe(engine::World& world);
    // Takes the live figures now, keeps the maxima and lists them as the sample of `minute`.
    void sample(engine::World& world, int minute);
    std::string toJson() const;
    // Takes the ride's own figures (distance, nuts, the counts, the catch) from a summary
    // observed while that ride was on, for a run that ended elsewhere than in a ride.
    void keepRideOf(const Summary& ride);

    // A digest of the end state: the cart's and the aliens' poses and velocities, the nuts,
    // the distance, the random generator, the frame count and the physics world. Exact: it
    // hashes the bits of every float.
    static std::uint64_t stateHash64(engine::World& world);
    static std::string hex(std::uint64_t value);
};
