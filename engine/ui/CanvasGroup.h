#pragma once
// Settings passed down to every element below (and on) its object: the alpha multiplies the
// graphics' alpha, a non-interactable group makes its selectables ignore input, and a group
// that does not block raycasts lets the pointer through to what lies beneath. Nested groups
// multiply alpha and AND the two flags, unless a group ignores its parents.
#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace engine
