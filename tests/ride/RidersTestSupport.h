/*
 * Builds a playable scene in a caller's world and steps it frame by frame. build() returns a
 * RidersScene of plain pointers into that world, so the world must outlive it. When frames() or
 * seconds() advance time, the cart rolls into the runners' trigger volumes, and its handler hides
 * the runner, records it and then either boards a rider or collects the key. The save record and
 * the manager are reached through singletons, so state there is shared with whatever else uses
 * them.
 */
#pragma once
// A small play scene for the riders' tests: a long strip of flat ground tagged "floor", a stand-in cart
// rolling along x at a constant speed, the three riders and the two birds with the game's
// own animation graphs, the three runners, the runners' manager, the combo manager and the
// tuning singleton, all with the riders' shipped values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "ride/AnimatorCharacteres.h"
#include "ride/ComboManager.h"
#include "ride/ManagerCharacterRunning.h"
#include "ride/MovementCharacterRunning.h"
#include "ride/RidersCart.h"
#include "ride/DataGame.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace riderstest {

// Rolls along x on a kinematic body and does what the cart does when it touches a runner:
// the runner disappears, and a rider boards or the key is collected.
class StandInCart : public engine::Behaviour, public RidersCart {
public:
    // Units per second along x. Starting at x = 0, the cart has about 667 seconds of ground ahead
    // at 45.
    float speed = 45;
    // Handed back unchanged by getVelocityCharacteres(), so a test can set the riders' factor
    // directly.
    float riderFactor = 1;
    std::string facing = "Front";
    // Contacts in the order they happened, the key included; a runner met twice appears twice.
    std::vector<playerRunning> pickedUp;

    float getVelocityCharacteres() const override { return riderFactor; }

    void fixedUpdate() override {
        // Moves in world space, so turning the cart doesn't bend its path away from the x axis.
        transform().translate(engine::Vector3(speed * engine::Time::deltaTime(), 0, 0), engine::Space::World);
    }

    void onTriggerEnter(engine::Collider& other) override {
        if (!other.gameObject().compareTag("character")) return;
        // Looks only on the object that carries the collider, which is where runner() puts both
        // the trigger box and the movement component. A tagged object without that component is
        // ignored.
        auto* runner = other.gameObject().getComponent<MovementCharacterRunning>();
        if (!runner) return;
        runner->hidePlayerRunning();
        pickedUp.push_back(runner->player);
        if (runner->player == PR_KEY) {
            // build() resets the two unlock flags but not these two fields, so a test that checks
            // them should set them or compare with their earlier values.
            SGamePackageSaveNew& save = *SGamePackageSaveNew::GetInstance();
            save.keyProbability -= 50;
            save.keys += 1;
            // Needs a ManagerCharacterRunning to exist by the time the key is touched; the pointer
            // isn't checked.
            ManagerCharacterRunning::instance()->isKeyActive = false;
        } else if (auto* riders = getComponent<AnimatorCharacteres>()) {
            // Without an AnimatorCharacteres on the same object, the contact is still hidden and
            // recorded but nobody boards.
            riders->showNewCharacter(runner->player, facing);
        }
    }
};

// Handles to the objects and components of one scene. All are null until build() fills them in,
// and copying the struct copies only the pointers.
struct RidersScene {
    engine::GameObject* ground = nullptr;
    engine::GameObject* cart = nullptr;
    StandInCart* standIn = nullptr;
    AnimatorCharacteres* riders = nullptr;
    KipuController* kipu = nullptr;
    WadoController* wado = nullptr;
    TuliController* tuli = nullptr;
    engine::Animator* kipuAnim = nullptr;
    engine::Animator* wadoAnim = nullptr;
    engine::Animator* tuliAnim = nullptr;
    engine::Animator* bird1 = nullptr;
    engine::Animator* bird2 = nullptr;
    engine::GameObject* birds = nullptr;
    ManagerCharacterRunning* manager = nullptr;
    MovementCharacterRunning* wadoRunner = nullptr;
    MovementCharacterRunning* tuliRunner = nullptr;
    MovementCharacterRunning* keyRunner = nullptr;
    ComboManager* combos = nullptr;
    DataGame* data = nullptr;

    static constexpr float kCartHeight = 1.1f;  // the cart's ray origin over the ground
    // Flat ground at y = 0 from x = -2000 to 30000.
    static constexpr float kGroundStart = -2000;
    static constexpr float kGroundStep = 20;
    // 1600 quads of 20 units make 32000, which from -2000 ends at 30000. Change the three
    // constants together.
    static constexpr int kGroundQuads = 1600;

