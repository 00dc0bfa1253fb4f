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
};

}  // namespace engine
