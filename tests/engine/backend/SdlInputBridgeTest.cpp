/*
 * Feeds hand-built SDL events through the input bridge and checks what the game-facing input calls
 * then report. Events go to the pump's input handler, beforeFrame() runs next, and world.frame()
 * follows before anything is read through engine::Input. That order is kept for every step, since
 * the checks look at the state of the frame just run. No window or device is involved.
 */
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlEventPump.h"
#include "engine/backend/sdl/SdlInputBridge.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/QueueInputSource.h"
#include "engine/scene/World.h"

namespace {

TEST(SdlInputBridge, WindowInputReachesTheGameAsAPersonsInput) {
    engine::World world;
    engine::sdl::SdlEventPump pump(world, nullptr);
    auto queue = std::make_unique<engine::QueueInputSource>();
    // The bridge is bound to the queue before ownership moves to the input system: after the move
    // the local pointer is null, while the queue object itself stays at the same address.
    engine::sdl::SdlInputBridge bridge(pump, *queue);
    engine::InputSystem::of(world).setSource(std::move(queue));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    pump.input().handle(key);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 100;
    press.button.y = 20;
    pump.input().handle(press);
    bridge.beforeFrame();
    world.frame(1.0f / 60);

    EXPECT_TRUE(engine::Input::getKeyDown(engine::KeyCode::Space));
    EXPECT_TRUE(engine::Input::getButtonDown("Jump"));
    ASSERT_EQ(engine::Input::touchCount(), 1);
    // SDL counts y from the top of the window, the game from the bottom (720 high by default).
    EXPECT_FLOAT_EQ(engine::Input::getTouch(0).position.x, 100);
    // 720 - 20 = 700.
    EXPECT_FLOAT_EQ(engine::Input::getTouch(0).position.y, 700);
}

TEST(SdlInputBridge, ThePadsMenuButtonsArriveAsTheKeysThatWorkTheMenus) {
    engine::World world;
    engine::sdl::SdlEventPump pump(world, nullptr);
    auto queue = std::make_unique<engine::QueueInputSource>();
    engine::sdl::SdlInputBridge bridge(pump, *queue);
    engine::InputSystem::of(world).setSource(std::move(queue));
    auto button = [&](SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        pump.input().handle(e);
    };
    const std::pair<SDL_GameControllerButton, engine::KeyCode> cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, engine::KeyCode::UpArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, engine::KeyCode::DownArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, engine::KeyCode::LeftArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, engine::KeyCode::RightArrow},
        {SDL_CONTROLLER_BUTTON_A, engine::KeyCode::Return},
        {SDL_CONTROLLER_BUTTON_B, engine::KeyCode::Escape},
    };
    // Each button gets one frame pressed and one released, so no key is still held when the next
    // case starts. The release checks getKey, the held state, rather than the press edge.
    for (const auto& [b, key] : cases) {
        button(b, true);
        bridge.beforeFrame();
        world.frame(1.0f / 60);
        EXPECT_TRUE(engine::Input::getKeyDown(key)) << engine::keyName(key);
        button(b, false);
        bridge.beforeFrame();
        world.frame(1.0f / 60);
        EXPECT_FALSE(engine::Input::getKey(key)) << engine::keyName(key);
    }
    // A is still the ride's press as well: a touch.
    button(SDL_CONTROLLER_BUTTON_A, true);
    // The loop released A, so this is a fresh press, and the single touch comes from it alone.
    bridge.beforeFrame();
    world.frame(1.0f / 60);
    EXPECT_EQ(engine::Input::touchCount(), 1);
}

}  // namespace
