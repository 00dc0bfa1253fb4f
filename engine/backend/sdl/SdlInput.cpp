/*
 * Translates SDL events into InputEvents and queues them until drain() takes them. Mouse and
 * finger positions are both brought to drawable pixels, which needs setSizes() to have been given
 * the current sizes. Controllers are kept open by instance id from connection to removal. Some
 * controller input yields a second, more general event after the raw one: A gives press and
 * release, Start gives back, and a flick of the right stick gives a swipe.
 */
#include "engine/backend/sdl/SdlInput.h"

#include <cctype>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::sdl {

std::string keyName(SDL_Keycode key) {
    // SDL's codes for letters and digits are their ASCII characters, so the code itself is the
    // name.
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>(key));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>(key));
    // The codes F1 to F12 are consecutive, so F5 gives an offset of 4 and the name "f5".
    if (key >= SDLK_F1 && key <= SDLK_F12) return fmt::format("f{}", key - SDLK_F1 + 1);
    switch (key) {
        case SDLK_SPACE: return "space";
        case SDLK_ESCAPE: return "escape";
        case SDLK_RETURN: return "return";
        case SDLK_KP_ENTER: return "enter";
        case SDLK_BACKSPACE: return "backspace";
        case SDLK_TAB: return "tab";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_LSHIFT: return "left shift";
        case SDLK_RSHIFT: return "right shift";
        case SDLK_LCTRL: return "left ctrl";
        case SDLK_RCTRL: return "right ctrl";
        case SDLK_LALT: return "left alt";
        case SDLK_RALT: return "right alt";
        case SDLK_AC_BACK: return "escape";  // the back key of phones and TV boxes
        default: break;
    }
    // Other keys take SDL's own name in lower case, so "Home" becomes "home". A key SDL has no
    // name for gives an empty string, and so "unknown".
    std::string name = SDL_GetKeyName(key);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of a non-ASCII name can be.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.empty() ? "unknown" : name;
}

SdlInput::~SdlInput() {
    for (auto& [id, gc] : controllers_) SDL_GameControllerClose(gc);
}

void SdlInput::setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // A size of zero, as a hidden window may report, keeps the last scale and avoids a division by
    // zero.
    if (windowWidth <= 0 || windowHeight <= 0 || pixelWidth <= 0 || pixelHeight <= 0) return;
    // A window 800 units wide with 1600 pixels gives a scale of 2, so a mouse at x 100 is reported
    // at 200.
    scaleX_ = static_cast<float>(pixelWidth) / static_cast<float>(windowWidth);
    scaleY_ = static_cast<float>(pixelHeight) / static_cast<float>(windowHeight);
    pixelWidth_ = static_cast<float>(pixelWidth);
    pixelHeight_ = static_cast<float>(pixelHeight);
}

std::vector<InputEvent> SdlInput::drain() {
    std::vector<InputEvent> out = std::move(events_);
    // A moved-from vector has no guaranteed content, so it is cleared before new events go in.
    events_.clear();
    return out;
}

// Turns a push of the stick into one swipe. It fires when the deflection reaches kFlickOn and then
// waits until the stick falls below kFlickRearm; between the two nothing changes, so a stick held
// or trembling near the edge doesn't repeat it.
void SdlInput::stickMoved(int controller, std::uint32_t time) {
    Stick& s = sticks_[controller];
    float m = std::hypot(s.x, s.y);
    if (s.armed && m >= kFlickOn) {
        InputEvent e;
        e.type = InputEvent::Type::Swipe;
        e.timeMs = time;
        e.controller = controller;
        // Dividing by the deflection leaves only the direction: a stick at (0.6, 0.6) gives about
        // (0.71, 0.71).
        e.dx = s.x / m;
        e.dy = s.y / m;
        push(e);
        s.armed = false;
    } else if (!s.armed && m < kFlickRearm) {
        s.armed = true;
    }
}

