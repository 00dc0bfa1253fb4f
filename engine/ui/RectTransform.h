#pragma once
// Layout of a UI element in its parent's rectangle. The canvas arranges elements from these
// values; tweens and screens change them.
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
};

}  // namespace engine
