/*
 * Turns the events of one frame into the touch, key, mouse and button state that queries then
 * read. `beforeFrame` polls the source and passes the events to `processFrame`, which ages the
 * touch records, clears the one-frame flags, runs `apply` on each event in order, and then derives
 * touch phases, movement and button edges. Records in `records_` are the working state; `touches_`
 * and `unclaimed_` are copies made from them for readers.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/Time.h"

namespace engine {

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

namespace {
// An over touch stays in records_ for the rest of its frame so that readers see the end; the next
// `processFrame` removes it.
bool over(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

InputSystem::InputSystem(std::unique_ptr<InputSource> source) : source_(std::move(source)) {
    mapButton("Jump", {KeyCode::Space});
    mapButton("Cancel", {KeyCode::Escape});
    mapButton("Submit", {KeyCode::Return, KeyCode::KeypadEnter});
    // The four strokes of a swipe, for a keyboard or a pad's d-pad (which arrives as arrows).
    mapButton("PoseUp", {KeyCode::UpArrow, KeyCode::W});
    mapButton("PoseDown", {KeyCode::DownArrow, KeyCode::S});
    mapButton("PoseLeft", {KeyCode::LeftArrow, KeyCode::A});
    mapButton("PoseRight", {KeyCode::RightArrow, KeyCode::D});
}

InputSystem& InputSystem::of(World& world) {
    if (auto* s = world.system<InputSystem>()) return *s;
    auto system = std::make_unique<InputSystem>();
    // Taken before the move, which leaves `system` empty; the object itself stays where it is on
    // the heap.
    InputSystem& ref = *system;
    world.addSystem(std::move(system));
    return ref;
}

void InputSystem::setSource(std::unique_ptr<InputSource> source) {
    source_ = std::move(source);
    // Restarts the count the new source is polled with. Held keys, buttons and live touches are
    // not reset and carry over.
    frame_ = 0;
}

void InputSystem::beforeFrame() {
    // A member serves as the buffer, so its storage can be reused from frame to frame.
    std::vector<InputEvent>& events = polled_;
    events.clear();
    if (source_) {
        try {
            source_->pollEventsInto(frame_, events);
        } catch (const std::exception& e) {
            // Drops events delivered before the throw, so the frame runs with none rather than
            // with a part. Whatever was held stays held, and the frame number still advances.
            events.clear();
            log::error("input source failed at frame {}: {}", frame_, e.what());
        }
    }
    ++frame_;
    processFrame(events);
}

void InputSystem::mapButton(const std::string& name, std::vector<KeyCode> keys) {
    // Replaces the keys of an existing button but keeps its held state; an unknown name is
    // created.
    buttons_[name].keys = std::move(keys);
}

// Finds the touch that further events may still change. The mouse has one touch at most, so its
// finger id is not compared. A touch waiting to show its end is skipped, so a new down of the same
// finger starts a second record. Use the pointer at once, since `beginTouch` adds to the same
// container.
InputSystem::TouchRecord* InputSystem::activeTouch(int fingerId, bool fromMouse) {
    for (TouchRecord& r : records_)
        if (r.fromMouse == fromMouse && (fromMouse || r.touch.fingerId == fingerId) && !over(r.touch.phase) &&
            !r.endPending)
            return &r;
    return nullptr;
}

bool InputSystem::anyRealTouchDown() const {
    return std::any_of(records_.begin(), records_.end(),
                       [](const TouchRecord& r) { return !r.fromMouse && !over(r.touch.phase) && !r.endPending; });
}

void InputSystem::beginTouch(int fingerId, Vector2 position, bool fromMouse) {
    TouchRecord r;
    r.touch.fingerId = fingerId;
    r.touch.position = r.previous = position;
    r.touch.phase = TouchPhase::Began;
    r.fromMouse = fromMouse;
    float now = Time::unscaledTime();
    // Time and distance run from the lift of the last touch to this new down. If a touch with
    // count 1 lifts at 1.0 s and the next lands at 1.2 s close by, the count becomes 2 provided
    // multiTapSeconds is at least 0.2.
    bool again = hasLastTap_ && now - lastTapTime_ <= multiTapSeconds &&
                 Vector2::Distance(position, lastTapPosition_) <= multiTapPixels;
    r.touch.tapCount = again ? lastTapCount_ + 1 : 1;
    records_.push_back(r);
}

void InputSystem::endTouch(TouchRecord& r, Vector2 position, TouchPhase phase) {
    r.touch.position = position;
    // A touch must show Began for one frame before its end. Down and up both in frame 10 give
    // Began in frame 10, Ended in frame 11 and removal in frame 12. An up in a later frame than
    // the down sets the phase directly.
    if (r.touch.phase == TouchPhase::Began) {
        r.endPending = true;
        r.pendingPhase = phase;
    } else {
        r.touch.phase = phase;
    }
    // Recorded when the event arrives, even if the end is shown later, so a second down in the
    // same frame can already count as a multi-tap. A canceled touch leaves the last tap as it was.
    if (phase == TouchPhase::Ended) {
        hasLastTap_ = true;
        lastTapTime_ = Time::unscaledTime();
        lastTapPosition_ = position;
        lastTapCount_ = r.touch.tapCount;
    }
}

void InputSystem::apply(const InputEvent& e) {
    // Only a change of the held state raises an edge, so key repeats are ignored. A press and
    // release within one frame leave held false with both down and up set.
    auto setFlag = [](auto& held, auto& down, auto& up, std::size_t i, bool press) {
        if (press && !held[i]) {
            held[i] = true;
            down[i] = true;
        } else if (!press && held[i]) {
            held[i] = false;
            up[i] = true;
        }
    };
    switch (e.type) {
        case InputEventType::TouchDown:
            if (TouchRecord* r = activeTouch(e.id, false))
                r->touch.position = e.position;  // a repeated down of a finger already down
            else
                beginTouch(e.id, e.position, false);
            break;
        case InputEventType::TouchMove:
            if (TouchRecord* r = activeTouch(e.id, false)) r->touch.position = e.position;
            break;
        case InputEventType::TouchUp:
        case InputEventType::TouchCancel:
            if (TouchRecord* r = activeTouch(e.id, false))
                endTouch(*r, e.position, e.type == InputEventType::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled);
            break;
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            int k = static_cast<int>(e.key);
            // k indexes the flag arrays, so codes outside 1..kKeyCodeCount-1 are dropped.
            if (k > 0 && k < kKeyCodeCount)
                setFlag(keyHeld_, keyDown_, keyUp_, static_cast<std::size_t>(k), e.type == InputEventType::KeyDown);
            break;
        }
        case InputEventType::ButtonDown:
        case InputEventType::ButtonUp: {
            if (e.button.empty()) break;
            // Creates the button if no keys were mapped to it, so a source can introduce names of
            // its own. The direct state is kept apart from the keys until `processFrame` merges
            // them.
            ButtonState& b = buttons_[e.button];
            bool press = e.type == InputEventType::ButtonDown;
            if (press && !b.directHeld) b.directPressed = true;
            if (!press && b.directHeld) b.directReleased = true;
            b.directHeld = press;
            break;
        }
        case InputEventType::MouseDown:
            mouse_ = e.position;
            if (inMouseRange(e.id)) setFlag(mouseHeld_, mouseDown_, mouseUp_, static_cast<std::size_t>(e.id), true);
            // The left button doubles as a touch with finger id 0, unless a real finger is down.
            // The fromMouse flag keeps it distinct from a real finger 0.
            if (e.id == 0 && !activeTouch(0, true) && !anyRealTouchDown()) beginTouch(0, e.position, true);
            break;
        case InputEventType::MouseMove:
            mouse_ = e.position;
            if (TouchRecord* r = activeTouch(0, true)) r->touch.position = e.position;
            break;
        case InputEventType::MouseUp:
            mouse_ = e.position;
            if (inMouseRange(e.id)) setFlag(mouseHeld_, mouseDown_, mouseUp_, static_cast<std::size_t>(e.id), false);
            if (e.id == 0)
                if (TouchRecord* r = activeTouch(0, true)) endTouch(*r, e.position, TouchPhase::Ended);
            break;
    }
}

void InputSystem::processFrame(const std::vector<InputEvent>& events) {
    // What ended last frame is gone; what ended in the frame it began shows its end now.
    std::erase_if(records_, [](const TouchRecord& r) { return over(r.touch.phase); });
    // Must run before the events are applied: the position still holds last frame's value and
    // becomes the base for this frame's movement. Stationary is provisional and may turn into
    // Moved or an end below.
    for (TouchRecord& r : records_) {
        r.previous = r.touch.position;
        if (r.endPending) {
            r.touch.phase = r.pendingPhase;
            r.endPending = false;
        } else {
            r.touch.phase = TouchPhase::Stationary;
        }
    }
    // Edges last one frame; the held arrays are left alone because they carry over.
    keyDown_.fill(false);
    keyUp_.fill(false);
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    for (auto& [name, b] : buttons_) b.directPressed = b.directReleased = false;

    for (const InputEvent& e : events) apply(e);

    touches_.clear();
    for (TouchRecord& r : records_) {
        // Compares net movement over the frame: x going 100, 120, 150 yields one Moved with a
        // delta of 50, while 100, 140, 100 stays Stationary.
        if (r.touch.phase == TouchPhase::Stationary && !(r.touch.position == r.previous)) r.touch.phase = TouchPhase::Moved;
        r.touch.deltaPosition = r.touch.phase == TouchPhase::Began ? Vector2::zero() : r.touch.position - r.previous;
        touches_.push_back(r.touch);
    }
    listUnclaimed();
    for (auto& [name, b] : buttons_) {
        bool keysHeld = false, keysPressed = false, keysReleased = false;
        for (KeyCode k : b.keys) {
            keysHeld = keysHeld || key(k);
            keysPressed = keysPressed || keyDown(k);
            keysReleased = keysReleased || keyUp(k);
        }
        bool heldNow = b.directHeld || keysHeld;
        // b.held still has last frame's value here, so it must be assigned last. With Jump held by
        // Space, a direct press gives no second down, and releasing Space gives no up until the
        // direct press ends too. A tap within one frame sets both down and up.
        b.down = (b.directPressed || keysPressed) && !b.held;
        b.up = (b.directReleased || keysReleased) && !heldNow;
        b.held = heldNow;
    }
}

Touch InputSystem::touch(int index) const {
    if (index < 0 || index >= touchCount()) {
        // warned_ limits the log to one line per index; the prefix keeps these entries apart from
        // the button names in the same set.
        if (warned_.insert("touch:" + std::to_string(index)).second)
            log::warning("Input: no touch {} (there are {})", index, touchCount());
        return Touch{};
    }
    return unclaimed_[static_cast<std::size_t>(index)];
}

void InputSystem::listUnclaimed() {
    unclaimed_.clear();
    for (const TouchRecord& r : records_)
        if (!r.claimed) unclaimed_.push_back(r.touch);
}

void InputSystem::claimTouch(int fingerId) {
    bool changed = false;
    // Marks each record with this id, the mouse's touch and an ending one included. The list is
    // rebuilt at once, so indices shift within the frame: with fingers 0, 1, 2, claiming 1 makes
    // index 1 return finger 2.
    for (TouchRecord& r : records_)
        if (r.touch.fingerId == fingerId && !r.claimed) changed = r.claimed = true;
    if (changed) listUnclaimed();
}

// Still true in the frame that shows the touch's end, since the record and its mark are removed
// together.
bool InputSystem::isClaimed(int fingerId) const {
    return std::any_of(records_.begin(), records_.end(),
                       [fingerId](const TouchRecord& r) { return r.claimed && r.touch.fingerId == fingerId; });
}

// Mouse buttons count as keys here; touches and directly pressed virtual buttons do not.
bool InputSystem::anyKey() const {
    return std::any_of(keyHeld_.begin(), keyHeld_.end(), [](bool b) { return b; }) ||
           std::any_of(mouseHeld_.begin(), mouseHeld_.end(), [](bool b) { return b; });
}

bool InputSystem::anyKeyDown() const {
    return std::any_of(keyDown_.begin(), keyDown_.end(), [](bool b) { return b; }) ||
           std::any_of(mouseDown_.begin(), mouseDown_.end(), [](bool b) { return b; });
}

const InputSystem::ButtonState* InputSystem::findButton(std::string_view name) const {
    // Uses find rather than [], so asking for an unknown name does not create a button; the query
    // then reads false, with one warning per name.
    auto it = buttons_.find(name);
    if (it != buttons_.end()) return &it->second;
    if (warned_.insert("button:" + std::string(name)).second)
        log::warning("Input: no button \"{}\"", name);
    return nullptr;
}

bool InputSystem::button(std::string_view name) const {
    const ButtonState* b = findButton(name);
    return b && b->held;
}
bool InputSystem::buttonDown(std::string_view name) const {
    const ButtonState* b = findButton(name);
    return b && b->down;
}
bool InputSystem::buttonUp(std::string_view name) const {
    const ButtonState* b = findButton(name);
    return b && b->up;
}

// Lists only what is active, marked "+" for held, "v" for pressed and "^" for released this frame:
// a button just pressed reads "Jump+v". Claimed touches are included. After `beforeFrame` the
// frame number is already that of the next poll.
std::string InputSystem::stateText() const {
    std::string out = fmt::format("frame {}; touches", frame_);
    for (const Touch& t : touches_)
        out += fmt::format(" [{} {} ({},{}) d({},{}) x{}]", t.fingerId, touchPhaseName(t.phase), t.position.x,
                           t.position.y, t.deltaPosition.x, t.deltaPosition.y, t.tapCount);
    out += "; keys";
    for (int k = 1; k < kKeyCodeCount; ++k) {
        auto i = static_cast<std::size_t>(k);
        if (keyHeld_[i] || keyDown_[i] || keyUp_[i])
            out += fmt::format(" {}{}{}{}", keyName(static_cast<KeyCode>(k)), keyHeld_[i] ? "+" : "",
                               keyDown_[i] ? "v" : "", keyUp_[i] ? "^" : "");
    }
    out += "; buttons";
    for (const auto& [name, b] : buttons_)
        if (b.held || b.down || b.up) out += fmt::format(" {}{}{}{}", name, b.held ? "+" : "", b.down ? "v" : "", b.up ? "^" : "");
    out += fmt::format("; mouse ({},{})", mouse_.x, mouse_.y);
    for (int m = 0; m < kMouseButtons; ++m) {
        auto i = static_cast<std::size_t>(m);
        if (mouseHeld_[i] || mouseDown_[i] || mouseUp_[i])
            out += fmt::format(" {}{}{}{}", m, mouseHeld_[i] ? "+" : "", mouseDown_[i] ? "v" : "", mouseUp_[i] ? "^" : "");
    }
    return out;
}

}  // namespace engine
