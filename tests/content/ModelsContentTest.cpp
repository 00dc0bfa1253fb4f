// The shipped models: every file builds, the riders carry the joints their animation graphs
// move (and those graphs make every state look different), and the props, carts and layers
// carry the names that the game looks up.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/data/Resources.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelBuilder.h"
#include "engine/render/TextureRecipe.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

using engine::GameObject;
using engine::ModelBuilder;
using engine::Transform;

namespace {

// Each test gets its own fixture, and so a fresh world. The tests build models into it through
// model() and take their file list from modelFiles(), so a newly shipped model is covered without
// being listed here.
class ModelsContentTest : public ::testing::Test {
protected:
    engine::World world;
    // Has to stay below world: members are initialised in declaration order, and this initialiser
    // uses the world.
    ModelBuilder& builder = ModelBuilder::of(world);

    // Loads a model and hands back its root. A failed load is recorded without stopping the test,
    // and an empty object named "missing ..." is returned, because the callers need a reference;
    // their lookups below the root then fail with messages of their own.
    GameObject& model(const std::string& name) {
        GameObject* root = builder.load("models/" + name);
        EXPECT_TRUE(root) << name;
        if (!root) return world.createObject("missing " + name);
        return *root;
    }
    // Gives the names as model() wants them: "kipu.json" becomes "kipu", the last five characters
    // being the extension. The size test drops a file called just ".json", which would leave an
    // empty name.
    std::vector<std::string> modelFiles() {
        std::vector<std::string> out;
        for (const std::string& file : world.resources().listFolder("models"))
            if (file.size() > 5 && file.ends_with(".json")) out.push_back(file.substr(0, file.size() - 5));
        return out;
    }
};

// Which model each animation graph plays on, and the objects below the model's root that
// carry an animator with that graph ("" is the root itself).
struct Rig {
    const char* graph;
    const char* model;
    std::vector<std::string> animated;
};
// One model may appear with several graphs, as wado and tuli do with a seated and a running one. A
// graph that is not in this table is not checked against any model's joints, so a new one needs a
// row here.
const std::vector<Rig>& rigs() {
    static const std::vector<Rig> r = {
        {"anim/kipu", "kipu", {""}},
        {"anim/wado", "wado", {""}},
        {"anim/wado_run", "wado", {""}},
        {"anim/tuli", "tuli", {""}},
        {"anim/tuli_run", "tuli", {""}},
        {"anim/pajarito", "pajaritos", {"Pajarito_1", "Pajarito_2"}},
        {"anim/alien", "alien", {""}},
        {"anim/key_run", "key_carrier", {""}},
    };
    return r;
}

// The pose a clip holds half way through: each curve's value by path and property.
using Pose = std::map<std::pair<std::string, int>, engine::Vector3>;
// The key pairs the joint's path with the property, so one joint can have a position, a rotation
// and a scale entry. If a clip held two curves for the same pair, the later one would win.
Pose poseOf(const engine::AnimationClip& clip) {
    Pose p;
    for (const auto& c : clip.curves) p[{c.path, static_cast<int>(c.property)}] = c.evaluate(clip.length / 2);
    return p;
}
// How far apart two poses look: the largest turn of one joint between them, in degrees, or
// 100 per unit that a joint moved.
float difference(const Pose& a, const Pose& b) {
    // Stays 0 when the poses share no key, so two such poses count as alike.
    float most = 0;
    for (const auto& [key, va] : a) {
        auto it = b.find(key);
        // A joint that only one of the poses moves is passed over; just the curves that both clips
        // have can tell them apart.
        if (it == b.end()) continue;
        const engine::Vector3 vb = it->second;
        // Turns are compared as quaternions, since Euler angles mislead: 350 and 10 degrees about
        // one axis are 20 apart, not 340. Other properties, scale included, are weighed at 100 per
        // unit, so a shift of 0.08 counts like a turn of 8 degrees.
        float d = key.second == static_cast<int>(engine::CurveProperty::Rotation)
                      ? engine::Quaternion::Angle(engine::Quaternion::Euler(va), engine::Quaternion::Euler(vb))
                      : 100 * (va - vb).magnitude();
        most = std::max(most, d);
    }
    return most;
}

}  // namespace

// Builds the models one after another in the same world and looks at what each build logged, what
// its root is called and whether its renderers have something to draw.
TEST_F(ModelsContentTest, EveryShippedModelBuildsWithMeshesAndMaterials) {
    std::vector<std::string> files = modelFiles();
    // Without this floor an empty or misplaced folder would pass, as the loop would have nothing
    // to check.
    ASSERT_GE(files.size(), 27u);
    std::set<std::string> roots;
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        // Opened before the load, so that errors logged while this model builds are counted, and
        // renewed on each round so that they are blamed on the right file.
        engine::log::ScopedCapture capture;
        GameObject& root = model(name);
        EXPECT_EQ(capture.count(engine::log::Level::Error, ""), 0u);
        // The insert reports false when the name is already in the set. Root names must be unique
        // because props are looked up by root name, not by file name.
        EXPECT_TRUE(roots.insert(root.name()).second) << "two models build a root named " << root.name();
        auto renderers = root.getComponentsInChildren<engine::MeshRenderer>(true);
        EXPECT_GE(renderers.size(), 1u);
        for (auto* r : renderers) {
            ASSERT_TRUE(r->sharedMaterial) << r->gameObject().name();
            auto* filter = r->gameObject().getComponent<engine::MeshFilter>();
            // Both halves must hold before the next line reads the triangles. An ASSERT ends the
            // whole test, so the models after a faulty one go unchecked until it is mended.
            ASSERT_TRUE(filter && filter->sharedMesh) << r->gameObject().name();
            EXPECT_FALSE(filter->sharedMesh->triangles.empty()) << r->gameObject().name();
        }
    }
}

// Curve paths are resolved from the object that carries the animator, not from the model's root.
// For pajaritos this means that the whole graph is tried once below each of the two birds.
TEST_F(ModelsContentTest, EveryCurveOfEveryGraphFindsItsJointInTheModel) {
    for (const Rig& rig : rigs()) {
        SCOPED_TRACE(rig.graph);
        auto graph = engine::AnimatorController::load(rig.graph);
        ASSERT_TRUE(graph);
        GameObject& root = model(rig.model);
        std::size_t checked = 0;
        for (const std::string& under : rig.animated) {
            Transform* animated = under.empty() ? &root.transform() : root.transform().find(under);
            ASSERT_TRUE(animated) << under;
            for (const auto& clip : graph->clips())
                for (const auto& curve : clip.curves) {
                    ++checked;
                    // An empty path stands for the animated object itself, so there is nothing to
                    // look up.
                    EXPECT_TRUE(curve.path.empty() || animated->find(curve.path))
                        << "clip " << clip.name << " moves \"" << curve.path << "\", which " << rig.model << " lacks";
                }
        }
        // Guards against a pass without a check, which a graph with no clips or no curves would
        // otherwise give.
        EXPECT_GT(checked, 0u) << "the graph moves nothing";
    }
}

// Samples the clip behind every state half way through and compares the states of one graph pair
// by pair. States of different graphs are not compared, so a seated and a running pose may
// resemble each other.
TEST_F(ModelsContentTest, EveryStateOfTheRidersLooksDifferent) {
    for (const Rig& rig : rigs()) {
        SCOPED_TRACE(rig.graph);
        auto graph = engine::AnimatorController::load(rig.graph);
        ASSERT_TRUE(graph);
        // Every state that plays a clip (the poses' resting state has none: the body shows).
        std::vector<std::pair<std::string, Pose>> states;
        for (const auto& layer : graph->layers())
            for (const auto& state : layer.states) {
                // A negative index marks a state without a clip, so it has to be skipped before
                // the index is used to fetch one.
                if (state.clip < 0) continue;
                const engine::AnimationClip* clip = graph->clip(state.clip);
                ASSERT_TRUE(clip);
                Pose p = poseOf(*clip);
                // The blink channels are not a pose.
                std::erase_if(p, [](const auto& kv) { return kv.first.first.starts_with("jointController"); });
                // Checked after the blink channels are gone, so a clip that moves nothing but
                // those fails here.
                EXPECT_FALSE(p.empty()) << state.name << " moves no joint";
                states.emplace_back(layer.name + "/" + state.name, std::move(p));
            }
        // Starting j at i + 1 takes each pair once and no state against itself. The list mixes the
        // layers, so a base state must also differ from the states of the other layers. To pass, a
        // pair needs one shared joint turned by more than 8 degrees or moved by more than 0.08
        // units.
        for (std::size_t i = 0; i < states.size(); ++i)
            for (std::size_t j = i + 1; j < states.size(); ++j)
                EXPECT_GT(difference(states[i].second, states[j].second), 8)
                    << states[i].first << " and " << states[j].first << " look alike";
    }
}

// The channels are bare joints whose values the clips animate, while the lids are real meshes that
// must be present but switched off at the start.
TEST_F(ModelsContentTest, RidersCarryTheirBlinkChannelsAndHiddenLids) {
    struct Blink {
        const char* model;
        std::vector<std::string> channels;
        std::vector<std::string> lids;
    };
    const Blink blinks[] = {
        {"kipu", {"jointController"}, {"Body/Head/upperBlink"}},
        {"tuli", {"jointController"}, {"Body/Head/upperBlink"}},
        {"wado",
         {"jointController01", "jointController02", "jointController03"},
         {"Body/Head/Lids/closeUpperBlink", "Body/Head/Lids/semiUpperBlink", "Body/Head/Lids/closeBottomBlink",
          "Body/Head/Lids/semiBottomBlink", "Body/Head/Lids/almostBottomBlink", "Body/Head/Lids/closeTxtBlink"}},
    };
    for (const Blink& b : blinks) {
        SCOPED_TRACE(b.model);
        GameObject& root = model(b.model);
        for (const std::string& c : b.channels) {
            // The name has no slash, so the channel is expected directly below the root, where the
            // clips' own paths look for it.
            Transform* t = root.transform().find(c);
            ASSERT_TRUE(t) << c;
            EXPECT_FALSE(t->gameObject().getComponent<engine::MeshRenderer>()) << c << " is a channel, not a mesh";
        }
        for (const std::string& l : b.lids) {
            Transform* t = root.transform().find(l);
            ASSERT_TRUE(t) << l;
            auto* r = t->gameObject().getComponent<engine::MeshRenderer>();
            ASSERT_TRUE(r) << l;
            // It is the renderer that is off. The lid's object is still found by its path, so a
            // lid can be shown by switching the renderer alone.
            EXPECT_FALSE(r->enabled()) << l << " starts open";
        }
    }
}

// Checks names that data and code use to reach into the models: the prop names in the terrain
// modes, the parts of the rope post and the launch edge of the ramp. Renaming one of them in a
// model breaks the lookup without breaking the build.
TEST_F(ModelsContentTest, PropsCarryTheNamesOfTheTrackRules) {
    // Every prefab a terrain mode asks for is a shipped model's root.
    auto text = world.resources().loadText("terrain/modes");
    ASSERT_TRUE(text);
    auto modes = nlohmann::json::parse(*text);
    // A set, because several rules and modes may ask for the same prop.
    std::set<std::string> wanted;
    for (const auto& mode : modes.at("modes"))
        for (const auto& rule : mode.at("props"))
            for (const auto& name : rule.at("ListPropsToClone")) wanted.insert(name.get<std::string>());
    ASSERT_FALSE(wanted.empty());
    std::set<std::string> roots;
    // The root name comes from the description, so no object is built for this. A file that yields
    // no description is left out, and a prop that depends on it is then reported as having no
    // model.
    for (const std::string& file : modelFiles())
        if (const engine::ModelDescription* d = builder.description("models/" + file)) roots.insert(d->name);
    for (const std::string& name : wanted) EXPECT_TRUE(roots.count(name)) << "no model for " << name;

    GameObject& post = model("post");
    Transform* rope = post.transform().find("pref_rope");
    ASSERT_TRUE(rope);
    Transform* cube = rope->find("cube_rope");
    ASSERT_TRUE(cube);
    ASSERT_TRUE(cube->gameObject().getComponent<engine::MeshFilter>()) << "the grind box needs a mesh for its collider";
    // The placer stretches the rope by distance / 11: at scale 1 it reaches 11 along +x.
    auto bounds = rope->find("RopeLine")->gameObject().getComponent<engine::MeshFilter>()->sharedMesh->bounds();
    Transform* line = rope->find("RopeLine");
    // Both ends are taken to world space and measured from the rope's own position, so the line's
    // turn, scale and offset below the rope are all counted.
    float a = line->transformPoint(bounds.max).x - rope->position().x;
    float b = line->transformPoint(bounds.min).x - rope->position().x;
    // The line may be turned so that its mesh's maximum lies at the near end, hence the larger and
    // the smaller of the two. With a reach of 11 at scale 1, posts 22 apart need a scale of 2; any
    // other length would leave a gap or overshoot.
    EXPECT_NEAR(std::max(a, b), 11, 0.05);
    EXPECT_NEAR(std::min(a, b), 0, 0.05);

    EXPECT_TRUE(model("ramp").transform().find("Ramp/LaunchEdge"));
}

TEST_F(ModelsContentTest, CartsHaveTheirWheelsAtTheMounts) {
    const char* carts[] = {"cart_shopping", "cart_wood",   "cart_whirlo", "cart_bolido",
                           "cart_angry",    "cart_tinbo", "cart_nature", "cart_gold"};
    // Left is -x and front is +z. The eight carts share these four positions.
    const std::pair<const char*, engine::Vector3> mounts[] = {{"WheelFrontLeft", {-0.5f, -0.3f, 0.8f}},
                                                              {"WheelBackLeft", {-0.5f, -0.3f, -0.8f}},
                                                              {"WheelFrontRight", {0.5f, -0.3f, 0.8f}},
                                                              {"WheelBackRight", {0.5f, -0.3f, -0.8f}}};
    // Holds the number of renderers of each cart as a rough measure of its shape; equal counts
    // fall together in the set.
    std::set<std::size_t> looks;
    for (const char* cart : carts) {
        SCOPED_TRACE(cart);
        GameObject& root = model(cart);
        for (const auto& [name, at] : mounts) {
            Transform* wheel = root.transform().find(name);
            ASSERT_TRUE(wheel) << name;
            EXPECT_EQ(wheel->localPosition(), at);
            // The cart sets each wheel's pose from its collider, so a wheel turned in the model
            // would lose that turn: the tyre's own turn sits on a part below it.
            EXPECT_EQ(wheel->localRotation(), engine::Quaternion::identity()) << name;
        }
        looks.insert(root.getComponentsInChildren<engine::MeshRenderer>(true).size());
    }
    // Eight carts must give at least six different counts. Counts of 10, 10, 11, 12, 13, 14, 15
    // and 15 would just pass with six.
    EXPECT_GE(looks.size(), 6u) << "the carts should not be near copies of each other";
}

// Gathers the textures that the parts name, generates each from its recipe and compares the size
// with what the parts declare, then checks the background layers and the camera's background.
TEST_F(ModelsContentTest, TexturedPartsNameShippedRecipesAndTheFiveLayersAreThere) {
    // Each texture with the size the parts that show it were told.
    std::map<std::string, std::pair<int, int>> textures;
    for (const std::string& file : modelFiles()) {
        const engine::ModelDescription* d = builder.description("models/" + file);
        ASSERT_TRUE(d) << file;
        // Keyed by texture, so a recipe is generated once however many parts show it. When parts
        // disagree about the size, the last one read is the one compared.
        for (const auto& [path, part] : d->flatten())
            if (!part->material.texture.empty())
                textures[part->material.texture] = {part->material.textureWidth, part->material.textureHeight};
    }
    ASSERT_FALSE(textures.empty());
    for (const auto& [t, size] : textures) {
        auto recipe = world.resources().loadText("textures/recipes/" + t);
        ASSERT_TRUE(recipe) << t;
        engine::log::ScopedCapture capture;
        auto texture = engine::generateTexture(*recipe, t);
        ASSERT_TRUE(texture) << t;
        // Stricter than the model test: a captured message of any level fails, not just an error.
        EXPECT_EQ(capture.size(), 0u) << t;
        EXPECT_EQ(texture->width, size.first) << t;
        EXPECT_EQ(texture->height, size.second) << t;
    }

    GameObject& layers = model("parallax");
    for (int i = 1; i <= 5; ++i) {
        Transform* layer = layers.transform().find("background" + std::to_string(i));
        ASSERT_TRUE(layer) << i;
        auto* r = layer->gameObject().getComponent<engine::MeshRenderer>();
        ASSERT_TRUE(r && r->sharedMaterial);
        EXPECT_TRUE(r->sharedMaterial->hasMainTexture());
        // The first layer has none behind it. For the others the previous round has already
        // asserted that the farther layer exists, so it can be read directly. Each layer's z must
        // be strictly smaller than that of the one before.
        if (i > 1) {
            Transform* farther = layers.transform().find("background" + std::to_string(i - 1));
            EXPECT_LT(layer->position().z, farther->position().z) << "layers run from far to near";
        }
    }
    GameObject& camera = model("camera_background");
    EXPECT_EQ(camera.transform().childCount(), 2);
}

namespace {

// What a model's visible meshes cover in its root's space, the root at rest.
engine::Bounds drawnBounds(GameObject& root) {
    // Starts inside out, so the first corner replaces both ends. A model with nothing drawn keeps
    // these values and gets a negative extent, which fails the lower limit in the size test.
    engine::Bounds out{engine::Vector3::one() * 1e9f, engine::Vector3::one() * -1e9f};
    for (auto* r : root.getComponentsInChildren<engine::MeshRenderer>(false)) {
        // Parts that start hidden, such as the riders' lids, must not widen the box.
        if (!r->enabled()) continue;
        auto* filter = r->gameObject().getComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        const engine::Bounds b = filter->sharedMesh->bounds();
        for (int i = 0; i < 8; ++i) {
            // The three bits of i pick the ends: i = 5 is binary 101 and gives max x, min y, max
            // z. All eight corners are needed, because under a turned part any of them can become
            // the outermost.
            const engine::Vector3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                                         i & 4 ? b.max.z : b.min.z};
            // Goes from the mesh's space through the world into the root's, so the root's own
            // position, turn and scale drop out. The scene's scale therefore has to be multiplied
            // in by the caller.
            const engine::Vector3 at = root.transform().inverseTransformPoint(r->transform().transformPoint(corner));
            out.min = engine::Vector3::Min(out.min, at);
            out.max = engine::Vector3::Max(out.max, at);
        }
    }
    return out;
}

float axis(engine::Vector3 v, char a) { return a == 'x' ? v.x : a == 'y' ? v.y : v.z; }

}  // namespace

// Ties the models to the volumes in the play scene: changing a volume there, or the shape of a
// model, can fail this test. Only the listed axes are compared, and each fit has its own
// tolerance.
TEST_F(ModelsContentTest, ModelsAreDrawnAtTheSizeOfTheVolumesTheyStandFor) {
    auto text = world.resources().loadText("scenes/play");
    ASSERT_TRUE(text);
    const auto play = nlohmann::json::parse(*text);
    auto size = [&](const nlohmann::json& box) {
        const auto& s = box.at("size");
        return engine::Vector3{s.at("x").get<float>(), s.at("y").get<float>(), s.at("z").get<float>()};
    };
    const engine::Vector3 cart = size(play.at("cart").at("volume"));
    // The radius is doubled because the drawn extent is a full width.
    const float pickupReach = 2 * play.at("powerUps").at("pickupRadius").get<float>();
    const engine::Vector3 pickup{pickupReach, pickupReach, pickupReach};
    struct Fit {
        std::string model;
        engine::Vector3 volume;
        const char* axes;  // the extents that show from the side and must match
        float low, high;   // the drawn extent over the volume's
        float scale = 1;   // what the scene scales the model by for this object
    };
    std::vector<Fit> fits = {
        {"obstacle_trunk", size(play.at("props").at("trunk")), "xz", 0.8f, 1.2f},
        {"obstacle_rock", size(play.at("props").at("rock")), "xy", 0.8f, 1.3f},
        {"mud", size(play.at("props").at("mud")), "xz", 0.8f, 1.2f},
        {"nut", size(play.at("props").at("nut")), "xy", 0.8f, 1.2f},
        {"key_carrier", size(play.at("riders").at("runnerVolume")), "y", 0.8f, 1.2f},
        // The catch column is wider than one alien: three of them run in it.
        {"alien", size(play.at("aliens").at("volume")), "x", 0.35f, 1},
        // A pickup is caught well before the cart touches it.
        {"pickup_turbo", pickup, "xy", 0.4f, 1},
        {"pickup_magnet", pickup, "xy", 0.4f, 1},
        {"pickup_slowmotion", pickup, "y", 0.4f, 1},  // a slim hourglass
    };
    // The riders who run beside the cart wear their seated models, drawn larger.
    for (const auto& m : play.at("models"))
        if (m.at("object") == "RunnerWado" || m.at("object") == "RunnerTuli") {
            // Keeps what follows the first slash, since model() puts "models/" in front again.
            // Without a slash, find gives npos, and adding 1 wraps it to 0, which keeps the whole
            // string.
            std::string path = m.at("model").get<std::string>();
            fits.push_back({path.substr(path.find('/') + 1), size(play.at("riders").at("runnerVolume")), "y", 0.8f,
                            1.2f, m.value("scale", 1.0f)});
        }
    // Carts are held to the volume's length alone, so their widths and heights may differ freely.
    for (const auto& m : play.at("cart").at("models")) {
        std::string path = m.get<std::string>();
        fits.push_back({path.substr(path.find('/') + 1), cart, "z", 0.8f, 1.25f});
    }
    for (const Fit& f : fits) {
        SCOPED_TRACE(f.model);
        const engine::Bounds b = drawnBounds(model(f.model));
        for (const char* a = f.axes; *a; ++a) {
            // The drawn extent, scaled as in the scene, over the volume's. An extent of 1.2 drawn
            // at scale 1.5 in a volume 2 high gives 0.9, which lies within 0.8 to 1.2.
            const float ratio = f.scale * (axis(b.max, *a) - axis(b.min, *a)) / axis(f.volume, *a);
            EXPECT_GE(ratio, f.low) << "drawn too small along " << *a;
            EXPECT_LE(ratio, f.high) << "drawn too large along " << *a;
        }
    }
}
