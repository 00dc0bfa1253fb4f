// The track's props as the cart meets them: what its ground ray sees (which takes trigger
// volumes too), what it passes through, what the placer's names and tags find.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Physics.h"
#include "engine/platform/Storage.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "ride/Objects.h"
#include "ride/TerrainDisplayer.h"
#include "scenes/PlayScene.h"
#include "scenes/SceneRegistry.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

class PlayTrack : public ::testing::Test {
protected:
    void SetUp() override {
        world.storage().setFolder(data.path());
        registerGameScenes(world);
        world.loadScene("PlayScene");
        displayer = world.findObjectOfType<TerrainDisplayer>();
        ASSERT_NE(displayer, nullptr);
    }

    const engine::GameObject* prefab(const std::string& name) const {
        for (const auto& p : displayer->PropPrefabs)
            if (p && p->name() == name) return p.get();
        return nullptr;
    }

    // A clone of the prefab standing where the placer puts props: on the ground line at the
    // track's front edge, moved into the screen by its rule's offset (the cart rides at z 0,
    // inside the ground's top band).
    engine::GameObject& place(const std::string& name, float x) {
        const engine::GameObject* p = prefab(name);
        EXPECT_NE(p, nullptr) << name;
        float z = loadPlaySceneValues(world).trackStart.z;
        for (const auto& rule : displayer->PropRules)
            for (const auto& clone : rule->ListPropsToClone)
                if (clone && clone->name() == name) z = loadPlaySceneValues(world).trackStart.z + rule->Offset.z;
        return world.instantiate(*p, engine::Vector3(x, 0, z));
    }

    // What the cart's ground ray meets straight down from `from`.
    std::string seen(engine::Vector3 from) {
        auto hit = engine::Physics::get().raycast(from, {0, -1, 0}, engine::Physics::kInfinity,
                                                  engine::Physics::kDefaultRaycastLayers, engine::QueryTriggers::Collide);
        return hit ? hit->gameObject()->name() + "/" + hit->gameObject()->tag() : "nothing";
    }

    TempFolder data;
    engine::World world;
    TerrainDisplayer* displayer = nullptr;
};

}  // namespace

TEST_F(PlayTrack, EveryPropThePlacerNamesIsAPrefabWithItsTag) {
    for (const auto& rule : displayer->PropRules)
        for (const auto& p : rule->ListPropsToClone) EXPECT_TRUE(p) << "a prop rule names a missing prefab";
    struct Case {
        const char* name;
        const char* tag;
    };
    for (const Case& c : {Case{"pref_Trunk", "obstacle"}, Case{"pref_Rock", "obstacle"}, Case{"pref_Ramp", "ramps"},
                          Case{"pref_Mud", "pool"}, Case{"pref_post", "Untagged"}, Case{"pref_Nut", "Untagged"}}) {
        const engine::GameObject* p = prefab(c.name);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->tag(), c.tag) << c.name;
    }
    const engine::GameObject* post = prefab("pref_post");
    engine::Transform* rope = post->transform().find("pref_rope");
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->gameObject().tag(), "rope");
    EXPECT_NE(rope->find("cube_rope"), nullptr);
    EXPECT_NE(prefab("pref_Ramp")->transform().find("Ramp/LaunchEdge/endRamps"), nullptr);
    const Objects* smash = prefab("pref_Trunk")->getComponent<Objects>();
    ASSERT_NE(smash, nullptr);
    EXPECT_TRUE(smash->containerObjects) << "the smash hides the model";
}

TEST_F(PlayTrack, TheGroundRaySeesRampsTheirEdgeMudAndRopesButNotObstaclesOrNuts) {
    place("pref_Ramp", 1000);
    EXPECT_EQ(seen({1000, 10, 0}), "Deck/ramps") << "the slope of the ramp";
    EXPECT_EQ(seen({1004.7f, 10, 0}), "endRamps/endRamps") << "the launch edge at the top";

    place("pref_Mud", 2000);
    EXPECT_EQ(seen({2000, 10, 0}), "pref_Mud/pool");

    place("pref_Trunk", 3000);
    place("pref_Nut", 3000).transform().translate(engine::Vector3(0, 4, 0), engine::Space::World);
    EXPECT_EQ(seen({3000, 10, 0}), "nothing");

    engine::GameObject& post = place("pref_post", 4000);
    // Strung to a post 11 further on, as the placer strings it: the rope ten times deeper.
    post.transform().find("pref_rope")->setLocalScale({1, 1, 10});
    EXPECT_EQ(seen({4005, 20, 0}), "pref_rope/rope") << "the rope's volume over the grind box";
    // With the volume out of the way the grind box itself stops the ray from above.
    post.transform().find("pref_rope")->gameObject().getComponent<engine::Collider>()->setEnabled(false);
    EXPECT_EQ(seen({4005, 20, 0}), "cube_rope/rope");
}
