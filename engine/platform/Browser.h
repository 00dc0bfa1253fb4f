#pragma once
// Opening a web page in the platform's browser (a world service). The window back end gives
// it the platform's way to open one; without one (headless runs, tests) nothing opens and the
// address is only logged. Only web addresses (http, https) are opened: the addresses come from
// settings, and a browser handed anything else (a file, a program) would open or run it.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Browser {
public:
    using Opener = std::function<bool(const std::string& url)>;

    // True when the platform took the address. An empty or non-web address is refused (one
    // warning) and nothing is opened.
    bool open(std::string_view url);
    void setOpener(Opener opener) { opener_ = std::move(opener); }
    bool canOpen() const { return static_cast<bool>(opener_); }
    // The last address accepted by open(), whether or not a platform opened it.
    const std::string& lastOpened() const { return last_; }
    int opened() const { return count_; }

    // "http://" or "https://" followed by a host, with no spaces or control characters.
    static bool isWebAddress(std::string_view url);

private:
    Opener opener_;
    std::string last_;
    int count_ = 0;
};

}  // namespace engine
