#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

bool sameBits(Quaternion a, Quaternion b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z) &&
           std::bit_cast<std::uint32_t>(a.w) == std::bit_cast<std::uint32_t>(b.w);
}

// A rotation curve sets exactly the rotation of the angles it holds at each time, whatever
// came before: held, changing, back to earlier angles, and through a signed zero.
TEST(TransformCurve, RotationIsTheEulerRotationOfTheAnglesAtEachTime) {
    World world;
    GameObject& a = world.createObject("a");
    GameObject& b = world.createObject("b");
    TransformCurve curve;
    curve.property = CurveProperty::Rotation;
    curve.keys = {{0, {0, -0.0f, 0}}, {1, {0, 90, 0}}, {2, {30, 90, -45}}, {3, {30, 90, -45}}};
    struct Step {
        GameObject* target;
        float time;
    };
    const Step steps[] = {{&a, 0.0f}, {&a, 0.0f}, {&a, 0.5f}, {&b, 0.5f}, {&a, 2.5f}, {&a, 3.0f}, {&a, 1.0f},
                          {&b, 9.0f}, {&a, 0.5f}, {&a, -1.0f}, {&b, 1.5f}, {&a, 1.5f}};
    for (const Step& s : steps) {
        curve.apply(s.target->transform(), s.time);
        Quaternion expected = Quaternion::Euler(curve.evaluate(s.time)).normalized();
        EXPECT_TRUE(sameBits(s.target->transform().localRotation(), expected)) << "at " << s.time;
    }
}

}  // namespace
