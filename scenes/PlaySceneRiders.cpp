// The riders of the play scene: the title character and the birds in the cart, the two
// extras who ride along once they board, the three runners waiting off the track and the
// manager who sends them onto it.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelBuilder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "ride/AnimatedTextureOffset.h"
#include "ride/AnimatorCharacteres.h"
#include "ride/CharacterCrash.h"
#include "ride/KipuController.h"
#include "ride/ManagerCharacterRunning.h"
#include "ride/ManagerCharactersSound.h"
#include "ride/MovementCharacterRunning.h"
#include "ride/TuliController.h"
#include "ride/WadoController.h"
#include "ride/scriptVisibility.h"
#include "ride/scriptVisibilityWado.h"
#include "scenes/PlaySceneParts.h"

using engine::GameObject;

namespace {

// Returns the animator itself, so a caller can wire it on, as is done for the two birds; the other
// callers drop it.
engine::Animator& animated(GameObject& object, const std::string& graph) {
    auto& animator = object.addComponent<engine::Animator>();
    animator.loadController(graph);
    return animator;
}

// A part of a model by its name, however deep it sits; null when the model has none.
GameObject* part(GameObject& model, const std::string& name) {
    if (model.name() == name) return &model;
    for (engine::Transform* child : model.transform().children())
        if (GameObject* found = part(child->gameObject(), name)) return found;
    return nullptr;
}

// The lid of a model that blinks through one joint (the title character, the elephant).
void blinks(GameObject& model) {
    auto& blink = model.addComponent<scriptVisibility>();
    blink.jointController = part(model, "jointController");
    blink.upperBlinkController = part(model, "upperBlink");
}

// The duck's six lid meshes, each shown from one scale channel of three joints.
void blinksLikeWado(GameObject& model) {
    auto& blink = model.addComponent<scriptVisibilityWado>();
    blink.jointController01 = part(model, "jointController01");
    blink.jointController02 = part(model, "jointController02");
    blink.jointController03 = part(model, "jointController03");
    blink.closeUpperBlinkController = part(model, "closeUpperBlink");
    blink.semiUpperBlinkController = part(model, "semiUpperBlink");
    blink.closeBottomBlinkController = part(model, "closeBottomBlink");
    blink.semiBottomBlinkController = part(model, "semiBottomBlink");
    blink.almostBottomBlinkController = part(model, "almostBottomBlink");
    blink.closeTxtBlinkController = part(model, "closeTxtBlink");
}

// The title character's mouth: a strip of mouths that its clips pick through a joint's scale,
// on both halves of the face. One frame is as wide as the model tiles the strip.
void mouths(GameObject& kipu) {
    GameObject* joint = part(kipu, "jointMouth");
    for (const char* half : {"MouthL", "MouthR"}) {
        GameObject* mouth = part(kipu, half);
        auto* shown = mouth ? mouth->getComponent<engine::MeshRenderer>() : nullptr;
        if (!shown || !shown->sharedMaterial || !joint) continue;
        auto& strip = mouth->addComponent<AnimatedTextureOffset>();
        strip.jointObject = *joint;
        strip.materialName = shown->sharedMaterial->name;
        strip.offsetRatio = shown->sharedMaterial->mainTextureScale.x;
    }
}

// A runner waiting off the track, inactive until the manager sends it: its trigger volume
// (tag "character"), a kinematic body so that it meets the track's volumes, its model.
MovementCharacterRunning& runner(PlaySceneBuild& b, const char* name, playerRunning who, const char* graph,
                                 const std::string& values) {
    GameObject& go = b.world.createObject(name);
    go.setTag("character");
    go.setLayer(engine::Physics::kIgnoreRaycastLayer);
    go.addComponent<engine::Rigidbody>().setIsKinematic(true);
    auto& box = go.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = b.values.riders.runnerVolume.size;
    box.center = b.values.riders.runnerVolume.center;
    auto& movement = go.addComponent<MovementCharacterRunning>();
    movement.player = who;
    movement.loadValues(values);
    GameObject& model = looks(b, name, &go.transform());
    model.setName("Model");
    animated(model, graph);
    if (who == PR_WADO)
        blinksLikeWado(model);
    else if (who == PR_TULI)
        blinks(model);
    go.setActive(false);
    return movement;
}

}  // namespace

void buildPlayRiders(PlaySceneBuild& b, GameObject& cartBody, AnimatorCharacteres& riders) {
    engine::World& world = b.world;
    const std::string values = world.resources().loadText(b.values.riders.values).value_or("");
    if (values.empty()) engine::log::error("PlayScene: no riders' values at '{}'", b.values.riders.values);

    riders.loadValues(values);
    GameObject& kipu = looks(b, "Kipu", &cartBody.transform());
    animated(kipu, "anim/kipu");
    auto& kipuController = kipu.addComponent<KipuController>();
    kipuController.loadSeat(values);
    blinks(kipu);
    mouths(kipu);

    GameObject& birds = looks(b, "pajaritos", &cartBody.transform());
    auto bird = [&](const char* name) -> engine::Animator& {
        engine::Transform* t = birds.transform().find(name);
        return animated(t ? t->gameObject() : world.createObject(name, &birds.transform()), "anim/pajarito");
    };
    auto& bird1 = bird("Pajarito_1");
    auto& bird2 = bird("Pajarito_2");

    GameObject& wado = looks(b, "Wado", nullptr);
    animated(wado, "anim/wado");
    auto& wadoController = wado.addComponent<WadoController>();
    wadoController.loadSeat(values);
    blinksLikeWado(wado);
    wado.addComponent<CharacterCrash>();  // a rider who may fall out
    GameObject& tuli = looks(b, "Tuli", nullptr);
    animated(tuli, "anim/tuli");
    auto& tuliController = tuli.addComponent<TuliController>();
    tuliController.loadSeat(values);
    blinks(tuli);
    tuli.addComponent<CharacterCrash>();

    auto& wadoRunner = runner(b, "RunnerWado", PR_WADO, "anim/wado_run", values);
    auto& tuliRunner = runner(b, "RunnerTuli", PR_TULI, "anim/tuli_run", values);
    auto& keyRunner = runner(b, "RunnerKey", PR_KEY, "anim/key_run", values);

    GameObject& managerObject = world.createObject("ManagerCharacterRunning");
    auto& manager = ordered(managerObject.addComponent<ManagerCharacterRunning>(), b.values, "ManagerCharacterRunning");
    manager.loadValues(values);
    manager.wadoPlayer = wadoRunner.gameObject();
    manager.tuliPlayer = tuliRunner.gameObject();
    manager.keyPlayer = keyRunner.gameObject();
    managerObject.addComponent<ManagerCharactersSound>();

    riders.kipu = kipuController;
    riders.Wado = wadoController;
    riders.Tuli = tuliController;
    riders.pajaritos = birds;
    riders.Pajarito_1 = bird1;
    riders.Pajarito_2 = bird2;
    riders.managerRunning = manager;
}
