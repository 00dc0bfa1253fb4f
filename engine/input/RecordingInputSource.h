#pragma once
// Passes another source's events through and records every one with its frame, so that the
// run can be replayed (ReplayInputSource). The record can also go to a file as it is made,
// flushed every frame that has events, so that a run that dies midway still leaves it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/input/InputSource.h"

namespace engine {

class RecordingInputSource : public InputSource {
public:
    // `inner` may be empty: the recording is then of a run without input.
    RecordingInputSource(std::unique_ptr<InputSource> inner, std::uint64_t seed);
    ~RecordingInputSource() override;

    // Starts writing the record (the lines so far, then each new one) to `file`. False, with
    // one error line, when the file cannot be opened.
    bool writeTo(const std::filesystem::path& file);
    // Ends the record with the number of frames seen; later polls still pass events through
    // but are not recorded. The destructor finishes an unfinished record.
    void finish();

    // The record's text so far (with the end line once finished).
    const std::string& text() const { return text_; }
    long framesSeen() const { return frames_; }
    InputSource* inner() const { return inner_.get(); }

    std::vector<InputEvent> pollEvents(long frame) override;

private:
    void append(const std::string& line);

    std::unique_ptr<InputSource> inner_;
    std::string text_;
    std::ofstream file_;
    std::filesystem::path filePath_;
    long frames_ = 0;
    bool finished_ = false;
};

}  // namespace engine
