#pragma once
// The numbers and content paths of the play scene (content/scenes/play.json). The scene's
// wiring, which object holds what, is the builder's; what it is built from is here.
#include <string>
#include <vector>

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

    float fixedDeltaTime = 0.02f;  // the physics step
    int targetFrameRate = 60;
    int terrainLayer = 8;          // where the layer "terrain" goes when nothing defined it
    std::string tuning = "tuning/datagame";
    std::string combos = "combos";
    std::string levels = "levels/meters";
    std::vector<Order> executionOrder;

    template <class V> void fields(V& v) {
        v("fixedDeltaTime", fixedDeltaTime);
        v("targetFrameRate", targetFrameRate);
        v("terrainLayer", terrainLayer);
        v("tuning", tuning);
        v("combos", combos);
        v("levels", levels);
        v("executionOrder", executionOrder);
    }

    // The order content gives a component (0 when it names none).
    int orderOf(const std::string& component) const {
        for (const Order& o : executionOrder)
            if (o.component == component) return o.order;
        return 0;
    }
};
