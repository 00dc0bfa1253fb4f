// The shipped animation graphs: they load, carry the state and parameter names the game
// code sets and reads, and their transitions carry the riders through a ride.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// The seated graphs, which must all offer the same states and parameters so that the tests can run
// one script over the three of them.
const char* const kRiders[] = {"anim/kipu", "anim/wado", "anim/tuli"};

// The value of NumPose and the state it must lead to. The graphs have to keep this numbering,
// since the pose is chosen by number alone.
const std::pair<int, const char*> kPoses[] = {
    {1, "Pose_Disco"}, {2, "Pose_Pirata"}, {3, "Pose_Te"},     {4, "Pose_Sleep"},
    {5, "Pose_Music"}, {6, "Pose_Selfie"}, {7, "Pose_Circus"}, {8, "Pose_Artist"},
};

// Stands in for the title character's controller: the run clip's event clears "Crash".
class CrashReceiver : public Behaviour {
public:
    // Keeps the argument of each call, so that a test can tell how often the clip's event fired.
    std::vector<float> calls;
    // Registers the method under the name that the clip's event carries; without it the event
    // would have nothing to reach by that name.
    CrashReceiver() { expose("startRunAnimation", &CrashReceiver::startRunAnimation); }
    void startRunAnimation(float value) {
        calls.push_back(value);
        // Looks on its own object, so the receiver has to sit beside the Animator.
        getComponent<Animator>()->setBool("Crash", false);
    }
};

class AnimatorContentTest : public ::testing::Test {
protected:
    // These objects have no model below them; only the blink test looks at the curves.
    AnimatorContentTest() { world.service<AnimatorSettings>().sampleCurves = false; }
    // Declared below the constructor but initialised before its body runs, so the constructor can
    // already change the world's settings.
    World world;
    // Makes a new object on every call. Tests that loop over several graphs therefore gather
    // riders in one world, and each loop round drives only the one it has just made.
    Animator& rider(const char* path, const char* name = "Rider") {
        auto& a = world.createObject(name).addComponent<Animator>();
        EXPECT_TRUE(a.loadController(path)) << path;
        return a;
    }
    // Parameters set beforehand take effect when a frame runs. At the default step, 20 frames are
    // one second.
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
};

// Parses the text with fromJson rather than load, because that hands back the error for the
// failure message.
TEST_F(AnimatorContentTest, EveryShippedGraphLoads) {
    std::vector<std::string> files = world.resources().listFolder("anim");
    ASSERT_GE(files.size(), 8u);
    for (const std::string& file : files) {
        auto text = world.resources().loadText("anim/" + file);
        ASSERT_TRUE(text) << file;
        std::string error;
        EXPECT_TRUE(AnimatorController::fromJson(*text, file, &error)) << error;
    }
}

// Looks at the loaded graphs alone, with no world frames, so a renamed state or parameter is
// reported here by name.
TEST_F(AnimatorContentTest, RidersCarryEveryBoundStateAndParameter) {
    for (const char* path : kRiders) {
        auto g = AnimatorController::load(path);
        ASSERT_TRUE(g) << path;
        const AnimatorLayer& base = g->layers()[0];
        for (const char* state : {"Iddle", "IddleBack", "Jump_Standard", "Jump_B_Standard", "Crash"})
            EXPECT_GE(base.findState(state), 0) << path << " " << state;
        EXPECT_EQ(base.states[static_cast<std::size_t>(base.defaultState)].name, "Iddle") << path;
        // Any layer may hold a pose, so the search runs through all of them, whereas the states
        // above must be in the first layer.
        for (auto [num, state] : kPoses) {
            bool found = false;
            for (const auto& layer : g->layers()) found = found || layer.findState(state) >= 0;
            EXPECT_TRUE(found) << path << " " << state;
        }
        const std::pair<const char*, AnimatorParameterType> params[] = {
            {"Jump", AnimatorParameterType::Bool},  {"Pose", AnimatorParameterType::Bool},
            {"NumPose", AnimatorParameterType::Int}, {"Front", AnimatorParameterType::Bool},
            {"Back", AnimatorParameterType::Bool},  {"Crash", AnimatorParameterType::Bool},
        };
        for (auto [name, type] : params) {
            int i = g->findParameter(name);
            // Has to stop here when the parameter is absent: a negative index cast to size_t would
            // become a huge one.
            ASSERT_GE(i, 0) << path << " " << name;
            EXPECT_EQ(g->parameters()[static_cast<std::size_t>(i)].type, type) << path << " " << name;
        }
    }
    // The seat count is asked of this graph alone, not of the three riders.
    auto wado = AnimatorController::load("anim/wado");
    int seats = wado->findParameter("CharacteresInCar");
    ASSERT_GE(seats, 0);
    EXPECT_EQ(wado->parameters()[static_cast<std::size_t>(seats)].type, AnimatorParameterType::Int);
}

