/*
 * Checks who shares what: renderers share a material until one asks for its own through
 * material(), and cloned mesh filters go on sharing the mesh. It also checks that a mesh's bounds
 * are stored values, updated on request and reset by clear().
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

using engine::Material;
using engine::MeshRenderer;

TEST(MeshRenderer, MaterialMakesOneNamedCopyThatStaysOnThisRenderer) {
    engine::World world;
    auto shared = std::make_shared<Material>("Dirt");
    shared->mainTexture = "dirt";
    shared->renderQueue = 1;
    auto& a = world.createObject("a").addComponent<MeshRenderer>();
    auto& b = world.createObject("b").addComponent<MeshRenderer>();
    a.sharedMaterial = shared;
    b.sharedMaterial = shared;

    // Asking for the material has a side effect: the copy replaces sharedMaterial on this
    // renderer, while b keeps the original.
    auto own = a.material();
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "Dirt (Instance)");
    EXPECT_EQ(own->mainTexture, "dirt");
    EXPECT_EQ(own->renderQueue, 1);
    EXPECT_EQ(a.sharedMaterial, own);
    EXPECT_EQ(a.material(), own) << "the copy is made once";
    // A second call must not copy the copy, which would also add the suffix to the name again.
    EXPECT_EQ(own->name, "Dirt (Instance)");

    own->color = engine::Color::red();
    EXPECT_EQ(shared->color, engine::Color::white());
    EXPECT_EQ(b.sharedMaterial, shared);

    // A change to the shared material shows on every renderer still drawing with it.
    shared->renderQueue = 2;
    EXPECT_EQ(b.sharedMaterial->renderQueue, 2);

    // Assigning a shared material again drops the copy; the next material() copies anew.
    a.sharedMaterial = shared;
    EXPECT_FALSE(a.hasInstance());
    auto again = a.material();
    // own still holds the first copy, so its address cannot be reused and the comparison is
    // reliable.
    EXPECT_NE(again, own);
    EXPECT_EQ(again->name, "Dirt (Instance)");
}

TEST(MeshRenderer, NoMaterialGivesNullAndOneErrorLine) {
    engine::World world;
    auto& r = world.createObject("bare").addComponent<MeshRenderer>();
    engine::log::ScopedCapture capture(false);
    EXPECT_EQ(r.material(), nullptr);
    // The error names the object, so the renderer at fault can be found from the log.
    EXPECT_EQ(capture.count(engine::log::Level::Error, "bare"), 1u);
}

TEST(Mesh, BoundsFollowTheVerticesWhenRecalculated) {
    engine::Mesh mesh;
    mesh.recalculateBounds();
    EXPECT_EQ(mesh.bounds(), engine::Bounds{});
    mesh.vertices = {{1, -2, 3}, {-4, 5, 0}, {2, 0, -1}};
    EXPECT_EQ(mesh.bounds(), engine::Bounds{}) << "bounds change only when recalculated";
    mesh.recalculateBounds();
    // Each axis is taken on its own, so the corner (-4, -2, -1) mixes values from all three
    // vertices and is none of them.
    EXPECT_EQ(mesh.bounds().min, engine::Vector3(-4, -2, -1));
    EXPECT_EQ(mesh.bounds().max, engine::Vector3(2, 5, 3));
    // The centre is halfway between the corners, for example (-2 + 5) / 2 = 1.5 on y.
    EXPECT_EQ(mesh.bounds().center(), engine::Vector3(-1, 1.5f, 1));
    mesh.clear();
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_EQ(mesh.bounds(), engine::Bounds{});
}

TEST(MeshFilter, ACloneSharesTheMesh) {
    engine::World world;
    auto& src = world.createObject("src");
    auto mesh = std::make_shared<engine::Mesh>();
    src.addComponent<engine::MeshFilter>().sharedMesh = mesh;
    auto& clone = world.instantiate(src);
    ASSERT_TRUE(clone.getComponent<engine::MeshFilter>());
    EXPECT_EQ(clone.getComponent<engine::MeshFilter>()->sharedMesh, mesh);
}
