#pragma once
// Measures how the ride reads on screen: every frame, after everything has moved, it projects
// the cart's bounds and the ground straight below the cart through the camera that draws the
// ride. It counts how large the cart stands on screen while it rides the ground alone, and in
// how many of the frames in the air the ground below it (where it will land) is in the picture.
// It changes nothing; the run summary reads it.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SmallList.h"
#include "ride/MovementCar.h"

// The world box around a cart's meshes, measured every frame. The walk down the cart keeps
// what the cart is made of (its parts, which of them carry a renderer) from one frame to the
// next and works out world matrices only down to the parts that can show something; it learns
// the make-up afresh whenever a part gains or loses a component or a child.
class CartOutline {
public:
    CartOutline() = default;
    // A copy starts empty: what it kept belongs to the original's cart.
    CartOutline(const CartOutline&) {}
    CartOutline& operator=(const CartOutline&) {
        clear();
        return *this;
    }

    std::optional<engine::Bounds> bounds(const engine::GameObject& cart);

private:
    struct Part {
        const engine::GameObject* object = nullptr;
        std::uint64_t makeup = 0;  // the object's make-up when this was learnt
        int parent = -1;           // index of the parent part; -1 for the cart
        int end = 0;               // index past this part's subtree
        bool shows = false;        // a renderer on this part or below it
        // The part's own renderers and mesh filters (whether each is alive and switched on
        // is asked every frame).
        engine::SmallList<const engine::MeshRenderer*, 1> renderers;
        engine::SmallList<const engine::MeshFilter*, 1> filters;
        // The part's place in its parent as last seen, and its matrix: most parts of a cart
        // keep theirs from frame to frame, and only the wheels and riders move in it.
        bool placed = false;
        engine::Vector3 position, scale;
        engine::Quaternion rotation;
        engine::Matrix4x4 local;
    };
    void clear();
    bool holds(const engine::GameObject& cart) const;
    int learn(const engine::Transform& t, int parent);

    engine::Ref<engine::GameObject> cart_;
    std::vector<Part> parts_;
    std::vector<engine::Matrix4x4> toWorld_;  // per part, for the frame being measured
};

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
    CartOutline outline_;
    bool airborne_ = false;
    bool lostThisJump_ = false;
};
