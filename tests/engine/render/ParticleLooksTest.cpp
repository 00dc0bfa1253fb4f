// Particle effects dressed from content: what a look sets, what it leaves, and the faults
// that refuse the whole file.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/ParticleLooks.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"

TEST(ParticleLooks, ALookSetsWhatItNamesAndLeavesTheRest) {
    engine::World world;
    auto& go = world.createObject("Dust");
    auto& ps = go.addComponent<engine::ParticleSystem>();
    ps.playOnAwake = false;
    engine::ParticleLooks looks;
    std::string why;
    // The text mixes every kind of value a look may hold here: a pair, a single number, colours, a
    // shape name, a flag, a burst list and vectors.
    ASSERT_TRUE(looks.load(R"({"Dust": {"looping": false, "startLifetime": [0.2, 0.4], "startSpeed": 3,
        "startColor": "#ff800080", "endColor": "#00000000", "shape": "sphere", "worldSpace": true,
        "bursts": [{"time": 0.1, "count": 7}], "rotation": [-90, 0, 0], "position": [0, -1, 0]},
        "Other": {}})", why)) << why;
    EXPECT_TRUE(looks.has("Other"));
    EXPECT_TRUE(looks.apply("Dust", ps));
    EXPECT_FALSE(ps.looping);
    EXPECT_FLOAT_EQ(ps.startLifetime, 0.2f);
    // A pair fills two fields, its first number the minimum and its second the maximum.
    EXPECT_FLOAT_EQ(ps.startLifetimeMax, 0.4f);
    EXPECT_FLOAT_EQ(ps.startSpeed, 3);
    EXPECT_FLOAT_EQ(ps.startSpeedMax, -1) << "a single number is no range";
    EXPECT_NEAR(ps.startColor.r, 1, 1e-6);
    // The eight hex digits are read as red, green, blue, alpha: ff, 80, 00, 80 give 1, 128/255, 0,
    // 128/255.
    EXPECT_NEAR(ps.startColor.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(ps.startColor.a, 128 / 255.0f, 1e-6);
    // The text has no key for this flag. It does give an endColor, which would have no effect with
    // the flag off.
    EXPECT_TRUE(ps.colorOverLifetime);
    EXPECT_EQ(ps.shape, engine::ParticleShape::Sphere);
    EXPECT_EQ(ps.simulationSpace, engine::ParticleSimulationSpace::World);
    ASSERT_EQ(ps.bursts.size(), 1u);
    EXPECT_EQ(ps.bursts[0].count, 7);
    EXPECT_FLOAT_EQ(ps.bursts[0].time, 0.1f);
    EXPECT_FALSE(ps.playOnAwake) << "not named: left as it was";
    EXPECT_FLOAT_EQ(ps.startSize, 1);
    // Position and rotation land on the transform of the object that carries the system, not on
    // the system itself.
    EXPECT_NEAR(go.transform().localPosition().y, -1, 1e-6);
    // Turned so that the emitter's axis points up.
    engine::Vector3 axis = go.transform().rotation() * engine::Vector3(0, 0, 1);
    // Turning by -90 degrees about x takes the forward axis (0, 0, 1) to (0, 1, 0).
    EXPECT_NEAR(axis.y, 1, 1e-5);
    EXPECT_FALSE(looks.apply("Missing", ps));
}

TEST(ParticleLooks, AFaultRefusesEveryLookAndSaysWhere) {
    struct Case {
        const char* text;
        const char* said;
    } cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"A\": {\"startColour\": \"#ffffff\"}}", "A: unknown key \"startColour\""},
        {"{\"A\": {\"startColor\": \"white\"}}", "A: startColor"},
        {"{\"A\": {\"startSize\": [2, 1]}}", "A: startSize: max below min"},
        {"{\"A\": {\"shape\": \"box\"}}", "A: shape"},
        {"{\"A\": {\"bursts\": [{\"time\": 0}]}}", "A: bursts"},
        {"{\"A\": {\"maxParticles\": -3}}", "A: maxParticles"},
        {"{\"A\": {\"looping\": 1}}", "A: looping"},
        {"{\"A\": 5}", "A: expected an object"},
    };
    // Each case gets its own ParticleLooks, so an earlier failure cannot influence a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::ParticleLooks looks;
        std::string why;
        // One good look is loaded first, so that the check after the refused load can tell "left
        // as it was" from "emptied".
        ASSERT_TRUE(looks.load(R"({"Kept": {}})", why));
        EXPECT_FALSE(looks.load(c.text, why));
        // A substring is searched for, so the message may say more than the expected part, but the
        // look and key have to appear in it.
        EXPECT_NE(why.find(c.said), std::string::npos) << why;
        EXPECT_TRUE(looks.has("Kept")) << "a refused file changes nothing";
    }
}
