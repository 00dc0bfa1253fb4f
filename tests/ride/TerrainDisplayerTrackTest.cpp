// What sits around the streamed track: the edge markers, the parallax layers and the
// difficulty level that the prop placer asks the scene for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ride/DemoScene.h"
#include "ride/ManagerLevelMeters.h"
#include "ride/MovementBackgrounds.h"
#include "ride/STrigger.h"

// --- edge markers --------------------------------------------------------------------------

TEST(STrigger, RaisesItsEventOnlyForTheMatchingEdgeOfTheCart) {
    using Event = std::pair<STrigger::CollisionType, STrigger::TypePrefabCreate>;
    // An empty `raised` list states that the marker must stay silent, so the same comparison
    // covers both outcomes.
    struct Case {
        STrigger::CollisionType marker;
        const char* collider;
        std::vector<Event> raised;
    };
    // A Create marker answers only to "ColliderRight" and a Dissapear marker only to
    // "ColliderLeft". The "Wheel" row covers a part of the cart that is neither edge, and the last
    // row shows that the name must match in case as well.
    const std::vector<Case> cases = {
        {STrigger::Create, "ColliderRight", {{STrigger::Create, STrigger::TPC_PARALLAX2}}},
        {STrigger::Create, "ColliderLeft", {}},
        {STrigger::Dissapear, "ColliderLeft", {{STrigger::Dissapear, STrigger::TPC_PARALLAX2}}},
        {STrigger::Dissapear, "ColliderRight", {}},
        {STrigger::Create, "Wheel", {}},
        {STrigger::Dissapear, "colliderleft", {}},
    };
    for (const Case& c : cases) {
        // Each row gets its own world and marker, so an event raised by one row cannot be counted
        // in the next.
        engine::World world;
        auto& marker = world.createObject("Marker").addComponent<STrigger>();
        marker.m_CollType = c.marker;
        // The handler must receive this value as its second argument, which ties the event to the
        // marker's own setting.
        marker.setTypePrefab(STrigger::TPC_PARALLAX2);
        std::vector<Event> raised;
        marker.m_Trigger.add([&](STrigger::CollisionType t, STrigger::TypePrefabCreate p) { raised.emplace_back(t, p); });
        marker.colliderEntered(c.collider);
        EXPECT_EQ(raised, c.raised) << c.marker << " " << c.collider;
        EXPECT_EQ(marker.getType(), c.marker);
    }
}

// Two edges crossing two markers make four contacts, of which only two may raise an event. Create
// fires when the right edge reaches x 10, with the cart near 8. Dissapear fires when the left edge
// reaches x 20, with the cart near 22, so Create comes first.
TEST(STrigger, OnePassOfTheCartRaisesOneEventPerMarker) {
    engine::World world;
    // The result is dropped: the call is made for its effect on the world, before the first
    // collider is added.
    engine::Physics::of(world);
    std::vector<std::pair<std::string, STrigger::CollisionType>> raised;
    for (auto [name, type, x] : {std::tuple{"Create", STrigger::Create, 10.0f}, {"Dissapear", STrigger::Dissapear, 20.0f}}) {
        auto& go = world.createObject(name);
        go.transform().setPosition({x, 0, 0});
        auto& volume = go.addComponent<engine::BoxCollider>();
        // As a trigger the volume reports the cart without blocking it, so one ride can pass
        // through both markers.
        volume.isTrigger = true;
        volume.size = {1, 10, 10};
        auto& marker = go.addComponent<STrigger>();
        marker.m_CollType = type;
        // The label is copied into the handler because `name` belongs to the loop and is gone by
        // the time the cart moves. The list is captured by reference, as both markers write to it.
        marker.m_Trigger.add([&raised, label = std::string(name)](STrigger::CollisionType t, STrigger::TypePrefabCreate) {
            raised.emplace_back(label, t);
        });
    }
    // The cart: a body with an edge collider at each end, riding through both markers.
    auto& cart = world.createObject("Cart");
    auto& body = cart.addComponent<engine::Rigidbody>();
    // Without gravity the cart keeps its height and stays inside the markers for the whole ride.
    body.setUseGravity(false);
    for (auto [name, x] : {std::pair{"ColliderRight", 2.0f}, {"ColliderLeft", -2.0f}}) {
        // The object's name is what the marker compares, so these two strings are part of the
        // test's input and not mere labels.
        auto& edge = world.createObject(name, &cart.transform());
        edge.transform().setLocalPosition({x, 0, 0});
        edge.addComponent<engine::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    }
    // Sixty steps at speed 45 cover 2700 times the fixed step, so that step has to be longer than
    // about 0.011 s for the cart to get past x 30.
    body.setVelocity({45, 0, 0});
    const float step = world.timeState().fixedDeltaTime;
    for (int i = 0; i < 60; ++i) world.frame(step);
    // At x 30 the left edge is at 28, well past the second marker. Without this check a cart that
    // stopped early would look like a marker that failed to fire.
    ASSERT_GT(cart.transform().position().x, 30);
    using Raised = std::vector<std::pair<std::string, STrigger::CollisionType>>;
    // Comparing the whole list checks the order and also rules out a repeated event.
    EXPECT_EQ(raised, (Raised{{"Create", STrigger::Create}, {"Dissapear", STrigger::Dissapear}}));
}

