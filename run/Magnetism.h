#pragma once
// The magnet power-up that pulls nuts towards the cart. Only its place in the scene exists
// so far: the terrain displayer finds it and hands it to the prop placer, which passes it
// on to the nut pickups.
#include "engine/scene/Behaviour.h"

class Magnetism : public engine::Behaviour {};
