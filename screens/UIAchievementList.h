#pragma once
// The list of achievements: every catalogue entry with its icon, title and description, how
// far the player has got (count of target, as a bar), its nut value and a tick once reached.
// A popup over whatever screen opens it (the main menu has a button for it); the arrows move
// through the rows and the list follows, Escape / B or the close button shut it.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class ScrollList;
class Transform;
}  // namespace engine

class UIAchievementList : public engine::Behaviour {
public:
    static constexpr const char* kLayout = "ui/layouts/achievement_list";
    static constexpr const char* kRowLayout = "ui/layouts/achievement_row";
    static constexpr float kRowStep = 136;

    engine::Ref<engine::ScrollList> list;
    std::vector<engine::Ref<engine::GameObject>> rows;  // catalogue order

    // Builds the list under `canvas` and gives it the keys; nullptr when its layout is missing.
    static UIAchievementList* open(engine::Transform& canvas);
    // Run once the list has closed.
    std::function<void()> onClosed;

    UIAchievementList();
    void update() override;
    void onDestroy() override;
    void close();
    // Reached, and how many of the catalogue there are.
    static int reachedCount();

private:
    void fill(engine::GameObject& root);
    std::uint64_t popup_ = 0;
    engine::Ref<engine::GameObject> lastFocus_;
};
