/*
 * Turns record text into a source that hands out its events frame by frame. Opening a file reads
 * its text and passes it on to fromText, which parses it; both return null and fill the optional
 * error on failure. Polling moves one index forward through the events, so frames must be asked
 * for in rising order, and the scan relies on the events being sorted by frame.
 */
#include "engine/input/ReplayInputSource.h"

#include "engine/platform/Storage.h"

namespace engine {

std::unique_ptr<ReplayInputSource> ReplayInputSource::fromText(std::string_view text, std::string_view source,
                                                               std::string* error) {
    std::string problem;
    auto record = inputrecord::parse(text, &problem);
    if (!record) {
        if (error) *error = "input record " + std::string(source) + ": " + problem;
        return nullptr;
    }
    return std::unique_ptr<ReplayInputSource>(new ReplayInputSource(std::move(*record)));
}

std::unique_ptr<ReplayInputSource> ReplayInputSource::open(const std::filesystem::path& file, std::string* error) {
    std::string why;
    auto text = readWholeFile(file, &why);
    if (!text) {
        if (error) *error = "input record " + file.string() + ": cannot be read: " + why;
        return nullptr;
    }
    return fromText(*text, file.string(), error);
}

bool ReplayInputSource::finished(long frame) const {
    return record_.events.empty() || record_.events.back().frame < frame;
}

std::vector<InputEvent> ReplayInputSource::pollEvents(long frame) {
    std::vector<InputEvent> out;
    const auto& events = record_.events;
    while (next_ < events.size() && events[next_].frame < frame) ++next_;  // frames skipped by the caller
    while (next_ < events.size() && events[next_].frame == frame) out.push_back(events[next_++].event);
    return out;
}

}  // namespace engine
