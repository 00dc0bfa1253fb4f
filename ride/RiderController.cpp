/*
 * Turns ride commands into writes of animator parameters. The commands go through setBool and
 * setInteger, which ask riderAnimator() afresh at the call and drop the write when there is no
 * animator, so nothing is stored here for later. loadSeat stands apart from the graph: it changes
 * the rider's local height from content.
 */
#include "ride/RiderController.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/scene/Transform.h"

RiderController::RiderController() { expose("endTimePose", &RiderController::endTimePose); }

void RiderController::statusPosition(const std::string& position) {
    const bool front = position == "Front";
    setBool("Front", front);
    setBool("Back", !front);
}

// NumPose keeps its last value; Pose alone is cleared.
void RiderController::endTimePose() { setBool("Pose", false); }

// A speed refused by takesSpeed() or given without an animator is dropped, not kept, so the caller
// has to give it again.
void RiderController::setSpeed(float value) {
    engine::Animator* a = riderAnimator();
    if (a && takesSpeed()) a->setSpeed(value);
}

engine::AnimatorStateInfo RiderController::getCurrentBase() const {
    engine::Animator* a = riderAnimator();
    return a ? a->getCurrentAnimatorStateInfo(0) : engine::AnimatorStateInfo{};
}

void RiderController::setBool(const char* parameter, bool value) const {
    if (engine::Animator* a = riderAnimator()) a->setBool(parameter, value);
}

void RiderController::setInteger(const char* parameter, int value) const {
    if (engine::Animator* a = riderAnimator()) a->setInteger(parameter, value);
}

void RiderController::startJump() {
    endTimePose();
    setBool("Jump", true);
}

void RiderController::finishJump(const std::string& position) {
    endTimePose();
    statusPosition(position);
    setBool("Jump", false);
}

void RiderController::strikePose(int numPose) const {
    setBool("Pose", true);
    setInteger("NumPose", numPose);
}

namespace {
struct Seats {
    float kipu = 0;
    float wado = 0;
    float tuli = 0;
    template <class V> void fields(V& v) {
        v("kipu", kipu);
        v("wado", wado);
        v("tuli", tuli);
    }
    // The pointer leads into this object and lives no longer than it does; an unknown name gives
    // null.
    float* of(std::string_view name) {
        if (name == "kipu") return &kipu;
        if (name == "wado") return &wado;
        if (name == "tuli") return &tuli;
        return nullptr;
    }
};
struct SeatSection {
    Seats seats;
    template <class V> void fields(V& v) { v("seats", seats); }
};
}  // namespace

// The present height is put into the rider's own entry before the overlay, so a text that leaves
// that entry out keeps it: at 0.8, a text naming another rider leaves 0.8. x and z are untouched.
bool RiderController::loadSeat(const std::string& jsonText) {
    SeatSection section;
    float* mine = section.seats.of(seatName());
    if (!mine) return false;
    engine::Vector3 at = transform().localPosition();
    *mine = at.y;
    if (!engine::json::overlay(section, jsonText, "riders values")) return false;
    at.y = *section.seats.of(seatName());
    transform().setLocalPosition(at);
    return true;
}
