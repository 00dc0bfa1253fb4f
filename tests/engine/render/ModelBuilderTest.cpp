/*
 * Checks how a JSON description becomes a hierarchy of game objects with meshes and materials, and
 * how bad descriptions are refused. The builder belongs to a world and keeps meshes, materials and
 * loaded descriptions there, so parts and models built in the same world share them. Text passed
 * to buildJson comes with a label that appears in error messages, while load and description take
 * a resource path. A refused description yields null, logs one error and leaves no objects behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

using engine::GameObject;
using engine::MeshFilter;
using engine::MeshRenderer;
using engine::ModelBuilder;
using engine::Vector3;

namespace {

// Two wheels of one size and colour, a body with a textured face, and an empty joint.
const char* kCart = R"({
  "version": 1, "name": "Cart", "notes": "test cart",
  "parts": [
    {"name": "Body", "shape": "box", "size": [1, 0.5, 2], "position": [0, 0.5, 0], "color": "#ff0000",
     "children": [
       {"name": "Face", "shape": "quad", "size": [0.4, 0.2], "position": [0, 0, -1.01], "texture": "art_face",
        "textureSize": [64, 32], "tiling": [0.25, 1], "material": "CartFace", "lit": false},
       {"name": "Light", "shape": "sphere", "size": [0.1, 0.1, 0.1], "color": [1, 1, 0.5], "active": false},
       {"name": "Lid", "shape": "box", "size": [0.1, 0.1, 0.1], "color": "#FF0000", "visible": false}
     ]},
    {"name": "WheelL", "shape": "cylinder", "size": [0.6, 0.2, 0.6], "position": [-0.5, 0.3, 0],
     "rotation": [0, 0, 90], "color": "#202020"},
    {"name": "WheelR", "shape": "cylinder", "size": [0.6, 0.2, 0.6], "position": [0.5, 0.3, 0],
     "rotation": [0, 0, 90], "color": "#202020", "scale": 1.5},
    {"name": "jointController", "scale": [0, 1, 1]}
  ]})";

}  // namespace

TEST(ModelBuilder, BuildsTheNamedHierarchyWithItsPoses) {
    engine::World world;
    GameObject* cart = ModelBuilder::of(world).buildJson(kCart, "test");
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->name(), "Cart");
    // Only the four top-level parts are children of the root; Face, Light and Lid hang below Body.
    EXPECT_EQ(cart->transform().childCount(), 4);
    EXPECT_FALSE(cart->getComponent<MeshRenderer>()) << "the root is a plain holder";

    engine::Transform* face = cart->transform().find("Body/Face");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->localPosition(), Vector3(0, 0, -1.01f));
    auto* faceRenderer = face->gameObject().getComponent<MeshRenderer>();
    ASSERT_TRUE(faceRenderer && faceRenderer->sharedMaterial);
    EXPECT_EQ(faceRenderer->sharedMaterial->name, "CartFace");
    EXPECT_EQ(faceRenderer->sharedMaterial->mainTexture, "art_face");
    EXPECT_EQ(faceRenderer->sharedMaterial->mainTextureWidth, 64);
    EXPECT_EQ(faceRenderer->sharedMaterial->mainTextureScale.x, 0.25f);
    ASSERT_TRUE(face->gameObject().getComponent<MeshFilter>()->sharedMesh);
    // The face is a flat quad, so four vertices are enough.
    EXPECT_EQ(face->gameObject().getComponent<MeshFilter>()->sharedMesh->vertices.size(), 4u);

    engine::Transform* light = cart->transform().find("Body/Light");
    ASSERT_TRUE(light);
    // An inactive part is still built in full, so its mesh and material are ready when it is
    // switched on.
    EXPECT_FALSE(light->gameObject().activeSelf());
    EXPECT_EQ(light->gameObject().getComponent<MeshRenderer>()->sharedMaterial->color, engine::Color(1, 1, 0.5f));

    engine::Transform* lid = cart->transform().find("Body/Lid");
    ASSERT_TRUE(lid);
    EXPECT_TRUE(lid->gameObject().activeSelf());
    // "visible" turns off only the renderer and leaves the object active, whereas "active" turns
    // off the object itself.
    EXPECT_FALSE(lid->gameObject().getComponent<MeshRenderer>()->enabled()) << "shown on cue by a behaviour";

    engine::Transform* wheel = cart->transform().find("WheelR");
    ASSERT_TRUE(wheel);
    // A single number scales all three axes. The part's size of 0.6 by 0.2 does not show up here,
    // because it goes into the mesh and not into the transform.
    EXPECT_EQ(wheel->localScale(), Vector3(1.5f, 1.5f, 1.5f));
    EXPECT_NEAR(wheel->localEulerAngles().z, 90, 1e-3);

    engine::Transform* joint = cart->transform().find("jointController");
    ASSERT_TRUE(joint);
    // A scale of zero is accepted on a part, unlike a size of zero on a shape.
    EXPECT_EQ(joint->localScale(), Vector3(0, 1, 1));
    EXPECT_FALSE(joint->gameObject().getComponent<MeshFilter>()) << "a joint without a shape draws nothing";
}

TEST(ModelBuilder, SharesMeshesAndMaterialsAcrossPartsAndModels) {
    engine::World world;
    ModelBuilder& builder = ModelBuilder::of(world);
    GameObject* a = builder.buildJson(kCart, "a");
    ASSERT_TRUE(a);
    std::size_t meshes = builder.meshCount(), materials = builder.materialCount();
    EXPECT_EQ(meshes, 5u);     // two boxes, quad, sphere, one wheel cylinder
    EXPECT_EQ(materials, 4u);  // red (body and lid), the face, the light, dark grey

    // Both helpers follow the path without checking it, so it must name a part that has a shape.
    auto meshOf = [](GameObject* root, const char* path) {
        return root->transform().find(path)->gameObject().getComponent<MeshFilter>()->sharedMesh;
    };
    auto materialOf = [](GameObject* root, const char* path) {
        return root->transform().find(path)->gameObject().getComponent<MeshRenderer>()->sharedMaterial;
    };
    // WheelR is scaled by 1.5, but that sits on its transform, so both wheels can use one mesh.
    EXPECT_EQ(meshOf(a, "WheelL"), meshOf(a, "WheelR"));
    EXPECT_EQ(materialOf(a, "WheelL"), materialOf(a, "WheelR"));
    EXPECT_NE(materialOf(a, "WheelL"), materialOf(a, "Body"));
    // Body is written as "#ff0000" and Lid as "#FF0000"; colours are compared by value and not by
    // spelling.
    EXPECT_EQ(materialOf(a, "Body/Lid"), materialOf(a, "Body"));

    GameObject* b = builder.buildJson(kCart, "b");
    ASSERT_TRUE(b);
    // Building the same model again adds nothing to the counts, so every mesh and material came
    // from the builder's store.
    EXPECT_EQ(builder.meshCount(), meshes);
    EXPECT_EQ(builder.materialCount(), materials);
    EXPECT_EQ(meshOf(a, "Body"), meshOf(b, "Body"));
    EXPECT_EQ(materialOf(a, "Body/Face"), materialOf(b, "Body/Face"));

    // A renderer that changes its material takes its own copy; the others keep the shared one.
    auto own = b->transform().find("Body")->gameObject().getComponent<MeshRenderer>()->material();
    own->color = engine::Color::blue();
    // Only the Body of b turned blue. Had the change reached the stored material, a and every
    // later model with that red would have changed too.
    EXPECT_EQ(materialOf(a, "Body")->color, engine::Color(1, 0, 0));
}

TEST(ModelBuilder, BuildsPrefabsThatCloneWithTheirNames) {
    engine::World world;
    // The last argument makes the result a template: world.find skips it, and it is meant to be
    // copied with instantiate.
    GameObject* prefab = ModelBuilder::of(world).buildJson(kCart, "prefab", nullptr, true);
    ASSERT_TRUE(prefab);
    EXPECT_TRUE(prefab->isPrefab());
    EXPECT_FALSE(world.find("Cart")) << "a template is never found";
    GameObject& copy = world.instantiate(*prefab);
    // The clone keeps the plain name with no suffix, so lookups by name work on copies as well.
    EXPECT_EQ(copy.name(), "Cart");
    EXPECT_TRUE(copy.transform().find("Body/Face"));
}

TEST(ModelBuilder, RefusesBadDescriptionsAndBuildsNothing) {
    // Nearly every entry is well-formed JSON that breaks a single rule, such as a missing name, an
    // unknown shape or key, a zero size, a colour channel above 1, a colour on a part without a
    // shape, or two siblings with one name. A slash in a name is refused because find() uses it to
    // separate the steps of a path.
    const std::string bad[] = {
        "not json",
        R"([1, 2])",
        R"({"version": 2, "name": "M", "parts": [{"name": "A"}]})",
        R"({"version": 1, "parts": [{"name": "A"}]})",
        R"({"version": 1, "name": "M", "parts": []})",
        R"({"version": 1, "name": "M", "parts": [{"shape": "box"}]})",
        R"({"version": 1, "name": "M", "parts": [{"name": "A/B", "shape": "box"}]})",
        R"({"version": 1, "name": "M", "parts": [{"name": "A", "shape": "teapot"}]})",
        R"({"version": 1, "name": "M", "parts": [{"name": "A", "shape": "box", "size": [1, 0, 1]}]})",
        R"({"version": 1, "name": "M", "parts": [{"name": "A", "shape": "box", "size": [1, 1]}]})",
        R"({"version": 1, "name": "M", "parts": [{"name": "A", "shape": "box", "colour": "#ffffff"}]})",
        R"({"version": 1, "name": "M", "parts": [{"name": "A", "shape": "box", "color": "#ggffff"}]})",
        R"({"version": 1, "name": "M", "parts": [{"name": "A", "shape": "box", "color": [2, 0, 0]}]})",
        R"({"version": 1, "name": "M", "parts": [{"name": "A", "shape": "box", "position": [1, "x", 0]}]})",
        R"({"version": 1, "name": "M", "parts": [{"name": "A", "color": "#ffffff"}]})",
        R"({"version": 1, "name": "M", "parts": [{"name": "A", "shape": "box"}, {"name": "A", "shape": "box"}]})",
        R"({"version": 1, "name": "M", "parts": [{"name": "A", "children": [{"name": "B", "shape": "ring", "arc": 400}]}]})",
        R"({"version": 1, "name": "M", "parts": [{"name": "A", "shape": "box", "position": [1e30, 0, 0]}]})",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        // A new world for each text keeps objects and stored data of one case out of the next.
        engine::World world;
        engine::log::ScopedCapture capture(false);
        std::size_t before = world.liveObjectCount();
        EXPECT_FALSE(ModelBuilder::of(world).buildJson(text, "bad.json"));
        // Some texts fail only in a later or nested part, so this also shows that no half-built
        // model stays behind.
        EXPECT_EQ(world.liveObjectCount(), before);
        // The label given to buildJson has to appear in exactly one error, however the text is
        // wrong.
        EXPECT_EQ(capture.count(engine::log::Level::Error, "bad.json"), 1u);
    }
}

TEST(ModelBuilder, DeepNestingIsRefusedWithoutRecursingForever) {
    std::string text = R"({"version": 1, "name": "Deep", "parts": [)";
    const int depth = 200;
    for (int i = 0; i < depth; ++i) text += R"({"name": "p", "children": [)";
    text += R"({"name": "leaf"})";
    // Each level opened an object and an array, so each needs "]}" to close it, and one more pair
    // closes the model. The text is thus valid JSON and can be refused only for its depth.
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "]}";
    std::string error;
    // Parsing needs no world; the reason for a refusal comes back through the error string.
    EXPECT_FALSE(engine::ModelDescription::fromJson(text, "deep", &error));
    EXPECT_NE(error.find("too deep"), std::string::npos) << error;
}

TEST(ModelBuilder, LoadsByResourcePathOnceAndReportsAMissingModelOnce) {
    engine::World world;
    ModelBuilder& builder = ModelBuilder::of(world);
    engine::log::ScopedCapture capture(false);
    EXPECT_FALSE(builder.load("models/no_such_model"));
    // The failed lookup is remembered, so asking again gives null without a second error line.
    EXPECT_FALSE(builder.load("models/no_such_model"));
    EXPECT_EQ(capture.count(engine::log::Level::Error, "models/no_such_model"), 1u);

    const engine::ModelDescription* kipu = builder.description("models/kipu");
    ASSERT_TRUE(kipu);
    // Equal pointers show that the stored description is handed out again and not parsed anew.
    EXPECT_EQ(builder.description("models/kipu"), kipu) << "read once per world";
    GameObject* built = builder.load("models/kipu");
    ASSERT_TRUE(built);
    // The root takes its name from the description and not from the resource path.
    EXPECT_EQ(built->name(), kipu->name);
}
