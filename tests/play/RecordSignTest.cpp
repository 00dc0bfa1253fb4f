// The record sign on the track: it stands at the best distance, on the ground, upright along
// the slope, and stays put step after step.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/permanentVariables.h"
#include "ride/RecordSignal.h"
#include "tests/play/CartScene.h"

namespace {

// Puts a record sign into the small cart scene for a chosen record and a chosen distance carried
// over from an earlier run, then checks where it stands. The helper writes both numbers into their
// singletons before it adds the component and lets the scene run briefly, so the numbers are there
// from the sign's first step. The tests lay the ground first, and read the ground hit back through
// the member that holds the latest sign.
class RecordSign : public cart_test::CartScene {
protected:
    RecordSignal* sign = nullptr;
    engine::GameObject& place(int record, int carried) {
        SGamePackageSaveNew::GetInstance()->record_distance = record;
        permanentVariables::GetInstance()->setDistance(carried);
        auto& go = world.createObject("RecordSignal");
        sign = &go.addComponent<RecordSignal>();
        run(2);
        return go;
    }
};

}  // namespace

TEST_F(RecordSign, WithoutARecordThereIsNoSign) {
    ground();
    EXPECT_FALSE(place(0, 0).activeSelf());
}

TEST_F(RecordSign, StandsOnTheGroundAtTheRecordUprightAlongTheSlopeAndStaysSo) {
    ground(0.2f);  // rising to +x
    engine::GameObject& go = place(120, 0);
    ASSERT_TRUE(go.activeSelf());
    const engine::Vector3 at = go.transform().position();
    EXPECT_FLOAT_EQ(at.x, 120);
    EXPECT_NEAR(at.y, sign->hit.point.y, 1e-4f);
    const engine::Vector3 up = go.transform().up();
    EXPECT_NEAR(engine::Vector3::Dot(up, sign->hit.normal), 1, 1e-4f) << "upright on the slope";
    const engine::Vector3 facing = go.transform().forward();
    EXPECT_NEAR(facing.z, 0, 1e-4f) << "facing along the track";
    EXPECT_GT(facing.y, 0) << "uphill";
    const engine::Quaternion before = go.transform().rotation();
    run(30);
    const engine::Quaternion after = go.transform().rotation();
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(engine::Quaternion::Dot(before, after)), 1, 1e-5f) << "no turn from step to step";
}

TEST_F(RecordSign, AContinuedRunPutsItWhereTheRecordLiesOnItsOwnTrack) {
    ground();
    engine::GameObject& go = place(1500, 1200);
    ASSERT_TRUE(go.activeSelf());
    EXPECT_FLOAT_EQ(go.transform().position().x, 300) << "the track of the continued run starts at 1,200 m";
    // Here 1,000 - 1,200 gives -200, before the track's start. This call makes a second sign and
    // the first stays in the world.
    EXPECT_FALSE(place(1000, 1200).activeSelf()) << "a record behind the start is not on this track";
}
