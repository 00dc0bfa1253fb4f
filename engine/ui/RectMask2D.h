#pragma once
// Clips everything below its object (not the object's own graphics) to its rectangle on
// screen, for drawing and for the pointer: a list's items outside its viewport are neither
// seen nor clicked. Nested masks intersect.
#include "engine/scene/Component.h"

namespace engine {

class RectMask2D : public Component {};

}  // namespace engine
