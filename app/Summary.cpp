/*
 * Gathers a run's figures from the live world and writes them out as JSON. sample() appends one
 * entry to a time series, observe() refills the whole summary, and toJson() formats what has been
 * gathered without touching the world. The first two share takeLiveFigures(), so the maxima cover
 * the moments when either was called. stateHash64() boils the simulation's state down to one
 * number, by which two runs can be compared.
 */
#include "app/Summary.h"

#include <algorithm>
#include <cstring>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"
#include "engine/scene/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/render/ParticleSystem.h"
#include "ride/FramingMeter.h"
#include "ride/MovementAliens.h"
#include "ride/MovementCar.h"
#include "ride/recollectNuts.h"
#include "progress/RunTally.h"
#include "progress/SGamePackageSaveNew.h"
#include "scenes/PlaySceneStats.h"
#include "services/ShopTally.h"

namespace {

// The figures of the props met are kept under this prefix and printed as one object.
constexpr const char* kPropsMet = "propsMet.";

// FNV-1a over the exact bytes of what it is fed.
class Hasher {
public:
    // Each byte is mixed into the running value, so the order of feeding matters as much as the
    // bytes: the same values fed in another order give another hash.
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    // Takes the bytes as they lie in memory, so the result also depends on the machine's byte
    // order.
    void u64(std::uint64_t v) { bytes(&v, sizeof v); }
    void i64(long long v) { bytes(&v, sizeof v); }
    // Hashes the exact bits with no rounding: a difference in the last bit shows, and 0.0 and -0.0
    // differ although they compare equal.
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        bytes(&bits, sizeof bits);
    }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        bytes(&bits, sizeof bits);
    }
    // Feeds the members one by one rather than the whole struct, so padding or extra members
    // cannot get into the hash.
    void vec(const engine::Vector3& v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void quat(const engine::Quaternion& q) {
        f32(q.x);
        f32(q.y);
        f32(q.z);
        f32(q.w);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

}  // namespace

// Padded to 16 digits, so 255 becomes 00000000000000ff and hashes line up as text.
std::string Summary::hex(std::uint64_t value) { return fmt::format("{:016x}", value); }

// Feeds the clock, the random generator, the cart, the aliens, the nuts and the physics in a fixed
// order. A part that does not exist is left out, not fed as zero. Adding, dropping or moving a
// line here changes the hash, so it can then no longer be compared with one taken before.
std::uint64_t Summary::stateHash64(engine::World& world) {
    Hasher h;
    h.i64(world.timeState().frameCount);
    h.f64(world.timeState().time);
    if (PlaySceneStats* stats = PlaySceneStats::instance()) h.i64(stats->distance());
    // The generator's state is included so that two runs that look alike but have drawn a
    // different number of random values already differ here, before the difference shows in the
    // ride.
    engine::Random::State r = world.random().state();
    h.u64(r.state);
    h.u64(r.increment);
    if (auto* car = world.findObjectOfType<MovementCar>()) {
        h.vec(car->transform().position());
        h.quat(car->transform().rotation());
        // The cart may have no body at this moment; its position and turn are hashed all the same.
        if (auto* body = car->rigidBody.get()) {
            h.vec(body->velocity());
            h.vec(body->angularVelocity());
        }
        h.f32(car->currentRotationCarY);
        h.i64(car->numCharactersInCar);
    }
    if (auto* aliens = world.findObjectOfType<MovementAliens>()) {
        h.vec(aliens->transform().position());
        h.quat(aliens->transform().rotation());
        h.f32(aliens->velocityAliens);
        h.f32(aliens->maxVelocity);
        h.i64(aliens->state);
    }
    if (auto* tally = world.findObjectOfType<recollectNuts>()) h.f32(tally->coinsTotal);
    // Asked only of a world that has physics: asking would create it.
    if (auto* physics = world.system<engine::Physics>()) h.u64(physics->stateHash());
    return h.value();
}

namespace {

// Reads the live figures into the summary and raises the maxima.
void takeLiveFigures(Summary& s, engine::World& world) {
    s.liveObjects = static_cast<long>(world.liveObjectCount());
    s.liveComponents = static_cast<long>(world.liveComponentCount());
    s.liveObjectsMax = std::max(s.liveObjectsMax, s.liveObjects);
    s.liveComponentsMax = std::max(s.liveComponentsMax, s.liveComponents);
    // Without physics the two counts keep what the last call wrote.
    if (auto* physics = world.system<engine::Physics>()) {
        engine::Physics::Counts c = physics->counts();
        s.physicsBodies = c.bodies;
        s.physicsColliders = c.colliders;
    }
    // Summed anew at each call; without the reset the totals of earlier calls would pile up.
    s.particles = 0;
    for (auto* p : world.findObjectsOfType<engine::ParticleSystem>()) s.particles += p->particleCount();
    if (auto m = engine::ProcessMemory::read()) {
        s.rssKb = m->rssKb;
        // Takes in the process's own peak as well, which can lie between two calls: with 300 now
        // and a peak of 500, the maximum becomes 500.
        s.rssKbMax = std::max({s.rssKbMax, m->peakRssKb, m->rssKb});
    }
}

}  // namespace

void Summary::sample(engine::World& world, int minute) {
    takeLiveFigures(*this, world);
    PlaySceneStats* stats = PlaySceneStats::instance();
    // An entry with no distance to read gets 0 metres, so the series has no gaps.
    int metres = stats && stats->hasDistance() ? stats->distance() : 0;
    samples.push_back({minute, liveObjects, liveComponents, rssKb, metres});
}

void Summary::observe(engine::World& world) {
    takeLiveFigures(*this, world);
    // Both are rebuilt from nothing, so observing twice neither repeats names in the list nor
    // keeps figures of an earlier scene.
    figures.clear();
    notMeasured.clear();
    PlaySceneStats* stats = PlaySceneStats::instance();
    if (stats) {
        for (int f = 0; f < PlaySceneStats::kFigureCount; ++f) {
            auto figure = static_cast<PlaySceneStats::Figure>(f);
            figures[PlaySceneStats::figureName(figure)] = stats->count(figure);
        }
        // Assigns the whole list, so it has to come before the names appended further down, which
        // it would wipe out.
        notMeasured = stats->notMeasured();
        aliensCaught = stats->aliensCaught();
        aliensCaughtFrame = stats->aliensCaughtFrame();
        // -1 stands for not caught; toJson() tests the flag and prints null instead.
        aliensCaughtSeconds = aliensCaught ? stats->aliensCaughtSeconds() : -1;
        for (int k = 0; k < PlaySceneStats::kPropKindCount; ++k) {
            auto kind = static_cast<PlaySceneStats::PropKind>(k);
            // The prefix lets props share one map with the other figures without their names
            // clashing.
            figures[std::string(kPropsMet) + PlaySceneStats::propKindName(kind)] = stats->propsMet(kind);
        }
        // Nuts and distance are not reset: when the stats have none, the earlier value stays and
        // the name goes into notMeasured.
        if (stats->hasNuts()) nuts = stats->nuts();
        if (stats->hasDistance()) distance = stats->distance();
    } else {
        // With no stats each figure is 0 and is also listed as not measured, so a reader can tell
        // a real zero from an unknown one.
        for (int f = 0; f < PlaySceneStats::kFigureCount; ++f) {
            auto figure = static_cast<PlaySceneStats::Figure>(f);
            figures[PlaySceneStats::figureName(figure)] = 0;
            notMeasured.emplace_back(PlaySceneStats::figureName(figure));
        }
    }
    if (!stats || !stats->hasDistance()) notMeasured.emplace_back("distance");
    if (!stats || !stats->hasNuts()) notMeasured.emplace_back("nuts");
    // Cleared first, so a world without a meter, or with one that has seen no frames, leaves no
    // framing from an earlier call.
    framing.reset();
    if (auto* meter = world.findObjectOfType<FramingMeter>(); meter && meter->figures().frames > 0) {
        const FramingMeter::Figures& f = meter->figures();
        Framing out;
        out.restFrames = f.restFrames;
        out.cartHeightMean = f.cartHeightMean();
        out.cartHeightMin = f.cartHeightMin;
        out.jumps = f.jumps;
        out.jumpFrames = f.jumpFrames;
        out.groundInViewFrames = f.groundInView;
        out.groundInViewShare = f.groundInViewShare();
        out.cartInViewFrames = f.cartInView;
        out.jumpsGroundLost = f.jumpsGroundLost;
        out.groundLowestOnScreen = f.groundLowest;
        out.heightMax = f.heightMax;
        framing = out;
    }
    gameSeconds = world.timeState().time;
    // Without a tally the progress keeps its earlier values.
    if (const RunTally* tally = world.findService<RunTally>()) {
        progress.credited = tally->credited;
        progress.continues = tally->continues;
        progress.continueNuts = tally->continueNuts;
        progress.questsPaid = tally->questsPaid;
        progress.questNuts = tally->questNuts;
        progress.tutorialCards = tally->tutorialCards;
        progress.saves = tally->saves;
        progress.longestRun = tally->longestRun;
    }
    // Read only where a record exists: asking would make one.
    if (world.findService<RunTally>() || PlaySceneStats::instance()) {
        const SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
        progress.playerNuts = save->player_nuts;
        progress.recordDistance = save->record_distance;
    }
    stateHash = hex(stateHash64(world));
    if (const ShopTally* tally = world.findService<ShopTally>()) spent = tally->figures();
}

// Puts a ride's own results in place of this summary's, for a run that has gone on to other
// screens. Progress, framing, live counts and the state hash stay as they are. Call it after
// observe(), which would overwrite what is copied here.
void Summary::keepRideOf(const Summary& ride) {
    distance = ride.distance;
    nuts = ride.nuts;
    figures = ride.figures;
    notMeasured = ride.notMeasured;
    aliensCaught = ride.aliensCaught;
    aliensCaughtFrame = ride.aliensCaughtFrame;
    aliensCaughtSeconds = ride.aliensCaughtSeconds;
}

// The ordered JSON type keeps keys as they were inserted, so the order of the lines below is the
// order in the output. Optional parts are left out whole when they have no data.
std::string Summary::toJson() const {
    nlohmann::ordered_json j;
    j["seed"] = seed;
    j["input"] = input;
    j["frames"] = frames;
    j["rides"] = rides;
    j["simulatedSeconds"] = simulatedSeconds;
    j["gameSeconds"] = gameSeconds;
    j["wallSeconds"] = wallSeconds;
    j["ratio"] = ratio;
    j["distance"] = distance;
    j["nuts"] = nuts;
    // A name that was never recorded reads as 0. It uses find() because this method is const and
    // the map's [] would have to insert.
    auto counted = [&](const std::string& name) {
        auto it = figures.find(name);
        return it == figures.end() ? 0 : it->second;
    };
    auto figure = [&](PlaySceneStats::Figure f) { return counted(PlaySceneStats::figureName(f)); };
    // Figures in the stats' own order, then the power-ups grouped by kind.
    for (int f = 0; f < PlaySceneStats::kFigureCount; ++f) {
        auto kind = static_cast<PlaySceneStats::Figure>(f);
        // These three are skipped here because they are printed just below, under powerUps with
        // shorter names.
        if (kind == PlaySceneStats::TurboTaken || kind == PlaySceneStats::SlowMotionTaken ||
            kind == PlaySceneStats::MagnetTaken)
            continue;
        j[PlaySceneStats::figureName(kind)] = figure(kind);
    }
    j["powerUps"] = {{"turbo", figure(PlaySceneStats::TurboTaken)},
                     {"slowMotion", figure(PlaySceneStats::SlowMotionTaken)},
                     {"magnet", figure(PlaySceneStats::MagnetTaken)}};
    nlohmann::ordered_json met = nlohmann::ordered_json::object();
    for (int k = 0; k < PlaySceneStats::kPropKindCount; ++k) {
        const char* name = PlaySceneStats::propKindName(static_cast<PlaySceneStats::PropKind>(k));
        // Builds the same prefixed key that observe() stored; if the two differed, each prop would
        // print as 0.
        met[name] = counted(std::string(kPropsMet) + name);
    }
    j["propsMet"] = met;
    j["aliensCaught"] = aliensCaught;
    // An empty JSON value prints as null, so a ride without a catch does not show a made-up frame
    // or time.
    j["aliensCaughtFrame"] = aliensCaught ? nlohmann::ordered_json(aliensCaughtFrame) : nlohmann::ordered_json();
    j["aliensCaughtSeconds"] = aliensCaught ? nlohmann::ordered_json(aliensCaughtSeconds) : nlohmann::ordered_json();
    // Written as text: a reader that holds JSON numbers as doubles would lose digits of a 64-bit
    // value.
    j["stateHash"] = stateHash;
    j["notMeasured"] = notMeasured;
    j["credited"] = progress.credited;
    j["continues"] = progress.continues;
    j["continueNuts"] = progress.continueNuts;
    j["questsPaid"] = progress.questsPaid;
    j["questNuts"] = progress.questNuts;
    j["tutorialCards"] = progress.tutorialCards;
    j["saves"] = progress.saves;
    j["playerNuts"] = progress.playerNuts;
    j["recordDistance"] = progress.recordDistance;
    j["longestRun"] = progress.longestRun;
    if (!spent.empty()) j["spent"] = spent;
    if (!scenes.empty()) {
        nlohmann::ordered_json counts = nlohmann::ordered_json::object();
        for (const std::string& name : scenes) {
            // The count has to start as a number, since reading an int from a null value throws.
            // Entering Intro, PlayScene, Intro gives counts of 2 and 1, while the entered list
            // keeps all three in order.
            if (!counts.contains(name)) counts[name] = 0;
            counts[name] = counts[name].get<int>() + 1;
        }
        j["scenes"] = {{"entered", scenes}, {"counts", counts}};
    }
    // These keys appear only when drawing figures have been set.
    if (drawing) {
        j["framesDrawn"] = drawing->framesDrawn;
        j["framesPerWallSecond"] = drawing->framesPerWallSecond;
        j["firstFrameMs"] = drawing->firstFrameMs;
        j["frameMsMean"] = drawing->frameMsMean;
        j["frameCpuMsMean"] = drawing->frameCpuMsMean;
        j["pauses"] = drawing->pauses;
        j["fullscreenToggles"] = drawing->fullscreenToggles;
    }
    if (framing) {
        j["framing"] = {{"restFrames", framing->restFrames},
                        {"cartHeightMean", framing->cartHeightMean},
                        {"cartHeightMin", framing->cartHeightMin},
                        {"jumps", framing->jumps},
                        {"jumpFrames", framing->jumpFrames},
                        {"groundInViewFrames", framing->groundInViewFrames},
                        {"groundInViewShare", framing->groundInViewShare},
                        {"cartInViewFrames", framing->cartInViewFrames},
                        {"jumpsGroundLost", framing->jumpsGroundLost},
                        {"groundLowestOnScreen", framing->groundLowestOnScreen},
                        {"heightMax", framing->heightMax}};
    }
    // A negative memory figure means there was no reading and prints as null; 0 would print as 0.
    auto kb = [](long v) { return v < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(v); };
    j["liveObjects"] = liveObjects;
    j["liveObjectsMax"] = liveObjectsMax;
    j["liveComponents"] = liveComponents;
    j["liveComponentsMax"] = liveComponentsMax;
    j["physicsBodies"] = physicsBodies;
    j["physicsColliders"] = physicsColliders;
    j["particles"] = particles;
    j["rssKb"] = kb(rssKb);
    j["rssKbMax"] = kb(rssKbMax);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Samples come out in the order they were taken, with memory going through the same null rule.
    for (const Sample& m : samples)
        list.push_back({{"minute", m.minute}, {"objects", m.objects}, {"components", m.components}, {"rssKb", kb(m.rssKb)},
                        {"distance", m.distance}});
    j["samples"] = std::move(list);
    // Indented by two spaces. dump() throws on text that is not valid UTF-8, which concerns the
    // input and scene names.
    return j.dump(2) + "\n";
}
