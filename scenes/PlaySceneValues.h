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
    // A ramp: a slab rising over `length` to `height`, its launch edge the last `edgeLength`.
    struct Ramp {
        float length = 12;
        float height = 2.5f;
        float width = 6;
        float thickness = 0.5f;
        float edgeLength = 1.5f;
        template <class V> void fields(V& v) {
            v("length", length);
            v("height", height);
            v("width", width);
            v("thickness", thickness);
            v("edgeLength", edgeLength);
        }
    };
    // A rope post: the post itself and the rope that hangs from its top towards the next.
    struct Post {
        Box post;
        float ropeHeight = 6;     // the rope's height on the post
        float ropeLength = 11;    // the rope's own length; the placer stretches it
        Box ropeSensor;           // what the cart's ground ray meets over the rope
        float ropeThickness = 0.3f;
        template <class V> void fields(V& v) {
            v("post", post);
            v("ropeHeight", ropeHeight);
            v("ropeLength", ropeLength);
            v("ropeSensor", ropeSensor);
            v("ropeThickness", ropeThickness);
        }
    };
    struct Props {
        Box trunk;
        Box rock;
        Box mud;
        Ramp ramp;
        Post post;
        Box nut;
        template <class V> void fields(V& v) {
            v("trunk", trunk);
            v("rock", rock);
            v("mud", mud);
            v("ramp", ramp);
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
        template <class V> void fields(V& v) {
            v("pickupRadius", pickupRadius);
            v("magnetRadius", magnetRadius);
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
    engine::Vector3 trackStart{-50, 0, 0};  // where the ground begins
    float cameraFieldOfView = 60;
    Props props;
    Aliens aliens;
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
        v("trackStart", trackStart);
        v("cameraFieldOfView", cameraFieldOfView);
        v("props", props);
        v("aliens", aliens);
        v("powerUps", powerUps);
    }

    // The order content gives a component (0 when it names none).
    int orderOf(const std::string& component) const {
        for (const Order& o : executionOrder)
            if (o.component == component) return o.order;
        return 0;
    }
};