TEST_F(AnimatorContentTest, AGroundPoseOfEveryNumberPlaysAndEndsBackInIddle) {
    for (const char* path : kRiders) {
        Animator& a = rider(path);
        int poses = a.getLayerIndex("Poses");
        ASSERT_GE(poses, 0) << path;
        for (auto [num, state] : kPoses) {
            // Both parameters are set before the frame, so the graph sees the pose and its number
            // together. The number is not cleared afterwards; dropping Pose alone has to end the
            // pose.
            a.setBool("Pose", true);
            a.setInteger("NumPose", num);
            frames(1);
            EXPECT_EQ(a.currentStateName(poses), state) << path << " pose " << num;
            // The pose plays in a layer of its own, so the base layer must not leave its resting
            // state.
            EXPECT_EQ(a.currentStateName(0), "Iddle") << path;
            frames(40);  // held for the 2 s of a ground pose
            EXPECT_EQ(a.currentStateName(poses), state) << path << " pose " << num;
            a.setBool("Pose", false);
            frames(1);
            EXPECT_EQ(a.currentStateName(poses), "NoPose") << path;
            EXPECT_EQ(a.currentStateName(0), "Iddle") << path;
        }
    }
}

// The jump lives in the base layer and the pose in "Poses". Swapping poses in the air must not
// disturb the jump, and the facing flags decide which resting state a landing leads to.
TEST_F(AnimatorContentTest, AJumpKeepsItsStateWhilePosesReplaceEachOtherAndLandsByFacing) {
    for (const char* path : kRiders) {
        Animator& a = rider(path);
        int poses = a.getLayerIndex("Poses");
        a.setBool("Jump", true);
        frames(1);
        ASSERT_EQ(a.currentStateName(), "Jump_Standard") << path;
        a.setBool("Pose", true);
        a.setInteger("NumPose", 1);
        frames(2);
        // Pose stays true here, so the graph must go from one pose to another on the number alone.
        a.setInteger("NumPose", 4);  // a second swipe in the air
        frames(1);
        EXPECT_EQ(a.currentStateName(poses), "Pose_Sleep") << path;
        EXPECT_EQ(a.currentStateName(), "Jump_Standard") << path;
        // Landing facing backwards: the jump and the pose end together.
        a.setBool("Pose", false);
        // The four flags change with no frame between them, as one landing. A frame run after only
        // some of them would let the graph act on a mixed state.
        a.setBool("Back", true);
        a.setBool("Front", false);
        a.setBool("Jump", false);
        frames(1);
        EXPECT_EQ(a.currentStateName(), "IddleBack") << path;
        EXPECT_EQ(a.currentStateName(poses), "NoPose") << path;
        // Back is still set from the landing, so the same Jump flag now has to pick the backward
        // jump.
        a.setBool("Jump", true);
        frames(1);
        EXPECT_EQ(a.currentStateName(), "Jump_B_Standard") << path;
        a.setBool("Front", true);
        a.setBool("Back", false);
        a.setBool("Jump", false);
        frames(1);
        EXPECT_EQ(a.currentStateName(), "Iddle") << path;
    }
}

// One frame enters the crash and 20 more (20 x 0.05 = 1 s) finish the fall. The run's event then
// clears the flag by way of the receiver, and the run plays out back to rest.
TEST_F(AnimatorContentTest, KipuCrashesGetsUpThroughTheRunEventAndReturnsToIddle) {
    GameObject& kipu = world.createObject("Kipu");
    auto& receiver = kipu.addComponent<CrashReceiver>();
    Animator& a = kipu.addComponent<Animator>();
    ASSERT_TRUE(a.loadController("anim/kipu"));
    a.setBool("Crash", true);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Crash");
    frames(20);  // the 1 s fall
    EXPECT_EQ(a.currentStateName(), "Run");
    frames(1);
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_FALSE(a.getBool("Crash"));
    // With the frame before, this makes 15 frames or 0.75 s, a little beyond the run's end.
    frames(14);  // the rest of the 0.6 s run
    EXPECT_EQ(a.currentStateName(), "Iddle");
    // The count must still be one, so the event did not fire again while the run finished.
    EXPECT_EQ(receiver.calls.size(), 1u);
}

