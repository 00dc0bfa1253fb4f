#pragma once
// The long-term achievements: the catalogue (content "ui/achievements": for each entry its
// title, description, nut value shown, icon and how many times it must be reached) and the
// banner that slides in when an entry is completed. The count of each entry lives in the
// save record; it is saved with the record's next save.
//
// The ride and the screens report a reach with AchievementManager::report(id). The banner is
// one object over every scene (ensureBanner, made with the long-lived services), so a reach
// shows wherever it happens; without a banner the count is kept all the same and the entry
// waits for the first banner made. It never sits over an open popup: one that opens while the
// banner is up sends it away at once and it comes back, whole, once the popups have closed.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "progress/AchievementList.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

class AchievementManager : public engine::Behaviour {
public:
    using AchievementList = ::AchievementList;
    using enum ::AchievementList;

    struct AchievementData {
        std::string title;        // string id
        std::string description;  // string id
        int valueCoins = 0;       // the nut value shown (nothing is paid)
        std::string imageStr;     // icon name under "images/achievements/"
        int iterations = 1;       // reaches needed
        bool isGoogleAchieve = false;
        AchievementList achievement = GET_WADO;

        template <class V> void fields(V& v) {
            v("title", title);
            v("description", description);
            v("valueCoins", valueCoins);
            v("imageStr", imageStr);
            v("iterations", iterations);
            v("isGoogleAchieve", isGoogleAchieve);
            v("achievement", achievement);
        }
    };

    static constexpr const char* kCatalogue = "ui/achievements";
    static constexpr const char* kIconFolder = "images/achievements/";
    static constexpr const char* kBannerLayout = "ui/layouts/achievement_banner";
    static constexpr int kBannerSortingOrder = 50;  // over the screens, under a video

    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> description;
    engine::Ref<engine::Text> valueAchieve;
    float hideAchievementSeconds = 3;
    std::vector<AchievementData> achievementArray;
    engine::Vector3 showImagePosition;
    engine::Vector3 hideImagePosition;
    engine::Vector2 sizeCanvas{1920, 1080};

    AchievementManager();

    // The banner of the current scene; nullptr when it has none.
    static AchievementManager* GetInstance();
    // The catalogue of the content, read once per world; empty (one log line) when missing.
    static const std::vector<AchievementData>& catalogue();
    // One more reach of `id`, with or without a banner in the scene.
    static void report(AchievementList id);
    // The banner over every scene: its own canvas, kept across scene loads, laid out from
    // kBannerLayout, with the catalogue loaded. The existing one when there is one; nullptr
    // when the layout is missing.
    static AchievementManager* ensureBanner();
    // The completed entries waiting for a banner to show them, oldest first.
    static std::deque<AchievementList>& waiting();

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Counts one more reach of every catalogue entry for `achievement`; the reach that
    // completes an entry shows the banner.
    void sendAchievement(AchievementList achievement);
    void setDataAchievement(const AchievementData& data);
    void showAchievement();
    void hideAchievement();
    void sendGooglePlayAchievement(const AchievementData&) {}

    bool isShowing() const { return showing_; }

private:
    // Counts a reach against the record; the entries that this reach completed.
    static std::vector<const AchievementData*> count(const std::vector<AchievementData>& entries,
                                                     AchievementList achievement);
    static const AchievementData* entryOf(const std::vector<AchievementData>& entries, AchievementList id);
    // Shows the oldest waiting entry, if any and if no banner is on screen. While a popup
    // (a hint card, the pause, a message) is open it waits: the banner would cover its buttons.
    void showNext();
    void hidden();
    // Whether a popup that takes the keys is open in this world.
    static bool popupOpen();
    bool showing_ = false;
    AchievementList current_ = GET_WADO;  // the entry on screen while showing_
    bool deferred_ = false;               // an entry waits for the popups to close
    float clearSeconds_ = 0;              // real seconds without a popup since one closed
};
