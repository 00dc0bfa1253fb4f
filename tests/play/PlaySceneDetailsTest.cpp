// The play scene places the small visual behaviours where the ride shows them: the riders'
// blinking lids, the title character's mouths, the mud's drifting surface, the dizzy stars
// that play in real time, and the marker types on what they mark.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "ride/AnimatedTextureOffset.h"
#include "ride/CharacterCrash.h"
#include "ride/CubeRotation.h"
#include "ride/Detector.h"
#include "ride/KipuController.h"
#include "ride/ParticaleAnimator.h"
#include "ride/ParticlesFloor.h"
#include "ride/SensorObjects.h"
#include "ride/TerrainDisplayer.h"
#include "ride/UIAnimateUV.h"
#include "ride/scriptVisibility.h"
#include "ride/scriptVisibilityWado.h"
#include "scenes/SceneRegistry.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

// Loads the play scene, lets it run two frames and then inspects what it is built of, without
// riding it. The search helpers look through the scene's own objects and also through the track's
// prop templates, because props such as ropes and mud may exist only as templates at that point.
// On top of all() stand count(), for how many of a kind there are, and named(), for one object by
// name. The tests then check that each behaviour sits on the right object and has its references
// filled in.
class PlaySceneDetails : public ::testing::Test {
protected:
    void SetUp() override {
        world.storage().setFolder(data.path());
        registerGameScenes(world);
        world.loadScene("PlayScene");
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
    }
    // Every T of the scene and of the track's prop templates, shown or hidden.
    template <class T> std::vector<T*> all() {
        // Templates are not among the scene's roots, so they are added by hand, skipping empty
        // slots. The true passed below makes the search include inactive objects, without which
        // hidden riders and unused props would be missed.
        std::vector<engine::GameObject*> roots = world.activeScene().rootObjects();
        if (auto* track = world.findObjectOfType<TerrainDisplayer>())
            for (const auto& p : track->PropPrefabs)
                if (p) roots.push_back(p.get());
        std::vector<T*> out;
        for (engine::GameObject* root : roots)
            for (T* c : root->getComponentsInChildren<T>(true)) out.push_back(c);
        return out;
    }
    // Counts components, not kinds of object: a prop laid in the scene counts beside its template.
    // Exact counts therefore suit only things that exist once.
    template <class T> int count() { return static_cast<int>(all<T>().size()); }
    // Walks the transforms because every object has one. The first match wins, scene before
    // templates, and the result is null when nothing bears the name.
    engine::GameObject* named(const std::string& name) {
        for (auto* t : all<engine::Transform>())
            if (t->gameObject().name() == name) return &t->gameObject();
        return nullptr;
    }

    // The folder is declared first and so destroyed last, after the world that uses it.
    TempFolder data;
    engine::World world;
    // Members are built before SetUp runs, so this capture already holds what is logged while the
    // scene loads.
    engine::log::ScopedCapture log{false};
};

}  // namespace

TEST_F(PlaySceneDetails, EveryRiderBlinksAndTheTitleCharacterShowsItsMouth) {
    // These messages would come from lookups that fail while the scene is being set up; a
    // behaviour can be present and still have found nothing.
    EXPECT_FALSE(log.contains(engine::log::Level::Error, "Error in Find"));
    EXPECT_FALSE(log.contains(engine::log::Level::Error, "Error in Material Name"));
    EXPECT_FALSE(log.contains(engine::log::Level::Error, "AnimatedTextureOffset"));
    // The title character and the elephant, in the cart and (the elephant) running.
    auto lids = all<scriptVisibility>();
    ASSERT_EQ(lids.size(), 3u);
    // Being on the rider is not enough: without its joint and its lid object the behaviour has
    // nothing to read and nothing to show.
    for (auto* b : lids) EXPECT_TRUE(b->jointController && b->upperBlinkController);
    // The duck, in the cart and running.
    auto duckLids = all<scriptVisibilityWado>();
    ASSERT_EQ(duckLids.size(), 2u);
    for (auto* b : duckLids) EXPECT_TRUE(b->jointController01 && b->closeTxtBlinkController);

    // Kipu's iddle clip closes the lid once in its 2.4 s.
    auto* kipu = world.findObjectOfType<KipuController>();
    ASSERT_NE(kipu, nullptr);
    scriptVisibility* kipuLid = kipu->gameObject().getComponent<scriptVisibility>();
    ASSERT_NE(kipuLid, nullptr);
    // The lid is a mesh that is shown when the eye is closed, so its renderer's enabled flag tells
    // a blink.
    auto* lid = kipuLid->upperBlinkController->getComponent<engine::MeshRenderer>();
    ASSERT_NE(lid, nullptr);
    bool closed = false;
    // 150 frames are 2.5 seconds, just over one loop of 2.4, so a blink falls inside wherever the
    // clip stood at the start. The lid is read after every single frame, since a short blink could
    // fall between wider steps.
    for (int i = 0; i < 150 && !closed; ++i) {
        frames(1);
        closed = lid->enabled();
    }
    EXPECT_TRUE(closed) << "a blink within one iddle loop";

    auto mouths = all<AnimatedTextureOffset>();
    ASSERT_EQ(mouths.size(), 2u) << "both halves of the face";
    for (auto* m : mouths) {
        EXPECT_TRUE(m->enabled()) << "set up: a renderer with the strip's material and a joint";
        // The strip holds four mouths side by side, so one step is 1/4 of its width.
        EXPECT_FLOAT_EQ(m->offsetRatio, 0.25f) << "one of four mouths";
    }
}

TEST_F(PlaySceneDetails, TheMudDriftsTheDizzyStarsPlayOnRealTimeAndTheMarkersMarkTheirThings) {
    // At least one, as the mud's template and any copy of it in the scene both count.
    EXPECT_GE(count<UIAnimateUV>(), 1) << "the mud's surface";
    engine::GameObject* dizzy = named("DizzyStars");
    ASSERT_NE(dizzy, nullptr);
    EXPECT_NE(dizzy->getComponent<ParticaleAnimator>(), nullptr);
    engine::GameObject* dust = named("Dust");
    ASSERT_NE(dust, nullptr);
    EXPECT_NE(dust->getComponent<ParticlesFloor>(), nullptr);
    EXPECT_EQ(count<CharacterCrash>(), 2) << "the two riders who can fall out";
    auto detectors = all<Detector>();
    ASSERT_EQ(detectors.size(), 1u);
    EXPECT_EQ(detectors[0]->gameObject().tag(), "Magnet") << "the cart's catch volume for nuts";
    // Checked first because the lines below use the results of named() without a test for null.
    for (const char* name : {"cube_rope", "pref_rope", "endRamps"}) ASSERT_NE(named(name), nullptr) << name;
    EXPECT_NE(named("cube_rope")->getComponent<CubeRotation>(), nullptr);
    EXPECT_NE(named("pref_rope")->getComponent<SensorObjects>(), nullptr);
    EXPECT_NE(named("endRamps")->getComponent<SensorObjects>(), nullptr);
}
