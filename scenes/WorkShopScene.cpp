/*
 * Builds the workshop scene from two sources: a layout for the flat interface and a data file for
 * the garage's camera and carts. The layout is loaded first, and without it the build stops. Then
 * the controllers are added and their fields pointed at layout parts by path, and the cart models
 * are built in the world as a separate tree. UIWorkshopVariables keeps a reference to that tree,
 * which starts hidden, while UIGarage gets the carts and the ring's measures. The screen is opened
 * last, with the controller's back action.
 */
#include "scenes/WorkShopScene.h"

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/JsonMath.h"
#include "engine/data/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/Translation.h"
#include "progress/WorkshopData.h"
#include "scenes/HintCard.h"
#include "scenes/LayoutParts.h"
#include "scenes/SceneRegistry.h"
#include "screens/UICarSelected.h"
#include "screens/UIGarage.h"
#include "screens/UITurntable.h"
#include "services/UIKit.h"
#include "screens/UIWorkshopVariables.h"

namespace {

constexpr const char* kLayout = "ui/layouts/workshop";
constexpr const char* kGarage = "ui/garage";
constexpr const char* kPedestal = "ui/garage_pedestal";

// One cart as the garage data describes it. The figures are copied to a UICarSelected in
// buildTurntable, so a new one needs a member, a line in fields and a copy there.
struct GarageCart {
    std::string model;
    int index = -1;
    std::string name;
    int speed = 0, jump = 0, nuts = 0, tricks = 0, acceleration = 0, speedRotation = 0, speedOutMud = 0;
    // Pairs each member with its key in the data. A renamed key no longer matches existing garage
    // files, while a member can be renamed freely.
    template <class V> void fields(V& v) {
        v("model", model);
        v("index", index);
        v("name", name);
        v("speed", speed);
        v("jump", jump);
        v("nuts", nuts);
        v("tricks", tricks);
        v("acceleration", acceleration);
        v("speedRotation", speedRotation);
        v("speedOutMud", speedOutMud);
    }
};

// The values here are defaults that the data file may replace. They fit together: the stand sits
// at z = -radius, which is -20, the camera looks at z = -20, and it stands at z = -29, 9 units in
// front. A changed radius moves the stand but not the camera, so the camera values have to change
// with it.
struct GarageValues {
    int radius = 20;
    int defaultAngle = 90;
    engine::Vector3 cameraPosition{0, 2.6f, -29};
    engine::Vector3 cameraLookAt{0, 0.6f, -20};
    float cameraFieldOfView = 38;
    engine::Color backgroundColor{0.15f, 0.19f, 0.25f, 1};
    std::vector<GarageCart> cars;
    template <class V> void fields(V& v) {
        v("radius", radius);
        v("defaultAngle", defaultAngle);
        v("cameraPosition", cameraPosition);
        v("cameraLookAt", cameraLookAt);
        v("cameraFieldOfView", cameraFieldOfView);
        v("backgroundColor", backgroundColor);
        v("cars", cars);
    }
};

// Lays the file's values over the defaults and returns a result in every case, so the caller has
// no failure to handle. With no file the cart list stays empty, and the turntable gets its camera
// and stand but no carts.
GarageValues loadGarage(engine::World& world) {
    GarageValues values;
    if (auto text = world.resources().loadText(kGarage)) {
        if (!engine::json::overlay(values, *text, kGarage)) engine::log::error("WorkShop: damaged garage values at {}", kGarage);
    } else {
        engine::log::error("WorkShop: no garage values at {}; the garage is empty", kGarage);
    }
    return values;
}

// The turntable: a camera and the cart models on a ring, shown with the garage.
engine::GameObject& buildTurntable(engine::World& world, const GarageValues& values, UIGarage& garage) {
    // The root of all that is built here. Camera, stand and ring hang beneath it, so switching
    // this one object off hides the whole garage, camera included.
    auto& container = world.createObject("GarageCarsContainer");
    auto& eye = world.createObject("GarageCamera", &container.transform());
    eye.setTag("MainCamera");
    auto& camera = eye.addComponent<engine::Camera>();
    camera.fieldOfView = values.cameraFieldOfView;
    camera.backgroundColor = values.backgroundColor;
    eye.transform().setPosition(values.cameraPosition);
    // The view direction is target minus position: with the defaults (0, 0.6, -20) - (0, 2.6, -29)
    // = (0, -2, 9), ahead and slightly down. The two points must differ, or there is no direction
    // to look in.
    eye.transform().setRotation(engine::Quaternion::LookRotation(values.cameraLookAt - values.cameraPosition));
    // The stand under the front cart stays; the ring above it turns.
    if (engine::GameObject* stand = engine::ModelBuilder::of(world).load(kPedestal, &container.transform()))
        stand->transform().setLocalPosition({0, 0, -static_cast<float>(values.radius)});
    // The ring is a separate object from the stand so that the garage can turn the carts alone
    // through garage.turntable.
    auto& table = world.createObject("Turntable", &container.transform());
    garage.turntable = &table;
    for (const GarageCart& c : values.cars) {
        // The holder carries the cart's data and the model goes beneath it. A cart without a name
        // takes its model path as object name.
        auto& holder = world.createObject(c.name.empty() ? c.model : c.name, &table.transform());
        auto& car = holder.addComponent<UICarSelected>();
        car.index = c.index;
        car.name = c.name;
        car.speed = c.speed;
        car.jump = c.jump;
        car.nuts = c.nuts;
        car.tricks = c.tricks;
        car.acceleration = c.acceleration;
        car.speedRotation = c.speedRotation;
        car.speedOutMud = c.speedOutMud;
        // A model that fails to load is logged, but its holder still joins the garage below. The
        // entry keeps its place in the list and shows nothing on the ring.
        if (!engine::ModelBuilder::of(world).load(c.model, &holder.transform()))
            engine::log::error("WorkShop: no model {} for the garage", c.model);
        // The garage's list follows the order of the data file; c.index travels separately, as a
        // field of the cart.
        garage.cars.emplace_back(&car);
    }
    // No cart has been given a place on the ring here. The garage receives the radius and the
    // default angle it needs for that.
    garage.radius = values.radius;
    garage.defaultAngle = values.defaultAngle;
    return container;
}

// Fills the controller's fields from fixed layout paths. Renaming or moving an object in the
// layout means changing its path here too.
void wireWorkshop(engine::GameObject& root, UIWorkshopVariables& w) {
    const LayoutParts at(root, "WorkShop");
    w.Workshop_NutNumbers = at.partOf<engine::Text>("Nuts/Value");
    w.Workshop_KeyNumbers = at.partOf<engine::Text>("Keys/Value");
    // Cells 0 to 3 have the background, start and arrow images that Workshop_Item holds. Cells 4
    // and 5 belong to the riders and get a tick and an arrow below instead.
    for (int c = 0; c < 4; ++c) {
        const std::string cell = "WorkshopContainer/Grid/Cell" + std::to_string(c);
        auto& item = w.Workshop_Item[static_cast<std::size_t>(c)];
        item.Background = at.partOf<engine::Image>(cell + "/Background");
        item.Start = at.partOf<engine::Image>(cell + "/Start");
        item.Arrow = at.partOf<engine::Image>(cell + "/Arrow");
    }
    for (int c = 0; c < UIWorkshopVariables::kCells; ++c)
        w.cellButtons[static_cast<std::size_t>(c)] = at.part("WorkshopContainer/Grid/Cell" + std::to_string(c));
    w.TuliTick = at.part("WorkshopContainer/Grid/Cell4/Tick");
    w.TuliArrow = at.part("WorkshopContainer/Grid/Cell4/Arrow");
    w.WadoTick = at.part("WorkshopContainer/Grid/Cell5/Tick");
    w.WadoArrow = at.part("WorkshopContainer/Grid/Cell5/Arrow");
    // The riders' cells show their own pictures whatever they cost, and every cell its name.
    if (auto* bg = at.partOf<engine::Image>("WorkshopContainer/Grid/Cell4/Background")) bg->setSprite("ui/workshop/tuli_grid");
    if (auto* bg = at.partOf<engine::Image>("WorkshopContainer/Grid/Cell5/Background")) bg->setSprite("ui/workshop/wado_grid");
    // Without the table the cells keep the names written in the layout.
    if (const WorkshopData* table = WorkshopData::Load()) {
        // The order must match the cell numbers: entry 3 is MagnetTitle and goes to "Cell3/Name".
        // The array has kCells entries, so raising kCells needs another title here; a leftover
        // entry would be null and is dereferenced in the loop.
        const std::string* names[UIWorkshopVariables::kCells] = {&table->TurboTitle, &table->BulletTimeTitle,
                                                                 &table->StartTurboTitle, &table->MagnetTitle,
                                                                 &table->TuliData.Title, &table->WadoData.Title};
        for (int c = 0; c < UIWorkshopVariables::kCells; ++c)
            if (auto* t = at.partOf<engine::Text>("WorkshopContainer/Grid/Cell" + std::to_string(c) + "/Name"))
                t->setText(Translation::GetInstance()->getString(*names[c]));
    }
    const std::string panel = "WorkshopContainer/Panel";
    auto& p = w.Worshop_Panel;
    p.Title = at.partOf<engine::Text>(panel + "/Title");
    p.PowerImage = at.partOf<engine::Image>(panel + "/PowerImage");
    p.CharacterImage = at.partOf<engine::Image>(panel + "/CharacterImage");
    p.TimerImage = at.partOf<engine::Image>(panel + "/TimerImage");
    p.Description = at.partOf<engine::Text>(panel + "/Description");
    p.StartImage = at.partOf<engine::Image>(panel + "/StartImage");
    // The price text is a child of the buy button, so it hides and shows along with it.
    p.BuyNuts = at.partOf<engine::Text>(panel + "/BuyButton/Text");
    p.BuyButton = at.partOf<engine::Button>(panel + "/BuyButton");
    p.Character = at.part(panel + "/Character");
    w.panelBackButton = at.part(panel + "/PanelBack");
    w._WorkshopGrid = at.part("WorkshopContainer/Grid");
    w._WorkshopPanel = at.part(panel);
    w.WorkshopContainer = at.part("WorkshopContainer");
    w.CarsContainer = at.part("CarsContainer");
    w.BackgroundWorkshop = at.part("BackgroundWorkshop");
    w.BackgroundCarsContainer = at.part("BackgroundCarsContainer");
    w.kraki = at.part("WorkshopContainer/Kraki");
    w.tuli = at.part("WorkshopContainer/Tuli");
    w.wado = at.part("WorkshopContainer/Wado");
}

// Takes paths from the layout's root, not from CarsContainer, although the UIGarage itself sits on
// that object. Hence each path repeats the container's name.
void wireGarage(engine::GameObject& root, UIGarage& g) {
    const LayoutParts at(root, "WorkShop");
    g.skillBox = at.part("CarsContainer/SkillBox");
    g.skillBoxGroup = at.partOf<engine::CanvasGroup>("CarsContainer/SkillBox");
    g.progressBar = at.part("CarsContainer/SkillBox/ProgressBar");
    g.bar = at.partOf<engine::RectTransform>("CarsContainer/SkillBox/ProgressBar/Track/Bar");
    g.percentageValue = at.partOf<engine::Text>("CarsContainer/SkillBox/ProgressBar/Value");
    g.nameText = at.partOf<engine::Text>("CarsContainer/SkillBox/name/Text");
    g.playButton = at.partOf<engine::Button>("CarsContainer/Play");
    g.useButton = at.partOf<engine::Button>("CarsContainer/Use");
    g.leftButton = at.partOf<engine::Button>("CarsContainer/Left");
    g.rightButton = at.partOf<engine::Button>("CarsContainer/Right");
    g.panelUnavailable = at.part("CarsContainer/Unavailable");
    // The turntable in the layout is the flat control, distinct from the ring of models that
    // buildTurntable makes. It gets its widget here, linked back to the garage; the focus image is
    // optional to the wiring.
    if (engine::GameObject* table = at.part("CarsContainer/Turntable")) {
        auto& widget = table->addComponent<UITurntable>();
        widget.garage = &g;
        if (engine::GameObject* ring = at.part("CarsContainer/Turntable/Focus"))
            widget.focusGraphic = ring->getComponent<engine::Image>();
        g.turntableWidget = table;
    }
}

}  // namespace

