/*
 * Runs a countdown in a label and can start a rewarded video. start() writes the first number and
 * schedules discountTimer(), which reschedules itself until the count runs out and back() is due.
 */
#include "services/videoReward.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/ui/Text.h"
#include "services/SAdsManager.h"

videoReward::videoReward() {
    expose("discountTimer", &videoReward::discountTimer);
    expose("back", &videoReward::back);
    expose("launch", &videoReward::launch);
    expose("setVideoRewardCoins", &videoReward::setVideoRewardCoins);
}

void videoReward::start() {
    if (auto* t = timer.get()) t->setText(engine::formatInt(timeToDiscount));
    invoke("discountTimer", 3);
}

void videoReward::discountTimer() {
    engine::Text* t = timer.get();
    if (!t) return;
    // The label is the count: whatever it shows is where the countdown stands.
    int shown = 0;
    const std::string& text = t->text();
    std::from_chars(text.data(), text.data() + text.size(), shown);
    // With 2 shown, another step is scheduled and the label turns to 1; with 1 shown, back() is
    // scheduled and it turns to 0.
    if (shown > 1)
        invoke("discountTimer", 1);
    else
        invoke("back", 0.2f);
    t->setText(engine::formatInt(shown - 1));
}

void videoReward::back() { engine::log::info("SALIR"); }

void videoReward::launch() {
    SAdsManager* ads = SAdsManager::instance();
    if (ads && ads->IsVideoRewardLoaded()) ads->ShowRewardBasedVideo();
}
