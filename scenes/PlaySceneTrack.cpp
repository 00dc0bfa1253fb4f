// The track of the play scene: the props the placer clones (obstacles, ramps, mud, rope
// posts, nuts) and the terrain displayer that streams ground and props around the view.
//
// What the cart's ground ray may meet is on the default layers: the ground, the ramps and
// their launch edges, the mud and the ropes (the last three as trigger volumes, which that
// ray sees). What it must not take for ground (obstacles, nuts) waits on "Ignore Raycast",
// where it still meets the cart's body as a trigger.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "riders/DemoScene.h"
#include "run/CoinPickup.h"
#include "run/Objects.h"
#include "run/PropPlacer.h"
#include "run/TerrainDisplayer.h"
#include "scenes/PlaySceneParts.h"

using engine::GameObject;
using engine::Vector3;

namespace {

using Box = PlaySceneValues::Box;

// A closed box, each face wound so that its front (the side rays and wheels meet) looks out.
std::shared_ptr<engine::Mesh> boxMesh(const std::string& name, Vector3 size, Vector3 center) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = name;
    const Vector3 h = size * 0.5f;
    // Corners by bits: x (1), y (2), z (4).
    for (int i = 0; i < 8; ++i)
        mesh->vertices.push_back(center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    // Each face as a quad a, b, c, d whose turn a -> b -> c points out by the cross product.
    const int quads[6][4] = {
        {2, 6, 7, 3},  // +y
        {0, 1, 5, 4},  // -y
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    };
    for (const auto& q : quads)
        for (int t : {q[0], q[1], q[2], q[0], q[2], q[3]}) mesh->triangles.push_back(t);
    mesh->recalculateBounds();
    return mesh;
}

GameObject& prefab(PlaySceneBuild& b, const std::string& name, const std::string& tag, GameObject* parent = nullptr) {
    GameObject& go = b.world.createPrefab(name, parent ? &parent->transform() : nullptr);
    go.setTag(tag);
    return go;
}

engine::BoxCollider& volume(GameObject& go, const Box& box, bool trigger) {
    auto& c = go.addComponent<engine::BoxCollider>();
    c.size = box.size;
    c.center = box.center;
    c.isTrigger = trigger;
    return c;
}

void ignoredByRays(GameObject& go) { go.setLayer(engine::Physics::kIgnoreRaycastLayer); }

// An obstacle: its trigger volume on the root (the smash switches it off), the visible
// model and the smash effect below it.
GameObject& obstacle(PlaySceneBuild& b, const std::string& name, const Box& box) {
    GameObject& go = prefab(b, name, "obstacle");
    ignoredByRays(go);
    volume(go, box, true);
    auto& o = go.addComponent<Objects>();
    GameObject& model = prefab(b, "Model", "Untagged", &go);
    model.addComponent<engine::MeshRenderer>();
    model.addComponent<engine::MeshFilter>().sharedMesh = boxMesh(name, box.size, box.center);
    GameObject& smash = prefab(b, "Smash", "Untagged", &go);
    smash.setActive(false);
    o.containerObjects = model;
    o.particles = smash;
    return go;
}

// A ramp: a slab rising to the right and, at its top, the launch edge.
GameObject& ramp(PlaySceneBuild& b, const PlaySceneValues::Ramp& r) {
    GameObject& go = prefab(b, "pref_Ramp", "ramps");
    const float slope = std::atan2(r.height, r.length) * engine::Mathf::Rad2Deg;
    const float run = std::sqrt(r.length * r.length + r.height * r.height);
    GameObject& slab = prefab(b, "Slab", "ramps", &go);
    slab.transform().setLocalRotation(engine::Quaternion::Euler(0, 0, slope));
    // The slab's top face runs from the ramp's foot to its top.
    const Vector3 along(std::cos(slope * engine::Mathf::Deg2Rad), std::sin(slope * engine::Mathf::Deg2Rad), 0);
    slab.transform().setLocalPosition(along * (run * 0.5f));
    const Box slabBox{{run, r.thickness, r.width}, {0, -r.thickness * 0.5f, 0}};
    volume(slab, slabBox, false);
    slab.addComponent<engine::MeshRenderer>();
    slab.addComponent<engine::MeshFilter>().sharedMesh = boxMesh("Ramp", slabBox.size, slabBox.center);
    GameObject& edge = prefab(b, "endRamps", "endRamps", &go);
    edge.transform().setLocalPosition({r.length - r.edgeLength * 0.5f, r.height - 0.5f, 0});
    volume(edge, {{r.edgeLength, 1, r.width}, {}}, true);
    return go;
}

// A rope post: the post, and from its top the rope that the placer stretches to the next
// post. The rope's volume is what the ground ray meets ("rope"); the rail below it
// ("cube_rope") is switched on by the cart when it gets there.
GameObject& post(PlaySceneBuild& b, const PlaySceneValues::Post& p) {
    GameObject& go = prefab(b, PropPlacer::kPostName, "Untagged");
    GameObject& model = prefab(b, "Model", "Untagged", &go);
    model.addComponent<engine::MeshRenderer>();
    model.addComponent<engine::MeshFilter>().sharedMesh = boxMesh("Post", p.post.size, p.post.center);
    GameObject& rope = prefab(b, PropPlacer::kRopeName, "rope", &go);
    rope.transform().setLocalPosition({0, p.ropeHeight, 0});
    volume(rope, p.ropeSensor, true);
    GameObject& rail = prefab(b, PropPlacer::kRopeCubeName, "rope", &rope);
    auto railMesh = boxMesh("Rope", {p.ropeLength, p.ropeThickness, p.ropeThickness}, {p.ropeLength * 0.5f, 0, 0});
    rail.addComponent<engine::MeshCollider>().sharedMesh = railMesh;
    rail.addComponent<engine::MeshRenderer>();
    rail.addComponent<engine::MeshFilter>().sharedMesh = railMesh;
    return go;
}

}  // namespace


void buildPlayTrack(PlaySceneBuild& b) {
    const PlaySceneValues::Props& p = b.values.props;
    std::vector<GameObject*> prefabs;
    prefabs.push_back(&obstacle(b, "pref_Trunk", p.trunk));
    prefabs.push_back(&obstacle(b, "pref_Rock", p.rock));
    prefabs.push_back(&ramp(b, p.ramp));
    GameObject& mud = prefab(b, PropPlacer::kMudName, "pool");
    volume(mud, p.mud, true);
    prefabs.push_back(&mud);
    prefabs.push_back(&post(b, p.post));
    GameObject& nut = prefab(b, PropPool::kNutName, "Untagged");
    ignoredByRays(nut);
    volume(nut, p.nut, true);
    nut.addComponent<CoinPickup>().ps = b.nutSparkle;
    prefabs.push_back(&nut);

    GameObject& go = b.world.createObject("TerrainDisplayer");
    go.transform().setPosition(b.values.trackStart);
    auto& displayer = go.addComponent<TerrainDisplayer>();
    b.track = &displayer;
    displayer.loadContentFromResource(b.values.terrain);
    for (GameObject* go : prefabs) displayer.PropPrefabs.emplace_back(*go);
    displayer.cameraObject = b.camera;
}
