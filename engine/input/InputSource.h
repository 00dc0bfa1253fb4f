#pragma once
// Where the input system takes its events from, once per frame: the window, a script, the
// bot or a replay. Frames are counted by the input system from 0, the first frame after it
// was given its source.
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class InputSource {
public:
    virtual ~InputSource() = default;
    // The events of frame `frame`, in the order they happened.
    virtual std::vector<InputEvent> pollEvents(long frame) = 0;
    // The same events, into `out` (emptied first): a source that keeps its own list can hand
    // it over without a new list every frame.
    virtual void pollEventsInto(long frame, std::vector<InputEvent>& out) {
        out.clear();
        out = pollEvents(frame);
    }
};

}  // namespace engine
