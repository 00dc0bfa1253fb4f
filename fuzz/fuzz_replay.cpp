// Input recordings for `--replay` on arbitrary text: whatever reads as a record must play to
// its end and must read the same once written again.
#include "engine/input/InputRecord.h"
#include "engine/input/ReplayInputSource.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text(data, size);
    std::string why;
    auto replay = engine::ReplayInputSource::fromText(text, "fuzz", &why);
    if (!replay) {
        if (why.empty()) fuzz::fault();
        return 0;
    }
    // Played frame by frame (frames can be far apart: jump to each event's frame).
    auto record = engine::inputrecord::parse(text, &why);
    if (!record) fuzz::fault();
    std::size_t played = 0;
    long frame = -1;
    for (const auto& e : record->events) {
        if (e.frame == frame) continue;
        frame = e.frame;
        played += replay->pollEvents(frame).size();
    }
    if (played != replay->eventCount() || !replay->finished(frame + 1)) fuzz::fault();

    std::string again = engine::inputrecord::headerLine(record->seed) + "\n";
    for (const auto& e : record->events) again += engine::inputrecord::eventLine(e.frame, e.event) + "\n";
    if (record->frames) again += engine::inputrecord::endLine(*record->frames) + "\n";
    auto reread = engine::inputrecord::parse(again, &why);
    if (!reread || reread->seed != record->seed || reread->frames != record->frames ||
        reread->events.size() != record->events.size())
        fuzz::fault();
    for (std::size_t i = 0; i < record->events.size(); ++i)
        if (reread->events[i].frame != record->events[i].frame || !(reread->events[i].event == record->events[i].event))
            fuzz::fault();
    return 0;
}
