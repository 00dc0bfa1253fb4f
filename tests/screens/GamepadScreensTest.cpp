// A pad alone works the screens: its d-pad, A and B arrive through the window's event pump as
// a player's pad would send them, and the menus follow.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/UiInputRouter.h"
#include "engine/backend/sdl/SdlEventPump.h"
#include "engine/backend/sdl/SdlInputBridge.h"
#include "engine/input/InputSystem.h"
#include "engine/input/QueueInputSource.h"
#include "engine/platform/Storage.h"
#include "engine/platform/WallClock.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "progress/SGamePackageSaveNew.h"
#include "scenes/SceneRegistry.h"
#include "services/SScenesManager.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

// Runs the real scenes with button events handed to the pump's input handler, so routing from
// there to the menus is what gets tested. The bridge is declared last and is therefore destroyed
// first, while the pump it refers to still exists.
class GamepadScreens : public ::testing::Test {
protected:
    TempFolder data;
    engine::World world;
    engine::sdl::SdlEventPump pump{world, nullptr};
    std::unique_ptr<engine::sdl::SdlInputBridge> bridge;

    GamepadScreens() {
        world.storage().setFolder(data.path());
        world.service<engine::WallClock>().set(*engine::DateTime::fromParts(2026, 3, 10, 12, 0, 0));
        auto queue = std::make_unique<engine::QueueInputSource>();
        // The bridge takes a reference to the queue before the pointer is moved into the input
        // system. The move changes the owner but not the object's address, so the reference stays
        // good; after it, queue is null and could not be used here.
        bridge = std::make_unique<engine::sdl::SdlInputBridge>(pump, *queue);
        engine::InputSystem::of(world).setSource(std::move(queue));
        world.addSystem(std::make_unique<UiInputRouter>());
        registerGameScenes(world);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Input has to be passed on before the frame that should see it.
            bridge->beforeFrame();
            world.frame(1.0f / 60);
        }
    }
    void pad(SDL_GameControllerButton b) {
        // Press and release each get a frame of their own, so the menus see two separate changes.
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.button = static_cast<Uint8>(b);
            pump.input().handle(e);
            frames(1);
        }
    }
    static std::string focused() {
        engine::EventSystem* events = engine::EventSystem::current();
        engine::GameObject* f = events ? events->selected() : nullptr;
        return f && f->activeInHierarchy() ? f->name() : std::string("<no focus>");
    }
    // Moves the focus with the d-pad until it is on `name`; false when it never got there.
    bool padTo(const std::string& name, SDL_GameControllerButton direction) {
        // The focus is checked before each press, so nothing is sent when it is already there, and
        // six presses are the most.
        for (int i = 0; i < 6 && focused() != name; ++i) pad(direction);
        return focused() == name;
    }
    static std::string scene() { return SScenesManager::GetInstance()->getCurrentScene(); }
};

TEST_F(GamepadScreens, TheDPadAAndBWorkTheMenuTheWorkshopAndTheWayBack) {
    // Sets each bit of the state before the scene loads, so no card can stand between the pad and
    // the menu.
    SGamePackageSaveNew::GetInstance()->tutorialState = ~0;  // no first-time cards
    world.loadScene("Intro");
    frames(30);
    ASSERT_NE(engine::GameObject::Find("UI/Canvas/Play"), nullptr);

    ASSERT_TRUE(padTo("Workshop", SDL_CONTROLLER_BUTTON_DPAD_DOWN)) << focused();
    pad(SDL_CONTROLLER_BUTTON_A);
    frames(30);
    ASSERT_EQ(scene(), "WorkShop") << "A pressed the focused menu button";

    // The workshop's first cell, its panel, and B back out of both.
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    const std::string cell = focused();
    ASSERT_NE(cell, "<no focus>");
    pad(SDL_CONTROLLER_BUTTON_B);
    frames(30);
    // How many presses lead back depends on what is open, so up to three more are allowed, and the
    // loop stops as soon as the menu is there.
    for (int i = 0; i < 3 && !engine::GameObject::Find("UI/Canvas/Play"); ++i) {
        pad(SDL_CONTROLLER_BUTTON_B);
        frames(30);
    }
    EXPECT_NE(engine::GameObject::Find("UI/Canvas/Play"), nullptr) << "B went back to the menu";
    EXPECT_EQ(scene(), "Intro");

    ASSERT_TRUE(padTo("Play", SDL_CONTROLLER_BUTTON_DPAD_UP)) << focused();
    pad(SDL_CONTROLLER_BUTTON_A);
    // The two frames of the button press may already have carried the game past the loading
    // screen, so either scene is right.
    EXPECT_TRUE(scene() == "Loading" || scene() == "PlayScene") << "A on Play starts a ride, not " << scene();
}

}  // namespace
