#pragma once
// The garage: the carts on a turntable (a ring of cart models seen from the front), one in
// front at a time, with a box of its name and skill stars. Carts other than the shopping cart
// are unlocked by collecting pieces from chest cards; an unlocked cart can be chosen for the
// next run, and the play button starts a run with it. The front cart spins slowly by itself;
// a drag spins it by hand and a flick lets it coast. The arrow buttons (or Left / Right with
// the focus on the turntable) turn the turntable to the next cart, wrapping round at the ends.
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "progress/ChestData.h"
#include "screens/UICarSelected.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class UIGarage : public engine::Behaviour {
public:
    static constexpr const char* kShoppingCartName = "2cc872b493d9f8ae";
    static constexpr int kFront = 6;  // the list position in front of the camera
    static constexpr int kSkillRows = 7;

    std::vector<engine::Ref<UICarSelected>> cars;  // in CarSelect.Cars order until sorted
    const ChestData* chestdata = nullptr;
    engine::Ref<engine::GameObject> turntable;     // the ring's parent, turned by the arrows
    engine::Ref<engine::GameObject> skillBox;
    engine::Ref<engine::CanvasGroup> skillBoxGroup;
    engine::Ref<engine::GameObject> progressBar;
    engine::Ref<engine::RectTransform> bar;
    engine::Ref<engine::Text> percentageValue;
    engine::Ref<engine::Button> playButton, useButton, leftButton, rightButton;
    engine::Ref<engine::GameObject> panelUnavailable;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::GameObject> turntableWidget;  // the area over the carts: drags and keys
    int radius = 20;
    int defaultAngle = 90;
    bool dragging = false;
    float defaultSpeed = 0.2f;
    float friction = 0.8f;
    float accel = 0;
    float delay = 1;
    float pressedPosX = 0;
    int actualIndex = kFront;
    int actualPlayIndex = 0;
    int inc = 1;
    bool blocked = false;
    bool launched = false;
    float mouseXScale = 0.1f;  // pointer pixels to the "Mouse X" axis

    UIGarage();

    void start() override;
    void onEnable() override;
    void update() override;

    void pressLeftButton();
    void pressRightButton();
    void buyCar();
    void playCar();
    void OpenChest();

    void animate();
    void animateOnStart();
    void onComplete();
    void onCompleteSlide();
    void fade(float newValue);
    void slide(float newValue);
    void unblock();
    void ShowInfo();
    void showProgressBar(float percentage);

    UICarSelected* front() const;
    int count() const { return static_cast<int>(cars.size()); }

private:
    void turn(int direction);
    void spin();
    bool pointer(engine::Vector2& position, int& phase);  // 0 began, 1 moved, 2 ended
    bool mouseWasDown_ = false;
    engine::Vector2 lastMouse_;
    bool dragFromTable_ = false;
};
