#pragma once
// Events pushed as they happen (the window back-end, the bot); each poll takes all of them.
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

class QueueInputSource : public InputSource {
public:
    void push(InputEvent event) { queue_.push_back(std::move(event)); }
    // A touch or mouse event whose position is given as fractions of the screen from its
    // top-left corner, as touch screens report it: turned into pixels from the bottom-left
    // with the device's screen size (engine::Device).
    void pushNormalized(InputEvent event, float fromLeft, float fromTop);
    std::size_t pending() const { return queue_.size(); }

    std::vector<InputEvent> pollEvents(long /*frame*/) override {
        std::vector<InputEvent> out;
        out.swap(queue_);
        return out;
    }
    // The lists trade places, so the queue fills the caller's emptied one next.
    void pollEventsInto(long /*frame*/, std::vector<InputEvent>& out) override {
        out.clear();
        out.swap(queue_);
    }

private:
    std::vector<InputEvent> queue_;
};

}  // namespace engine
