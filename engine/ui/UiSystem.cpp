/*
 * Keeps the list of registered canvases and, once a frame, joins the draw lists of the enabled
 * roots into the world's UiFrame. rebuild sorts the roots, lets each one rebuild, then either
 * patches the changed items in place or copies everything again. The choice rests on what the last
 * full copy recorded: the frame object, the canvases in order and their item counts.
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
    // Adding a canvas twice keeps its first place, which decides the order among equal sorting
    // orders.
    for (auto& e : canvases_)
        if (e.canvas.get() == &canvas) return;
    canvases_.push_back({Ref<Canvas>(canvas), nextSeq_++});
}

void UiSystem::remove(const Canvas& canvas) {
    // Entries whose canvas is already gone are dropped along the way.
    std::erase_if(canvases_, [&](const Entry& e) { return !e.canvas || e.canvas.get() == &canvas; });
}

std::vector<Canvas*> UiSystem::rootCanvases() const {
    std::vector<Canvas*> out;
    rootCanvases(out);
    return out;
}

void UiSystem::rootCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    // The entries are in the order they were enabled; an insertion sort by sorting order
    // keeps that order among equals.
    for (auto& e : canvases_) {
        Canvas* c = e.canvas.get();
        if (!c || !c->isActiveAndEnabled() || !c->isRoot()) continue;
        out.push_back(c);
        // The strict comparison leaves equals in place: orders 0, 5, 0 become 0, 0, 5 with the
        // first 0 still in front.
        for (std::size_t i = out.size() - 1; i > 0 && out[i - 1]->sortingOrder > c->sortingOrder; --i)
            std::swap(out[i - 1], out[i]);
    }
}

void UiSystem::rebuild() {
    std::erase_if(canvases_, [](const Entry& e) { return !e.canvas; });
    auto& frame = world_.service<UiFrame>();
    rootCanvases(roots_);
    bool same = &frame == gatheredInto_ && roots_ == drawn_;
    std::size_t total = 0;
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        Canvas* c = roots_[i];
        c->rebuild();
        const std::size_t count = c->drawList().items.size();
        total += count;
        // drawnCounts_ is read only while same holds, when roots_ equals drawn_ and so has a count
        // for each index.
        same = same && count == drawnCounts_[i];
    }
    auto& items = frame.drawList.items;
    if (same && items.size() == total) {
        // Each canvas's items keep their place: only what changed is copied.
        std::size_t at = 0;
        for (std::size_t i = 0; i < roots_.size(); ++i) {
            Canvas* c = roots_[i];
            const auto& own = c->drawList().items;
            const Canvas::ItemRange changed = c->takeChangedItems();
            // Ranges count from the canvas's own first item: after a canvas of 3 items, item 1 of
            // the next goes to items[4].
            for (std::size_t k = changed.from; k < changed.to; ++k) items[at + k] = own[k];
            drawnVersions_[i] = c->drawVersion();
            at += own.size();
        }
        return;
    }
    // Item by item into the items already there, so that their texts keep their room.
    items.resize(total);
    std::size_t at = 0;
    drawnVersions_.resize(roots_.size());
    drawnCounts_.resize(roots_.size());
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        Canvas* c = roots_[i];
        for (const DrawItem2D& item : c->drawList().items) items[at++] = item;
        // The full copy has covered these changes, so the range is taken and dropped.
        c->takeChangedItems();
        drawnVersions_[i] = c->drawVersion();
        drawnCounts_[i] = c->drawList().items.size();
    }
    drawn_ = roots_;
    gatheredInto_ = &frame;
}

}  // namespace engine
