#pragma once
// Services of the system around the game: opening an address in the browser, and quitting.
#include <string_view>

namespace eng {

class Application {
public:
    /// Opens an http or https address in the system browser (xdg-open, started without a shell,
    /// the address as its one argument). Anything else is refused with a log line. Headless, the
    /// address is only logged. True when the address was accepted; `opened`, when given, says
    /// whether a browser opener took it (false headless, or where xdg-open cannot be started).
    static bool openURL(std::string_view address, bool* opened = nullptr);

    /// The check openURL applies: http/https, a host, at most kMaxAddressLength bytes, printable
    /// ASCII only (no spaces, no control characters).
    static bool isOpenableAddress(std::string_view address);

    /// Headless runs log addresses instead of opening them. On until the app says it has a window.
    static void setHeadless(bool headless);
    static bool headless();

    /// Asks the app loop to end after the current frame.
    static void quit();
    static bool quitRequested();
    static void clearQuitRequest();

    static constexpr size_t kMaxAddressLength = 2048;
};

} // namespace eng
