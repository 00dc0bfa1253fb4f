#pragma once
// Events written in advance at given frames (tests, demo scripts).
#include <map>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

class ScriptedInputSource : public InputSource {
public:
    ScriptedInputSource& at(long frame, InputEvent event) {
        events_.emplace(frame, std::move(event));
        return *this;
    }
    // A press at `frame` released `frames` later, at the same place.
    ScriptedInputSource& tap(long frame, int finger, Vector2 position, long frames = 1) {
        at(frame, InputEvent::touchDown(finger, position));
        return at(frame + frames, InputEvent::touchUp(finger, position));
    }
    ScriptedInputSource& press(long frame, KeyCode key, long frames = 1) {
        at(frame, InputEvent::keyDown(key));
        return at(frame + frames, InputEvent::keyUp(key));
    }
    bool finished(long frame) const { return events_.empty() || events_.rbegin()->first < frame; }

    std::vector<InputEvent> pollEvents(long frame) override {
        std::vector<InputEvent> out;
        auto [first, last] = events_.equal_range(frame);
        for (auto it = first; it != last; ++it) out.push_back(it->second);
        return out;
    }

private:
    std::multimap<long, InputEvent> events_;  // equal frames keep the order they were added in
};

}  // namespace engine
