#pragma once
// The engine's log: one line per event, written to stderr through spdlog.
//
//   engine::log::info("Card {} Tapped of {}", idx, count);   // fmt-style, checked at compile time
//   engine::log::error(message);                            // a plain string, printed as is
//
// A plain string is never treated as a format string, so braces in it are printed literally.
// Floats formatted with "{}" come out in their shortest round-trip form (150, 187.5).
// Logging never throws: if formatting fails the raw format string is logged instead, and a
// failed write is dropped.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>

namespace engine::log {

enum class Level { Info = 0, Warning = 1, Error = 2, Off = 3 };

// Lines below `minimum` are not printed (captures still see them). Default: Info.
void setLevel(Level minimum);
Level level();
// Quiet shows only warnings and errors; headless runs use it to silence info lines.
void setQuiet(bool quiet);

// True when a line at this level would be printed or captured; lets hot paths skip the
// formatting work altogether.
bool wants(Level lvl);

void write(Level lvl, std::string_view text) noexcept;

inline void info(std::string_view text) { write(Level::Info, text); }
inline void warning(std::string_view text) { write(Level::Warning, text); }
inline void error(std::string_view text) { write(Level::Error, text); }

namespace detail {
template <typename... Args>
void formatted(Level lvl, fmt::format_string<Args...> format, Args&&... args) noexcept {
    if (!wants(lvl)) return;
    try {
        write(lvl, fmt::format(format, std::forward<Args>(args)...));
    } catch (...) {
        fmt::string_view raw = format;
        write(lvl, std::string_view(raw.data(), raw.size()));
    }
}
}  // namespace detail

template <typename... Args>
    requires(sizeof...(Args) > 0)
void info(fmt::format_string<Args...> format, Args&&... args) {
    detail::formatted(Level::Info, format, std::forward<Args>(args)...);
}
template <typename... Args>
    requires(sizeof...(Args) > 0)
void warning(fmt::format_string<Args...> format, Args&&... args) {
    detail::formatted(Level::Warning, format, std::forward<Args>(args)...);
}
template <typename... Args>
    requires(sizeof...(Args) > 0)
void error(fmt::format_string<Args...> format, Args&&... args) {
    detail::formatted(Level::Error, format, std::forward<Args>(args)...);
}

// Records every line logged, at any level, from any thread, while it is alive. Captures
// nest: each live capture sees every line. With printing off, lines are kept from the
// console while the capture lives (for tests that provoke errors on purpose).
class ScopedCapture {
public:
    struct Line {
        Level level;
        std::string text;
    };

    explicit ScopedCapture(bool printing = true);
    ~ScopedCapture();
    ScopedCapture(const ScopedCapture&) = delete;
    ScopedCapture& operator=(const ScopedCapture&) = delete;

    std::vector<Line> lines() const;
    // Some line at exactly this level contains `fragment`.
    bool contains(Level lvl, std::string_view fragment) const;
    // Some line at any level contains `fragment`.
    bool contains(std::string_view fragment) const;
    std::size_t count(Level lvl, std::string_view fragment) const;
    std::size_t size() const;
    void clear();

private:
    friend void write(Level, std::string_view) noexcept;
    std::vector<Line> lines_;
    bool printing_;
};

}  // namespace engine::log
