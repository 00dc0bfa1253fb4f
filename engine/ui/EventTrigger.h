#pragma once
// Raises an event for each pointer event type it has an entry for, with the pointer's
// position in screen pixels and in canvas units. Only the types with an entry are taken, so
// a trigger for clicks does not steal a drag from the list it sits in.
#include <map>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class EventTrigger : public Component, public PointerHandler {
public:
    EventTrigger() = default;
    EventTrigger(const EventTrigger& other);  // a clone gets its own entries
    using Entry = UiEvent<const PointerEvent&>;

    // The entry for `type`, made when first asked for.
    Entry& entry(PointerEventType type);
    bool hasEntry(PointerEventType type) const { return entries_.count(type) > 0; }
    void removeEntry(PointerEventType type) { entries_.erase(type); }

    bool handlesPointer(PointerEventType type) const override { return hasEntry(type); }
    void onPointerEvent(PointerEventType type, PointerEvent& event) override;

private:
    // Shared so that an entry removed by its own listener lives until its call ends.
    std::map<PointerEventType, std::shared_ptr<Entry>> entries_;
};

}  // namespace engine
