// The track of the play scene: the props the placer clones (obstacles, ramps, mud, rope
// posts, nuts), each the shipped model of its name with its volumes and behaviours, and the
// terrain displayer that streams ground and props around the view.
//
// What the cart's ground ray may meet is on the default layers: the ground, the ramps and
// their launch edges, the mud and the ropes (the last three as trigger volumes, which that
// ray sees). What it must not take for ground (obstacles, nuts) waits on "Ignore Raycast",
// where it still meets the cart's body as a trigger.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ModelBuilder.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "ride/DemoScene.h"
#include "ride/CoinPickup.h"
#include "ride/CubeRotation.h"
#include "ride/SensorObjects.h"
#include "ride/UIAnimateUV.h"
#include "ride/Objects.h"
#include "ride/PropPlacer.h"
#include "ride/TerrainDisplayer.h"
#include "scenes/PlaySceneParts.h"

using engine::GameObject;
using engine::Vector3;

namespace {

using Box = PlaySceneValues::Box;

// A prop as a template: the shipped model of that name, its root being the prefab.
GameObject& prefab(PlaySceneBuild& b, const std::string& name, const std::string& tag) {
    // The prefab's root holds the prop's volumes, so a prop's model is never scaled.
    const PlaySceneValues::Model* model = b.values.modelOf(name);
    GameObject* go = model ? engine::ModelBuilder::of(b.world).load(model->model, nullptr, true) : nullptr;
    if (!go) go = &b.world.createPrefab(name);  // no looks, still a prop
    go->setName(name);
    go->setTag(tag);
    return *go;
}

engine::BoxCollider& volume(GameObject& go, const Box& box) {
    auto& c = go.addComponent<engine::BoxCollider>();
    c.size = box.size;
    c.center = box.center;
    c.isTrigger = true;
    return c;
}

void ignoredByRays(GameObject& go) { go.setLayer(engine::Physics::kIgnoreRaycastLayer); }

// The first child of a model's root: the visible part that a smash hides.
GameObject* looks(GameObject& root) {
    auto& children = root.transform().children();
    return children.empty() ? nullptr : &children.front()->gameObject();
}

// An obstacle: its trigger volume on the root (the smash switches it off), the visible
// model and the smash effect below it.
GameObject& obstacle(PlaySceneBuild& b, const std::string& name, const Box& box) {
    GameObject& go = prefab(b, name, "obstacle");
    ignoredByRays(go);
    volume(go, box);
    auto& o = go.addComponent<Objects>();
    o.containerObjects = looks(go);
    GameObject& smash = b.world.createPrefab("Smash", &go.transform());
    auto& chips = smash.addComponent<engine::ParticleSystem>();
    chips.playOnAwake = false;
    dressEffect(b, chips);
    smash.setActive(false);
    o.particles = smash;
    return go;
}

// A mesh collider on a model's part, from the part's own mesh.
void solid(engine::Transform* part, const char* tag) {
    if (!part) return;
    auto* filter = part->gameObject().getComponent<engine::MeshFilter>();
    if (!filter || !filter->sharedMesh) return;
    part->gameObject().setTag(tag);
    part->gameObject().addComponent<engine::MeshCollider>().sharedMesh = filter->sharedMesh;
}

// A ramp: its deck is solid ground for the cart; the launch edge along its top is what the
// cart's ground ray meets last.
GameObject& ramp(PlaySceneBuild& b, const Box& edgeBox) {
    GameObject& go = prefab(b, "pref_Ramp", "ramps");
    solid(go.transform().find("Ramp/Deck"), "ramps");
    engine::Transform* launch = go.transform().find("Ramp/LaunchEdge");
    GameObject& edge = b.world.createPrefab("endRamps", launch ? launch : &go.transform());
    edge.setTag("endRamps");
    volume(edge, edgeBox);
    edge.addComponent<SensorObjects>();
    return go;
}

// A rope post: the rope's volume is what the ground ray meets ("rope"); the grind box
// below it ("cube_rope") is switched on by the cart when it gets there.
GameObject& post(PlaySceneBuild& b, const PlaySceneValues::Post& p) {
    GameObject& go = prefab(b, PropPlacer::kPostName, "Untagged");
    engine::Transform* rope = go.transform().find(PropPlacer::kRopeName);
    if (!rope) rope = &b.world.createPrefab(PropPlacer::kRopeName, &go.transform()).transform();
    rope->gameObject().setTag("rope");
    volume(rope->gameObject(), p.ropeSensor);
    rope->gameObject().addComponent<SensorObjects>();
    if (engine::Transform* grind = rope->find(PropPlacer::kRopeCubeName)) {
        grind->setLocalPosition(grind->localPosition() + p.grindShift);
        solid(grind, "rope");
        grind->gameObject().addComponent<CubeRotation>();
    }
    return go;
}

}  // namespace


void buildPlayTrack(PlaySceneBuild& b) {
    const PlaySceneValues::Props& p = b.values.props;
    std::vector<GameObject*> prefabs;
    prefabs.push_back(&obstacle(b, "pref_Trunk", p.trunk));
    prefabs.push_back(&obstacle(b, "pref_Rock", p.rock));
    prefabs.push_back(&ramp(b, p.rampEdge));
    GameObject& mud = prefab(b, PropPlacer::kMudName, "pool");
    volume(mud, p.mud);
    // The mud's surface drifts, on real time, so it still moves under a paused game: one
    // texture width a second, a whole number, so that the scroll comes round without a jump.
    if (engine::Transform* swirl = mud.transform().find("Puddle/Swirl"))
        swirl->gameObject().addComponent<UIAnimateUV>().scrollSpeed = 1;
    prefabs.push_back(&mud);
    prefabs.push_back(&post(b, p.post));
    GameObject& nut = prefab(b, PropPool::kNutName, "Untagged");
    ignoredByRays(nut);
    volume(nut, p.nut);
    nut.addComponent<CoinPickup>().ps = b.nutSparkle;
    prefabs.push_back(&nut);

    GameObject& go = b.world.createObject("TerrainDisplayer");
    go.transform().setPosition(b.values.trackStart);
    auto& displayer = go.addComponent<TerrainDisplayer>();
    b.track = &displayer;
    displayer.loadContentFromResource(b.values.terrain);
    // The ground is made in the scene's first frame: its textures can be made ready before.
    for (const auto* m : {&displayer.MainMaterial, &displayer.TopMaterial, &displayer.DetailMaterial})
        if (*m) engine::TextureLibrary::of(b.world).expect((*m)->mainTexture);
    for (GameObject* go : prefabs) displayer.PropPrefabs.emplace_back(*go);
    displayer.cameraObject = b.camera;
}
