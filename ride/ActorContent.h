#pragma once
// Content of the run's actors (camera, aliens, power-ups): a resource of JSON text read by
// overlay onto the actor's own values.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"

// Hands the text of the resource at `path` to `apply` (which returns whether it read); a
// missing resource logs one line naming `owner` and gives false.
template <class F>
bool loadActorContent(std::string_view path, std::string_view owner, F&& apply) {
    std::optional<std::string> text = engine::World::current().resources().loadText(path);
    if (!text) {
        engine::log::error("{}: no content at '{}'", owner, path);
        return false;
    }
    return apply(std::string_view(*text));
}

// Reads `text` by overlay onto the actor's values that `record` names (a record whose
// fields() visits references into the actor). A text that does not read changes nothing.
template <class Record>
bool overlayActorContent(Record record, std::string_view text, std::string_view source) {
    const std::string saved = engine::json::write(record);
    if (engine::json::overlay(record, text, source)) return true;
    engine::json::overlay(record, saved, source);  // undo what the failed read had written
    return false;
}
