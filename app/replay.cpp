/*
 * Records a run as the input changes of each frame and plays it back headless. The recorder takes
 * the options, saved values and level file hashes when constructed, adds one entry per frame()
 * call, and finish() writes them with a checksum. The player expects load() first, then options(),
 * checkData() and prepare(), then nextFrame() until done(). diff() and apply() mirror each other:
 * a field left out means "as in the frame before", so both sides keep a running feed and frames
 * must be played in order. load() tries the frames through the same apply() that playing uses.
 */
#include "app/replay.h"

#include "app/script.h"
#include "content/levels/level_source.h"
#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/storage/settings.h"
#include "engine/storage/whole_file.h"

#include <cmath>
#include <cstdio>

namespace app {
namespace {

using nlohmann::json;
using eng::InputFeed;

// A replay of hours of play stays far below this; anything larger is not one of ours.
constexpr std::size_t kMaxReplayBytes = std::size_t(256) << 20;

// The two overloads are inverses: a point becomes [x, y] and back. Reading uses at(), so a short
// array throws instead of reading past its end.
json vec(glm::vec2 v) { return json::array({v.x, v.y}); }
glm::vec2 vec(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }

// Lists the indices that are down: with 4 and 7 held the result is [4, 7]. With nothing held it is
// [], which says "all released", unlike a missing field.
template <size_t N>
json downList(const std::array<bool, N>& a) {
    json out = json::array();
    for (size_t i = 0; i < N; ++i)
        if (a[i]) out.push_back(i);
    return out;
}

template <size_t N>
void readDownList(const json& j, std::array<bool, N>& a) {
    // The list is the whole state and not a change to it, so whatever it does not name is up.
    a = {};
    for (const auto& i : j) a.at(i.get<size_t>()) = true; // at(): a bad index is a damaged file
}

// What changed from `a` to `b`, field by field.
json diff(const InputFeed& a, const InputFeed& b) {
    // Stays an object even when nothing changed, because frame() adds its own keys to it.
    json d = json::object();
    if (a.keys != b.keys) d["keys"] = downList(b.keys);
    if (a.mouse != b.mouse) d["mouse"] = downList(b.mouse);
    if (a.pad != b.pad) d["pad"] = downList(b.pad);
    if (a.padAxes != b.padAxes) d["padAxes"] = b.padAxes;
    if (a.pointer != b.pointer) d["pointer"] = vec(b.pointer);
    if (a.motion != b.motion) d["motion"] = vec(b.motion);
    if (a.scroll != b.scroll) d["scroll"] = b.scroll;
    if (a.axisOverrides != b.axisOverrides) d["axes"] = b.axisOverrides;
    if (a.buttonOverrides != b.buttonOverrides) d["buttons"] = b.buttonOverrides;
    // Three cases share one key: missing means unchanged, null means there is no sensor, and a
    // number is the tilt.
    if (a.hasSensor != b.hasSensor || a.sensorTilt != b.sensorTilt) d["tilt"] = b.hasSensor ? json(b.sensorTilt) : json();
    if (a.edges != b.edges) {
        // An edge is written as [device, index, down, x, y], the order apply() reads. The list
        // replaces the former one as a whole; if it equals the last frame's it is left out, and
        // the player's feed still holds it.
        json& edges = d["edges"] = json::array();
        for (const auto& e : b.edges) edges.push_back({int(e.device), e.index, e.down, e.pointer.x, e.pointer.y});
    }
    return d;
}

// Throws on a field of the wrong type or range.
void apply(const json& d, InputFeed& f) {
    if (auto it = d.find("keys"); it != d.end()) readDownList(*it, f.keys);
    if (auto it = d.find("mouse"); it != d.end()) readDownList(*it, f.mouse);
    if (auto it = d.find("pad"); it != d.end()) readDownList(*it, f.pad);
    if (auto it = d.find("padAxes"); it != d.end()) f.padAxes = it->get<decltype(f.padAxes)>();
    if (auto it = d.find("pointer"); it != d.end()) f.pointer = vec(*it);
    if (auto it = d.find("motion"); it != d.end()) f.motion = vec(*it);
    if (auto it = d.find("scroll"); it != d.end()) f.scroll = it->get<float>();
    if (auto it = d.find("axes"); it != d.end()) f.axisOverrides = it->get<decltype(f.axisOverrides)>();
    if (auto it = d.find("buttons"); it != d.end()) f.buttonOverrides = it->get<decltype(f.buttonOverrides)>();
    if (auto it = d.find("tilt"); it != d.end()) {
        f.hasSensor = !it->is_null();
        // Without a sensor the tilt goes back to zero, so no earlier value lingers in the feed.
        f.sensorTilt = f.hasSensor ? it->get<float>() : 0.0f;
    }
    if (auto it = d.find("edges"); it != d.end()) {
        f.edges.clear();
        for (const auto& e : *it) {
            const int device = e.at(0).get<int>();
            // Checked before the cast, since the file can hold any integer and the enum must not
            // take a value beyond its devices.
            if (device < 0 || device > int(eng::InputEdge::PadDevice)) throw std::out_of_range("input edge device");
            f.edges.push_back({eng::InputEdge::Device(device), e.at(1).get<uint16_t>(), e.at(2).get<bool>(),
                               {e.at(3).get<float>(), e.at(4).get<float>()}});
        }
    }
}

// Writes each saved value as [key, type name, value]. The type name is kept because prepare()
// picks the setter by it, and a JSON number alone would not say which one.
json savedValues() {
    json out = json::array();
    for (const auto& e : eng::Settings::entries()) {
        json v;
        std::visit([&](const auto& x) { v = x; }, e.value);
        out.push_back({e.key, eng::toString(e.type()), v});
    }
    return out;
}

// Returns false in all cases, so a caller can set the reason and leave in one statement. A null
// `why` drops the text.
bool refuse(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

} // namespace

// A file that cannot be read is listed as "unreadable" and not left out, so it counts as a
// difference once it can be read, or the other way round.
std::map<std::string, std::string> dataFingerprints() {
    std::map<std::string, std::string> out;
    for (const std::string& name : content::levels::builtInLevelFiles()) {
        std::string why;
        auto text = content::levels::readLevelFile(name, why);
        out[name] = text ? hash64(*text) : "unreadable";
    }
    return out;
}

std::string hash64(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;
    // The bytes are taken as unsigned, so values above 127 are not sign-extended into the high
    // bits. The product wraps modulo 2^64, which is well defined for an unsigned type.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    // Sixteen digits and the terminating null; zero padding keeps the width fixed for small
    // hashes.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The reset count is taken here, so resets from before the recording are not written into its
// first frame. A level or train that was not chosen is stored as null, which options() turns back
// into an unset value.
ReplayRecorder::ReplayRecorder(std::string path, const Options& o, const json& notice)
    : path_(std::move(path)), last_(eng::Input::feed()), resets_(eng::Input::resetCount()) {
    header_ = {{"format", kReplayFormat},
               {"game", gameVersion()},
               {"data", dataFingerprints()},
               {"options",
                {{"seed", o.seed},
                 {"scene", o.scene},
                 {"ads", o.ads},
                 {"step", o.step},
                 {"level", o.level ? json(*o.level) : json()},
                 {"train", o.train ? json(*o.train) : json()},
                 {"levelsDir", o.levelsDir},
                 // The autopilot plays again itself: it decides from the game state alone.
                 {"autopilot", o.autopilot ? (o.autopilotIgnoresLimits ? "ignoring limits" : "on") : "off"}}},
               {"saved", savedValues()},
               {"notice", notice}};
    // The recording starts from an empty feed, so the first frame carries everything held.
    last_ = {};
}

void ReplayRecorder::frame(double dt) {
    // Taken at the first frame and not in the constructor, to get the size the run really draws
    // at. A recording without frames lacks both keys, and load() refuses it.
    if (frames_.empty()) {
        auto* rs = eng::RenderSystem::find();
        header_["rendered"] = rs && rs->rendering();
        header_["screen"] = {eng::Screen::width(), eng::Screen::height()};
    }
    const InputFeed now = eng::Input::feed();
    json f = diff(last_, now);
    f["dt"] = dt;
    // Several resets between two frames are recorded as one, which the player performs before it
    // feeds the frame.
    if (uint64_t r = eng::Input::resetCount(); r != resets_) {
        f["reset"] = true;
        resets_ = r;
    }
    // Written only on a change. The inner assignment also updates paused_, which starts as false,
    // so a run that begins unpaused has no such key.
    if (bool p = eng::Engine::current().applicationPaused(); p != paused_) f["paused"] = paused_ = p;
    // Takes the steps gathered since the last frame and leaves an empty list for the next one.
    if (!actions_.empty()) f["do"] = std::exchange(actions_, {});
    frames_.push_back(std::move(f));
    last_ = now;
}

bool ReplayRecorder::finish(std::string* why) {
    json body = header_;
    // Moves the frames out, so this can write a full recording just once.
    body["frames"] = std::move(frames_);
    const std::string line = jsonText(body);
    std::string reason;
    // JSON escapes line breaks inside strings, so the break added here is the first one in the
    // file, where load() splits it. The hash covers the line without that break.
    if (!eng::writeWholeFile(path_, line + "\nchecksum " + hash64(line) + "\n", &reason))
        return refuse(why, "cannot write the replay " + path_ + ": " + reason);
    return true;
}

bool ReplayPlayer::load(const std::string& path, std::string* why) {
    std::string text, reason;
    if (!eng::readRegularFile(path, kMaxReplayBytes, text, &reason)) return refuse(why, path + ": " + reason);
    // Without a line break the whole text becomes the line and the tail is empty, which the next
    // check refuses as cut short.
    const size_t nl = text.find('\n');
    const std::string line = text.substr(0, nl);
    const std::string tail = nl == std::string::npos ? "" : text.substr(nl + 1);
    if (tail.rfind("checksum ", 0) != 0) return refuse(why, path + ": not a replay file, or cut short");
    // The tail has to match exactly, final line break included, so extra bytes after the checksum
    // are refused too.
    if (tail != "checksum " + hash64(line) + "\n")
        return refuse(why, path + ": the replay is damaged (its checksum does not match)");
    // Parsing with exceptions off yields a discarded value on bad JSON, which is tested on the
    // next line.
    json body = json::parse(line, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return refuse(why, path + ": the replay is damaged (not JSON)");
    try {
        const int format = body.at("format").get<int>();
        const std::string game = body.at("game").get<std::string>();
        // Compared before the frames are read, so a recording of another build gets this message
        // and is not called damaged.
        if (format != kReplayFormat || game != gameVersion())
            return refuse(why, path + ": recorded by Tankline " + game + " (replay format " + std::to_string(format) +
                                   "); this is Tankline " + gameVersion() + " (replay format " +
                                   std::to_string(kReplayFormat) + ")");
        (void)body.at("data").get<std::map<std::string, std::string>>();
        // Every frame is read once here, so playing never meets a bad field.
        const json& frames = body.at("frames");
        // A throwaway feed: applying the frames to it makes a bad field throw here, while feed_
        // stays untouched for playing.
        InputFeed scratch;
        for (const json& f : frames) {
            const double dt = f.at("dt").get<double>();
            if (!std::isfinite(dt) || dt < 0 || dt > 1) throw std::out_of_range("frame time");
            apply(f, scratch);
            // The value is fetched just to throw on a wrong type, as with the other discarded
            // results below.
            if (auto it = f.find("do"); it != f.end()) (void)it->get<std::vector<std::vector<std::string>>>();
            if (auto it = f.find("paused"); it != f.end()) (void)it->get<bool>();
        }
        const json& o = body.at("options");
        (void)o.at("seed").get<uint64_t>(), o.at("scene").get<std::string>(), o.at("ads").get<std::string>();
        const double step = o.at("step").get<double>();
        // Allows 1000 down to 2 frames a second; the negated form would also refuse a NaN.
        if (!(step >= 0.001 && step <= 0.5)) throw std::out_of_range("step");
        (void)o.at("levelsDir").get<std::string>();
        if (const auto a = o.at("autopilot").get<std::string>(); a != "off" && a != "on" && a != "ignoring limits")
            throw std::out_of_range("autopilot");
        for (const char* k : {"level", "train"})
            if (!o.at(k).is_null() && (o.at(k).get<int>() < 1 || o.at(k).get<int>() > (k[0] == 'l' ? 10 : 4)))
                throw std::out_of_range(k);
        // Needs three elements per entry but does not compare the value with its type name;
        // prepare() skips an entry where they disagree.
        for (const json& e : body.at("saved")) (void)e.at(0).get<std::string>(), e.at(1).get<std::string>(), e.at(2);
        (void)body.at("rendered").get<bool>();
        for (int i : {0, 1})
            if (int v = body.at("screen").at(i).get<int>(); v < 1 || v > 16384) throw std::out_of_range("screen size");
        // The player's own members change only after the checks above have passed, so a file
        // refused there leaves an earlier replay in place. The emptied "frames" key is erased from
        // the header.
        frames_ = std::move(body["frames"]);
        body.erase("frames");
        header_ = std::move(body);
    } catch (const std::exception& e) {
        return refuse(why, path + ": the replay is damaged (" + e.what() + ")");
    }
    if (frames_.empty()) return refuse(why, path + ": the replay holds no frames");
    path_ = path;
    return true;
}

bool ReplayPlayer::checkData(std::string* why) const {
    // Compares in both directions: the first loop finds files that are gone or changed, the second
    // finds files added since.
    const auto recorded = header_["data"].get<std::map<std::string, std::string>>();
    const auto now = dataFingerprints();
    for (const auto& [name, hash] : recorded) {
        auto it = now.find(name);
        if (it == now.end()) return refuse(why, path_ + ": recorded with " + name + ", which is gone now");
        if (it->second != hash)
            return refuse(why, path_ + ": recorded with another " + name + " than the one this run reads");
    }
    for (const auto& [name, hash] : now)
        if (!recorded.count(name)) return refuse(why, path_ + ": recorded without " + name);
    return true;
}

Options ReplayPlayer::options(const Options& given) const {
    const json& o = header_["options"];
    // Starts from the defaults and not from `given`, so other command line options cannot alter
    // the run. From `given` come just the two output files at the end.
    Options r;
    r.headless = true;
    r.render = header_["rendered"].get<bool>();
    r.seed = o["seed"].get<uint64_t>();
    r.scene = o["scene"].get<std::string>();
    r.ads = o["ads"].get<std::string>();
    r.step = o["step"].get<double>();
    // A null leaves the optional unset, so the run starts without a chosen level.
    if (o["level"].is_number_integer()) r.level = o["level"].get<int>();
    if (o["train"].is_number_integer()) r.train = o["train"].get<int>();
    r.levelsDir = o["levelsDir"].get<std::string>();
    r.autopilot = o["autopilot"] != "off";
    r.autopilotIgnoresLimits = o["autopilot"] == "ignoring limits";
    // The size the recorded run drew at (a window may have differed from the one asked for).
    r.width = header_["screen"][0].get<int>();
    r.height = header_["screen"][1].get<int>();
    r.dumpState = given.dumpState;
    r.screenshot = given.screenshot;
    return r;
}

void ReplayPlayer::prepare() const {
    for (const json& e : header_["saved"]) {
        const std::string key = e[0].get<std::string>(), type = e[1].get<std::string>();
        if (type == "int" && e[2].is_number_integer()) eng::Settings::setInt(key, e[2].get<int>());
        else if (type == "float" && e[2].is_number()) eng::Settings::setFloat(key, e[2].get<float>());
        else if (type == "string" && e[2].is_string()) eng::Settings::setString(key, e[2].get<std::string>());
    }
    eng::Settings::commitFrame();
    // A rendered replay gets its size from the width and height in options(), through the
    // offscreen context. Without rendering no context sets it, so it is put in place here.
    if (!header_["rendered"].get<bool>()) eng::Screen::setSize(header_["screen"][0].get<int>(), header_["screen"][1].get<int>());
}

// Call it only while done() is false: the index is not checked. The order matters: a reset comes
// before the feed, which it would otherwise wipe, and the clicks come last, when input and pause
// state are those of this frame. next_ has already moved on when an error is built, so the first
// frame is reported as 1.
bool ReplayPlayer::nextFrame(double& dt, std::string* why) {
    const json& f = frames_[next_++];
    if (f.contains("reset")) eng::Input::reset();
    apply(f, feed_);
    eng::Input::setFeed(feed_);
    if (auto it = f.find("paused"); it != f.end()) eng::Engine::current().setApplicationPaused(it->get<bool>());
    if (auto it = f.find("do"); it != f.end())
        for (const auto& words : it->get<std::vector<std::vector<std::string>>>())
            if (std::string err = performStep(words); !err.empty())
                return refuse(why, "replay frame " + std::to_string(next_) + ": " + words[0] + " " +
                                       (words.size() > 1 ? words[1] : "") + ": " + err);
    dt = f["dt"].get<double>();
    return true;
}

} // namespace app
