/*
 * Turns script text into a list of commands and plays them back through the input queue. load
 * settles whether it was given a file or the text itself, and parse checks the whole script before
 * any of it runs, so one bad command means no script at all. step then walks the list with next_,
 * counts a wait down in waitLeft_ and leaves the input events to presser_. It has to be called
 * once per frame, since waits are counted in calls.
 */
#include "app/UiScript.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/core.h>

#include "engine/core/Log.h"
#include "engine/input/QueueInputSource.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The words are views into the caller's text, so they must not outlive it.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    while (!(s = trim(s)).empty()) {
        std::size_t end = s.find_first_of(" \t");
        out.push_back(s.substr(0, end));
        if (end == std::string_view::npos) break;
        s.remove_prefix(end);
    }
    return out;
}

// The whole text must be the number: "12x" fails, and so do an empty text and "+5". After a
// failure out may still have been written (12 for "12x"), so use it only when this returns true.
template <class T>
bool number(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

std::optional<UiScript> UiScript::parse(std::string_view text, std::string& error) {
    UiScript script;
    std::vector<std::string_view> parts;
    // Commands end at ';' or a line's end; a comment runs to the line's end.
    for (std::size_t lineStart = 0; lineStart <= text.size();) {
        std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        // The comment is cut off before the split at ';', so a ';' inside a comment starts no
        // command.
        line = line.substr(0, line.find('#'));
        // "wait 2;key Space" has 16 characters: the first part is 0 to 6, the next starts at 7 and
        // ends at 16, and at becomes 17, which ends the loop. An empty part, as after a last ';',
        // is skipped below.
        for (std::size_t at = 0; at <= line.size();) {
            std::size_t end = std::min(line.find(';', at), line.size());
            parts.push_back(line.substr(at, end - at));
            at = end + 1;
        }
        lineStart = lineEnd + 1;
    }
    for (std::string_view part : parts) {
        std::vector<std::string_view> w = words(part);
        if (w.empty()) continue;
        Command c;
        auto bad = [&](const char* why) {
            error = fmt::format("ui script: '{}': {}", trim(part), why);
            return std::nullopt;
        };
        if (w[0] == "wait") {
            c.kind = Command::Kind::Wait;
            if (w.size() != 2 || !number(w[1], c.frames) || c.frames < 0) return bad("wait needs a number of frames");
        } else if (w[0] == "key") {
            c.kind = Command::Kind::Key;
            std::optional<engine::KeyCode> key = w.size() == 2 ? engine::keyFromName(w[1]) : std::nullopt;
            if (!key || *key == engine::KeyCode::None)
                return bad("key needs a key name such as Escape, Return, UpArrow, Space or F11");
            c.key = *key;
        } else if (w[0] == "press") {
            c.kind = Command::Kind::Press;
            // Words split at blanks, so a path containing a space is refused here.
            if (w.size() != 2) return bad("press needs the path of a UI element, such as UI/Canvas/Play");
            c.path = std::string(w[1]);
        } else if (w[0] == "tap") {
            c.kind = Command::Kind::Tap;
            if (w.size() != 3 || !number(w[1], c.at.x) || !number(w[2], c.at.y))
                return bad("tap needs X and Y in pixels from the top-left corner");
        } else {
            return bad("not a command (wait, key, press, tap)");
        }
        script.commands_.push_back(std::move(c));
    }
    return script;
}

std::optional<UiScript> UiScript::load(const std::string& fileOrText, std::string& error) {
    std::error_code ec;
    // With ec, a text that cannot be a file name, such as a very long script, gives false instead
    // of throwing.
    if (std::filesystem::is_regular_file(fileOrText, ec)) {
        std::ifstream in(fileOrText, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Catches a file that could not be opened. An empty file passes and gives a script without
        // commands.
        if (!in && !in.eof()) {
            error = "cannot read the ui script " + fileOrText;
            return std::nullopt;
        }
        return parse(text.str(), error);
    }
    return parse(fileOrText, error);
}

void UiScript::step(engine::World& world, engine::QueueInputSource& queue) {
    // Comes before the wait check and runs even when the list is used up, so that the last press
    // is still let go.
    presser_.turn(queue);
    if (waitLeft_ > 0) {
        --waitLeft_;
        return;
    }
    // Every command but a wait of none takes one turn.
    while (next_ < commands_.size()) {
        const Command& c = commands_[next_++];
        switch (c.kind) {
            case Command::Kind::Wait:
                if (c.frames == 0) continue;
                // For "wait 3" this leaves 2: this turn and the next two pass, and the following
                // command runs on the fourth.
                waitLeft_ = c.frames - 1;  // this turn is the first frame waited
                return;
            case Command::Kind::Key: presser_.key(queue, c.key); return;
            case Command::Kind::Press:
                // next_ has already moved on, so a failed press is not tried again, yet it uses up
                // its turn.
                if (!presser_.press(world, queue, c.path)) engine::log::warning("ui script: nothing to press at {}", c.path);
                return;
            case Command::Kind::Tap: {
                const float height = static_cast<float>(world.service<engine::Device>().screenHeight());
                presser_.tap(queue, {c.at.x, height - c.at.y});
                return;
            }
        }
    }
}
