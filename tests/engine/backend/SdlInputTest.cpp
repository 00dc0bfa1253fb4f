/*
 * Checks how raw SDL events become the game's own input records and when the event pump pauses the
 * game. The SdlInput tests hand events straight to handle, which queues records, and then read
 * them with drain, which empties the queue. The pump tests go one layer up: SdlEventPump deals
 * with window, application and quit events itself and forwards game keys to the SdlInput it holds.
 * The small builders below start from zeroed events and fill in just the fields a test needs.
 */
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlEventPump.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"

using engine::sdl::InputEvent;
using engine::sdl::SdlInput;
using Type = InputEvent::Type;

namespace {

SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Takes the value as a fraction from -1 to 1 and scales it to SDL's signed 16-bit range, cutting
// off the remainder: -0.3 becomes -9830. Within that range the lowest result is -32767, so a test
// that needs -32768 has to write the field itself.
SDL_Event axis(int controller, SDL_GameControllerAxis a, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = controller;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = static_cast<Sint16>(value * 32767);
    return e;
}

SDL_Event button(int controller, SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = controller;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}

std::vector<Type> types(const std::vector<InputEvent>& list) {
    std::vector<Type> out;
    for (const auto& e : list) out.push_back(e.type);
    return out;
}

}  // namespace

TEST(SdlInput, KeysGetTheGamesNames) {
    struct Case {
        SDL_Keycode sym;
        const char* name;
    } cases[] = {{SDLK_SPACE, "space"},       {SDLK_ESCAPE, "escape"}, {SDLK_RETURN, "return"},
                 {SDLK_LSHIFT, "left shift"}, {SDLK_w, "w"},           {SDLK_l, "l"},
                 {SDLK_UP, "up"},             {SDLK_F11, "f11"},       {SDLK_7, "7"},
                 {SDLK_AC_BACK, "escape"}};
    // Two SDL keys may share one name: SDLK_AC_BACK, the back button on Android, reads as "escape"
    // too.
    for (const Case& c : cases) EXPECT_EQ(engine::sdl::keyName(c.sym), c.name);
    SdlInput in;
    in.handle(key(SDL_KEYDOWN, SDLK_SPACE));
    in.handle(key(SDL_KEYDOWN, SDLK_SPACE, true));
    in.handle(key(SDL_KEYUP, SDLK_SPACE));
    auto ev = in.drain();
    ASSERT_EQ(types(ev), (std::vector<Type>{Type::KeyDown, Type::KeyDown, Type::KeyUp}));
    EXPECT_EQ(ev[0].key, "space");
    EXPECT_FALSE(ev[0].repeat);
    EXPECT_TRUE(ev[1].repeat);
    EXPECT_TRUE(in.drain().empty());
}

TEST(SdlInput, PointersArriveInPixelsOfTheDrawnFrame) {
    SdlInput in;
    in.setSizes(640, 360, 1280, 720);  // a high-density screen
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.which = 0;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 50;
    in.handle(down);
    // The copy differs from the real press in its device id alone. Were it let through, one touch
    // would count twice, as a finger and as a mouse press.
    SDL_Event synthetic = down;
    synthetic.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a touch
    in.handle(synthetic);
    SDL_Event finger{};
    finger.type = SDL_FINGERMOTION;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    in.handle(finger);
    auto ev = in.drain();
    ASSERT_EQ(types(ev), (std::vector<Type>{Type::MouseDown, Type::FingerMove}));
    // The window is 640 by 360 and the frame 1280 by 720, so mouse positions double: (100, 50)
    // becomes (200, 100). Finger positions come from SDL as fractions and are multiplied by the
    // frame size: 0.25 * 1280 = 320 and 0.5 * 720 = 360.
    EXPECT_FLOAT_EQ(ev[0].x, 200);
    EXPECT_FLOAT_EQ(ev[0].y, 100);
    EXPECT_EQ(ev[0].mouseButton, 1);
    EXPECT_EQ(ev[1].fingerId, 3);
    EXPECT_FLOAT_EQ(ev[1].x, 320);
    EXPECT_FLOAT_EQ(ev[1].y, 360);
}

TEST(SdlInput, ControllerAPressesAndStartGoesBack) {
    SdlInput in;
    in.handle(button(4, SDL_CONTROLLER_BUTTON_A, true));
    in.handle(button(4, SDL_CONTROLLER_BUTTON_A, false));
    in.handle(button(4, SDL_CONTROLLER_BUTTON_START, true));
    in.handle(button(4, SDL_CONTROLLER_BUTTON_START, false));
    in.handle(button(4, SDL_CONTROLLER_BUTTON_B, true));
    auto ev = in.drain();
    // A queues two records on each edge, the raw button first and then Press or Release. Start
    // adds Back on the way down and nothing extra on the way up, and B stays a plain button. That
    // puts Start's ButtonDown at index 4.
    EXPECT_EQ(types(ev), (std::vector<Type>{Type::ButtonDown, Type::Press, Type::ButtonUp, Type::Release,
                                            Type::ButtonDown, Type::Back, Type::ButtonUp, Type::ButtonDown}));
    EXPECT_EQ(ev[0].button, "a");
    EXPECT_EQ(ev[0].controller, 4);
    EXPECT_EQ(ev[4].button, "start");
}

