/*
 * Checks web addresses and hands the accepted ones to the system's opener, and holds the
 * process-wide headless and quit flags. openURL() runs isOpenableAddress() first; a refused
 * address only reaches the log, escaped by printable(), while an accepted one is logged and,
 * unless headless, passed to spawnOpener(), which has a browser and a POSIX form. The flags are
 * atomic, so threads may set and read them without a lock.
 */
#include "engine/services/application.h"

#include "engine/core/log.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// POSIX leaves this declaration to the program; it is passed on so the opener inherits the game's
// environment.
extern char** environ;

namespace eng {
namespace {

std::atomic<bool> g_headless = true;
std::atomic<bool> g_quit = false;

// Only `text` is folded to lower case, so `prefix` must already be lower case. The folding is
// plain ASCII and does not depend on the locale.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// A refused address can hold anything; the log gets a bounded, single-line, printable form.
std::string printable(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < 200; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The backslash is escaped too, so an escape in the log cannot be confused with the same
        // characters in the address: a newline becomes \x0a, a backslash \x5c.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += char(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (out.size() >= 200) out += "...";
    return out;
}

#ifdef __EMSCRIPTEN__
// In a browser the address opens in a new tab (checked above to be a web or mail address).
EM_JS(void, openInTab, (const char* address), { window.open(UTF8ToString(address), '_blank', 'noopener'); });

bool spawnOpener(const std::string& address, std::string*) {
    openInTab(address.c_str());
    return true;
}
#else
// True means only that xdg-open was started; its exit status is collected but not looked at.
bool spawnOpener(const std::string& address, std::string* error) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The opener starts with default signal handling and nothing blocked, whatever the game set.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, unlike a caught one, so these must be reset
    // explicitly.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Without these flags the mask and the default set stored above would have no effect.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char program[] = "xdg-open";
    std::string argument = address;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program, nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        *error = std::strerror(rc);
        return false;
    }
    // Reap the opener when it is done so it does not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}
#endif

} // namespace

bool Application::isOpenableAddress(std::string_view address) {
    if (address.empty() || address.size() > kMaxAddressLength) return false;
    for (char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes of non-ASCII UTF-8 are 0x80 or above, so such an address must arrive already
        // encoded.
        if (c <= 0x20 || c >= 0x7f) return false;
    }
    size_t rest = 0;
    if (startsWithNoCase(address, "https://")) rest = 8;
    else if (startsWithNoCase(address, "http://")) rest = 7;
    else return false;
    // A host must follow: "https://" alone or "https:///x" opens nothing sensible.
    const std::string_view authority = address.substr(rest, address.find_first_of("/?#", rest) - rest);
    // What precedes the last '@' is user information: "user@host:80" leaves "host:80". A leading
    // ':' would be a port without a host.
    const size_t at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

bool Application::openURL(std::string_view address, bool* opened) {
    // Cleared first, so each early return below leaves it false.
    if (opened) *opened = false;
    if (!isOpenableAddress(address)) {
        log("application: refused to open the address \"" + printable(address) + "\"");
        return false;
    }
    // The openers need a terminated string, which a string_view does not promise.
    const std::string text(address);
    if (headless()) {
        log("application: open " + text + " (headless, not opened)");
        return true;
    }
    std::string error;
    if (!spawnOpener(text, &error)) {
        log("application: cannot start xdg-open for " + text + " (" + error + ")");
        // Still true: the address was accepted, and only `opened` tells that nothing was started.
        return true;
    }
    log("application: opened " + text);
    if (opened) *opened = true;
    return true;
}

void Application::setHeadless(bool headless) { g_headless = headless; }
bool Application::headless() { return g_headless; }

// The request stays raised, however often it is made, until clearQuitRequest() lowers it.
void Application::quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }
void Application::clearQuitRequest() { g_quit = false; }

} // namespace eng
