#pragma once
// Plays back a recorded run's input events at the frames they were recorded in.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/InputRecord.h"
#include "engine/input/InputSource.h"

namespace engine {

class ReplayInputSource : public InputSource {
public:
    // Nothing when the text is not a record this build can replay (unknown version, damaged
    // or truncated lines); `error` then says why, naming `source`. Nothing is logged here.
    static std::unique_ptr<ReplayInputSource> fromText(std::string_view text, std::string_view source,
                                                       std::string* error = nullptr);
    static std::unique_ptr<ReplayInputSource> open(const std::filesystem::path& file, std::string* error = nullptr);

    std::uint64_t seed() const { return record_.seed; }
    // The number of frames the recording saw, when it was finished.
    std::optional<long> recordedFrames() const { return record_.frames; }
    std::size_t eventCount() const { return record_.events.size(); }
    // No event is left at `frame` or later.
    bool finished(long frame) const;

    std::vector<InputEvent> pollEvents(long frame) override;

private:
    explicit ReplayInputSource(inputrecord::Record record) : record_(std::move(record)) {}
    inputrecord::Record record_;
    std::size_t next_ = 0;
};

}  // namespace engine
