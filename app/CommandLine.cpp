/*
 * Turns the argument list into a CommandLine in one left-to-right pass, and supplies the help text
 * and a clock seed. A bad argument does not stop the pass: the first complaint is kept in `error`
 * and parsing goes on, so a caller has to look at `error` before using the other fields. Options
 * with a value consume the following argument, and words that are neither options nor values
 * collect in `command`. The seed and the check that involves two options wait until after the
 * loop, when the order of the arguments no longer matters.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "scenes/SceneRegistry.h"

namespace {

// Reads the whole text as one number in T's range. std::from_chars takes no leading space or plus
// sign, nor a minus for an unsigned T, so "-1" fails as a seed. On a false return `out` may still
// have been written: "12abc" leaves 12 in it.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // Both tests count: "12abc" reads without an error but stops at 'a', while a number too large
    // for T is read to its end but sets `ec`.
    return ec == std::errc() && ptr == end;
}

// A number of seconds that a frame count can come from: "inf", "nan" and 1e300 cannot.
bool parseSeconds(const std::string& text, double& out) {
    // strtod on an empty text stops where it began, which is also the end, so the test below would
    // accept it as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The upper bound is inclusive, so 1e9 passes. "5s" fails because strtod stops at the 's'.
    return end == text.c_str() + text.size() && std::isfinite(out) && out >= 0 && out <= CommandLine::kMaxSeconds;
}

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine cl;
    auto fail = [&cl](std::string message) {
        // A later complaint can follow from the first: a missing --window value also fails the
        // size test, and only the missing value is reported.
        if (cl.error.empty()) cl.error = std::move(message);
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty value is never meant (a '--data-dir ""' would fall back to the real
        // folder): it is refused like a missing one.
        auto value = [&](const char* what) -> std::string {
            // The next argument is taken even when it starts with a dash: `--summary -` depends on
            // this, and `--seed --dev` complains about the number '--dev' instead of switching
            // `dev` on.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                fail(a + " needs " + what + (i + 1 < args.size() ? ", got ''" : ""));
                // Step over the empty argument, or the loop would take it for a command word.
                if (i + 1 < args.size()) ++i;
                return {};
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h") cl.help = true;
        else if (a == "--version") cl.version = true;
        else if (a == "--headless") cl.headless = true;
        else if (a == "--autoplay") cl.autoplay = true;
        else if (a == "--dev") cl.dev = true;
        else if (a == "--fullscreen") cl.fullscreen = true;
        else if (a == "--keep-riding") cl.keepRiding = true;
        else if (a == "--no-video") cl.noVideo = true;
        else if (a == "--profile") cl.profile = true;
        else if (a == "--seed") {
            std::string v = value("a number");
            if (!v.empty() && !parseNumber(v, cl.seed)) fail("--seed needs a non-negative integer, got '" + v + "'");
            cl.seedGiven = true;
        } else if (a == "--frames") {
            std::string v = value("a number");
            // A separate variable keeps `frames` unset until the number is good; a limit of 0 is
            // valid and differs from no limit.
            long n = 0;
            if (!v.empty() && (!parseNumber(v, n) || n < 0)) fail("--frames needs a non-negative integer, got '" + v + "'");
            else if (!v.empty()) cl.frames = n;
        } else if (a == "--seconds") {
            std::string v = value("a number");
            double s = 0;
            if (!v.empty() && !parseSeconds(v, s))
                fail("--seconds needs a number from 0 to 1e9, got '" + v + "'");
            else if (!v.empty()) cl.seconds = s;
        } else if (a == "--summary") cl.summary = value("a file or -");
        else if (a == "--record") cl.record = value("a file");
        else if (a == "--replay") cl.replay = value("a file");
        else if (a == "--screenshot") cl.screenshot = value("a file");
        else if (a == "--data-dir") cl.dataDir = value("a folder");
        else if (a == "--content") cl.contentDir = value("a folder");
        else if (a == "--lang") cl.lang = value("a language code");
        else if (a == "--scene") {
            std::string v = value("a scene name");
            if (!v.empty() && !isGameScene(v)) {
                std::string names;
                for (const std::string& n : gameSceneNames()) names += (names.empty() ? "" : " ") + n;
                fail("--scene needs one of " + names + ", got '" + v + "'");
            } else {
                // A missing value also ends up here and leaves the scene empty, with `error`
                // already set.
                cl.scene = v;
            }
        } else if (a == "--ui-script") cl.uiScript = value("a file or a script");
        else if (a == "--window") {
            std::string v = value("WIDTHxHEIGHT");
            // Splits at the first 'x': "800x600" gives position 3, so 800 and 600. In "800x600x2"
            // the height text is "600x2", which parseNumber refuses.
            auto x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) ||
                w < 64 || h < 64)
                fail("--window needs WIDTHxHEIGHT (at least 64x64), got '" + v + "'");
            else {
                cl.windowWidth = w;
                cl.windowHeight = h;
            }
        } else if (!a.empty() && a[0] == '-') {
            // A lone "-" ends up here as well, unless an option before it took it as its value.
            fail("unknown option '" + a + "'");
        } else {
            cl.command.push_back(a);
        }
    }
    // A headless ride draws nothing, so there would be no picture to write.
    if (cl.headless && !cl.screenshot.empty()) fail("--screenshot needs a drawn frame: leave out --headless");
    // Without a seed every launch rides a new course; the seed is told, so that the ride can be
    // played again (and its recording replayed) with --seed.
    if (!cl.seedGiven && cl.error.empty()) {
        cl.seed = seedFromClock();
        // Help, version and commands get a seed too, but they start no ride, so there is nothing
        // to tell.
        if (cl.command.empty() && !cl.help && !cl.version)
            engine::log::info("kipu: this ride's seed is {} (ride it again with --seed {})", cl.seed, cl.seed);
    }
    return cl;
}

std::uint64_t CommandLine::seedFromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Microseconds, kept to nine digits: short enough to type back after --seed.
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) %
           1000000000ull;
}

namespace {
std::string sceneList() {
    std::string names;
    for (const std::string& n : gameSceneNames()) names += (names.empty() ? "" : ", ") + n;
    return names;
}
}  // namespace

// Builds the text without printing it. The scene names come from the registry, while the options
// are written out by hand, so an option added to parse() needs its line here too.
std::string CommandLine::helpText() {
    return "usage: kipu [options]\n"
           "       kipu save show|check|reset [--data-dir DIR]\n"
           "\n"
           "Rides an endless cart over generated hills. Without a display it plays a headless run.\n"
           "\n"
           "options:\n"
           "  --headless           no window, silent audio\n"
           "  --autoplay           a bot plays the run through the same input a person uses\n"
           "  --dev                development set-up for the run (riders, keys, nuts, levels, carts)\n"
           "  --seed N             seed of every random draw; without it each launch draws one from the\n"
           "                       clock (the log and the summary tell it, to ride the course again)\n"
           "  --frames N           stop after N frames\n"
           "  --seconds S          stop after S seconds of game time\n"
           "  --keep-riding        headless: start a new ride each time the aliens catch the cart,\n"
           "                       until the frame or time limit (for long soak runs)\n"
           "  --summary FILE|-     write the run summary as JSON\n"
           "  --record FILE        record the run's input events\n"
           "  --replay FILE        replay recorded input events\n"
           "  --screenshot FILE    write a PNG of the last drawn frame when the run ends (drawn offscreen\n"
           "                       when there is no display)\n"
           "  --data-dir DIR       persistent data folder (default $XDG_DATA_HOME/kipu or ~/.local/share/kipu)\n"
           "  --content DIR        content folder (default: beside the executable or in the source tree)\n"
           "  --lang CODE          language (es en pt ru tk fr de it ja ko zh)\n"
           "  --scene NAME         start in that scene (" + sceneList() + ");\n"
           "                       a window starts at PreIntro, --headless at PlayScene\n"
           "  --ui-script FILE|TEXT  scripted input, e.g. \"wait 30; key Escape; press UI/Canvas/Play\"\n"
           "                       (wait N frames, key NAME, press PATH, tap X Y in pixels from the top-left)\n"
           "  --window WxH         window size (default 1280x720)\n"
           "  --fullscreen         start in fullscreen (F11 or Alt+Enter toggles it)\n"
           "  --no-video           no rewarded videos: their buttons stay hidden or disabled\n"
           "  --profile            the profiler's overlay from the start (F3 toggles it) and its log,\n"
           "                       logProfiler.txt in the data folder\n"
           "  --version            print the version and exit\n"
           "  --help               print this help and exit\n"
           "\n"
           "controls in a ride:\n"
           "  Space, left click, a touch, pad A    jump near the ground; hold in the air to spin\n"
           "  arrow keys or W A S D, keypad 1-4,   strike a pose in the air: up, down, left, right\n"
           "    a swipe, pad d-pad or right stick\n"
           "  taps (as jumps)                      work through mud and shake the cart out of a stall\n"
           "  Escape, pad B                        back\n"
           "  F11 or Alt+Enter                     fullscreen\n";
}
