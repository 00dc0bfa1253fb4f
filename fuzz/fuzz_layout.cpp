// UI layouts on arbitrary text: every input builds a tree of objects or is refused with a
// line; a tree that was built goes away whole with its root.
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutLoader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::World& world = fuzz::world();
    if (engine::GameObject* root = engine::loadLayout(world, fuzz::text(data, size), nullptr, "fuzz")) {
        world.destroy(*root);
        world.frame(0);
    }
    return 0;
}