// Unlike the title character, these two have no way up by themselves: 60 frames, or 3 s, change
// nothing until the flag is cleared and a facing is set.
TEST_F(AnimatorContentTest, WadoAndTuliLieAfterACrashUntilShownAgain) {
    for (const char* path : {"anim/wado", "anim/tuli"}) {
        Animator& a = rider(path);
        a.setBool("Front", false);
        a.setBool("Back", false);
        a.setBool("Crash", true);
        frames(1);
        EXPECT_EQ(a.currentStateName(), "Crash") << path;
        frames(60);
        EXPECT_EQ(a.currentStateName(), "Crash") << path;
        a.setBool("Crash", false);
        a.setBool("Back", true);
        frames(1);
        EXPECT_EQ(a.currentStateName(), "IddleBack") << path;
    }
}

TEST_F(AnimatorContentTest, WadoTakesTheSharedSeatWithTwoRidersAboard) {
    Animator& a = rider("anim/wado");
    int seat = a.getLayerIndex("Seat");
    ASSERT_GE(seat, 0);
    // Read before any frame has run, so this is the layer's default state.
    EXPECT_EQ(a.currentStateName(seat), "Seat_Alone");
    a.setInteger("CharacteresInCar", 2);
    frames(1);
    EXPECT_EQ(a.currentStateName(seat), "Seat_Shared");
    a.setInteger("CharacteresInCar", 1);
    frames(1);
    EXPECT_EQ(a.currentStateName(seat), "Seat_Alone");
}

TEST_F(AnimatorContentTest, TheIddleClipBlinksThroughTheJointScale) {
    GameObject& kipu = world.createObject("Kipu");
    // The name matters, as the clip's curve finds its target by path below the animator.
    GameObject& joint = world.createObject("jointController", &kipu.transform());
    Animator& a = kipu.addComponent<Animator>();
    // Turns sampling on again for this animator, because the fixture switches it off for the world
    // and the joint would never move.
    a.setSampleCurves(true);
    ASSERT_TRUE(a.loadController("anim/kipu"));
    int shown = 0, hidden = 0;
    for (int i = 0; i < 48; ++i) {  // one 2.4 s loop
        // The cast cuts off the fraction, so a scale of 0.9 still counts as hidden and 1 counts as
        // shown.
        frames(1);
        (static_cast<int>(joint.transform().localScale().x) != 0 ? shown : hidden)++;
    }
    EXPECT_GE(shown, 1);
    // Of 48 samples at least 40 must be hidden, so the joint may show for at most 8 frames, or 0.4
    // s of the loop.
    EXPECT_GE(hidden, 40);
}

TEST_F(AnimatorContentTest, TheBirdsFollowTheirFacing) {
    Animator& a = rider("anim/pajarito", "Pajarito_1");
    // No parameter has been set yet, so the graph itself must start the bird facing front.
    EXPECT_EQ(a.currentStateName(), "Fly_Front");
    a.setBool("positionFront", false);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Fly_Back");
    a.setBool("positionFront", true);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Fly_Front");
}

TEST_F(AnimatorContentTest, RunnersHopAndTheKeyCarrierCries) {
    for (const char* path : {"anim/wado_run", "anim/tuli_run", "anim/key_run"}) {
        Animator& a = rider(path);
        EXPECT_EQ(a.currentStateName(), "Run") << path;
        a.setBool("Jump", true);
        frames(1);
        EXPECT_EQ(a.currentStateName(), "Hop") << path;
        a.setBool("Jump", false);
        frames(1);
        EXPECT_EQ(a.currentStateName(), "Run") << path;
    }
    // A fresh carrier, so that the cry is tried from the start of the graph and not after a hop.
    Animator& key = rider("anim/key_run");
    key.setBool("Cry", true);
    frames(1);
    EXPECT_EQ(key.currentStateName(), "Cry");
    key.setBool("Cry", false);
    frames(1);
    EXPECT_EQ(key.currentStateName(), "Run");
}

TEST_F(AnimatorContentTest, AliensSwitchBetweenScaredAndEvilLaugh) {
    Animator& a = rider("anim/alien", "Alien");
    for (const char* flag : {"scared", "evilLaugh"}) {
        a.setBool(flag, true);
        frames(1);
        // The flag and the state it leads to share one name, so the flag doubles as the expected
        // value. Each flag is cleared before the next is set.
        EXPECT_EQ(a.currentStateName(), flag);
        a.setBool(flag, false);
        frames(1);
        EXPECT_EQ(a.currentStateName(), "Run");
    }
}

}  // namespace
