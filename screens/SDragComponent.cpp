/*
 * Turns a knob and a track into a two-way switch. The start step works out the travel and the
 * split from where the two objects stand, then listens to the knob's drag events, which call
 * onDrag and onEndDrag.
 */
#include "screens/SDragComponent.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventTrigger.h"

void SDragComponent::start() {
    engine::GameObject* knob = m_ObjectToDrag.get();
    engine::GameObject* track = m_BackgroundToDrag.get();
    if (!knob || !track) {
        engine::log::error("SDragComponent on '{}': no knob or no track", name());
        return;
    }
    // The knob must start at one end, as its distance from the track gives the travel: track at
    // 200 and knob at 160 give ends 160 and 240, split at 200.
    const float bx = track->transform().position().x, kx = knob->transform().position().x;
    const float d = std::fabs(bx - kx);
    m_LimitDraggableObject = {bx - d, bx + d};
    m_LimitAutoPositioning = {bx, bx};

    auto* trigger = knob->getComponent<engine::EventTrigger>();
    if (!trigger) trigger = &knob->addComponent<engine::EventTrigger>();
    // The listeners sit on the knob, which may outlast this component.
    engine::Ref<SDragComponent> self(this);
    trigger->entry(engine::PointerEventType::Drag).addListener([self](const engine::PointerEvent& e) {
        if (auto* s = self.get()) s->onDrag(e.position.x);
    });
    trigger->entry(engine::PointerEventType::EndDrag).addListener([self](const engine::PointerEvent& e) {
        if (auto* s = self.get()) s->onEndDrag(e.position.x);
    });
}

namespace {
void moveX(engine::GameObject& o, float x) {
    engine::Vector3 p = o.transform().position();
    p.x = x;
    o.transform().setPosition(p);
}
}  // namespace

// Outside the travel the knob stays where it last was.
void SDragComponent::onDrag(float px) {
    if (engine::GameObject* knob = m_ObjectToDrag.get())
        if (m_LimitDraggableObject[0] < px && px <= m_LimitDraggableObject[1]) moveX(*knob, px);
}

// With that split, letting go at 199 snaps to 160, and at 200 to 240.
void SDragComponent::onEndDrag(float px) {
    engine::GameObject* knob = m_ObjectToDrag.get();
    if (!knob) return;
    if (px < m_LimitAutoPositioning[0]) moveX(*knob, m_LimitDraggableObject[0]);
    else if (px >= m_LimitAutoPositioning[1]) moveX(*knob, m_LimitDraggableObject[1]);
}
