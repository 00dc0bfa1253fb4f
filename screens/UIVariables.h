#pragma once
// The main menu's screen controller. Only its presence is looked at so far (the play
// camera follows the cart by itself where there is no menu).
#include "engine/scene/Behaviour.h"

class UIVariables : public engine::Behaviour {};