// --- parallax layers ---------------------------------------------------------------------

namespace {

// The raw pointers belong to the world passed to `makeLayers`, so a `Layers` must not be used
// after that world is gone. The material is held here as well, which lets a test inspect it after
// the renderers have moved to copies.
struct Layers {
    MovementBackgrounds* scroller = nullptr;
    std::vector<engine::MeshRenderer*> renderers;
    std::shared_ptr<engine::Material> shared = std::make_shared<engine::Material>("Sky");
};

// Builds five layers under one scroller, with speeds rising from 0.001 for layer 1 to 0.005 for
// layer 5, so a mix-up between layers shows in the numbers.
Layers makeLayers(engine::World& world) {
    Layers l;
    world.build([&] {
        auto& go = world.createObject("Backgrounds");
        l.scroller = &go.addComponent<MovementBackgrounds>();
        // The component has numbered fields instead of arrays, so these two tables let the loop
        // reach them by index. Both need at least `kLayers` entries, in the same order.
        engine::Ref<engine::Transform>* slots[] = {&l.scroller->background1, &l.scroller->background2,
                                                    &l.scroller->background3, &l.scroller->background4,
                                                    &l.scroller->background5};
        float* speeds[] = {&l.scroller->background1Speed, &l.scroller->background2Speed, &l.scroller->background3Speed,
                           &l.scroller->background4Speed, &l.scroller->background5Speed};
        for (int n = 0; n < MovementBackgrounds::kLayers; ++n) {
            auto& layer = world.createObject("Layer" + std::to_string(n + 1), &go.transform());
            auto& r = layer.addComponent<engine::MeshRenderer>();
            // All the layers start on one material object, which is what makes the later check for
            // separate copies meaningful.
            r.sharedMaterial = l.shared;
            l.renderers.push_back(&r);
            slots[n]->reset(&layer.transform());
            *speeds[n] = 0.001f * static_cast<float>(n + 1);
        }
    });
    return l;
}

// Reads the x offsets in layer order through whatever material each renderer holds now, which is
// its own copy once the layer has scrolled.
std::vector<float> offsets(const Layers& l) {
    std::vector<float> out;
    for (auto* r : l.renderers) out.push_back(r->sharedMaterial->mainTextureOffset.x);
    return out;
}

}  // namespace

