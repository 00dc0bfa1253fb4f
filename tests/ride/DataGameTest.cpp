/*
 * Pins down how DataGame combines its base tuning with timed power-ups. Each fixture test that
 * grants something fills PowerUpsTypes, the catalogue, by hand, activates entries through
 * AddPowerUpOfType, lets world.frame count them down and reads the sums back through the getters.
 * The workshop levels in the shared save choose which element of an entry's arrays counts, so they
 * have to be set before the call that reads them. The remaining tests cover the lookup, the copy
 * of an entry, the singleton and the JSON overlay.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "ride/DataGame.h"

using PT = DataGame::powerUpType;
using Entry = DataGame::PowerUpBase;

namespace {

// Builds a catalogue entry whose removeTimer holds one duration per workshop level, so {4, 5, 6,
// 7, 8} gives 4 seconds at level 0 and 6 at level 2. The timer argument is a separate value, where
// -1 marks an unlimited power-up. Only minSpeed gets a delta here; tests set further deltas on the
// returned entry.
std::shared_ptr<Entry> catalogueEntry(PT type, float timer, std::vector<float> removeTimer, float minSpeedDelta = 0) {
    auto e = std::make_shared<Entry>();
    e->Id = DataGame::powerUpTypeName(type);
    e->type = type;
    e->timer = timer;
    e->removeTimer = std::make_shared<std::vector<float>>(std::move(removeTimer));
    // A different value for each level, so a wrong index shows: level 2 must read 16.
    e->spawnTimer = std::make_shared<std::vector<float>>(std::vector<float>{20, 18, 16, 14, 12});
    e->modifications.minSpeed = minSpeedDelta;
    return e;
}

// Starts each test from workshop level 0 for all four upgrades and a base minSpeed of 45. The save
// comes from GetInstance and is not owned by the fixture, so SetUp writes every level again
// instead of relying on what an earlier test left there.
class DataGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        save = SGamePackageSaveNew::GetInstance();
        save->turboLevel = 0;
        save->bulletTimeLevel = 0;
        save->startTurboLevel = 0;
        save->magnetLevel = 0;
        dg = &world.createObject("DataGame").addComponent<DataGame>();
        dg->baseData.minSpeed = 45;
    }

    // The component behind dg lives in this world, so dg is valid only as long as the world is;
    // neither pointer is deleted here.
    engine::World world;
    SGamePackageSaveNew* save = nullptr;
    DataGame* dg = nullptr;
};

}  // namespace

// A bare BaseData is not a neutral delta: adding one would turn the sticking value 30 into 60 and
// the second rider's zoom -10 into -20. The modifications of an entry therefore have to hold 0 in
// these two fields, which the getter test below relies on.
TEST_F(DataGameTest, ParameterlessRecordIsZeroExceptStickingAndSecondRiderZoom) {
    DataGame::BaseData b;
    EXPECT_EQ(b.minSpeed, 0);
    EXPECT_EQ(b.forceJump, engine::Vector3());
    EXPECT_EQ(b.forceJumpInRamps, engine::Vector3());
    EXPECT_EQ(b.offSet, engine::Vector3());
    EXPECT_EQ(b.nutsValue, 0);
    EXPECT_EQ(b.zoom, 0);
    EXPECT_EQ(b.zoomCharacter_1, 0);
    EXPECT_FALSE(b.intro);
    EXPECT_EQ(b.bulletTime, nullptr);
    EXPECT_EQ(b.stickingCarValue, 30);
    EXPECT_EQ(b.zoomCharacter_2, -10);
}

TEST_F(DataGameTest, GettersAddTheDeltasOfEveryActivePowerUpUntilTheyExpire) {
    auto turbo = catalogueEntry(PT::PT_TURBO_INVENCIBILITY, 5, {1, 2, 3, 4, 5}, 10);
    turbo->modifications.forceJump = {1, 2, 3};
    turbo->modifications.nutsValue = 7;
    turbo->modifications.intro = true;
    auto magnet = catalogueEntry(PT::PT_MAGNETISM, 5, {3, 3, 3, 3, 3}, 5);
    magnet->modifications.forceJump = {0, 10, 0};
    dg->PowerUpsTypes = {turbo, magnet};
    dg->baseData.forceJump = {0, 70, 0};
    dg->baseData.nutsValue = 100;

    // The second argument is extra seconds on top of removeTimer at the bought level, and the sum
    // is returned: 1 + 0 here and 3 + 0 for the magnet.
    EXPECT_EQ(dg->AddPowerUpOfType(PT::PT_TURBO_INVENCIBILITY, 0), 1);
    EXPECT_EQ(dg->AddPowerUpOfType(PT::PT_MAGNETISM, 0), 3);
    // 45 from the base, 10 from the turbo and 5 from the magnet.
    EXPECT_EQ(dg->minSpeed(), 60);
    // Added per component: (0, 70, 0) + (1, 2, 3) + (0, 10, 0).
    EXPECT_EQ(dg->forceJump(), engine::Vector3(1, 82, 3));
    EXPECT_EQ(dg->nutsValue(), 107);
    EXPECT_EQ(dg->zoomCharacter_2(), -10);  // an entry's untouched deltas change nothing
    EXPECT_EQ(dg->stickingCarValue(), 30);
    EXPECT_FALSE(dg->intro());              // intro is the base value alone

    // Four frames of 0.25 use up exactly 1 second and leave the magnet 2 of its 3. A quarter is
    // exact in binary floating point, so rounding cannot shift the frame in which the turbo ends.
    for (int i = 0; i < 4; ++i) world.frame(0.25f);  // the turbo's second runs out
    EXPECT_FALSE(dg->isPowerUpActive(PT::PT_TURBO_INVENCIBILITY));
    EXPECT_TRUE(dg->isPowerUpActive(PT::PT_MAGNETISM));
    EXPECT_EQ(dg->minSpeed(), 50);
    EXPECT_EQ(dg->forceJump(), engine::Vector3(0, 80, 0));

    dg->setMinSpeed(40);  // setters write the base only
    EXPECT_EQ(dg->baseData.minSpeed, 40);
    // The magnet's 5 still comes on top, so the getter does not return the number just set.
    EXPECT_EQ(dg->minSpeed(), 45);
}

// Four types read a level of their own from the save, the two characters and the turn-car turbo
// are fixed at 0, and the others give -1, the same value that marks an upgrade as not bought. The
// four saved levels differ so that a mix-up between two save fields shows.
TEST_F(DataGameTest, WorkshopLevelGoverningEachType) {
    save->turboLevel = 1;
    save->bulletTimeLevel = 2;
    save->startTurboLevel = 3;
    save->magnetLevel = 4;
    const std::vector<std::pair<PT, int>> expected = {
        {PT::PT_TURBO_START, 3},      {PT::PT_TURBO_INVENCIBILITY, 1}, {PT::PT_BULLET_TIME, 2},
        {PT::PT_MAGNETISM, 4},        {PT::PT_COINS_5, -1},            {PT::PT_CROSSING_OBSTACLES, -1},
        {PT::PT_FIRST_CHARACTER, 0},  {PT::PT_SECOND_CHARACTER, 0},    {PT::PT_WADO, -1},
        {PT::PT_TULI, -1},            {PT::PT_BOTH, -1},               {PT::PT_TURBO_INVENCIBILITY_TURNCAR, 0},
    };
    for (auto [type, level] : expected)
        EXPECT_EQ(DataGame::checkPowerUpBoughtReturnLevel(type), level) << DataGame::powerUpTypeName(type);
}

TEST_F(DataGameTest, NotBoughtOrNotCataloguedGrantsNothing) {
    dg->PowerUpsTypes = {catalogueEntry(PT::PT_MAGNETISM, 5, {8, 9, 10, 11, 12}),
                         catalogueEntry(PT::PT_TURBO_INVENCIBILITY, 5, {4, 5, 6, 7, 8})};
    // Makes one power-up active first, so the end of the test can show that refused grants leave
    // the active list as it was. A refusal returns 0, which differs from the -1 of an unlimited
    // grant.
    ASSERT_EQ(dg->AddPowerUpOfType(PT::PT_TURBO_INVENCIBILITY, 0), 4);
    // A level of -1 means not bought, so the magnet is refused although it is catalogued and 2
    // extra seconds are offered.
    save->magnetLevel = -1;
    EXPECT_EQ(dg->AddPowerUpOfType(PT::PT_MAGNETISM, 2), 0);
    EXPECT_EQ(dg->AddPowerUpOfType(PT::PT_BULLET_TIME, 2), 0);  // bought but not catalogued
    EXPECT_EQ(dg->AddPowerUpOfType(PT::PT_WADO, 2), 0);         // never granted
    ASSERT_EQ(dg->activePowerUps.size(), 1u);
    EXPECT_EQ(dg->activePowerUps[0].type, PT::PT_TURBO_INVENCIBILITY);
}

TEST_F(DataGameTest, RidersUseLevelZeroWhateverTheSaveHolds) {
    save->turboLevel = save->bulletTimeLevel = save->startTurboLevel = save->magnetLevel = -1;
    // The catalogue timer decides what is unlimited, not the type. With -1 the first entry ignores
    // both removeTimer and the 3 extra seconds; with 0 the second gets removeTimer[0] + 0.5 = 7.5.
    // The 99s would surface if a level other than 0 were read.
    dg->PowerUpsTypes = {catalogueEntry(PT::PT_FIRST_CHARACTER, -1, {0, 0, 0, 0, 0}),
                         catalogueEntry(PT::PT_SECOND_CHARACTER, 0, {7, 99, 99, 99, 99})};
    EXPECT_EQ(dg->AddPowerUpOfType(PT::PT_FIRST_CHARACTER, 3), -1);  // unlimited: the catalogue timer
    EXPECT_EQ(dg->AddPowerUpOfType(PT::PT_SECOND_CHARACTER, 0.5f), 7.5f);
    EXPECT_TRUE(dg->isPowerUpActive(PT::PT_FIRST_CHARACTER));
    EXPECT_TRUE(dg->isPowerUpActive(PT::PT_SECOND_CHARACTER));
}

TEST_F(DataGameTest, AddingAnActiveTypeReplacesItWithTheNewTimer) {
    dg->PowerUpsTypes = {catalogueEntry(PT::PT_TURBO_INVENCIBILITY, 5, {4, 5, 6, 7, 8}, 10)};
    dg->AddPowerUpOfType(PT::PT_TURBO_INVENCIBILITY, 0);
    world.frame(0.25f);
    // The new timer is 4 + 2 = 6; the 3.75 seconds still left from the first grant are dropped,
    // not added.
    EXPECT_EQ(dg->AddPowerUpOfType(PT::PT_TURBO_INVENCIBILITY, 2), 6);
    ASSERT_EQ(dg->activePowerUps.size(), 1u);
    EXPECT_EQ(dg->activePowerUps[0].timer, 6);
    // 45 + 10 once; two stacked copies would give 65.
    EXPECT_EQ(dg->minSpeed(), 55);  // deltas not stacked

    dg->RemovePowerUpOfType(PT::PT_TURBO_INVENCIBILITY);
    EXPECT_TRUE(dg->activePowerUps.empty());
    EXPECT_EQ(dg->minSpeed(), 45);
}

TEST_F(DataGameTest, CountdownSparesMinusOneRemovesAtExactlyZeroAndStopsWhilePaused) {
    // The turn-car entry's own timer of 2 does not set its length. Being other than -1, it only
    // lets removeTimer[0] = 0.5 apply.
    dg->PowerUpsTypes = {catalogueEntry(PT::PT_FIRST_CHARACTER, -1, {0, 0, 0, 0, 0}),
                         catalogueEntry(PT::PT_TURBO_INVENCIBILITY_TURNCAR, 2, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f})};
    dg->AddPowerUpOfType(PT::PT_FIRST_CHARACTER, 0);
    dg->AddPowerUpOfType(PT::PT_TURBO_INVENCIBILITY_TURNCAR, 0);

    // At time scale 0 a frame passes no game time, so the 0.5 seconds must stay whole. The scale
    // is set statically on Time, so it has to go back to 1 before the countdown can go on.
    engine::Time::setTimeScale(0);
    world.frame(0.25f);
    ASSERT_EQ(dg->activePowerUps.size(), 2u);
    EXPECT_EQ(dg->activePowerUps[1].timer, 0.5f);
    engine::Time::setTimeScale(1);

    world.frame(0.25f);
    ASSERT_EQ(dg->activePowerUps.size(), 2u);
    EXPECT_EQ(dg->activePowerUps[1].timer, 0.25f);
    world.frame(0.25f);  // reaches exactly 0 in this frame
    ASSERT_EQ(dg->activePowerUps.size(), 1u);
    EXPECT_EQ(dg->activePowerUps[0].type, PT::PT_FIRST_CHARACTER);

    // 25 seconds of game time: without the exception for -1 the countdown would change this timer
    // or drop the entry.
    for (int i = 0; i < 100; ++i) world.frame(0.25f);
    ASSERT_EQ(dg->activePowerUps.size(), 1u);
    EXPECT_EQ(dg->activePowerUps[0].timer, -1);
}

TEST_F(DataGameTest, BulletTimeReadsAtMostIndexTwoAndOneWhenInactive) {
    auto slow = catalogueEntry(PT::PT_BULLET_TIME, 5, {5, 6, 7, 8, 9});
    // Three scales face five workshop levels, so index 2 serves level 2 and everything above it;
    // level 4 reads 0.5.
    slow->bulletTime = std::make_shared<std::vector<float>>(std::vector<float>{0.9f, 0.7f, 0.5f});
    dg->PowerUpsTypes = {slow};
    save->bulletTimeLevel = 4;
    // While nothing is active both getters give 1, which as a time scale means normal speed, even
    // though the catalogue holds slower ones.
    EXPECT_EQ(dg->bulletTime(), 1);
    EXPECT_EQ(dg->bulletTimer(), 1);

    // removeTimer is not capped at index 2: level 4 reads 9, plus 1 extra second.
    EXPECT_EQ(dg->AddPowerUpOfType(PT::PT_BULLET_TIME, 1), 10);
    EXPECT_EQ(dg->bulletTime(), 0.5f);
    EXPECT_EQ(dg->bulletTimer(), 10);
    // The level is read again on each call, not kept from the grant, so the running power-up
    // switches to index 1.
    save->bulletTimeLevel = 1;
    EXPECT_EQ(dg->bulletTime(), 0.7f);
    // There is no element for -1, so the scale falls back to 1 although the power-up is still
    // active.
    save->bulletTimeLevel = -1;
    EXPECT_EQ(dg->bulletTime(), 1);
}

TEST_F(DataGameTest, ShortCatalogueArraysAreReportedInsteadOfReadPastTheEnd) {
    // Arrays with one element serve level 0 only, while the save below asks for levels 3 and 2.
    auto turbo = catalogueEntry(PT::PT_TURBO_INVENCIBILITY, 5, {4});
    turbo->spawnTimer = std::make_shared<std::vector<float>>(std::vector<float>{20});
    auto slow = catalogueEntry(PT::PT_BULLET_TIME, 5, {5, 6, 7, 8, 9});
    slow->bulletTime = std::make_shared<std::vector<float>>(std::vector<float>{0.5f});
    dg->PowerUpsTypes = {turbo, slow};
    save->turboLevel = 3;
    save->bulletTimeLevel = 2;

    engine::log::ScopedCapture capture(false);
    EXPECT_EQ(turbo->spawnPowerUpTimer(), 0);  // not available in this run
    // A removeTimer that is too short counts as 0 seconds, and no extra seconds are added. The
    // result looks like that of a refused grant, which is why the frame at the end checks that
    // nothing stays active.
    EXPECT_EQ(dg->AddPowerUpOfType(PT::PT_TURBO_INVENCIBILITY, 0), 0);
    dg->AddPowerUpOfType(PT::PT_BULLET_TIME, 0);
    EXPECT_EQ(dg->bulletTime(), 1);  // the time scale is left alone, never 0
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "spawnTimer of PT_TURBO_INVENCIBILITY"));
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "removeTimer of PT_TURBO_INVENCIBILITY"));
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "bulletTime of PT_BULLET_TIME"));

    world.frame(0.25f);  // the zero-length turbo does not linger
    EXPECT_FALSE(dg->isPowerUpActive(PT::PT_TURBO_INVENCIBILITY));
}

TEST_F(DataGameTest, SpawnTimerFollowsTheBoughtLevel) {
    auto magnet = catalogueEntry(PT::PT_MAGNETISM, 5, {8, 9, 10, 11, 12});
    save->magnetLevel = 2;
    // The call stores its result in the entry, where currentSpawn reads it. A level of -1 stores
    // 0, so the 16 from this call does not stay behind.
    EXPECT_EQ(magnet->spawnPowerUpTimer(), 16);
    EXPECT_EQ(magnet->currentSpawn(), 16);
    save->magnetLevel = -1;
    EXPECT_EQ(magnet->spawnPowerUpTimer(), 0);
    EXPECT_EQ(magnet->currentSpawnTime, 0);
}

TEST_F(DataGameTest, GetPowerUpFindsTheFirstCatalogueEntryOfItsType) {
    auto first = catalogueEntry(PT::PT_MAGNETISM, 5, {1, 1, 1, 1, 1});
    auto second = catalogueEntry(PT::PT_MAGNETISM, 5, {2, 2, 2, 2, 2});
    dg->PowerUpsTypes = {catalogueEntry(PT::PT_TURBO_START, 3, {3, 3, 3, 3, 3}), first, second};
    // Comparing shared_ptrs compares addresses: the catalogue's own entry must come back, not an
    // equal copy, so changes made through it reach the catalogue.
    EXPECT_EQ(dg->getPowerUp(PT::PT_MAGNETISM), first);
    EXPECT_EQ(dg->getPowerUp(PT::PT_BULLET_TIME), nullptr);
}

TEST_F(DataGameTest, ActiveCopySharesTheArraysButNotTheModifications) {
    engine::GameObject& pickup = world.createObject("pickup");
    auto e = catalogueEntry(PT::PT_MAGNETISM, 5, {8, 9, 10, 11, 12}, 3);
    e->isPowerUpSpawned = true;
    e->spawnPosition = std::make_shared<std::vector<float>>(std::vector<float>{2, 4});
    e->bulletTime = std::make_shared<std::vector<float>>(std::vector<float>{1, 1, 1});
    e->isFixedPosition = true;
    e->setPickup(&pickup);
    e->currentSpawnTime = 4;
    e->modifications.bulletTime = std::make_shared<std::vector<float>>(std::vector<float>{0.5f});

    // This copy is not memberwise. It takes over what a running power-up needs and leaves the
    // placement fields at their defaults, so a field added to the entry has to be assigned to one
    // side or the other.
    Entry copy(*e);
    EXPECT_EQ(copy.type, PT::PT_MAGNETISM);
    EXPECT_EQ(copy.timer, 5);
    EXPECT_TRUE(copy.isSpawned());
    // Address comparison again: copy and entry point at the same vector.
    EXPECT_EQ(copy.removeTimer, e->removeTimer);
    EXPECT_EQ(copy.spawnTimer, e->spawnTimer);
    EXPECT_EQ(copy.bulletTime, e->bulletTime);
    EXPECT_EQ(copy.modifications.bulletTime, e->modifications.bulletTime);
    EXPECT_EQ(copy.modifications.minSpeed, 3);
    // Placement bookkeeping stays with the catalogue entry.
    EXPECT_EQ(copy.Id, "");
    EXPECT_EQ(copy.spawnPosition, nullptr);
    EXPECT_FALSE(copy.isFixedPosition);
    EXPECT_EQ(copy.pickup(), nullptr);
    EXPECT_EQ(copy.currentSpawn(), 0);

    // modifications is held by value, so the 20 stays in the copy. The arrays are held by pointer,
    // so writing 1 over the 8 changes the catalogue entry as well, and with it later grants.
    copy.modifications.minSpeed = 20;
    (*copy.removeTimer)[0] = 1;
    EXPECT_EQ(e->modifications.minSpeed, 3);
    EXPECT_EQ((*e->removeTimer)[0], 1);
}

TEST(DataGameSingleton, GetInstanceCreatesAKeptObjectOnceAndTheNewestRegisteredWins) {
    engine::World world;
    // instance only looks and may give null; GetInstance creates the object when there is none.
    EXPECT_EQ(DataGame::instance(), nullptr);
    DataGame* created = DataGame::GetInstance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject().name(), "DataGame");
    EXPECT_EQ(created->gameObject().scene(), &world.persistentScene());
    EXPECT_EQ(DataGame::GetInstance(), created);

    // A newly added component takes over the registration although the first one still exists.
    // Pointers fetched earlier go on referring to the first.
    DataGame& scenes = world.createObject("scene data").addComponent<DataGame>();
    EXPECT_EQ(DataGame::instance(), &scenes);
    EXPECT_EQ(DataGame::GetInstance(), &scenes);
}

TEST_F(DataGameTest, TuningJsonOverlaysAndABadFileChangesNothing) {
    // Left out of the JSON below, to show that loading writes over the present record and does not
    // start from a blank one.
    dg->baseData.rotationCar = 200;
    // A type can be given by name or by number; 6 gives PT_FIRST_CHARACTER.
    ASSERT_TRUE(dg->loadTuning(R"({"baseData": {"minSpeed": 50, "forceJump": [0, 70, 0], "nutsValue": 3},
        "PowerUpsTypes": [{"type": "PT_MAGNETISM", "timer": 8, "removeTimer": [1, 2, 3, 4, 5],
                           "modifications": {"zoom": -2}},
                          {"type": 6, "timer": -1}]})"));
    EXPECT_EQ(dg->baseData.minSpeed, 50);
    EXPECT_EQ(dg->baseData.forceJump, engine::Vector3(0, 70, 0));
    EXPECT_EQ(dg->baseData.rotationCar, 200);  // missing keys keep their values
    ASSERT_EQ(dg->PowerUpsTypes.size(), 2u);
    EXPECT_EQ(dg->PowerUpsTypes[0]->type, PT::PT_MAGNETISM);
    EXPECT_EQ(dg->PowerUpsTypes[0]->modifications.zoom, -2);
    EXPECT_EQ(dg->PowerUpsTypes[0]->modifications.stickingCarValue, 0);  // unnamed deltas: no change
    EXPECT_EQ(dg->PowerUpsTypes[1]->type, PT::PT_FIRST_CHARACTER);

    engine::log::ScopedCapture capture(false);
    // Each text fails at a different point: syntax, the kind of a value, an unknown type name, a
    // type number that is not accepted, and a vector short of one component. Three of them carry a
    // valid minSpeed of 99 as well, so a load that applied values before the whole text was
    // accepted would replace the 50.
    const char* bad[] = {
        "{not json",
        R"({"baseData": {"minSpeed": 99, "nutsValue": "many"}})",
        R"({"baseData": {"minSpeed": 99}, "PowerUpsTypes": [{"type": "PT_ROCKET"}]})",
        R"({"baseData": {"minSpeed": 99}, "PowerUpsTypes": [{"type": 12}]})",
        R"({"baseData": {"forceJump": [1, 2]}})",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(dg->loadTuning(text)) << text;
        EXPECT_EQ(dg->baseData.minSpeed, 50) << text;
        EXPECT_EQ(dg->PowerUpsTypes.size(), 2u) << text;
    }
    // One error per text, five in all: a failed load is neither silent nor reported twice.
    EXPECT_EQ(capture.count(engine::log::Level::Error, "DataGame"), std::size(bad));
}