    // Unlocks in the save record are read by the manager at its start; set them first.
    static RidersScene build(engine::World& world, bool wadoBought = false, bool tuliBought = false) {
        // Both flags are written on every build, so an unlock left by an earlier scene doesn't
        // carry over when the defaults are used.
        SGamePackageSaveNew& save = *SGamePackageSaveNew::GetInstance();
        save.runningWado = wadoBought;
        save.runningTuli = tuliBought;
        RidersScene s;
        // A missing resource becomes an empty string and is reported by the check below. The
        // checks here are EXPECT rather than ASSERT because a fatal assertion can't be used in a
        // function that returns a value, so building carries on after a failure.
        const std::string values = world.resources().loadText("riders/riders").value_or("");
        EXPECT_FALSE(values.empty());
        // Components are created first and linked to each other at the end of this same call,
        // because the links need objects made further up. The lambda fills s by reference.
        world.build([&] {
            s.data = &world.createObject("DataGame").addComponent<DataGame>();
            EXPECT_TRUE(s.data->loadTuningResource("tuning/datagame"));
            s.combos = &world.createObject("ComboManager").addComponent<ComboManager>();

            s.ground = &world.createObject("Ground");
            s.ground->setTag("floor");
            s.ground->addComponent<engine::MeshCollider>().sharedMesh =
                physics_test::stripMesh(kGroundQuads, kGroundStep, 50, 0, kGroundStart);

            s.cart = &world.createObject("Car");
            s.cart->setTag("Player");
            s.cart->transform().setPosition(engine::Vector3(0, kCartHeight, 0));
            s.cart->addComponent<engine::Rigidbody>().setIsKinematic(true);
            auto& volume = s.cart->addComponent<engine::BoxCollider>();
            volume.isTrigger = true;
            volume.size = engine::Vector3(3, 2, 2);
            s.standIn = &s.cart->addComponent<StandInCart>();
            s.riders = &s.cart->addComponent<AnimatorCharacteres>();
            // The same text feeds the riders, the seats, the runners and the manager, so one
            // resource supplies the values for all of them.
            EXPECT_TRUE(s.riders->loadValues(values));

            engine::GameObject& kipu = world.createObject("Kipu", &s.cart->transform());
            s.kipuAnim = &animated(kipu, "anim/kipu");
            s.kipu = &kipu.addComponent<KipuController>();
            EXPECT_TRUE(s.kipu->loadSeat(values));

            s.birds = &world.createObject("pajaritos", &s.cart->transform());
            s.bird1 = &animated(world.createObject("Pajarito_1", &s.birds->transform()), "anim/pajarito");
            s.bird2 = &animated(world.createObject("Pajarito_2", &s.birds->transform()), "anim/pajarito");

            // Unlike Kipu and the birds, Wado and Tuli are created without the cart as parent, so
            // they don't start out moving with it.
            engine::GameObject& wado = world.createObject("Wado");
            s.wadoAnim = &animated(wado, "anim/wado");
            s.wado = &wado.addComponent<WadoController>();
            EXPECT_TRUE(s.wado->loadSeat(values));
            engine::GameObject& tuli = world.createObject("Tuli");
            s.tuliAnim = &animated(tuli, "anim/tuli");
            s.tuli = &tuli.addComponent<TuliController>();
            EXPECT_TRUE(s.tuli->loadSeat(values));

            s.wadoRunner = &runner(world, "RunnerWado", PR_WADO, "anim/wado_run", values);
            s.tuliRunner = &runner(world, "RunnerTuli", PR_TULI, "anim/tuli_run", values);
            s.keyRunner = &runner(world, "RunnerKey", PR_KEY, "anim/key_run", values);

            s.manager = &world.createObject("ManagerCharacterRunning").addComponent<ManagerCharacterRunning>();
            EXPECT_TRUE(s.manager->loadValues(values));
            // The manager is given the runners' game objects, not their movement components. They
            // are already inactive here, so these pointers are how it can reach them.
            s.manager->wadoPlayer = &s.wadoRunner->gameObject();
            s.manager->tuliPlayer = &s.tuliRunner->gameObject();
            s.manager->keyPlayer = &s.keyRunner->gameObject();
            s.manager->car = s.cart;

            // Comes last because it needs the three controllers, both birds and the manager to
            // exist.
            s.riders->kipu = s.kipu;
            s.riders->Wado = s.wado;
            s.riders->Tuli = s.tuli;
            s.riders->pajaritos = s.birds;
            s.riders->Pajarito_1 = s.bird1;
            s.riders->Pajarito_2 = s.bird2;
            s.riders->managerRunning = s.manager;
        });
        return s;
    }

    // Adds an Animator and loads its graph. A failed load is reported with the graph's name, and
    // the animator is returned all the same.
    static engine::Animator& animated(engine::GameObject& object, const char* graph) {
        auto& animator = object.addComponent<engine::Animator>();
        EXPECT_TRUE(animator.loadController(graph)) << graph;
        return animator;
    }

    // A runner waiting off the track: its trigger volume, a kinematic body so that it meets
    // the track's static volumes, its model below it.
    static MovementCharacterRunning& runner(engine::World& world, const char* name, playerRunning who,
                                            const char* graph, const std::string& values) {
        engine::GameObject& go = world.createObject(name);
        // The cart's trigger handler skips objects without this tag.
        go.setTag("character");
        go.addComponent<engine::Rigidbody>().setIsKinematic(true);
        auto& box = go.addComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = engine::Vector3(1, 2, 1);
        auto& movement = go.addComponent<MovementCharacterRunning>();
        // Set before loadValues(), which receives the same text for all three runners; keep this
        // order. The cart also reads it to tell the key from a rider.
        movement.player = who;
        EXPECT_TRUE(movement.loadValues(values));
        // The animator sits on a child object, so it isn't found by looking for it on the runner
        // itself.
        animated(world.createObject("Model", &go.transform()), graph);
        // Done last, once the body, box, movement and model are attached. The runner stays out of
        // play until something activates it.
        go.setActive(false);
        return movement;
    }
};

inline void frames(engine::World& world, int n) {
    // Steps of a sixtieth of a second, the rate seconds() assumes in its conversion.
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
}

// Adding a half rounds to the nearest frame instead of cutting down: 0.33 s is 19.8 frames, which
// gives 20 rather than 19.
inline void seconds(engine::World& world, float s) { frames(world, static_cast<int>(s * 60 + 0.5f)); }

}  // namespace riderstest