// Returns with nothing built when the layout fails to load, since all that follows hangs on its
// root.
void buildWorkShopScene(engine::World& world) {
    engine::GameObject* root = loadScreenLayout(world, kLayout, "WorkShop");
    if (!root) return;
    buildHintCard(world, "WorkShop");
    const LayoutParts at(*root, "WorkShop");
    const GarageValues values = loadGarage(world);
    // Set inside the build step and read right after it, so that step must have run its function
    // by the time it returns.
    UIWorkshopVariables* controller = nullptr;
    world.build([&] {
        auto& workshop = root->addComponent<UIWorkshopVariables>();
        controller = &workshop;
        wireWorkshop(*root, workshop);
        // A layout without CarsContainer still gives a working grid and panel; the garage and its
        // models are then left out.
        if (engine::GameObject* carsUi = at.part("CarsContainer")) {
            auto& garage = carsUi->addComponent<UIGarage>();
            wireGarage(*root, garage);
            engine::GameObject& turntable = buildTurntable(world, values, garage);
            // The scene opens on the workshop grid, so the models and their camera start switched
            // off. The controller holds the reference needed to show them.
            turntable.setActive(false);
            workshop.GarageCarsContainer = &turntable;
        }
    });
    // The back action may outlive the controller, so it holds a Ref and checks it before the call.
    engine::Ref<UIWorkshopVariables> workshop(controller);
    UIKit::openScreen(
        *root,
        [workshop] {
            if (workshop) workshop->BackButtonAction();
        },
        at.part("WorkshopContainer/Grid/Cell0"));
}
