#pragma once
// A marker that content puts on objects so that they can be found by type; it holds nothing
// and does nothing.
#include "engine/scene/Behaviour.h"

class CubeRotation : public engine::Behaviour {};
