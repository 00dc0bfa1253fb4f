/*
 * Builds SDL key and mouse events by hand and follows them through the layers to the game: the
 * pump's input takes them, the bridge passes them on in beforeFrame, and after one world frame
 * they show in the static Input calls.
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
    engine::sdl::SdlInputBridge bridge(pump, *queue);
    // The bridge must be built first, because it is given *queue and the move leaves the local
    // pointer null. The queue object itself stays at its address.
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
    EXPECT_FLOAT_EQ(engine::Input::getTouch(0).position.y, 700);
}

}  // namespace
