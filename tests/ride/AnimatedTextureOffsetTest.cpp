/*
 * Checks a component that slides a texture along a strip of frames according to the scale of a
 * joint. The offset is the joint's scale times offsetRatio, taken at frameRate samples a second
 * and written to the renderer's own copy of the material. Set-up happens on the first world frame,
 * so renderer, joint and material name have to be assigned before it. If set-up fails, the
 * component logs one error, disables itself and stays still.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "ride/AnimatedTextureOffset.h"

using engine::log::Level;

namespace {

// A face with a strip of four frames, driven by the x scale of a joint, sampled 4 times a
// second over frames of 1/8 s (both exact in binary, so the sampling frames are exact too).
class AnimatedTextureOffsetTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.125f;

    // Must stay declared above joint and face, whose initialisers create their objects in it.
    engine::World world;
    engine::GameObject& joint = world.createObject("jointMouth");
    engine::GameObject& face = world.createObject("Face");
    std::shared_ptr<engine::Material> shared = std::make_shared<engine::Material>("KipuFace");
    AnimatedTextureOffset* anim = nullptr;

    void SetUp() override { shared->mainTexture = "art_kipu_face"; }

    // Fills in the fields before any frame runs, since set-up reads them on the first one. With a
    // ratio of 0.25, joint scales 0 to 3 select the four frames of the strip.
    void make(bool withRenderer = true) {
        if (withRenderer) face.addComponent<engine::MeshRenderer>().sharedMaterial = shared;
        anim = &face.addComponent<AnimatedTextureOffset>();
        anim->jointObject = joint;
        anim->materialName = "KipuFace";
        anim->frameRate = 4;
        anim->offsetRatio = 0.25f;
    }
    // Reads through the renderer on purpose: after set-up its material is the copy, while the
    // member "shared" still points to the original.
    engine::Vector2 offset() { return face.getComponent<engine::MeshRenderer>()->sharedMaterial->mainTextureOffset; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
};

}  // namespace

TEST_F(AnimatedTextureOffsetTest, FollowsTheJointAtItsFrameRateOnItsOwnMaterialCopy) {
    make();
    joint.transform().setLocalScale({2, 1, 1});
    frames(1);
    ASSERT_TRUE(anim->enabled());
    auto* renderer = face.getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(renderer->hasInstance()) << "the strip moves on this renderer only";
    EXPECT_EQ(renderer->sharedMaterial->name, "KipuFace (Instance)");
    // The texture is scaled to one strip frame in x, the same 0.25 as offsetRatio.
    EXPECT_EQ(renderer->sharedMaterial->mainTextureScale, engine::Vector2(0.25f, 1));
    EXPECT_EQ(offset(), engine::Vector2(0.5f, 0));
    EXPECT_EQ(shared->mainTextureOffset, engine::Vector2(0, 0));
    EXPECT_FLOAT_EQ(anim->jointScale, 2);
    // One sampling period, 1 / frameRate = 1 / 4 s, which is two frames of 1/8 s.
    EXPECT_FLOAT_EQ(anim->timer, 0.25f);

    // The next sample is two frames of waiting later.
    joint.transform().setLocalScale({3, 1, 1});
    frames(2);
    EXPECT_EQ(offset(), engine::Vector2(0.5f, 0));
    // The third frame after a sample takes the next one: 3 * 0.25 = 0.75.
    frames(1);
    EXPECT_EQ(offset(), engine::Vector2(0.75f, 0));
    EXPECT_FLOAT_EQ(anim->previousOffset, 0.75f);
}

TEST_F(AnimatedTextureOffsetTest, ReadsTheYScaleWhenAskedTo) {
    make();
    anim->isXOffset = false;
    joint.transform().setLocalScale({2, 3, 1});
    frames(1);
    // The y scale 3 gives 0.75, where the x scale 2 would have given 0.5. The result still goes
    // into the x offset, because isXOffset only picks the axis read from the joint.
    EXPECT_EQ(offset(), engine::Vector2(0.75f, 0));
}

TEST_F(AnimatedTextureOffsetTest, AJointHeldStillWritesNothing) {
    make();
    joint.transform().setLocalScale({1, 1, 1});
    frames(1);
    ASSERT_EQ(offset(), engine::Vector2(0.25f, 0));
    // Something else moves the texture; samples of an unchanged joint leave it alone.
    face.getComponent<engine::MeshRenderer>()->sharedMaterial->mainTextureOffset = {0.9f, 0.1f};
    // With a sample on every third frame, twelve frames hold four of them, and none may write
    // while the scale stays at 1.
    frames(12);
    EXPECT_EQ(offset(), engine::Vector2(0.9f, 0.1f));
    joint.transform().setLocalScale({0, 1, 1});
    // Three frames are just enough to reach one sample that sees the new scale.
    frames(3);
    EXPECT_EQ(offset(), engine::Vector2(0, 0));
}

TEST_F(AnimatedTextureOffsetTest, AMaterialCopyIsFoundByItsOriginalName) {
    face.addComponent<engine::MeshRenderer>().sharedMaterial = shared;
    // Creates the renamed copy before the component exists, so its name check has to see past the
    // "(Instance)" suffix.
    face.getComponent<engine::MeshRenderer>()->material();  // named "KipuFace (Instance)" now
    anim = &face.addComponent<AnimatedTextureOffset>();
    anim->jointObject = joint;
    anim->materialName = "KipuFace";
    joint.transform().setLocalScale({1, 1, 1});
    frames(1);
    EXPECT_TRUE(anim->enabled());
    // offsetRatio is left at its default here, and a scale of 1 gives an offset of 1.
    EXPECT_EQ(offset(), engine::Vector2(1, 0));
    // Every trailing suffix is removed, not just the last, so a copy of a copy is recognised too.
    EXPECT_EQ(AnimatedTextureOffset::baseMaterialName("A (Instance) (Instance)"), "A");
}

TEST_F(AnimatedTextureOffsetTest, SetUpFailuresLogAndNeverAnimate) {
    struct Case {
        const char* label;
        bool renderer;
        const char* materialName;
        bool texture;
        bool joint;
        const char* message;
    };
    // Each case breaks one condition and leaves the others valid. A material without a texture
    // gives the same message as a wrong name.
    const Case cases[] = {
        {"no renderer", false, "KipuFace", true, true, "Error in AnimatedTextureOffset: Could not find a renderer on this object."},
        {"wrong material", true, "KipuBody", true, true, "Error in Material Name."},
        {"no texture", true, "KipuFace", false, true, "Error in Material Name."},
        {"no joint", true, "KipuFace", true, false, "no joint object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A world for each case keeps objects and log lines of one case out of the next.
        engine::World w;
        engine::log::ScopedCapture capture(false);
        auto& j = w.createObject("joint");
        auto& f = w.createObject("Face");
        auto material = std::make_shared<engine::Material>("KipuFace");
        if (c.texture) material->mainTexture = "art_kipu_face";
        if (c.renderer) f.addComponent<engine::MeshRenderer>().sharedMaterial = material;
        auto& a = f.addComponent<AnimatedTextureOffset>();
        if (c.joint) a.jointObject = j;
        a.materialName = c.materialName;
        // The scale is not zero, so a component that worked after all would move the offset away
        // from 0.
        j.transform().setLocalScale({2, 1, 1});
        w.frame(kFrame);
        EXPECT_EQ(capture.count(Level::Error, c.message), 1u);
        EXPECT_FALSE(a.enabled());
        // Ten frames with a changing scale span several sampling periods, so a component still
        // running would show itself.
        for (int i = 0; i < 10; ++i) {
            j.transform().setLocalScale({static_cast<float>(i), 1, 1});
            w.frame(kFrame);
        }
        EXPECT_EQ(material->mainTextureOffset, engine::Vector2(0, 0));
        // The first case has no renderer. In the others the renderer may hold a different material
        // from the original, so both are checked.
        if (auto* r = f.getComponent<engine::MeshRenderer>()) {
            EXPECT_EQ(r->sharedMaterial->mainTextureOffset, engine::Vector2(0, 0));
        }
        EXPECT_EQ(capture.count(Level::Error, c.message), 1u) << "the set-up is tried once";
    }
}
