/*
 * Passes a pointer event to the entry stored for its type and ignores the types without one.
 */
#include "engine/ui/EventTrigger.h"

namespace engine {

EventTrigger::EventTrigger(const EventTrigger& other) : Component(other), PointerHandler(other) {
    for (const auto& [type, entry] : other.entries_) entries_[type] = std::make_shared<Entry>(*entry);
}

EventTrigger::Entry& EventTrigger::entry(PointerEventType type) {
    // Indexing adds a null slot for a new type; filling it at once spares onPointerEvent() a null
    // test.
    auto& slot = entries_[type];
    if (!slot) slot = std::make_shared<Entry>();
    return *slot;
}

void EventTrigger::onPointerEvent(PointerEventType type, PointerEvent& event) {
    auto it = entries_.find(type);
    if (it == entries_.end()) return;
    std::shared_ptr<Entry> keep = it->second;
    keep->invoke(event);
}

}  // namespace engine
