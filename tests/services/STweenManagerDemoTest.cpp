/*
 * Runs the demo component in a throwaway world and checks which curves it logs and where its
 * spheres stand before and after the tweens. show() does a whole run and returns plain copies, so
 * the tests assert on strings and positions after the world is gone. One test covers the curves of
 * a family, the other how a loop type carries the move past its first second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "services/STweenDemo.h"
#include "tests/engine/core/MathTestHelpers.h"

using namespace engine;
using coretest::near;

namespace {

struct Shown {
    std::vector<std::string> logged;
    std::vector<Vector3> starts;
    std::vector<Vector3> ends;
    int spheres = 0;
};

Shown show(STweenDemo::EaseFamily family, LoopType loop, float afterSeconds) {
    World world;
    // The capture has to be open before the first frame, or lines logged during start would be
    // missed.
    log::ScopedCapture capture(false);
    auto& demo = world.createObject("demo").addComponent<STweenDemo>();
    demo.m_EaseType = family;
    demo.m_LoopType = loop;
    demo.m_TimeToFinish = 1;
    world.frame(0);  // start: spheres placed, not moved yet
    Shown out;
    for (auto& s : demo.m_Spheres) {
        EXPECT_EQ(s->name(), "Sphere");
        out.starts.push_back(s->transform().position());
    }
    // Adding 0.5 before the cast rounds to the nearest frame count: 1.5 s gives int(6.5), six
    // frames of 0.25 s.
    for (int i = 0; i < static_cast<int>(afterSeconds * 4 + 0.5f); ++i) world.frame(0.25f);
    for (auto& s : demo.m_Spheres) out.ends.push_back(s->transform().position());
    for (auto& line : capture.lines())
        if (line.text.rfind("Ease Type ", 0) == 0) out.logged.push_back(line.text);
    out.spheres = static_cast<int>(demo.m_Spheres.size());
    return out;
}

TEST(TweenDemo, ShowsTheCurvesOfOneFamily) {
    struct Case {
        STweenDemo::EaseFamily family;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {STweenDemo::ET_QUAD, {"Ease Type easeInQuad", "Ease Type easeOutQuad", "Ease Type easeInOutQuad"}},
        {STweenDemo::ET_BOUNCE, {"Ease Type easeInBounce", "Ease Type easeOutBounce", "Ease Type easeInOutBounce"}},
        {STweenDemo::ET_LINEAR, {"Ease Type linear"}},
        {STweenDemo::ET_SPRING, {"Ease Type spring"}},
        {STweenDemo::ET_PUNCH, {"Ease Type easeOutElastic"}},
    };
    for (const auto& c : cases) {
        Shown s = show(c.family, LoopType::None, 1);
        EXPECT_EQ(s.logged, c.logged) << c.family;
        ASSERT_EQ(s.spheres, static_cast<int>(c.logged.size()));
        for (int i = 0; i < s.spheres; ++i) {
            // There is one sphere per curve, stacked two units apart, so the third of a family
            // travels at y = 4.
            const float y = 2.0f * static_cast<float>(i);
            EXPECT_TRUE(near(s.starts[static_cast<std::size_t>(i)], {-25, y, 10}));
            EXPECT_TRUE(near(s.ends[static_cast<std::size_t>(i)], {25, y, 10}));
        }
    }
}

TEST(TweenDemo, LoopTypesRepeatTheMove) {
    Shown pingPong = show(STweenDemo::ET_LINEAR, LoopType::PingPong, 2);
    EXPECT_TRUE(near(pingPong.ends[0], {-25, 0, 10}));  // there and back
    // Six frames: four finish the first run, then two cover half of a run that starts again from x
    // = -25, which ends at 0.
    Shown loop = show(STweenDemo::ET_LINEAR, LoopType::Loop, 1.5f);
    EXPECT_TRUE(near(loop.ends[0], {0, 0, 10}));  // half way through the second run
}

}  // namespace
