/*
 * Checks when a material counts as transparent and that a mesh changes its version when it is
 * recalculated or cleared.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

TEST(Material, TransparentFromTheTransparentQueueOnOrWithAlphaBelowOne) {
    struct Case {
        int queue;
        float alpha;
        bool transparent;
    } cases[] = {{1, 1, false}, {2, 1, false}, {2000, 1, false}, {2999, 1, false},
                 {3000, 1, true}, {4000, 1, true}, {2000, 0.99f, true}, {1, 0, true}};
    // Either condition is enough: queue 2999 with alpha 1 is opaque, 3000 is not, and alpha 0.99
    // makes even queue 2000 transparent.
    for (const Case& c : cases) {
        engine::Material m;
        m.renderQueue = c.queue;
        m.color.a = c.alpha;
        EXPECT_EQ(m.isTransparent(), c.transparent) << c.queue << " " << c.alpha;
    }
}

TEST(Mesh, RecalculatingTheBoundsMarksANewVersion) {
    engine::Mesh m;
    unsigned v = m.version();
    m.vertices = {{0, 0, 0}, {1, 2, 3}};
    m.recalculateBounds();
    EXPECT_NE(m.version(), v);
    v = m.version();
    m.clear();
    EXPECT_NE(m.version(), v);
}
