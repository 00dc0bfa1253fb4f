#pragma once
// The part of the frame that turns the canvases into draw lists: after late update it lays
// out every enabled root canvas and fills its draw list, then gathers them, in sorting order,
// into the world's UiFrame, which the renderer draws. Only the items that changed are copied
// again into the UiFrame, all of them when the canvases drawn or their numbers of items did.
#include <cstdint>
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

// What the UI hands to the renderer this frame (a world service): every canvas, in order.
struct UiFrame {
    DrawList2D drawList;
};

class UiSystem final : public System {
public:
    explicit UiSystem(World& world) : world_(world) {}

    // The world's UI system, added on first use (the first canvas enabled does it).
    static UiSystem& of(World& world);

    void afterUpdate() override { rebuild(); }
    // Lays out and fills every root canvas now and refills the UiFrame.
    void rebuild();
    // Enabled root canvases in draw order: sorting order, then the order they were enabled.
    std::vector<Canvas*> rootCanvases() const;
    // The same into `out`, which keeps its room.
    void rootCanvases(std::vector<Canvas*>& out) const;

    void add(Canvas& canvas);
    void remove(const Canvas& canvas);

private:
    struct Entry {
        Ref<Canvas> canvas;
        std::uint64_t seq;
    };
    World& world_;
    std::vector<Entry> canvases_;
    std::uint64_t nextSeq_ = 1;
    // What the UiFrame was last gathered from: the canvases in order and their lists' versions.
    std::vector<Canvas*> drawn_;
    std::vector<std::uint64_t> drawnVersions_;
    std::vector<std::size_t> drawnCounts_;
    std::vector<Canvas*> roots_;  // this frame's, kept for its room
    const UiFrame* gatheredInto_ = nullptr;
};

}  // namespace engine
