#pragma once
// An outline around the text on the same object, `effectDistance` canvas units wide.
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

class Outline : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
};

}  // namespace engine