TEST(MovementBackgrounds, EachLayerStepsPerFrameByItsSpeedTimesTheTimeScale) {
    engine::World world;
    Layers l = makeLayers(world);
    for (int i = 0; i < 10; ++i) world.frame(1.0f / 60);
    const std::vector<float> afterTen = offsets(l);
    for (int n = 0; n < MovementBackgrounds::kLayers; ++n) {
        // The count starts at 1, so layer 3 stands at 1 + 10 * 0.003 = 1.03 after ten frames.
        EXPECT_NEAR(afterTen[n], 1 + 10 * 0.001f * (n + 1), 1e-5f) << "layer " << n + 1;
        EXPECT_EQ(l.renderers[n]->sharedMaterial->mainTextureOffset.y, 1);
        EXPECT_TRUE(l.renderers[n]->hasInstance()) << "each layer scrolls its own copy";
    }
    EXPECT_EQ(l.shared->mainTextureOffset.x, 0) << "the shared material is left alone";
    // The scroller's own running count and the offset on the material must agree; index 2 is layer
    // 3.
    EXPECT_NEAR(l.scroller->tilingXBackground3, afterTen[2], 1e-6f);

    // Per frame, not per second: a longer frame takes the same step.
    world.frame(0.25f);
    EXPECT_NEAR(offsets(l)[0], afterTen[0] + 0.001f, 1e-5f);

    engine::Time::setTimeScale(0);
    for (int i = 0; i < 10; ++i) world.frame(1.0f / 60);
    EXPECT_NEAR(offsets(l)[0], afterTen[0] + 0.001f, 1e-5f) << "paused";

    engine::Time::setTimeScale(0.5f);
    for (int i = 0; i < 10; ++i) world.frame(1.0f / 60);
    // Layer 5 took one full step of 0.005 in the long frame, nothing while paused, then ten half
    // steps worth 0.025.
    EXPECT_NEAR(offsets(l)[4], afterTen[4] + 0.005f + 10 * 0.5f * 0.005f, 1e-5f) << "slow motion";
}

TEST(MovementBackgrounds, ALayerWithNothingToDrawIsSkipped) {
    engine::World world;
    // The capture opens before the scroller is built, so a warning logged at any point from then
    // on is counted.
    engine::log::ScopedCapture capture(false);
    MovementBackgrounds* scroller = nullptr;
    world.build([&] {
        scroller = &world.createObject("Backgrounds").addComponent<MovementBackgrounds>();
        scroller->background2Speed = 0.01f;
    });
    world.frame(1.0f / 60);
    world.frame(1.0f / 60);
    EXPECT_NEAR(scroller->tilingXBackground2, 1.02f, 1e-6f) << "the offset still counts";
    // Two frames over five empty layers would give ten lines if the warning came back every frame.
    EXPECT_EQ(capture.count(engine::log::Level::Warning, "has nothing to draw"), 5u) << "one line per layer, once";
}

// --- difficulty level --------------------------------------------------------------------

TEST(DemoScene, LevelDifficultyForwardsToTheLevelBands) {
    engine::World world;
    auto& cart = world.createObject("Car");
    auto& meters = world.createObject("ManagerLevelMeters").addComponent<ManagerLevelMeters>();
    // Each pair is a level and the distance at which its band ends: 150 lies past 100 and below
    // 300, so it gives level 2.
    meters.MetersLevelFixed = {{1, 100}, {2, 300}, {3, 600}, {4, 1000}, {5, 1500}, {6, 2000}};
    meters.MetersLevelInfinite = {{7, 500}, {8, 1000}};
    meters.car = cart;
    auto& scene = world.createObject("UI").addComponent<DemoScene>();
    scene.levelMeters = meters;
    world.frame(1.0f / 60);
    EXPECT_EQ(DemoScene::instance(), &scene);
    // The order of the cases matters because the bands keep state between calls. The first reading
    // past 2000 gives 1, and the next one, at 2800, is 800 beyond the fixed bands and falls in the
    // infinite band that ends at 1000, hence level 8.
    const std::vector<std::pair<float, int>> cases = {{50, 1}, {150, 2}, {350, 3}, {1999, 6}, {2001, 1}, {2800, 8}};
    for (auto [x, level] : cases) {
        cart.transform().setPosition({x, 0, 0});
        EXPECT_EQ(scene.levelDifficulty(), level) << x;
    }
    EXPECT_FALSE(meters.isMetersFixed) << "the bands' own state moves on through the scene's calls";

    engine::log::ScopedCapture capture(false);
    // With no bands to ask, the scene falls back to level 1 and logs the reason, so the prop
    // placer still gets a usable number.
    scene.levelMeters.reset();
    EXPECT_EQ(scene.levelDifficulty(), 1);
    EXPECT_EQ(capture.count(engine::log::Level::Error, "no level bands"), 1u);
}
