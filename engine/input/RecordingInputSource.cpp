/*
 * Wraps an input source and keeps a text record of what passes through: a header line with the
 * seed, one line per event and an end line with the frame count. Each line goes to memory first
 * and also to the file once one is open, so a file can be attached midway and still hold the whole
 * record.
 */
#include "engine/input/RecordingInputSource.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/InputRecord.h"

namespace engine {

RecordingInputSource::RecordingInputSource(std::unique_ptr<InputSource> inner, std::uint64_t seed)
    : inner_(std::move(inner)) {
    append(inputrecord::headerLine(seed));
}

RecordingInputSource::~RecordingInputSource() { finish(); }

bool RecordingInputSource::writeTo(const std::filesystem::path& file) {
    file_.close();
    file_.clear();
    file_.open(file, std::ios::binary | std::ios::trunc);
    if (!file_) {
        log::error("input record {}: cannot be written", file.string());
        return false;
    }
    filePath_ = file;
    file_ << text_;
    file_.flush();
    return true;
}

void RecordingInputSource::append(const std::string& line) {
    text_ += line;
    text_ += '\n';
    if (file_.is_open()) file_ << line << '\n';
}

std::vector<InputEvent> RecordingInputSource::pollEvents(long frame) {
    std::vector<InputEvent> events = inner_ ? inner_->pollEvents(frame) : std::vector<InputEvent>{};
    if (finished_) return events;
    // Frames count from zero, so polling frame 9 makes the count 10; the maximum keeps it from
    // falling when an earlier frame is polled again.
    frames_ = std::max(frames_, frame + 1);
    for (const InputEvent& e : events) append(inputrecord::eventLine(frame, e));
    if (!events.empty() && file_.is_open()) {
        file_.flush();
        if (!file_) {
            log::error("input record {}: writing failed; the record goes on in memory only", filePath_.string());
            file_.close();
        }
    }
    return events;
}

void RecordingInputSource::finish() {
    if (finished_) return;
    finished_ = true;
    append(inputrecord::endLine(frames_));
    if (file_.is_open()) {
        file_.flush();
        if (!file_) log::error("input record {}: writing failed", filePath_.string());
        file_.close();
    }
}

}  // namespace engine