TEST(SdlInput, AFlickOfTheRightStickSwipesOnceUntilItRests) {
    SdlInput in;
    in.handle(axis(1, SDL_CONTROLLER_AXIS_RIGHTY, -0.3f));
    in.handle(axis(1, SDL_CONTROLLER_AXIS_RIGHTY, -0.9f));  // flick up
    in.handle(axis(1, SDL_CONTROLLER_AXIS_RIGHTY, -1.0f));  // still held: no second swipe
    in.handle(axis(1, SDL_CONTROLLER_AXIS_RIGHTY, -0.5f));
    in.handle(axis(1, SDL_CONTROLLER_AXIS_RIGHTY, 0.0f));   // back to rest
    in.handle(axis(1, SDL_CONTROLLER_AXIS_RIGHTX, 0.8f));   // flick right
    in.handle(axis(1, SDL_CONTROLLER_AXIS_LEFTX, 1.0f));    // the left stick never swipes
    // Axis samples queue records of their own, so swipes are picked out by type. Two must remain:
    // one for the whole upward push, and one for the push to the right, which counts because the
    // stick had returned to 0 before it.
    std::vector<InputEvent> swipes;
    for (auto& e : in.drain())
        if (e.type == Type::Swipe) swipes.push_back(e);
    ASSERT_EQ(swipes.size(), 2u);
    EXPECT_FLOAT_EQ(swipes[0].dx, 0);
    EXPECT_FLOAT_EQ(swipes[0].dy, -1);
    EXPECT_FLOAT_EQ(swipes[1].dx, 1);
    EXPECT_FLOAT_EQ(swipes[1].dy, 0);
}

TEST(SdlInput, AxesAreNormalisedAndUnknownEventsAreNotInput) {
    SdlInput in;
    EXPECT_TRUE(in.handle(axis(2, SDL_CONTROLLER_AXIS_LEFTX, -1.0f)));
    SDL_Event extreme = axis(2, SDL_CONTROLLER_AXIS_LEFTY, 0);
    // Dividing -32768 by 32767 would give slightly less than -1, so this checks that the result is
    // held at -1.
    extreme.caxis.value = -32768;
    in.handle(extreme);
    auto ev = in.drain();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].axis, "leftx");
    EXPECT_FLOAT_EQ(ev[0].value, -1);
    EXPECT_FLOAT_EQ(ev[1].value, -1);
    SDL_Event other{};
    other.type = SDL_CLIPBOARDUPDATE;
    EXPECT_FALSE(in.handle(other));
    // A pad that goes away without being opened still reports its removal.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 9;
    in.handle(removed);
    // The earlier drain emptied the queue and the clipboard event added nothing, so the removal
    // stands alone.
    ASSERT_EQ(in.pending().size(), 1u);
    EXPECT_EQ(in.pending()[0].type, Type::ControllerRemoved);
}

namespace {

class PauseWatcher : public engine::Behaviour {
public:
    std::vector<bool> calls;
    void onApplicationPause(bool paused) override { calls.push_back(paused); }
};

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

}  // namespace

TEST(SdlEventPump, PauseAndResumeOnlyOnRealFocusChanges) {
    engine::World w;
    auto& watcher = w.createObject("watcher").addComponent<PauseWatcher>();
    w.frame(1.0f / 60);
    engine::sdl::SdlEventPump pump(w, nullptr);
    pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));  // the window opening: no resume
    pump.handle(windowEvent(SDL_WINDOWEVENT_SHOWN));
    EXPECT_TRUE(watcher.calls.empty());
    pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    pump.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED));     // already paused
    EXPECT_TRUE(pump.paused());
    pump.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
    pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));  // already resumed
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    pump.handle(bg);
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    pump.handle(bg);
    // Six events after the opening ones give four calls: focus lost pauses and restored resumes,
    // while minimized and the second focus gain change nothing, then background and foreground
    // pause and resume again. pauses counts the two true calls.
    EXPECT_EQ(watcher.calls, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(pump.pauses(), 2);
    EXPECT_FALSE(pump.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    pump.handle(quit);
    EXPECT_TRUE(pump.quitRequested());
}

TEST(SdlEventPump, GameKeysGoToInputButTheFullscreenToggleDoesNot) {
    engine::World w;
    engine::sdl::SdlEventPump pump(w, nullptr);
    pump.handle(key(SDL_KEYDOWN, SDLK_F11));
    SDL_Event altEnter = key(SDL_KEYDOWN, SDLK_RETURN);
    altEnter.key.keysym.mod = KMOD_LALT;
    pump.handle(altEnter);
    pump.handle(key(SDL_KEYDOWN, SDLK_RETURN));
    auto ev = pump.input().drain();
    // F11 and Alt+Return stop at the pump, so what is left is the Return pressed without a
    // modifier.
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].key, "return");
}
