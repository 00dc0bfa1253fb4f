// Jumps ridden from the press to the landing: the press is held until the cart has spun so
// far, then let go, and the landing is judged on the heading the cart comes down with.
#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "tests/play/RideScene.h"

using ride_test::RideScene;

namespace {

struct LandingCase {
    const char* what;
    float spin;        // hold the press until the cart has spun this far (0: a tap)
    float slack;       // how far past it the cart may stop and still land the same
    bool stalls;       // the cart stops as after a crash
    bool reverse;      // it rides on backwards
    float turns;       // whole turns counted
    float degrees;     // the spin counted in half turns
    bool turnTurbo;    // a whole turn landed straight starts the turn-turbo
    std::vector<int> paid;  // a good landing pays the jump's combo; a jump alone is none
    std::vector<RideCues::Cue> cues = {};  // what the landing shows and sounds
};
void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.what; }

class RiddenLanding : public RideScene, public ::testing::WithParamInterface<LandingCase> {
protected:
    void SetUp() override {
        RideScene::SetUp();
        ride();
        run(30);
        // How long a jump lasts with the shipped values: each case spins just fast enough to
        // reach its heading in that time, so that it stops close past it.
        tap();
        run(1);
        ASSERT_TRUE(car->Ascendent);
        const long from = frames;
        ASSERT_TRUE(runUntil([&] { return landed(); }, 1200));
        air = static_cast<float>(frames - from) / 60;
        // The spin starts a fifth of a second after the take-off.
        ASSERT_GT(air, 0.5f) << "too short a jump to spin in";
        // Once let go, the cart keeps the heading it was let go at.
        data->setSpeedBackRotationY(0);
        run(30);
        nuts->paid.clear();
    }
    // Spins to `degrees` in most of the jump's time.
    void spinRateFor(float degrees, float slack) {
        data->setRotationCar((degrees + 40) / (0.8f * (air - 0.2f)));
        ASSERT_LT(data->rotationCar() * kFrame, slack) << "fine enough to stop inside its heading window";
    }
    float air = 0;
};

}  // namespace

TEST_P(RiddenLanding, TheHeadingAtTheLandingDecidesTheJump) {
    const LandingCase c = GetParam();
    if (c.spin == 0) {
        tap();
        run(1);
    } else {
        spinRateFor(c.spin, c.slack);
        keyDown();
        run(1);
        ASSERT_TRUE(runUntil([&] { return car->currentRotationCarY >= c.spin; }, 600));
        ASSERT_FALSE(landed()) << "still in the air when let go";
        keyUp();
        run(1);
    }
    ASSERT_TRUE(car->Ascendent || car->animationParticles);
    ASSERT_TRUE(runUntil([&] { return landed(); }, 1200));

    EXPECT_EQ(nuts->paid, c.paid);
    EXPECT_EQ(counter("turns"), c.turns);
    EXPECT_EQ(counter("degrees"), c.degrees);
    EXPECT_EQ(achieve->isActiveState("reverse"), c.reverse);
    EXPECT_EQ(car->currentPosition, c.reverse ? MovementCar::CD_BACK : MovementCar::CD_FRONT);
    EXPECT_FALSE(achieve->isActiveState("jumping"));
    EXPECT_EQ(data->isPowerUpActive(DataGame::PT_TURBO_INVENCIBILITY_TURNCAR), c.turnTurbo);
    EXPECT_EQ(car->touchObjects, c.stalls);
    EXPECT_EQ(car->collisionObstacles, c.stalls);
    for (int k = 0; k < RideCues::kCueCount; ++k) {
        const auto cue = static_cast<RideCues::Cue>(k);
        EXPECT_EQ(cues->played(cue), std::count(c.cues.begin(), c.cues.end(), cue)) << "cue " << k;
    }
    EXPECT_EQ(shake->shaking(), !c.cues.empty()) << "a bad landing jolts the camera";

    run(2);
    if (c.stalls) {
        EXPECT_LT(speed(), data->minSpeed() / 2);
        ASSERT_TRUE(runUntil([&] { return !car->touchObjects; }, 180)) << "under way again after the stall";
    }
    run(2);
    EXPECT_NEAR(speed(), data->minSpeed(), 1e-3f);

    // The next take-off goes in the direction the cart now faces.
    run(30);
    keyDown();
    run(1);
    ASSERT_TRUE(car->Ascendent);
    ASSERT_FALSE(combos->comboPlayingList.empty());
    EXPECT_EQ(combos->comboPlayingList[0], c.reverse ? ComboEnum::CE_JUMP_BACKWARD : ComboEnum::CE_JUMP);
}

INSTANTIATE_TEST_SUITE_P(
    Ride, RiddenLanding,
    ::testing::Values(LandingCase{"a plain jump", 0, 0, false, false, 0, 0, false, {}},
                      LandingCase{"half a turn lands backwards", 180, 25, false, true, 0, 180, false, {20}},
                      LandingCase{"one turn", 360, 30, false, false, 1, 360, true, {40}},
                      LandingCase{"two turns", 720, 30, false, false, 2, 720, true, {110}},
                      LandingCase{"a quarter turn lands sideways", 75, 14, true, false, 0, 0, false, {},
                                  {RideCues::Cue::SidewaysLanding, RideCues::Cue::Stall}},
                      LandingCase{"three quarters land sideways", 255, 14, true, true, 0, 180, false, {},
                                  {RideCues::Cue::SidewaysLanding, RideCues::Cue::Stall}},
                      LandingCase{"a turn landed askew counts but pays nothing", 405, 14, false, false, 1, 360, false, {},
                                  {RideCues::Cue::BadLanding}}),
    [](const ::testing::TestParamInfo<LandingCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });
