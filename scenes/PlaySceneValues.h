#pragma once
// The numbers and content paths of the play scene (content/scenes/play.json). The scene's
// wiring, which object holds what, is the builder's; what it is built from is here.
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/data/JsonMath.h"

struct PlaySceneValues {
    // A component's place in the frame order: lower runs earlier (ties keep creation order).
    struct Order {
        std::string component;
        int order = 0;
        template <class V> void fields(V& v) {
            v("component", component);
            v("order", order);
        }
    };

    // A box volume of a prop, in the prop's own space.
    struct Box {
        engine::Vector3 size = engine::Vector3::one();
        engine::Vector3 center;
        template <class V> void fields(V& v) {
            v("size", size);
            v("center", center);
        }
    };
    // A rope post: what the cart's ground ray meets over the rope, in the rope's own space
    // (11 long along +x at scale 1, stretched by the placer to the next post).
    struct Post {
        Box ropeSensor;
        // Moves the grind box onto the cart's line (in the rope's space: the placer stretches
        // its depth tenfold).
        engine::Vector3 grindShift;
        template <class V> void fields(V& v) {
            v("ropeSensor", ropeSensor);
            v("grindShift", grindShift);
        }
    };
    // The props' trigger volumes; their looks are the models of the same names.
    struct Props {
        Box trunk;
        Box rock;
        Box mud;
        Box rampEdge;  // the launch edge along the top of the ramp
        Post post;
        Box nut;
        template <class V> void fields(V& v) {
            v("trunk", trunk);
            v("rock", rock);
            v("mud", mud);
            v("rampEdge", rampEdge);
            v("post", post);
            v("nut", nut);
        }
    };

    struct Aliens {
        engine::Vector3 start{-60, 3, 0};  // where the group waits when the ride begins
        Box volume{{4, 4, 4}, {}};         // what catches the cart
        int models = 3;                    // aliens in the group
        float spacing = 2.5f;              // between them along x
        template <class V> void fields(V& v) {
            v("start", start);
            v("volume", volume);
            v("models", models);
            v("spacing", spacing);
        }
    };
    struct PowerUps {
        float pickupRadius = 3;        // the pickups' trigger volumes
        float magnetRadius = 25;       // nuts this near the magnet fly to it
        float magnetPullStep = 2;      // how far a pulled nut flies per pull
        template <class V> void fields(V& v) {
            v("pickupRadius", pickupRadius);
            v("magnetRadius", magnetRadius);
            v("magnetPullStep", magnetPullStep);
        }
    };

    // The cart's body: where it starts, what it weighs, its volume and wheels, and its model
    // for each cart of the garage (indexed by the garage's cart number + 1).
    struct Cart {
        engine::Vector3 start{-48, 1, 0};
        float mass = 100;
        Box volume{{1.2f, 2, 2.4f}, {0, -0.4f, 0}};
        std::vector<engine::Vector3> wheelMounts{{-0.5f, -0.65f, 0.8f}, {-0.5f, -0.65f, -0.8f},
                                                 {0.5f, -0.65f, 0.8f}, {0.5f, -0.65f, -0.8f}};
        float wheelRadius = 0.3f;
        float suspensionDistance = 0.3f;
        float magnetCatchRadius = 3;
        std::vector<std::string> models;
        template <class V> void fields(V& v) {
            v("start", start);
            v("mass", mass);
            v("volume", volume);
            v("wheelMounts", wheelMounts);
            v("wheelRadius", wheelRadius);
            v("suspensionDistance", suspensionDistance);
            v("magnetCatchRadius", magnetCatchRadius);
            v("models", models);
        }
    };
    struct Riders {
        std::string values = "riders/riders";
        Box runnerVolume{{1, 2, 1}, {0, 1, 0}};
        template <class V> void fields(V& v) {
            v("values", values);
            v("runnerVolume", runnerVolume);
        }
    };

    // Which shipped model gives an object of the scene its looks.
    struct Model {
        std::string object;
        std::string model;  // a resource path, "models/obstacle_trunk"
        float scale = 1;    // the same model drawn larger for this object (a runner beside the cart)
        template <class V> void fields(V& v) {
            v("object", object);
            v("model", model);
            v("scale", scale);
        }
    };

    float fixedDeltaTime = 0.02f;  // the physics step
    int targetFrameRate = 60;
    int terrainLayer = 8;          // where the layer "terrain" goes when nothing defined it
    std::string tuning = "tuning/datagame";
    std::string combos = "combos";
    std::string levels = "levels/meters";
    std::vector<Order> executionOrder;
    std::string terrain = "terrain/modes";
    std::string effects = "effects/ride";  // the looks of the particle effects, by object name
    // Where the ground begins. Its top is a band from the front edge 6 deep into the screen,
    // and the props stand on the front edge; the cart rides at z 0, inside the band.
    engine::Vector3 trackStart{-50, 0, -1};
    float cameraFieldOfView = 60;
    // The rig's own turn (Euler degrees): a camera pitched down a little keeps the ground in
    // view under a high jump. The camera's turns during a jump are local to it.
    engine::Vector3 cameraRigAngles{0, 0, 0};
    // Texture offset each parallax layer scrolls per frame, far to near.
    std::vector<float> parallaxSpeeds{0.0002f, 0.0005f, 0.001f, 0.002f, 0.004f};
    Props props;
    std::vector<Model> models;
    Aliens aliens;
    Cart cart;
    Riders riders;
    PowerUps powerUps;

    template <class V> void fields(V& v) {
        v("fixedDeltaTime", fixedDeltaTime);
        v("targetFrameRate", targetFrameRate);
        v("terrainLayer", terrainLayer);
        v("tuning", tuning);
        v("combos", combos);
        v("levels", levels);
        v("executionOrder", executionOrder);
        v("terrain", terrain);
        v("effects", effects);
        v("trackStart", trackStart);
        v("cameraFieldOfView", cameraFieldOfView);
        v("cameraRigAngles", cameraRigAngles);
        v("parallaxSpeeds", parallaxSpeeds);
        v("props", props);
        v("models", models);
        v("aliens", aliens);
        v("cart", cart);
        v("riders", riders);
        v("powerUps", powerUps);
    }

    // The model of an object (none when content names none).
    const Model* modelOf(const std::string& object) const {
        for (const Model& m : models)
            if (m.object == object) return &m;
        return nullptr;
    }

    // The order content gives a component (0 when it names none).
    int orderOf(const std::string& component) const {
        for (const Order& o : executionOrder)
            if (o.component == component) return o.order;
        return 0;
    }
};
