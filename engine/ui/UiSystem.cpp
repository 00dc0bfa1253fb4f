/*
 * Keeps the registered canvases and builds the world's combined draw list from them. add() stamps
 * each canvas with a sequence number, rootCanvases() filters and sorts the entries, and rebuild()
 * lays out each root in that order and appends its items to the UiFrame. afterUpdate() runs the
 * rebuild.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <memory>

namespace engine {

UiSystem& UiSystem::of(World& world) {
    if (auto* s = world.system<UiSystem>()) return *s;
    auto owned = std::make_unique<UiSystem>(world);
    UiSystem& ref = *owned;
    world.addSystem(std::move(owned));
    return ref;
}

void UiSystem::add(Canvas& canvas) {
    for (auto& e : canvases_)
        if (e.canvas.get() == &canvas) return;
    // A canvas that was removed and is added again gets a higher number, so it moves after others
    // of equal sortingOrder.
    canvases_.push_back({Ref<Canvas>(canvas), nextSeq_++});
}

void UiSystem::remove(const Canvas& canvas) {
    std::erase_if(canvases_, [&](const Entry& e) { return !e.canvas || e.canvas.get() == &canvas; });
}

std::vector<Canvas*> UiSystem::rootCanvases() const {
    std::vector<const Entry*> live;
    for (auto& e : canvases_)
        if (Canvas* c = e.canvas.get(); c && c->isActiveAndEnabled() && c->isRoot()) live.push_back(&e);
    std::stable_sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) {
        // Sorting orders 1, 0, 0 with sequence numbers 1, 2, 3 come out as 2, 3, 1.
        if (a->canvas->sortingOrder != b->canvas->sortingOrder) return a->canvas->sortingOrder < b->canvas->sortingOrder;
        return a->seq < b->seq;
    });
    std::vector<Canvas*> out;
    out.reserve(live.size());
    for (const Entry* e : live) out.push_back(e->canvas.get());
    return out;
}

void UiSystem::rebuild() {
    std::erase_if(canvases_, [](const Entry& e) { return !e.canvas; });
    auto& frame = world_.service<UiFrame>();
    frame.drawList.clear();
    for (Canvas* c : rootCanvases()) {
        c->rebuild();
        const auto& items = c->drawList().items;
        frame.drawList.items.insert(frame.drawList.items.end(), items.begin(), items.end());
    }
}

}  // namespace engine
