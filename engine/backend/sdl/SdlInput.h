#pragma once
// SDL's input events translated into small neutral events for the game's input layer, in the
// pixels of the drawn frame (top-left origin, y down). Besides the raw events, a game
// controller gives the gestures the game reads from a touch screen: the A button presses,
// a flick of the right stick swipes, Start goes back. Controllers may come and go at any time.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine::sdl {

struct InputEvent {
    enum class Type {
        KeyDown, KeyUp,
        MouseDown, MouseMove, MouseUp,
        FingerDown, FingerMove, FingerUp,
        ButtonDown, ButtonUp, AxisMotion,   // raw controller input
        ControllerAdded, ControllerRemoved,
        Press, Release,                     // controller A: like a touch at no particular place
        Swipe,                              // right stick flicked: direction in dx, dy
        Back,                               // controller Start
    };
    Type type = Type::KeyDown;
    std::uint32_t timeMs = 0;       // SDL's event time stamp

    std::string key;                // lower-case key name: "space", "escape", "left shift", "a", "f11"
    int keycode = 0;                // SDL keycode
    bool repeat = false;            // a key held down repeating

    int mouseButton = 0;            // 1 left, 2 middle, 3 right
    std::int64_t fingerId = 0;
    float x = 0, y = 0;             // pixels

    int controller = -1;            // joystick instance id
    std::string button;             // "a", "b", "x", "y", "back", "start", "dpup", ...
    std::string axis;               // "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"
    float value = 0;                // axis position in -1..1

    float dx = 0, dy = 0;           // swipe direction, a unit vector (+x right, +y down)
};

// The game's name for a key ("space", "return", "left shift", "up", "f11", "a", "1").
std::string keyName(SDL_Keycode key);

class SdlInput {
public:
    // A stick pushed past this fraction of its travel from near rest is a flick.
    static constexpr float kFlickOn = 0.75f;
    static constexpr float kFlickRearm = 0.35f;

    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Sizes for the conversion to pixels: the window's (in SDL's window units) and the drawn
    // frame's (differs on high-density screens).
    void setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // Translates one event; false when it is not an input event.
    bool handle(const SDL_Event& e);
    // The events since the last call, oldest first.
    std::vector<InputEvent> drain();
    const std::vector<InputEvent>& pending() const { return events_; }
    int controllerCount() const { return static_cast<int>(controllers_.size()); }

private:
    struct Stick {
        float x = 0, y = 0;
        bool armed = true;
    };
    void push(InputEvent e) { events_.push_back(std::move(e)); }
    void stickMoved(int controller, std::uint32_t time);

    std::vector<InputEvent> events_;
    std::map<int, SDL_GameController*> controllers_;
    std::map<int, Stick> sticks_;
    float scaleX_ = 1, scaleY_ = 1;
    float pixelWidth_ = 1280, pixelHeight_ = 720;
};

}  // namespace engine::sdl
