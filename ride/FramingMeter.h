#pragma once
// Measures how the ride reads on screen: every frame, after everything has moved, it projects
// the cart's bounds and the ground straight below the cart through the camera that draws the
// ride. It counts how large the cart stands on screen while it rides the ground alone, and in
// how many of the frames in the air the ground below it (where it will land) is in the picture.
// It changes nothing; the run summary reads it.
#include <optional>

#include "engine/core/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "ride/MovementCar.h"

class FramingMeter : public engine::Behaviour {
public:
    engine::Ref<MovementCar> car;
    engine::Ref<engine::Camera> camera;

    struct Figures {
        long frames = 0;           // frames measured (a cart and a camera present)
        long restFrames = 0;       // on the ground alone, the camera at its resting place
        double cartHeightSum = 0;  // the cart's height on screen, share of the screen's, over those
        double cartHeightMin = 0;
        long jumps = 0;            // take-offs seen
        long jumpFrames = 0;       // frames between a take-off and the touch-down
        long groundInView = 0;     // jump frames with the ground below the cart in the picture
        long cartInView = 0;       // jump frames with the whole cart in the picture
        long jumpsGroundLost = 0;  // jumps in which the ground below left the picture at least once
        double groundLowest = 1;   // the lowest the ground below came on screen in a jump (0 the bottom edge)
        double heightMax = 0;      // the highest the cart flew over the ground below it

        double cartHeightMean() const { return restFrames ? cartHeightSum / static_cast<double>(restFrames) : 0; }
        double groundInViewShare() const {
            return jumpFrames ? static_cast<double>(groundInView) / static_cast<double>(jumpFrames) : 1;
        }
    };

    FramingMeter();

    void start() override;
    void lateUpdate() override;

    const Figures& figures() const { return figures_; }

    // The world box around the cart's meshes (body, wheels, riders), if it has any.
    static std::optional<engine::Bounds> cartBounds(const engine::GameObject& cart);
    // The share of the screen's height a world box covers through `camera`, top to bottom
    // through its middle.
    static float screenHeightShare(const engine::Camera& camera, const engine::Bounds& box);
    // Whether a world point lies in the picture of `camera`.
    static bool inView(const engine::Camera& camera, engine::Vector3 point);

private:
    Figures figures_;
    bool airborne_ = false;
    bool lostThisJump_ = false;
};
