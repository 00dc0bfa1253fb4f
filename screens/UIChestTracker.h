#pragma once
// Marks the chest screen; it has no behaviour of its own.
#include "engine/scene/Behaviour.h"

class UIChestTracker : public engine::Behaviour {};
