#include "engine/scene/Ref.h"

#include <vector>

namespace engine::detail {

struct ClonedRef {
    void* ref;
    const Trackable* target;
    RetargetFn retarget;
};

// Cloning happens on the main thread only; the list is alive only during a clone.
static bool g_cloning = false;
static std::vector<ClonedRef>* g_cloned = nullptr;

bool cloneInProgress() { return g_cloning; }

void noteClonedRef(void* ref, const Trackable* target, RetargetFn retarget) {
    if (g_cloned) g_cloned->push_back({ref, target, retarget});
}

// Used by World while it clones a hierarchy.
void beginCloneCapture(std::vector<ClonedRef>& out) {
    g_cloned = &out;
    g_cloning = true;
}

void endCloneCapture() {
    g_cloning = false;
    g_cloned = nullptr;
}

}  // namespace engine::detail
