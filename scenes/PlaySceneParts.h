#pragma once
// The play scene's builder in parts, one per concern (the track, the cart and its riders,
// the actors around it). Each part builds its objects into the scene being loaded and leaves
// what the others wire to in the build record.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "scenes/PlaySceneValues.h"

namespace engine {
class World;
}
class AnimatorCharacteres;
class CameraShake;
class DataGame;
class MovementAliens;
class MovementCar;
class MovementCamera;
class TerrainDisplayer;
class UIWarningAlien;
class recollectNuts;
class DemoScene;
class ManagerLevelMeters;
class UIGameAnimatorCtr;
class UIGameVariables;
class comboTextBehaviour;
class ScreenKeyLogic;
namespace engine {
class ParticleLooks;
class ParticleSystem;
}

struct PlaySceneBuild {
    engine::World& world;
    const PlaySceneValues& values;
    DataGame& dataGame;

    engine::GameObject* ui = nullptr;          // "UI": the conductor and the run's display
    recollectNuts* nuts = nullptr;             // the run's nut tally
    engine::ParticleSystem* nutSparkle = nullptr;  // shared by every nut and pickup
    UIWarningAlien* alienWarning = nullptr;
    engine::GameObject* camera = nullptr;      // the camera proper, tagged "MainCamera"
    engine::GameObject* cameraRig = nullptr;   // what follows the cart
    CameraShake* cameraShake = nullptr;        // between the rig and the camera: jolts at a knock
    MovementCamera* chaseCamera = nullptr;
    TerrainDisplayer* track = nullptr;         // streams ground and props
    MovementAliens* aliens = nullptr;
    MovementCar* car = nullptr;
    const engine::ParticleLooks* effects = nullptr;  // what each particle effect looks like
};

// The run's screens as the builder hands them on.
struct PlayOverlay {
    DemoScene* scene = nullptr;            // the conductor, on "UI"
    UIGameAnimatorCtr* screens = nullptr;  // the overlay's screens, on "UI"
    UIGameVariables* hud = nullptr;        // the display, on "UI/HUD_Game"
    comboTextBehaviour* captions[2] = {nullptr, nullptr};
    ScreenKeyLogic* keyScreen = nullptr;   // the key-found interlude, "UI/KeyFound..."
};

// The canvas "UI" with the display, the pause screen, the popups and the hint card, from
// their layout, with the conductor and the nut tally.
PlayOverlay buildPlayOverlay(PlaySceneBuild& build, ManagerLevelMeters& levels);
// What the run's end needs once the camera, the actors and the cart exist: their wiring to
// the screens, the record signs and the tableau of the caught riders.
void buildRunEnd(PlaySceneBuild& build, const PlayOverlay& overlay);

// Gives a particle effect its look from content (by the effect object's name); a look the
// content lacks leaves the system as it is and logs a warning.
void dressEffect(PlaySceneBuild& build, engine::ParticleSystem& effect);

// The prop prefabs of the track and the terrain displayer that streams ground and props.
void buildPlayTrack(PlaySceneBuild& build);
// The camera rig and its camera.
void buildPlayCamera(PlaySceneBuild& build);
// The aliens, the power-up manager with the magnet and slow motion, and the pickups.
void buildPlayActors(PlaySceneBuild& build);
// The cart with its riders, wired to the actors built before it.
MovementCar& buildPlayCart(PlaySceneBuild& build);
// The riders in and around the cart and the runners waiting off the track.
void buildPlayRiders(PlaySceneBuild& build, engine::GameObject& cartBody, AnimatorCharacteres& riders);

// The object `object` with the model content gives it (the model's root, renamed after the
// object), or a bare object when content names none, under `parent`.
engine::GameObject& looks(PlaySceneBuild& build, const std::string& object, engine::Transform* parent);

// Sets a component's place in the frame order from the scene values.
template <class T> T& ordered(T& component, const PlaySceneValues& values, const char* name) {
    component.setExecutionOrder(values.orderOf(name));
    return component;
}
