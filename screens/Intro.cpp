/*
 * Sets the menu up when its scene starts, with frame rate, music and no advert banner, and plays
 * the click for its buttons.
 */
#include "screens/Intro.h"

#include "engine/scene/Time.h"
#include "services/SAdsManager.h"
#include "services/SSoundManager.h"

namespace {
constexpr int kMenuFrameRate = 30;  // a ride leaves 60 behind; the menu needs no more than 30
}

Intro::Intro() { expose("touchButton", &Intro::touchButton); }

void Intro::start() {
    engine::Time::setTargetFrameRate(kMenuFrameRate);
    SSoundManager::GetInstance()->playMenu();
    // Skipped when no ads service exists.
    if (SAdsManager* ads = SAdsManager::instance()) ads->HideBanner();
}

void Intro::touchButton() { SSoundManager::GetInstance()->playSoundFX(TS_CLICK); }
