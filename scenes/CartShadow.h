#pragma once
// A soft shadow on the ground under the cart, so that a jump shows how high the cart is: it
// lies where the cart's own ground ray last met the ground (no ray of its own), turned to the
// slope, and shrinks and fades as the cart rises; past `maxHeight`, or when that ray met the
// ground somewhere else, it is hidden.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class MovementCar;
namespace engine {
class MeshRenderer;
}

class CartShadow final : public engine::Component {
public:
    engine::Ref<MovementCar> car;
    engine::Ref<engine::MeshRenderer> blot;  // the shadow's drawing, on a child
    float maxHeight = 30;
    float opacity = 0.5f;  // on the ground

    void lateUpdate() override;
};
