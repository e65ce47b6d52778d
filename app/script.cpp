#include "app/script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace app {
namespace {

std::map<std::string, StepHandler>& handlers() {
    static std::map<std::string, StepHandler> h;
    return h;
}

// How many words each built-in step takes (after its name); -1: handled by a registered command.
constexpr double kMaxWaitSeconds = 86400.0;

int arity(const std::string& cmd, const std::vector<std::string>& w) {
    if (cmd == "wait") return 1;
    if (cmd == "key") return 2;
    if (cmd == "axis") return 2;
    if (cmd == "button") return 2;
    if (cmd == "background" || cmd == "foreground" || cmd == "quit") return 0;
    if (cmd == "expect") {
        if (w.size() >= 2 && w[1] == "state") return 3;
        return 2;
    }
    if (cmd == "dump") return 1;
    return -1;
}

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

void registerScriptCommand(const std::string& name, StepHandler handler) { handlers()[name] = std::move(handler); }

bool splitWords(const std::string& line, std::vector<std::string>& out) {
    out.clear();
    std::string cur;
    bool inQuote = false, have = false;
    for (char c : line) {
        if (c == '"') {
            inQuote = !inQuote;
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
    std::ifstream f(path);
    if (!f) {
        error_ = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return loadText(ss.str(), path);
}

bool ScriptRunner::loadText(const std::string& text, const std::string& name) {
    name_ = name;
    steps_.clear();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        ScriptStep s{n, {}};
        if (!splitWords(line, s.words)) return fail(s, "unclosed quote");
        const std::string& cmd = s.words[0];
        int want = arity(cmd, s.words);
        if (want < 0) {
            if (!handlers().count(cmd)) return fail(s, "unknown step \"" + cmd + "\"");
        } else if (int(s.words.size()) - 1 != want) {
            return fail(s, "\"" + cmd + "\" takes " + std::to_string(want) + " argument(s)");
        }
        double d;
        if (cmd == "wait" && (!parseNumber(s.words[1], d) || d < 0)) return fail(s, "wait needs a number of seconds");
        if (cmd == "wait" && d > kMaxWaitSeconds) return fail(s, "wait is longer than a day");
        if (cmd == "key") {
            if (s.words[1] != "down" && s.words[1] != "up" && s.words[1] != "tap")
                return fail(s, "key takes down, up or tap");
            if (eng::keyFromName(s.words[2]) == eng::Key::Unknown) return fail(s, "unknown key \"" + s.words[2] + "\"");
        }
        if (cmd == "axis" && s.words[2] != "off" && (!parseNumber(s.words[2], d) || d < -1 || d > 1))
            return fail(s, "axis needs a value from -1 to 1, or off");
        if (cmd == "button" && s.words[1] != "press" && s.words[1] != "release")
            return fail(s, "button takes press or release");
        if (cmd == "expect" && s.words[1] != "scene" && s.words[1] != "state" && s.words[1] != "active")
            return fail(s, "expect takes scene, state or active");
        steps_.push_back(std::move(s));
    }
    return true;
}

bool ScriptRunner::fail(const ScriptStep& s, const std::string& why) {
    error_ = name_ + ":" + std::to_string(s.line) + ": " + why;
    return false;
}

std::string ScriptRunner::run(const ScriptStep& s) {
    const auto& w = s.words;
    const std::string& cmd = w[0];
    using eng::Input;
    if (cmd == "key") {
        eng::Key k = eng::keyFromName(w[2]);
        if (w[1] == "down") Input::setKeyState(k, true);
        else if (w[1] == "up") Input::setKeyState(k, false);
        else {
            Input::setKeyState(k, true);
            tapped_.push_back(w[2]);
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
        quit_ = true;
    } else if (cmd == "dump") {
        if (!writeStateDump(w[1])) return "cannot write " + w[1];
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
            nlohmann::json::json_pointer ptr;
            try {
                ptr = nlohmann::json::json_pointer(w[2]);
            } catch (const std::exception&) {
                return "bad JSON pointer " + w[2];
            }
            const nlohmann::json* found = nullptr;
            try {
                if (state.contains(ptr)) found = &state.at(ptr);
            } catch (const std::exception&) {
                found = nullptr; // an index no array can have
            }
            if (!found) return "the state has nothing at " + w[2];
            const auto& v = *found;
            std::string got = v.is_string() ? v.get<std::string>() : v.dump();
            double a, b;
            bool same = got == w[3] || (v.is_number() && parseNumber(w[3], b) && (a = v.get<double>(), std::fabs(a - b) < 1e-6));
            if (!same) return "expected " + w[2] + " = " + w[3] + ", found " + got;
        }
    } else {
        return handlers()[cmd](std::vector<std::string>(w.begin() + 1, w.end()));
    }
    return {};
}

bool ScriptRunner::beforeFrame(double frameStep) {
    if (waitFrames_ > 0) {
        --waitFrames_;
        return true;
    }
    while (next_ < steps_.size()) {
        const ScriptStep& s = steps_[next_++];
        if (s.words[0] == "wait") {
            waitFrames_ = long(std::llround(std::stod(s.words[1]) / frameStep));
            if (waitFrames_ > 0) {
                --waitFrames_;
                return true;
            }
            continue;
        }
        std::string err = run(s);
        if (!err.empty()) return fail(s, err);
        if (quit_) return true;
    }
    return true;
}

void ScriptRunner::afterFrame() {
    for (auto& k : tapped_) eng::Input::setKeyState(eng::keyFromName(k), false);
    tapped_.clear();
}

bool writeStateDump(const std::string& path) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        eng::log("Cannot write the state dump to " + path);
        return false;
    }
    f << eng::Engine::current().dumpState().dump(2) << '\n';
    return bool(f);
}

} // namespace app
