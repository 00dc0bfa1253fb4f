#pragma once
// The input of the current frame: touches with their phases, keys, virtual buttons and the
// mouse. At the start of every frame it polls its source (the window, a script, the bot or a
// replay) for that frame's events and works out the frame's state from them; game code reads
// it through the Input facade.
//
// Rules:
// - A touch is Began in the frame it starts; then Moved when its position changed since the
//   last frame, else Stationary; Ended (or Canceled) in the frame it ends, and gone in the
//   next. A touch that starts and ends within one frame is Began in that frame and Ended in
//   the next, so that both are seen.
// - Key and button down/up are true only in the frame of the change.
// - A virtual button is held while any of its keys is held or it was pressed directly
//   ("Jump" is Space).
// - A press of the left mouse button becomes a touch with finger id 0 when no real touch is
//   down, and follows the mouse until the button is released. Back-ends that also report
//   touches as mouse events leave those out.
// - A touch that something took for itself (the UI, when it lands on a button) is claimed:
//   from then until it ends, touchCount() and touch(i) leave it out, so that the game behind
//   the UI (the ride) does not read it too. touches() still gives every touch.
//
// The same events always give the same state: a run is a function of its seed and its input.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/input/Touch.h"
#include "engine/scene/World.h"

namespace engine {

class InputSystem : public System {
public:
    static constexpr int kMouseButtons = 5;

    explicit InputSystem(std::unique_ptr<InputSource> source = nullptr);

    // The world's input system, added (without a source) the first time it is asked for.
    // Not to be called from inside another system's callback.
    static InputSystem& of(World& world);

    // The frame count starts again at 0 with a new source.
    void setSource(std::unique_ptr<InputSource> source);
    InputSource* source() const { return source_.get(); }
    // Frames polled since the source was set; the next poll asks for this frame.
    long frameIndex() const { return frame_; }

    void beforeFrame() override;
    // Works out one frame's state from `events`, as beforeFrame does with the source's.
    void processFrame(const std::vector<InputEvent>& events);

    // --- touches ---
    // The touches nothing has claimed.
    int touchCount() const { return static_cast<int>(unclaimed_.size()); }
    // Every touch of the frame, claimed or not.
    const std::vector<Touch>& touches() const { return touches_; }
    // In the order the touches began, claimed ones left out; an index out of range gives a
    // Canceled touch with finger id -1 (and one warning).
    Touch touch(int index) const;
    // Claims the live touch of that finger for the rest of its life (nothing when there is none).
    void claimTouch(int fingerId);
    bool isClaimed(int fingerId) const;

    // --- keys and buttons ---
    bool key(KeyCode key) const { return at(keyHeld_, key); }
    bool keyDown(KeyCode key) const { return at(keyDown_, key); }
    bool keyUp(KeyCode key) const { return at(keyUp_, key); }
    bool anyKey() const;
    bool anyKeyDown() const;
    // Unknown button names log one warning per name and read as not pressed.
    bool button(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;
    // Sets the keys of a virtual button (replacing the ones it had).
    void mapButton(const std::string& name, std::vector<KeyCode> keys);

    // --- mouse ---
    Vector2 mousePosition() const { return mouse_; }
    bool mouseButton(int button) const { return inMouseRange(button) && mouseHeld_[static_cast<std::size_t>(button)]; }
    bool mouseButtonDown(int button) const { return inMouseRange(button) && mouseDown_[static_cast<std::size_t>(button)]; }
    bool mouseButtonUp(int button) const { return inMouseRange(button) && mouseUp_[static_cast<std::size_t>(button)]; }

    // Quick taps at about the same place count up in tapCount.
    float multiTapSeconds = 0.5f;
    float multiTapPixels = 50.0f;

    // The frame's whole state as canonical text (replay checks, state hashes).
    std::string stateText() const;

private:
    struct TouchRecord {
        Touch touch;
        Vector2 previous;
        bool fromMouse = false;
        bool claimed = false;
        bool endPending = false;  // ended in the frame it began
        TouchPhase pendingPhase = TouchPhase::Ended;
    };
    struct ButtonState {
        std::vector<KeyCode> keys;
        bool directHeld = false, directPressed = false, directReleased = false;
        bool held = false, down = false, up = false;
    };
    using KeyFlags = std::array<bool, kKeyCodeCount>;
    using MouseFlags = std::array<bool, kMouseButtons>;

    static bool at(const KeyFlags& flags, KeyCode key) {
        int i = static_cast<int>(key);
        return i > 0 && i < kKeyCodeCount && flags[static_cast<std::size_t>(i)];
    }
    static bool inMouseRange(int button) { return button >= 0 && button < kMouseButtons; }

    TouchRecord* activeTouch(int fingerId, bool fromMouse);
    bool anyRealTouchDown() const;
    void beginTouch(int fingerId, Vector2 position, bool fromMouse);
    void endTouch(TouchRecord& record, Vector2 position, TouchPhase phase);
    void apply(const InputEvent& e);
    const ButtonState* findButton(std::string_view name) const;

    std::unique_ptr<InputSource> source_;
    std::vector<InputEvent> polled_;  // this frame's events, the list kept from frame to frame
    long frame_ = 0;

    std::vector<TouchRecord> records_;
    std::vector<Touch> touches_;
    std::vector<Touch> unclaimed_;
    void listUnclaimed();
    bool hasLastTap_ = false;
    float lastTapTime_ = 0;
    Vector2 lastTapPosition_;
    int lastTapCount_ = 0;

    KeyFlags keyHeld_{}, keyDown_{}, keyUp_{};
    std::map<std::string, ButtonState, std::less<>> buttons_;
    Vector2 mouse_;
    MouseFlags mouseHeld_{}, mouseDown_{}, mouseUp_{};
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
