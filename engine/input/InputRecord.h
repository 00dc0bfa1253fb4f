#pragma once
// The text form of recorded input: JSON lines. The first line is the header with the format,
// its version and the seed of the run; then one line per event with its frame; a finished
// recording ends with the number of frames it saw.
//
//   {"format":"kipu-input","version":1,"seed":42}
//   {"frame":12,"event":"touchDown","finger":0,"x":640.0,"y":360.0}
//   {"frame":30,"event":"keyDown","key":"Space"}
//   {"frame":31,"event":"buttonUp","button":"Jump"}
//   {"frame":40,"event":"mouseDown","mouseButton":0,"x":10.5,"y":20.0}
//   {"end":600}
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine::inputrecord {

inline constexpr std::string_view kFormat = "kipu-input";
inline constexpr int kVersion = 1;

std::string headerLine(std::uint64_t seed);
std::string eventLine(long frame, const InputEvent& event);
std::string endLine(long frames);

struct TimedEvent {
    long frame = 0;
    InputEvent event;
};

struct Record {
    std::uint64_t seed = 0;
    std::vector<TimedEvent> events;   // frames never decrease
    std::optional<long> frames;       // from the end line, when the recording was finished
};

// Reads a whole record. Nothing when the text is not one this build can replay: an unknown
// format or version, a damaged line, frames out of order, anything after the end line;
// `error` then says what and where ("line 3: ...").
std::optional<Record> parse(std::string_view text, std::string* error);

}  // namespace engine::inputrecord
