/*
 * These tests drive recollectNuts, CoinPickup and Magnetism through a simulated world. A nut's
 * trigger pays into the tally, the tally applies its multiplier, writes its label and advances a
 * counter in the Achieve singleton, and the magnet keeps a list of the nuts it may pull. The
 * fixture wires these together before each test; some tests call the tally directly, while others
 * run physics steps and read what the collisions left behind. The Achieve instance and dataGame
 * are reached from outside the fixture's own members, so the constructor defines the counter again
 * for each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "progress/Achieve.h"
#include "ride/UIGameVariables.h"
#include "ride/CoinPickup.h"
#include "ride/Magnetism.h"
#include "ride/ManagerPowerUps.h"
#include "ride/recollectNuts.h"
#include "tests/ride/RunActorsFixture.h"

using engine::Vector3;

namespace {

// Members are initialised in declaration order, so the label child already hangs under the tally
// object when recollectNuts is added. The HUD test builds its own tree in the same order; keep it
// when adding members.
class NutsTest : public run_test::RunActorsTest {
public:
    engine::GameObject& tallyObject = world.createObject("Nuts");
    engine::Text& label = world.createObject("NutsText", &tallyObject.transform()).addComponent<engine::Text>();
    recollectNuts& tally = tallyObject.addComponent<recollectNuts>();
    Magnetism& magnet = world.createObject("ManagerPowerUps").addComponent<Magnetism>();
    engine::GameObject& sparkleObject = world.createObject("NutParticles");
    engine::ParticleSystem& sparkle = sparkleObject.addComponent<engine::ParticleSystem>();

    // The sparkle is kept from starting by itself and cleared, so a later isPlaying() can only
    // mean that a pickup started it. The counter starts at 0 and its threshold of 1000 is far
    // above the few additions made here.
    NutsTest() {
        sparkle.playOnAwake = false;
        sparkle.stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
        Achieve* a = Achieve::GetInstance();
        a->defineAchievement("Quest0", "", {});
        a->defineCounter("Quest0", "coins", 0, Counter::ACTIVE_IF_GREATER_OR_EQUALS_TO, 1000);
    }
    // Returns -1 when the achievement has no "coins" value, so a missing counter cannot pass for a
    // count of 0.
    float coinsCounted() {
        engine::OrderedMap<std::string, float> values;
        Achieve::GetInstance()->getAchievementValues("Quest0", values);
        const float* v = values.get("coins");
        return v ? *v : -1;
    }
    // A nut on the track with its trigger, paying into the tally, registered with the magnet.
    CoinPickup& nut(Vector3 at, float radius = 0.5f) {
        auto& go = world.createObject("pref_Nut");
        go.transform().setPosition(at);
        auto& volume = go.addComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.radius = radius;
        auto& pickup = go.addComponent<CoinPickup>();
        pickup.ps = sparkle;
        // The tally and magnet are handed over before the nut is activated. After that the
        // magnet's list holds the nut, which the cart test checks by expecting a size of 1.
        pickup.setMagnetismAndNuts(&tally, &magnet);
        pickup.activeNuts(true);
        return pickup;
    }
};

// The fraction must survive between additions: 1 x 1.5 gives 1.5, shown as "1", and the second
// addition gives 3.0. Cutting each addition to a whole number would end at 2. Both sums are exact
// in binary, so comparing floats with EXPECT_EQ is sound.
TEST_F(NutsTest, TheMultiplierMakesAFractionalTallyShownAsAWholeNumber) {
    tally.setNutsMultiplier(1.5f);
    dataGame->setNutsValue(1);
    tally.addCoins(dataGame->nutsValue());
    EXPECT_EQ(tally.coinsTotal, 1.5f);
    EXPECT_EQ(label.text(), "1");
    tally.addCoins(dataGame->nutsValue());
    EXPECT_EQ(tally.coinsTotal, 3.0f);
    EXPECT_EQ(tally.getCoins(), 3);
    EXPECT_EQ(label.text(), "3");
}

// The counter moves by one per addCoins call, not by the amount: adding 0 takes it to 1 and adding
// 250 takes it to 2. The coins are 0 x 2 + 250 x 2 = 500. Carried nuts then add a plain 300 for
// 800, where doubling them would give 1100, and they leave the counter at 2.
TEST_F(NutsTest, EveryAdditionCountsOnceWhateverTheAmountAndCarriedNutsAreNotMultiplied) {
    tally.setNutsMultiplier(2);
    tally.addCoins(0);  // a combo worth nothing
    EXPECT_EQ(coinsCounted(), 1);
    tally.addCoins(250);
    EXPECT_EQ(coinsCounted(), 2);
    EXPECT_EQ(tally.getCoins(), 500);

    tally.setInitCoins(300);
    EXPECT_EQ(tally.getCoins(), 800);
    EXPECT_EQ(coinsCounted(), 2);
    EXPECT_EQ(label.text(), "800");
}

TEST_F(NutsTest, WithAHudAboveTheTallyTheLabelIsLeftAlone) {
    auto& hud = world.createObject("HUD_Game");
    hud.addComponent<UIGameVariables>();
    // This second tally sits below an object with UIGameVariables, which is what turns nutsUI on.
    // The label text is set beforehand so that any write by the tally would show.
    auto& inHud = world.createObject("Nuts", &hud.transform());
    auto& other = world.createObject("NutsText", &inHud.transform()).addComponent<engine::Text>();
    other.setText("label");
    auto& t = inHud.addComponent<recollectNuts>();
    EXPECT_TRUE(t.nutsUI);
    t.addCoins(5);
    EXPECT_EQ(other.text(), "label");
    EXPECT_EQ(t.getCoins(), 5);
}

TEST_F(NutsTest, AnAdditionPlaysTheMagnetSparkleWhileTheMagnetIsShown) {
    auto& manager = world.createObject("Manager").addComponent<ManagerPowerUps>();
    auto& shown = world.createObject("MagnetOnCart");
    auto& cartSparkle = shown.addComponent<engine::ParticleSystem>();
    cartSparkle.playOnAwake = false;
    cartSparkle.stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    manager.particlesMagnet = cartSparkle;
    tally.managerPowerUp = manager;
    // While the magnet object is inactive an addition must not start its sparkle. playOnAwake is
    // off, so switching the object on does not start it either, and only the second addCoins can.
    shown.setActive(false);
    tally.addCoins(1);
    EXPECT_FALSE(cartSparkle.isPlaying());
    shown.setActive(true);
    tally.addCoins(1);
    EXPECT_TRUE(cartSparkle.isPlaying());
}

TEST_F(NutsTest, TheCartCollectsANutForTheTuningsValue) {
    ground();
    auto& car = cart({0, 1, 0}, {45, 0, 0});
    CoinPickup& n = nut({20, 1, 0});
    ASSERT_EQ(magnet.nuts.size(), 1u);
    // Capturing starts before the run so that the pickup's log line falls inside it. The count of
    // exactly one also shows that the trigger did not pay twice.
    engine::log::ScopedCapture log(false);
    ASSERT_FALSE(sparkle.isPlaying());
    seconds(1);
    EXPECT_FALSE(n.gameObject().activeSelf());
    EXPECT_TRUE(magnet.nuts.empty());
    EXPECT_EQ(tally.getCoins(), 100);
    EXPECT_EQ(log.count(engine::log::Level::Info, "Nuts OnTriggerEnter 100"), 1u);
    EXPECT_TRUE(sparkle.isPlaying());
    // The shared sparkle object is moved to the collected nut, so the effect appears there.
    EXPECT_EQ(sparkleObject.transform().position(), (Vector3{20, 1, 0}));
    EXPECT_GT(car.transform().position().x, 21);
}

// Each body overlaps a nut at the origin, and its tag alone decides the outcome: a paying tag
// gives 100 and hides the nut, any other leaves it active and the tally at 0.
TEST_F(NutsTest, OnlyTheCartAndTheMagnetsCatchVolumeCollect) {
    struct Case {
        const char* tag;
        int paid;
    };
    for (const Case c : {Case{"Untagged", 0}, Case{"obstacle", 0}, Case{"Magnet", 100}, Case{"Player", 100}}) {
        tally.coinsTotal = 0;
        auto& body = world.createObject(c.tag);
        body.setTag(c.tag);
        auto& rb = body.addComponent<engine::Rigidbody>();
        // Without gravity the body stays on the nut for both steps.
        rb.setUseGravity(false);
        body.addComponent<engine::SphereCollider>().isTrigger = true;
        CoinPickup& n = nut({0, 0, 0});
        steps(2);
        EXPECT_EQ(tally.getCoins(), c.paid) << c.tag;
        EXPECT_EQ(n.gameObject().activeSelf(), c.paid == 0) << c.tag;
        // Body and nut are destroyed and a step is run before the next pair takes the same place,
        // so one case cannot collect for another.
        world.destroy(body);
        world.destroy(n.gameObject());
        steps(1);
    }
}

TEST_F(NutsTest, WithTheMagnetOnNutsOutOfTheCartsReachFlyToItAndAreCollected) {
    ground();
    auto& car = cart({0, 1, 0}, {45, 0, 0});
    auto& catcher = world.createObject("MagnetCatch", &car.transform());
    catcher.setTag("Magnet");
    // With radius 8 around a cart at about y 1 the volume reaches roughly y 9, well below the nuts
    // at y 25. Only the magnet's pull can therefore bring them in.
    catcher.addComponent<engine::SphereCollider>().radius = 8;
    catcher.getComponent<engine::SphereCollider>()->isTrigger = true;
    magnet.target = catcher;
    magnet.distanceMagnetism = 30;
    for (int i = 0; i < 5; ++i) nut({60.0f + 10 * static_cast<float>(i), 25, 0});

    // Without the magnet they stay where they are, too high for the cart.
    seconds(4);
    EXPECT_EQ(tally.getCoins(), 0);
    EXPECT_EQ(magnet.nuts.size(), 5u);

    // The cart has already run past the nuts, so it goes back to the start for a second pass with
    // the magnet on. Five nuts at 100 each make 500.
    car.transform().setPosition({0, 1, 0});
    steps(1);
    magnet.startMagnetism();
    seconds(4);
    EXPECT_EQ(tally.getCoins(), 500);
    EXPECT_TRUE(magnet.nuts.empty());
}

}  // namespace
