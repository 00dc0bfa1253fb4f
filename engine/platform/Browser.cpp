/*
 * Checks an address by its text alone, records it, then passes it to the opener; a refused address
 * or missing opener gives a log line and false.
 */
#include "engine/platform/Browser.h"

#include "engine/core/Log.h"

namespace engine {

bool Browser::isWebAddress(std::string_view url) {
    std::string_view rest;
    if (url.rfind("https://", 0) == 0) rest = url.substr(8);
    else if (url.rfind("http://", 0) == 0) rest = url.substr(7);
    else return false;
    if (rest.empty() || rest[0] == '/' || rest[0] == '.') return false;
    // Without the cast, bytes above 0x7f would be refused where char is signed.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '"' || c == '\\') return false;
    return true;
}

bool Browser::open(std::string_view url) {
    if (!isWebAddress(url)) {
        log::warning("not a web address, not opened: '{}'", url);
        return false;
    }
    // Recorded before the opener runs, so failed attempts count too.
    last_ = std::string(url);
    ++count_;
    if (!opener_) {
        log::info("no browser here; would open {}", url);
        return false;
    }
    bool ok = false;
    try {
        ok = opener_(last_);
    } catch (const std::exception& e) {
        log::error("opening {} failed: {}", url, e.what());
        return false;
    }
    if (!ok) log::warning("the browser could not open {}", url);
    return ok;
}

}  // namespace engine
