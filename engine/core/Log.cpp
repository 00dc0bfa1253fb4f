#include "engine/core/Log.h"
#include <cstdio>
namespace engine::log {
void write(Level level, const std::string& text) {
    static const char* names[] = {"info", "warning", "error"};
    std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(level)], text.c_str());
}
}