bool SdlInput::handle(const SDL_Event& ev) {
    using T = InputEvent::Type;
    InputEvent e;
    // The timestamp sits at the same place in every SDL event, so it can be read before the type
    // is known.
    e.timeMs = ev.common.timestamp;
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.type = ev.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
            e.keycode = ev.key.keysym.sym;
            e.key = keyName(ev.key.keysym.sym);
            e.repeat = ev.key.repeat != 0;
            push(e);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID) return true;  // the finger events say it already
            e.type = ev.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
            e.mouseButton = ev.button.button;
            e.x = static_cast<float>(ev.button.x) * scaleX_;
            e.y = static_cast<float>(ev.button.y) * scaleY_;
            push(e);
            return true;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;
            e.type = T::MouseMove;
            e.x = static_cast<float>(ev.motion.x) * scaleX_;
            e.y = static_cast<float>(ev.motion.y) * scaleY_;
            push(e);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            e.type = ev.type == SDL_FINGERDOWN ? T::FingerDown : ev.type == SDL_FINGERUP ? T::FingerUp : T::FingerMove;
            e.fingerId = ev.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window, so 0.5 on a width of 1920
            // pixels is 960.
            e.x = ev.tfinger.x * pixelWidth_;
            e.y = ev.tfinger.y * pixelHeight_;
            push(e);
            return true;
        case SDL_CONTROLLERDEVICEADDED: {
            // In this event alone "which" is a device index; the removal, button and axis events
            // carry the instance id, so that is looked up below and used as the key.
            SDL_GameController* gc = SDL_GameControllerOpen(ev.cdevice.which);
            if (!gc) {
                log::warning("game controller {} cannot be opened: {}", ev.cdevice.which, SDL_GetError());
                return true;
            }
            int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            if (controllers_.count(id)) {
                // SDL counts the opens of a controller, so this close only takes back the extra
                // one and the stored handle stays valid.
                SDL_GameControllerClose(gc);  // already open (SDL reports attached pads at start too)
                return true;
            }
            controllers_[id] = gc;
            const char* name = SDL_GameControllerName(gc);
            log::info("game controller connected: {}", name ? name : "unnamed");
            e.type = T::ControllerAdded;
            e.controller = id;
            push(e);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            int id = ev.cdevice.which;
            if (auto it = controllers_.find(id); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            // Forgets the stick's position and armed state along with the controller.
            sticks_.erase(id);
            e.type = T::ControllerRemoved;
            e.controller = id;
            push(e);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
            auto button = static_cast<SDL_GameControllerButton>(ev.cbutton.button);
            e.type = down ? T::ButtonDown : T::ButtonUp;
            e.controller = ev.cbutton.which;
            const char* name = SDL_GameControllerGetStringForButton(button);
            e.button = name ? name : "unknown";
            push(e);
            // The raw button event has been queued already; this adds the general one behind it,
            // with the same time and controller.
            if (button == SDL_CONTROLLER_BUTTON_A) {
                InputEvent g;
                g.type = down ? T::Press : T::Release;
                g.timeMs = e.timeMs;
                g.controller = e.controller;
                push(g);
            } else if (button == SDL_CONTROLLER_BUTTON_START && down) {
                InputEvent g;
                g.type = T::Back;
                g.timeMs = e.timeMs;
                g.controller = e.controller;
                push(g);
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto axis = static_cast<SDL_GameControllerAxis>(ev.caxis.axis);
            e.type = T::AxisMotion;
            e.controller = ev.caxis.which;
            const char* name = SDL_GameControllerGetStringForAxis(axis);
            e.axis = name ? name : "unknown";
            // The axis runs from -32768 to 32767, so full left would come out slightly below -1
            // without the limit.
            e.value = std::fmax(-1.0f, static_cast<float>(ev.caxis.value) / 32767.0f);
            push(e);
            if (axis == SDL_CONTROLLER_AXIS_RIGHTX || axis == SDL_CONTROLLER_AXIS_RIGHTY) {
                // An axis event carries one axis only, so the other's last value is remembered to
                // measure the whole deflection.
                Stick& s = sticks_[e.controller];
                (axis == SDL_CONTROLLER_AXIS_RIGHTX ? s.x : s.y) = e.value;
                stickMoved(e.controller, e.timeMs);
            }
            return true;
        }
        default:
            // Tells the caller that the event was not input and nothing was queued.
            return false;
    }
}

}  // namespace engine::sdl
