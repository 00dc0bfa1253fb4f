#pragma once
// Plays a strip of frames in a texture from the scale of an animated joint: the animation keys
// the joint's x (or y) scale to the frame number, and this behaviour moves the material's
// texture by that many frame widths, sampling the joint `frameRate` times a second. The
// offset is written only when it changes, so a joint held still costs nothing.
#include <string>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class AnimatedTextureOffset : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> jointObject;  // the animated joint (content)
    std::string materialName;                     // the material to drive (content)
    int frameRate = 30;
    float offsetRatio = 1;  // texture width of one frame
    bool isXOffset = true;  // read the joint's x scale, else its y scale
    engine::Ref<engine::GameObject> jointController;
    float jointScale = 0;
    float currentOffset = 0;
    float previousOffset = 0;
    float timer = 0;
    int materialNumber = 0;  // index of the driven material on the renderer

    void start() override;
    void update() override;

    // `name` without every " (Instance)" that material copies add to it.
    static std::string baseMaterialName(std::string name);

private:
    bool setUp();

    engine::Ref<engine::MeshRenderer> renderer_;
};
