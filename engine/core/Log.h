#pragma once
// Temporary minimal log; replaced by the full one.
#include <fmt/format.h>
#include <string>
namespace engine::log {
enum class Level { Info, Warning, Error };
void write(Level level, const std::string& text);
template <class... A> void info(fmt::format_string<A...> f, A&&... a) { write(Level::Info, fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void warning(fmt::format_string<A...> f, A&&... a) { write(Level::Warning, fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void error(fmt::format_string<A...> f, A&&... a) { write(Level::Error, fmt::format(f, std::forward<A>(a)...)); }
}
