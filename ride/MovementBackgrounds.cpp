/*
 * Runs all five layers through one loop. layers() hands out pointers to the separate member
 * fields, so start and update change the fields themselves. start must run first, because it finds
 * the renderers that update draws through.
 */
#include "ride/MovementBackgrounds.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

std::array<MovementBackgrounds::Layer, MovementBackgrounds::kLayers> MovementBackgrounds::layers() {
    return {{
        {&background1, &background1Speed, &tilingXBackground1, &renderBackground1},
        {&background2, &background2Speed, &tilingXBackground2, &renderBackground2},
        {&background3, &background3Speed, &tilingXBackground3, &renderBackground3},
        {&background4, &background4Speed, &tilingXBackground4, &renderBackground4},
        {&background5, &background5Speed, &tilingXBackground5, &renderBackground5},
    }};
}

void MovementBackgrounds::start() {
    int n = 1;
    for (const Layer& layer : layers()) {
        engine::Transform* t = layer.background->get();
        engine::MeshRenderer* r = t ? t->gameObject().getComponent<engine::MeshRenderer>() : nullptr;
        // A layer without a renderer or material is only reported; update then passes over its
        // drawing.
        if (!r || !r->sharedMaterial) engine::log::warning("MovementBackgrounds: layer {} has nothing to draw", n);
        layer.renderer->reset(r);
        *layer.tiling = 1;
        ++n;
    }
}

void MovementBackgrounds::update() {
    // At time scale 0.5 a speed of 0.002 moves an offset from 1 to 1.001.
    const float scale = engine::Time::timeScale();
    for (const Layer& layer : layers()) {
        *layer.tiling += *layer.speed * scale;
        engine::MeshRenderer* r = layer.renderer->get();
        // Tested after the offset has advanced, so a layer that gets its material later joins at
        // the current offset.
        if (!r || !r->sharedMaterial) continue;
        if (auto material = r->material()) material->mainTextureOffset = {*layer.tiling, 1};
    }
}
