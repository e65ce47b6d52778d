/*
 * Reads a script of steps, checks the whole text when it is loaded and runs it between frames.
 * loadText() tests word counts and the built-in steps' values, and run() relies on that when it
 * converts numbers and indexes words. beforeFrame() runs steps until a wait holds it back, a step
 * fails or "quit" is met. Words that are not built in go through performStep() to handlers
 * registered by name, which must be there before a script is loaded. Key and pad steps go through
 * a replaceable sink; without one they reach the engine's input directly.
 */
#include "app/script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/storage/whole_file.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

namespace app {
namespace {

struct Command {
    std::string usage; // the argument words, e.g. "PATH"
    StepHandler handler;
    // Set for steps that act like a player; performStep() reports these to the observer.
    bool input = false;
};

// Built on first use, so a command can be registered whatever order the program's globals are set
// up in.
std::map<std::string, Command>& handlers() {
    static std::map<std::string, Command> h;
    return h;
}

// Empty until an observer is set, so it has to be tested before it is called.
std::function<void(const std::vector<std::string>&)>& inputObserver() {
    static std::function<void(const std::vector<std::string>&)> f;
    return f;
}

// 24 * 3600. The message in loadText() says "a day" and has to change along with this.
constexpr double kMaxWaitSeconds = 86400.0;

// A fresh sink has an empty `key` function, which scriptInput() takes as "none installed".
ScriptInputSink& sink() {
    static ScriptInputSink s;
    return s;
}

const ScriptInputSink& directInput() {
    static const ScriptInputSink s{
        [](eng::Key k, bool down) { eng::Input::setKeyState(k, down); },
        [](eng::GamepadButton b, bool down) { eng::Input::setGamepadButton(b, down); },
        [](eng::GamepadAxis a, float v) { eng::Input::setGamepadAxis(a, v); },
        [](glm::vec2 p, bool down) {
            // The position is set before the button, so a press lands at the new point and not at
            // the old one.
            eng::Input::setPointerPosition(p);
            eng::Input::setMouseButton(0, down);
        }};
    return s;
}

// The place in the list is the enum value, so the order has to follow the enum. The assertion
// notices a different count but not two swapped names; the same goes for the axis names below.
const char* const kPadButtonNames[] = {"a", "b", "x", "y", "back", "start", "lb", "rb", "up", "down", "left", "right"};
static_assert(std::size(kPadButtonNames) == size_t(eng::GamepadButton::Count));
const char* const kPadAxisNames[] = {"leftx", "lefty", "rightx", "righty", "lt", "rt"};
static_assert(std::size(kPadAxisNames) == size_t(eng::GamepadAxis::Count));

// The argument words of each built-in step; "expect" goes by its second word.
const char* builtinUsage(const std::string& cmd, const std::vector<std::string>& w) {
    if (cmd == "wait") return "SECONDS";
    if (cmd == "key") return "down|up|tap KEY";
    // The second word picks the form: "pad axis" takes three arguments, the other pad steps two.
    if (cmd == "pad") return w.size() >= 2 && w[1] == "axis" ? "axis AXIS VALUE" : "tap|down|up BUTTON";
    if (cmd == "axis") return "NAME VALUE";
    if (cmd == "button") return "press|release NAME";
    if (cmd == "background" || cmd == "foreground" || cmd == "quit") return "";
    if (cmd == "expect") return w.size() >= 2 && w[1] == "state" ? "state POINTER VALUE" : "scene|active NAME";
    if (cmd == "dump") return "FILE";
    // Null means "not built in" and sends loadText() to the registered commands, while an empty
    // string is a built-in step without arguments.
    return nullptr;
}

// Splits the usage as a script line is split, so "down|up|tap KEY" counts as two words. An
// argument's name in a usage text must therefore hold no spaces.
size_t wordCount(const std::string& usage) {
    std::vector<std::string> w;
    splitWords(usage, w);
    return w.size();
}

// Accepts a number only when it fills the whole word: "12s" stops after 2 of 3 characters and
// fails. Infinity and NaN, which stod reads, are refused, and its exceptions for empty or
// oversized input become false. `out` may have changed even then.
bool parseNumber(const std::string& s, double& out) {
    try {
        size_t n = 0;
        out = std::stod(s, &n);
        return n == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

} // namespace

void setScriptInputSink(ScriptInputSink s) { sink() = std::move(s); }

// Only `key` is tested, so an installed sink has to fill in its other functions as well.
const ScriptInputSink& scriptInput() { return sink().key ? sink() : directInput(); }

bool gamepadButtonFromName(const std::string& name, eng::GamepadButton& out) {
    for (size_t i = 0; i < std::size(kPadButtonNames); ++i)
        if (name == kPadButtonNames[i]) {
            out = eng::GamepadButton(i);
            return true;
        }
    return false;
}

bool gamepadAxisFromName(const std::string& name, eng::GamepadAxis& out) {
    for (size_t i = 0; i < std::size(kPadAxisNames); ++i)
        if (name == kPadAxisNames[i]) {
            out = eng::GamepadAxis(i);
            return true;
        }
    return false;
}

void registerScriptCommand(const std::string& name, const std::string& usage, StepHandler handler, bool input) {
    // Registering a name again replaces the earlier handler. A built-in name would have no effect
    // in a script, because built-in steps are matched first.
    handlers()[name] = {usage, std::move(handler), input};
}

void setInputStepObserver(std::function<void(const std::vector<std::string>&)> observer) {
    inputObserver() = std::move(observer);
}

// Runs a registered step for both scripts and replays. An empty list of words gives "unknown
// step", and the argument count is checked here again because a replay's words have not been
// through loadText().
std::string performStep(const std::vector<std::string>& words) {
    auto it = words.empty() ? handlers().end() : handlers().find(words[0]);
    if (it == handlers().end()) return "unknown step";
    const Command& c = it->second;
    if (words.size() - 1 != wordCount(c.usage)) return "the step is written \"" + words[0] + " " + c.usage + "\"";
    // Told after the count check and before the handler, so a step with the wrong number of words
    // is not reported, but one whose handler then fails is.
    if (c.input && inputObserver()) inputObserver()(words);
    return c.handler(std::vector<std::string>(words.begin() + 1, words.end()));
}

// Quotes group and are dropped, even inside a word: click "a b"c gives the two words click and a
// bc. There is no way to escape a quote. On an unclosed quote the result is false, though `out`
// still holds the words found.
bool splitWords(const std::string& line, std::vector<std::string>& out) {
    out.clear();
    std::string cur;
    bool inQuote = false, have = false;
    for (char c : line) {
        if (c == '"') {
            inQuote = !inQuote;
            // Marks a word as begun even if nothing follows, so "" gives an empty argument.
            have = true;
        } else if (!inQuote && (c == ' ' || c == '\t' || c == '\r')) {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have) out.push_back(cur);
    return !inQuote;
}

bool ScriptRunner::load(const std::string& path) {
    std::string text, why;
    if (!eng::readRegularFile(path, kMaxScriptBytes, text, &why)) {
        error_ = path + ": " + why;
        return false;
    }
    return loadText(text, path);
}

bool ScriptRunner::loadText(const std::string& text, const std::string& name) {
    name_ = name;
    steps_.clear();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank lines and comments count too, so an error names the line as an editor shows it.
        ++n;
        auto first = line.find_first_not_of(" \t\r");
        // A # opens a comment only as the first character after the blanks; later in a line it is
        // ordinary text.
        if (first == std::string::npos || line[first] == '#') continue;
        ScriptStep s{n, {}};
        if (!splitWords(line, s.words)) return fail(s, "unclosed quote");
        // There is at least one word here, since blank lines were skipped above.
        const std::string& cmd = s.words[0];
        std::string usage;
        if (const char* u = builtinUsage(cmd, s.words)) usage = u;
        else if (auto it = handlers().find(cmd); it != handlers().end()) usage = it->second.usage;
        else return fail(s, "unknown step \"" + cmd + "\"");
        // Comes before the value checks, which index the words without testing how many there are.
        if (s.words.size() - 1 != wordCount(usage))
            return fail(s, "the step is written \"" + cmd + (usage.empty() ? "" : " ") + usage + "\"");
        double d;
        if (cmd == "wait" && (!parseNumber(s.words[1], d) || d < 0)) return fail(s, "wait needs a number of seconds");
        if (cmd == "wait" && d > kMaxWaitSeconds) return fail(s, "wait is longer than a day");
        if (cmd == "key") {
            if (s.words[1] != "down" && s.words[1] != "up" && s.words[1] != "tap")
                return fail(s, "key takes down, up or tap");
            if (eng::keyFromName(s.words[2]) == eng::Key::Unknown) return fail(s, "unknown key \"" + s.words[2] + "\"");
        }
        if (cmd == "pad") {
            eng::GamepadButton b;
            eng::GamepadAxis a;
            if (s.words[1] == "axis") {
                if (!gamepadAxisFromName(s.words[2], a)) return fail(s, "unknown gamepad axis \"" + s.words[2] + "\"");
                if (!parseNumber(s.words[3], d) || d < -1 || d > 1) return fail(s, "pad axis needs a value from -1 to 1");
            } else if (s.words[1] != "tap" && s.words[1] != "down" && s.words[1] != "up") {
                return fail(s, "pad takes tap, down, up or axis");
            } else if (!gamepadButtonFromName(s.words[2], b)) {
                return fail(s, "unknown gamepad button \"" + s.words[2] + "\"");
            }
        }
        // "off" is let through before the number check; run() then clears the override instead of
        // setting one.
        if (cmd == "axis" && s.words[2] != "off" && (!parseNumber(s.words[2], d) || d < -1 || d > 1))
            return fail(s, "axis needs a value from -1 to 1, or off");
        if (cmd == "button" && s.words[1] != "press" && s.words[1] != "release")
            return fail(s, "button takes press or release");
        if (cmd == "expect" && s.words[1] != "scene" && s.words[1] != "state" && s.words[1] != "active")
            return fail(s, "expect takes scene, state or active");
        if (cmd == "expect" && s.words[1] == "state") {
            try {
                // Built only to see whether it throws on bad syntax, because run() builds it again
                // without a guard.
                nlohmann::json::json_pointer check(s.words[2]);
            } catch (const std::exception&) {
                return fail(s, "bad JSON pointer " + s.words[2]);
            }
        }
        steps_.push_back(std::move(s));
    }
    return true;
}

bool ScriptRunner::fail(const ScriptStep& s, const std::string& why) {
    // Gives for example "name:12: unclosed quote", for load errors and failed steps alike.
    error_ = name_ + ":" + std::to_string(s.line) + ": " + why;
    return false;
}

std::string ScriptRunner::run(const ScriptStep& s) {
    const auto& w = s.words;
    const std::string& cmd = w[0];
    using eng::Input;
    // Fetched for each step, so a sink installed while the script runs is used from the next step
    // on.
    const ScriptInputSink& in = scriptInput();
    if (cmd == "key") {
        eng::Key k = eng::keyFromName(w[2]);
        // "tap" passes both tests and so presses and releases within one step; "down" passes just
        // the first and "up" just the second. Pad buttons work the same way.
        if (w[1] != "up") in.key(k, true);
        if (w[1] != "down") in.key(k, false);
    } else if (cmd == "pad") {
        eng::GamepadButton b;
        eng::GamepadAxis a;
        if (w[1] == "axis" && gamepadAxisFromName(w[2], a)) {
            in.padAxis(a, float(std::stod(w[3])));
        } else if (gamepadButtonFromName(w[2], b)) {
            if (w[1] != "up") in.padButton(b, true);
            if (w[1] != "down") in.padButton(b, false);
        }
    } else if (cmd == "axis") {
        if (w[2] == "off") Input::clearAxisOverride(w[1]);
        else Input::setAxisOverride(w[1], float(std::stod(w[2])));
    } else if (cmd == "button") {
        Input::setButtonOverride(w[2], w[1] == "press");
    } else if (cmd == "background") {
        eng::Engine::current().setApplicationPaused(true);
    } else if (cmd == "foreground") {
        eng::Engine::current().setApplicationPaused(false);
    } else if (cmd == "quit") {
        // Sets a flag only; beforeFrame() stops after this step.
        quit_ = true;
    } else if (cmd == "dump") {
        std::string why;
        if (!writeStateDump(w[1], &why)) return why;
    } else if (cmd == "expect") {
        auto& sm = eng::Engine::current().sceneManager();
        if (w[1] == "scene") {
            if (sm.activeSceneName() != w[2])
                return "expected scene " + w[2] + ", the active scene is " + sm.activeSceneName();
        } else if (w[1] == "active") {
            eng::Scene* sc = sm.activeScene();
            eng::Object* o = sc ? sc->find(w[2]) : nullptr;
            if (!o) return "no object at " + w[2];
            if (!o->activeInHierarchy()) return w[2] + " is not active";
        } else {
            nlohmann::json state = eng::Engine::current().dumpState();
            const nlohmann::json::json_pointer ptr(w[2]); // checked when the script loaded
            const nlohmann::json* found = nullptr;
            try {
                if (state.contains(ptr)) found = &state.at(ptr);
            } catch (const std::exception&) {
                found = nullptr; // an index no array can have
            }
            if (!found) return "the state has nothing at " + w[2];
            const auto& v = *found;
            // A string is compared without the quotes JSON would put around it, so the script can
            // write the bare text.
            std::string got = v.is_string() ? v.get<std::string>() : jsonText(v);
            double a, b;
            // Equal text is enough. Otherwise a number may differ by less than 1e-6, so an
            // expected 3 matches a state value printed as 3.0.
            bool same = got == w[3] || (v.is_number() && parseNumber(w[3], b) && (a = v.get<double>(), std::fabs(a - b) < 1e-6));
            if (!same) return "expected " + w[2] + " = " + w[3] + ", found " + got;
        }
    } else {
        return performStep(w);
    }
    return {};
}

bool ScriptRunner::beforeFrame(double dt) {
    lastDt_ = dt;
    // A wait counts the time of the frames it lets run, so it lasts as long in a window (frame
    // times vary) as headless; a frame runs while at least half of it falls inside the wait.
    if (waiting_ && waited_ + dt * 0.5 <= waitFor_) {
        // With "wait 1" and frames of 0.3 s, the first frame sets waited_ to 0.3. The next two
        // pass with 0.45 and 0.75, and the fourth would give 1.05, so three frames run before the
        // script goes on.
        waited_ += dt;
        return true;
    }
    waiting_ = false;
    while (next_ < steps_.size()) {
        // next_ moves on before the step runs, so a failed step is not tried again by a later
        // call.
        const ScriptStep& s = steps_[next_++];
        if (s.words[0] == "wait") {
            waitFor_ = std::stod(s.words[1]);
            waited_ = 0;
            // The coming frame is counted at once. A wait shorter than half a frame lets none run:
            // at 0.1 s a frame, "wait 0.04" goes straight on to the next step.
            if (dt * 0.5 <= waitFor_) {
                waiting_ = true;
                waited_ = dt;
                return true;
            }
            continue;
        }
        std::string err = run(s);
        if (!err.empty()) return fail(s, err);
        // Quitting is not a failure, so the result is true and the remaining steps stay unread.
        if (quit_) return true;
    }
    return true;
}

bool ScriptRunner::finished() const {
    // A script that ends in a wait is finished only once the wait is over, judged by the same
    // half-frame rule and assuming the next frame lasts as long as the last one.
    return next_ >= steps_.size() && (!waiting_ || waited_ + lastDt_ * 0.5 > waitFor_);
}

std::string jsonText(const nlohmann::json& j, int indent) {
    // Saved strings come from a file and may hold any bytes; a dump shows them, it never fails on them.
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool writeStateDump(const std::string& path, std::string* why) {
    const std::string text = jsonText(eng::Engine::current().dumpState(), 2) + '\n';
    std::string reason;
    if (!eng::writeWholeFile(path, text, &reason)) {
        // The same text goes to the log and to the caller, so the failure is seen even when `why`
        // is null.
        std::string line = "cannot write the state dump to " + path + ": " + reason;
        eng::log(line);
        if (why) *why = std::move(line);
        return false;
    }
    return true;
}

} // namespace app
