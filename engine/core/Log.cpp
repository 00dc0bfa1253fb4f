/*
 * Passes log lines to two independent destinations: a coloured stderr logger and the captures
 * currently alive. write() is where they split: it copies the text into each registered capture
 * under one mutex, then prints if the level threshold and the silencing count allow it. The
 * threshold and both counts are atomics, so wants() can answer without locking, while the capture
 * list and the stored lines are touched only with the mutex held.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine::log {

namespace {

std::atomic<int> gLevel{static_cast<int>(Level::Info)};

// Guards the list of live captures and their contents.
// These live until the process ends (never destroyed), so lines logged from static
// destructors still have somewhere to go.
std::mutex& captureMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::vector<ScopedCapture*>& captures() {
    static auto* list = new std::vector<ScopedCapture*>;
    return *list;
}
std::atomic<int> gCaptureCount{0};
// Number of live captures built with printing off. A count rather than a flag, so with two of them
// nested the console stays silent until both are gone.
std::atomic<int> gSilencingCount{0};

spdlog::logger& console() {
    // Not registered with spdlog's global registry, so nothing else can collide with it.
    static auto* logger = new std::shared_ptr<spdlog::logger>([] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto l = std::make_shared<spdlog::logger>("kipu", std::move(sink));
        l->set_pattern("[%H:%M:%S.%e] [%l] %v");
        l->set_level(spdlog::level::trace);  // our own threshold decides
        // Flush after every line, so output already logged is not left in a buffer if the process
        // dies.
        l->flush_on(spdlog::level::trace);
        return l;
    }());
    return **logger;
}

spdlog::level::level_enum toSpd(Level lvl) {
    switch (lvl) {
        case Level::Info: return spdlog::level::info;
        case Level::Warning: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
        case Level::Off: break;
    }
    return spdlog::level::off;
}

bool printed(Level lvl) {
    return lvl != Level::Off && static_cast<int>(lvl) >= gLevel.load(std::memory_order_relaxed) &&
           gSilencingCount.load(std::memory_order_relaxed) == 0;
}

}  // namespace

void setLevel(Level minimum) { gLevel.store(static_cast<int>(minimum), std::memory_order_relaxed); }

Level level() { return static_cast<Level>(gLevel.load(std::memory_order_relaxed)); }

// Sets a fixed level instead of restoring the earlier one: after setLevel(Error), setQuiet(false)
// leaves Info.
void setQuiet(bool quiet) { setLevel(quiet ? Level::Warning : Level::Info); }

// A live capture makes this true even below the threshold: with the level at Error, an Info line
// is still wanted while one capture exists.
bool wants(Level lvl) {
    if (lvl == Level::Off) return false;
    return printed(lvl) || gCaptureCount.load(std::memory_order_relaxed) > 0;
}

void write(Level lvl, std::string_view text) noexcept {
    if (lvl == Level::Off) return;
    try {
        // The count lets the usual case, with no captures, skip the mutex.
        if (gCaptureCount.load(std::memory_order_relaxed) > 0) {
            std::lock_guard lock(captureMutex());
            for (ScopedCapture* c : captures()) c->lines_.push_back({lvl, std::string(text)});
        }
        // Passed as a string view, not a format string, so braces in the text survive.
        if (printed(lvl)) console().log(toSpd(lvl), spdlog::string_view_t(text.data(), text.size()));
    } catch (...) {
        // Out of memory or a broken stderr: nowhere left to report it.
    }
}

ScopedCapture::ScopedCapture(bool printing) : printing_(printing) {
    std::lock_guard lock(captureMutex());
    // Stores the object's own address, which is why the class cannot be copied.
    captures().push_back(this);
    gCaptureCount.fetch_add(1);
    if (!printing_) gSilencingCount.fetch_add(1);
}

ScopedCapture::~ScopedCapture() {
    // Waits for a write() that is walking the list, so no line is appended to a capture being
    // destroyed.
    std::lock_guard lock(captureMutex());
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    gCaptureCount.fetch_sub(1);
    if (!printing_) gSilencingCount.fetch_sub(1);
}

std::vector<ScopedCapture::Line> ScopedCapture::lines() const {
    std::lock_guard lock(captureMutex());
    return lines_;
}

// Takes no lock here: count() locks the same mutex, which is not recursive.
bool ScopedCapture::contains(Level lvl, std::string_view fragment) const { return count(lvl, fragment) > 0; }

bool ScopedCapture::contains(std::string_view fragment) const {
    std::lock_guard lock(captureMutex());
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

std::size_t ScopedCapture::count(Level lvl, std::string_view fragment) const {
    std::lock_guard lock(captureMutex());
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.level == lvl && l.text.find(fragment) != std::string::npos;
    }));
}

std::size_t ScopedCapture::size() const {
    std::lock_guard lock(captureMutex());
    return lines_.size();
}

void ScopedCapture::clear() {
    std::lock_guard lock(captureMutex());
    lines_.clear();
}

}  // namespace engine::log
