// The play scene's particle effects wear the looks the content gives them, each its own.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "ride/MovementAliens.h"
#include "ride/MovementCar.h"
#include "ride/RideCues.h"
#include "ride/TerrainDisplayer.h"
#include "scenes/SceneRegistry.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

// Loads the real play scene into a fresh world, collects twelve particle systems from wherever the
// ride keeps them, and checks that none is missing or still on the engine's defaults. Some are
// reached straight through the cart's fields, while others sit on a game object that has to be
// found by name, tag or child path first. systemOf passes a null object on as a null system, so a
// failed lookup ends up in the table and is reported under that effect's name instead of crashing
// earlier.
engine::ParticleSystem* systemOf(engine::GameObject* go) {
    return go ? go->getComponent<engine::ParticleSystem>() : nullptr;
}

}  // namespace

TEST(PlaySceneEffects, EveryEffectOfTheRideWearsItsOwnLook) {
    TempFolder data;
    engine::World world;
    world.storage().setFolder(data.path());
    registerGameScenes(world);
    // The capture has to be open before loadScene, because the complaints checked below would be
    // logged while the scene loads.
    engine::log::ScopedCapture log(false);
    world.loadScene("PlayScene");
    EXPECT_FALSE(log.contains(engine::log::Level::Warning, "no look for the particle effect"));
    EXPECT_FALSE(log.contains(engine::log::Level::Error, "effect looks"));

    auto* car = world.findObjectOfType<MovementCar>();
    auto* aliens = world.findObjectOfType<MovementAliens>();
    auto* track = world.findObjectOfType<TerrainDisplayer>();
    ASSERT_TRUE(car && aliens && track);
    engine::GameObject* nuts = nullptr;
    for (auto* ps : world.findObjectsOfType<engine::ParticleSystem>())
        if (ps->gameObject().name() == "NutParticles") nuts = &ps->gameObject();
    // The smash effect is looked up in the prefabs, not among the placed props, so the result does
    // not depend on what the track has laid out so far.
    engine::GameObject* smash = nullptr;
    for (const auto& p : track->PropPrefabs)
        if (p && p->compareTag("obstacle"))
            if (engine::Transform* t = p->transform().find("Smash")) smash = &t->gameObject();
    RideCues* cues = car->cues.get();
    ASSERT_NE(cues, nullptr) << "the ride's knocks are shown";
    EXPECT_TRUE(cues->cameraShake && cues->model);
    engine::GameObject* alienGlow = nullptr;
    if (engine::GameObject* fx = aliens->particles.get())
        if (engine::Transform* t = fx->transform().find("Alien01")) alienGlow = &t->gameObject();

    const std::vector<std::pair<const char*, engine::ParticleSystem*>> effects = {
        {"landing dust", car->particles.get()},
        {"grinding sparks", car->particlesRope.get()},
        {"grinding sparks, other side", car->particlesRope_2.get()},
        {"magnet sparkle", car->particleMagnet.get()},
        {"mud splash", car->particlesMud.get()},
        {"speed streaks", systemOf(car->particlesSpeed.get())},
        {"thruster flames", systemOf(car->Thrusters.get())},
        {"alien glow", systemOf(alienGlow)},
        {"nut sparkle", systemOf(nuts)},
        {"obstacle smash", systemOf(smash)},
        {"impact stars", cues->starBurst.get()},
        {"dizzy stars", systemOf(cues->dizzy.get())},
    };
    // Equal colours collapse into one entry of the set, so twelve effects with one matching pair
    // leave eleven. A second matching pair would leave ten, and sparks that differed from side to
    // side would leave twelve; both fail the count.
    std::set<std::tuple<float, float, float, float>> colours;
    for (const auto& [what, ps] : effects) {
        SCOPED_TRACE(what);
        ASSERT_NE(ps, nullptr);
        // The engine's own default is a white dot living five seconds.
        EXPECT_NE(ps->startColor, engine::Color::white());
        EXPECT_LT(ps->startLifetime, 2.0f);
        colours.insert({ps->startColor.r, ps->startColor.g, ps->startColor.b, ps->startColor.a});
    }
    // Both sides' sparks look alike; every other effect has a colour of its own.
    EXPECT_EQ(colours.size(), effects.size() - 1);
}
