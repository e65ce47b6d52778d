/*
 * Collects input from devices, scripts and touch controls, and answers the game's questions about
 * it from one shared state object. The feeding calls change the raw side of that state and queue
 * each change as an edge. Once per frame beginFrame turns this into current state, press and
 * release counts and smoothed axes, so it must run after the feeding and before the frame's
 * readers. Named axes and buttons are then worked out from two rebindable tables, with overrides
 * ahead of any device. Consuming or tapping a key edits the current frame in place, so only
 * readers that come later see the change.
 */
#include "engine/input/input.h"

#include "engine/core/log.h"
#include "engine/input/input_names.h"
#include "engine/render/screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace eng {
namespace {

constexpr size_t kKeys = size_t(Key::Count);
constexpr size_t kPadButtons = size_t(GamepadButton::Count);
constexpr size_t kPadAxes = size_t(GamepadAxis::Count);
// A cut-off, not a rescale: a stick at 0.18 reads 0, one at 0.20 reads 0.20.
constexpr float kDeadZone = 0.19f;
// Keyboard axes ease towards their target like a thumb on a stick would.
constexpr float kSensitivity = 3.0f;
// Units per second, like the sensitivity: a full axis takes a third of a second to fall back to 0.
constexpr float kGravity = 3.0f;

struct AxisDef {
    std::string_view name;
    // Two slots for each direction; Key::Unknown marks an empty one and is skipped when read.
    std::array<Key, 2> neg;
    std::array<Key, 2> pos;
    GamepadAxis padAxis;
    // Multiplies the stick's value; with -1 a raw LeftY of -0.8 reads as +0.8.
    float padSign;
    bool tilts; // follows the tilt in tilt steering
};

// The defaults; the tables the frame reads are copies a player may rebind.
const AxisDef kDefaultAxes[] = {
    {axes::Horizontal, {Key::A, Key::Left}, {Key::D, Key::Right}, GamepadAxis::LeftX, 1.0f, true},
    {axes::Vertical, {Key::S, Key::Down}, {Key::W, Key::Up}, GamepadAxis::LeftY, -1.0f, false},
};
// A row's position here is also its index in State's smoothed and touchAxis. A row added to the
// defaults must be listed here too, or it starts zeroed with an empty name.
AxisDef kAxes[std::size(kDefaultAxes)] = {kDefaultAxes[0], kDefaultAxes[1]};

struct ButtonDef {
    std::string_view name;
    std::array<Key, 2> keys;
    // GamepadButton::Count stands for no pad button, so test for it before using this as an index.
    GamepadButton pad;
    int mouse; // -1 for none
};

const ButtonDef kDefaultButtons[] = {
    {buttons::Jump, {Key::Space, Key::Unknown}, GamepadButton::South, -1},
    // The horn. Not on a mouse button: the mouse works the on-screen controls.
    {buttons::Fire1, {Key::H, Key::Unknown}, GamepadButton::East, -1},
    {buttons::Mount, {Key::E, Key::Unknown}, GamepadButton::North, -1},
    {buttons::Pause, {Key::P, Key::Escape}, GamepadButton::Start, -1},
    {buttons::Camera, {Key::C, Key::Unknown}, GamepadButton::West, -1},
    {buttons::Screenshot, {Key::F9, Key::Unknown}, GamepadButton::Count, -1},
    {buttons::Fullscreen, {Key::F11, Key::Unknown}, GamepadButton::Count, -1},
};
// Positions index the button arrays in State, so both tables must keep the same order and every
// default row must be copied here.
ButtonDef kButtons[std::size(kDefaultButtons)] = {kDefaultButtons[0], kDefaultButtons[1], kDefaultButtons[2],
                                                  kDefaultButtons[3], kDefaultButtons[4], kDefaultButtons[5],
                                                  kDefaultButtons[6]};

// A rebindable input by name, an axis half ("Vertical+") or a button, in the rebound tables or
// in the defaults.
template <class Axes, class Buttons>
auto bindingSlot(std::string_view input, Axes& axes, Buttons& buttons) -> decltype(&axes[0].neg) {
    // The return type follows the table passed in: a const pointer for the defaults, a writable
    // one for the rebound tables.
    for (auto& a : axes) {
        const std::string_view n = a.name;
        // The name must be exactly one character longer than the axis name, so "Vertical+" matches
        // while plain "Vertical" falls through to the buttons and ends as null.
        if (input.size() == n.size() + 1 && input.starts_with(n) && (input.back() == '-' || input.back() == '+'))
            return input.back() == '-' ? &a.neg : &a.pos;
    }
    for (auto& b : buttons)
        if (input == b.name) return &b.keys;
    return nullptr;
}

// Input passes through layers: raw is what was last fed, cur is what this frame reads, prev is
// what the last frame read. Feeding touches raw, and beginFrame moves the layers along, so a key
// cannot change under a reader halfway through a frame.
struct State {
    std::array<bool, kKeys> raw{}, cur{}, prev{};
    // Counts rather than flags, so two taps between frames stay two, and a tap that leaves the key
    // up is still seen.
    std::array<uint8_t, kKeys> downs{}, ups{}; // this frame's presses and releases
    std::array<bool, kKeys> consumed{}; // taken by someone this press; hidden until released
    std::array<bool, 3> mouseRaw{}, mouse{}, mousePrev{};
    std::array<uint8_t, 3> mouseDowns{}, mouseUps{};
    std::array<bool, kPadButtons> pad{}, padCur{}, padPrev{}, padConsumed{};
    std::array<uint8_t, kPadButtons> padDowns{}, padUps{};
    // Filled by feedEdge and emptied by beginFrame once counted.
    std::vector<InputEdge> edges;      // fed since the last frame began
    std::vector<InputEdge> mouseEdges; // this frame's, in order
    std::array<float, kPadAxes> padAxis{};
    glm::vec2 pointer{0, 0};
    glm::vec2 motionAccum{0, 0}, motion{0, 0};
    float scrollAccum = 0, scroll = 0;
    std::map<std::string, float, std::less<>> axisOverride;
    std::map<std::string, bool, std::less<>> buttonOverride;
    // Edges of the defined buttons live in arrays so a frame allocates nothing.
    std::array<bool, std::size(kButtons)> buttonCur{}, buttonPrev{}, buttonDown{}, buttonUp{};
    // Scripts may override button names that no table defines; their edges come from comparing
    // these two maps.
    std::map<std::string, bool, std::less<>> extraCur, extraPrev; // overridden names that are not defined
    std::array<float, std::size(kAxes)> smoothed{};
    // On-screen controls: held like a gamepad, the larger deflection wins.
    std::array<float, std::size(kAxes)> touchAxis{};
    std::array<bool, std::size(kButtons)> touchButton{};
    InputMethod method = InputMethod::Keyboard;
    bool cursorVisible = true;
    bool tiltSteering = false;
    bool hasSensor = false;
    float sensorTilt = 0;
    std::vector<Input::Touch> touchRaw, touches; // further fingers: as fed, as this frame reads them
    bool pointerOnUi = false;
};

State& st() {
    static State s;
    return s;
}

// The result points into kAxes, so callers subtract kAxes from it to get the index into State's
// arrays.
const AxisDef* findAxis(std::string_view n) {
    for (auto& a : kAxes)
        if (n == a.name) return &a;
    return nullptr;
}
const ButtonDef* findButton(std::string_view n) {
    for (auto& b : kButtons)
        if (n == b.name) return &b;
    return nullptr;
}

// A misspelt name would read as nothing pressed, every frame, in silence: say it, once per name.
void unknownName(const char* what, std::string_view name) {
    // Lives outside State, so a name already reported stays quiet even after a reset.
    static std::set<std::string, std::less<>> told;
    if (told.count(name)) return;
    told.emplace(name);
    eng::log(std::string("Input: no ") + what + " named \"" + std::string(name) + "\"; it reads as nothing");
}

float keyTarget(const AxisDef& a) {
    auto& s = st();
    float v = 0;
    for (Key k : a.neg)
        if (k != Key::Unknown && s.cur[size_t(k)]) v -= 1;
    for (Key k : a.pos)
        if (k != Key::Unknown && s.cur[size_t(k)]) v += 1;
    // Opposite keys cancel to 0, and both keys of one direction still give 1, not 2.
    return std::clamp(v, -1.0f, 1.0f);
}

float padValue(const AxisDef& a) {
    float v = st().padAxis[size_t(a.padAxis)] * a.padSign;
    // With the stick at rest this returns before looking at the triggers; callers take
    // triggerValue as well, which covers that case.
    if (std::fabs(v) < kDeadZone) return 0;
    // Triggers double as throttle and brake on the vertical axis.
    if (a.padAxis == GamepadAxis::LeftY) {
        float t = st().padAxis[size_t(GamepadAxis::RightTrigger)] - st().padAxis[size_t(GamepadAxis::LeftTrigger)];
        if (std::fabs(t) > std::fabs(v)) v = t;
    }
    return std::clamp(v, -1.0f, 1.0f);
}

float tiltValue() {
    auto& s = st();
    // A sensor outranks the pointer, even while the pointer is pressing a UI element.
    if (s.hasSensor) return s.sensorTilt;
    if (s.pointerOnUi) return 0.0f;
    // At least 1, so a window with no width does not divide by zero.
    const float w = float(std::max(Screen::width(), 1));
    // In an 800 pixel wide window, x = 400 gives 0 and x = 600 gives 600 / 800 * 2 - 1 = 0.5.
    return std::clamp(s.pointer.x / w * 2.0f - 1.0f, -1.0f, 1.0f);
}

// Keys and sticks win over the tilt, so a player can always correct by hand.
float withTilt(const AxisDef& a, float v) {
    // The exact comparison with 0 works because the dead zone and the key smoothing both end on a
    // true 0. After a key is let go, getAxis returns to the tilt only once the smoothed value has
    // run out.
    if (!a.tilts || !st().tiltSteering || v != 0) return v;
    return tiltValue();
}

float triggerValue(const AxisDef& a) {
    if (a.padAxis != GamepadAxis::LeftY) return 0;
    // Right minus left, so both triggers pulled equally cancel out.
    float t = st().padAxis[size_t(GamepadAxis::RightTrigger)] - st().padAxis[size_t(GamepadAxis::LeftTrigger)];
    return std::fabs(t) < kDeadZone ? 0 : std::clamp(t, -1.0f, 1.0f);
}

bool buttonRaw(std::string_view name) {
    auto& s = st();
    // An override decides alone: false holds the button up even while its key is pressed.
    if (auto it = s.buttonOverride.find(name); it != s.buttonOverride.end()) return it->second;
    const ButtonDef* b = findButton(name);
    if (!b) {
        // A name that a script has overridden before is known, though no table defines it, so it
        // is not reported.
        if (!s.extraCur.count(name)) unknownName("button", name);
        return false;
    }
    for (Key k : b->keys)
        if (k != Key::Unknown && s.cur[size_t(k)]) return true;
    if ((b->pad != GamepadButton::Count && s.padCur[size_t(b->pad)]) || s.touchButton[size_t(b - kButtons)]) return true;
    return b->mouse >= 0 && s.mouse[size_t(b->mouse)];
}

const char* const kKeyNames[] = {
    "unknown", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s",
    "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "f1", "f2", "f3", "f4",
    "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "space", "escape", "return", "tab", "backspace", "delete",
    "left", "right", "up", "down", "leftshift", "rightshift", "leftctrl", "rightctrl", "leftalt", "rightalt"};
// This catches a missing name but not a misplaced one: the names must stand in the order of the
// Key enum, because the value is the index.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == kKeys);

} // namespace

Key keyFromName(std::string_view name) {
    std::string n(name);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (n == "enter") n = "return";
    if (n == "esc") n = "escape";
    for (size_t i = 1; i < kKeys; ++i)
        if (n == kKeyNames[i]) return Key(i);
    return Key::Unknown;
}

std::string keyName(Key k) { return size_t(k) < kKeys ? kKeyNames[size_t(k)] : "unknown"; }

// The key is used directly as an index, so it must be below Key::Count.
bool Input::getKey(Key k) { return st().cur[size_t(k)]; }
// Reads the count, not the state: after a tap within one frame both getKeyDown and getKeyUp are
// true while getKey is false.
bool Input::getKeyDown(Key k) { return st().downs[size_t(k)] > 0; }
bool Input::getKeyUp(Key k) { return st().ups[size_t(k)] > 0; }
int Input::getKeyDownCount(Key k) { return st().downs[size_t(k)]; }
bool Input::anyKeyDown() {
    for (size_t i = 1; i < kKeys; ++i)
        if (st().downs[i]) return true;
    return false;
}
bool Input::getGamepadButton(GamepadButton b) { return st().padCur[size_t(b)]; }
bool Input::getGamepadButtonDown(GamepadButton b) { return st().padDowns[size_t(b)] > 0; }
bool Input::getGamepadButtonUp(GamepadButton b) { return st().padUps[size_t(b)] > 0; }
float Input::getGamepadAxis(GamepadAxis a) { return st().padAxis[size_t(a)]; }
bool Input::anyGamepadButtonDown() {
    for (auto n : st().padDowns)
        if (n) return true;
    return false;
}
const std::vector<InputEdge>& Input::mouseEdges() { return st().mouseEdges; }

float Input::getAxisRaw(std::string_view name) {
    auto& s = st();
    if (auto it = s.axisOverride.find(name); it != s.axisOverride.end()) return it->second;
    // The mouse axes are not clamped: a motion of 30 reads as 3.0 before the right stick is added.
    if (name == axes::MouseX) return s.motion.x * 0.1f + s.padAxis[size_t(GamepadAxis::RightX)];
    if (name == axes::MouseY) return -s.motion.y * 0.1f - s.padAxis[size_t(GamepadAxis::RightY)];
    if (name == axes::MouseScrollWheel) return s.scroll * 0.1f;
    const AxisDef* a = findAxis(name);
    if (!a) return unknownName("axis", name), 0.0f;
    float k = keyTarget(*a);
    float p = padValue(*a);
    float t = triggerValue(*a);
    // The largest deflection wins, whatever its sign: keys at 0 and a stick at -0.6 give -0.6. The
    // comparisons are strict, so on a tie the earlier source stays.
    float v = k;
    if (std::fabs(p) > std::fabs(v)) v = p;
    if (std::fabs(t) > std::fabs(v)) v = t;
    if (float h = s.touchAxis[size_t(a - kAxes)]; std::fabs(h) > std::fabs(v)) v = h;
    return withTilt(*a, v);
}

float Input::getAxis(std::string_view name) {
    auto& s = st();
    if (auto it = s.axisOverride.find(name); it != s.axisOverride.end()) return it->second;
    const AxisDef* a = findAxis(name);
    // The mouse axes have no smoothed value, so they and unknown names are left to getAxisRaw.
    if (!a) return getAxisRaw(name);
    // Only the keys are smoothed; stick, triggers and touch are compared with their values as they
    // are.
    float v = s.smoothed[size_t(a - kAxes)];
    float p = padValue(*a);
    if (std::fabs(p) > std::fabs(v)) v = p;
    float t = triggerValue(*a);
    if (std::fabs(t) > std::fabs(v)) v = t;
    if (float h = s.touchAxis[size_t(a - kAxes)]; std::fabs(h) > std::fabs(v)) v = h;
    return withTilt(*a, v);
}

bool Input::getButton(std::string_view name) { return buttonRaw(name); }
static void buttonEdges(std::string_view name, bool& down, bool& up) {
    auto& s = st();
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (name == kButtons[i].name) {
            down = s.buttonDown[i];
            up = s.buttonUp[i];
            return;
        }
    auto c = s.extraCur.find(name);
    auto p = s.extraPrev.find(name);
    // An override set since the last beginFrame is not in the maps yet, so it is looked up as well
    // before the name is called unknown.
    if (c == s.extraCur.end() && p == s.extraPrev.end() && !s.buttonOverride.count(name)) unknownName("button", name);
    const bool cur = c != s.extraCur.end() && c->second, prev = p != s.extraPrev.end() && p->second;
    down = cur && !prev;
    up = !cur && prev;
}
bool Input::getButtonDown(std::string_view name) {
    bool down, up;
    buttonEdges(name, down, up);
    return down;
}
bool Input::getButtonUp(std::string_view name) {
    bool down, up;
    buttonEdges(name, down, up);
    return up;
}

glm::vec2 Input::pointerPosition() { return st().pointer; }
glm::vec2 Input::pointerDelta() { return st().motion; }
bool Input::getMouseButton(int i) { return i >= 0 && i < 3 && st().mouse[i]; }
bool Input::getMouseButtonDown(int i) { return i >= 0 && i < 3 && st().mouseDowns[i] > 0; }
bool Input::getMouseButtonUp(int i) { return i >= 0 && i < 3 && st().mouseUps[i] > 0; }
float Input::mouseScroll() { return st().scroll; }

InputMethod Input::activeInputMethod() { return st().method; }
void Input::setActiveInputMethod(InputMethod m) { st().method = m; }
bool Input::cursorVisible() { return st().cursorVisible; }
void Input::setTiltSteering(bool on) { st().tiltSteering = on; }
bool Input::tiltSteering() { return st().tiltSteering; }
float Input::tilt() { return tiltValue(); }
bool Input::hasTiltSensor() { return st().hasSensor; }
void Input::setPointerOnUi(bool on) { st().pointerOnUi = on; }
void Input::setTiltSensor(float tilt) {
    st().hasSensor = true;
    // Clamping would let a NaN through into the steering, so a reading that is not finite counts
    // as level.
    st().sensorTilt = std::isfinite(tilt) ? std::clamp(tilt, -1.0f, 1.0f) : 0.0f;
}
void Input::clearTiltSensor() {
    st().hasSensor = false;
    st().sensorTilt = 0;
}
void Input::setCursorVisible(bool v) { st().cursorVisible = v; }

namespace {
// Sets a held state and, when it changes, records the edge.
void feedEdge(InputEdge::Device d, size_t i, bool& held, bool down) {
    // A repeated report of the same state adds no edge, so a key reported down again while held
    // counts as one press.
    if (held == down) return;
    held = down;
    st().edges.push_back({d, uint16_t(i), down, st().pointer});
}

// Stops at 255, since wrapping round to 0 would read as no press at all.
uint8_t bump(uint8_t n) { return n == 255 ? n : uint8_t(n + 1); }

// The defined buttons' state and edges from this frame's keys, pad and touch.
void refreshButtons() {
    // Runs in beginFrame and again after each consume or tap. It leaves buttonPrev alone, so a
    // repeated run still compares with the last frame.
    auto& s = st();
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonDef& b = kButtons[i];
        const bool cur = buttonRaw(b.name);
        s.buttonCur[i] = cur;
        bool down = cur && !s.buttonPrev[i], up = !cur && s.buttonPrev[i];
        // An overridden button takes its edges from the override's own changes; taps on its real
        // keys must not show through.
        if (!s.buttonOverride.count(b.name)) {
            // A tap inside one frame leaves the state as it was: its edges say it happened.
            for (Key k : b.keys)
                if (k != Key::Unknown) {
                    down = down || s.downs[size_t(k)];
                    up = up || s.ups[size_t(k)];
                }
            if (b.pad != GamepadButton::Count) {
                down = down || s.padDowns[size_t(b.pad)];
                up = up || s.padUps[size_t(b.pad)];
            }
        }
        s.buttonDown[i] = down;
        s.buttonUp[i] = up;
    }
}

// A press taken by someone: whether it was just pressed or just released, nobody else sees it,
// and while still held it stays hidden until released.
void consume(bool raw, bool& cur, bool& consumed, uint8_t& downs, uint8_t& ups) {
    // If the key is already up again there is nothing left to hide, and only this frame's edges
    // are dropped.
    consumed = raw;
    cur = false;
    downs = ups = 0;
}

// Hides a consumed press on a new frame; its release ends it (a new press after that shows).
void hideConsumed(bool& cur, bool& consumed, uint8_t& downs, uint8_t& ups) {
    if (!consumed) return;
    if (ups) {
        // Drops just the release that belongs to the taken press. If the key was let go and
        // pressed again before this frame, ups goes from 1 to 0 while downs stays 1, and the new
        // press shows.
        --ups;
        consumed = false;
        return;
    }
    cur = false;
    downs = 0;
}

// A state that changed with no edge fed (a replay of a state alone) is one edge.
void edgeFromState(bool cur, bool prev, uint8_t& downs, uint8_t& ups) {
    // Applies only when nothing was counted, so a fed edge is never counted twice.
    if (cur && !prev && !downs) downs = 1;
    if (!cur && prev && !ups) ups = 1;
}
} // namespace

void Input::setKeyState(Key k, bool down) {
    if (k != Key::Unknown && size_t(k) < kKeys) feedEdge(InputEdge::KeyDevice, size_t(k), st().raw[size_t(k)], down);
}
void Input::consumeKey(Key k) {
    auto& s = st();
    size_t i = size_t(k);
    if (k == Key::Unknown || i >= kKeys) return;
    consume(s.raw[i], s.cur[i], s.consumed[i], s.downs[i], s.ups[i]);
    s.prev[i] = false;
    // The virtual buttons were worked out at the start of the frame, so they must be refreshed to
    // drop this key now.
    refreshButtons();
}
void Input::consumeGamepadButton(GamepadButton b) {
    auto& s = st();
    size_t i = size_t(b);
    consume(s.pad[i], s.padCur[i], s.padConsumed[i], s.padDowns[i], s.padUps[i]);
    s.padPrev[i] = false;
    // beginFrame has already merged Back into Escape, so the key has to be taken too or the press
    // would still be read there.
    if (b == GamepadButton::Back) consumeKey(Key::Escape);
    refreshButtons();
}
void Input::tapKeyThisFrame(Key k) {
    auto& s = st();
    if (k == Key::Unknown || size_t(k) >= kKeys) return;
    // Only the edges are added; whether the key reads as held does not change.
    s.downs[size_t(k)] = bump(s.downs[size_t(k)]);
    s.ups[size_t(k)] = bump(s.ups[size_t(k)]);
    refreshButtons();
}

void Input::setMouseButton(int i, bool down) {
    if (i >= 0 && i < 3) feedEdge(InputEdge::MouseDevice, size_t(i), st().mouseRaw[i], down);
}
void Input::setPointerPosition(glm::vec2 p) { st().pointer = p; }
void Input::setTouch(int64_t id, glm::vec2 position, bool down) {
    auto& raw = st().touchRaw;
    auto it = std::find_if(raw.begin(), raw.end(), [&](const Touch& t) { return t.id == id; });
    if (it == raw.end()) {
        if (!down) return; // never seen down: nothing to lift
        raw.push_back({id, position, true});
        return;
    }
    it->position = position;
    // A lifted finger stays in the raw list until beginFrame has shown it once. One that went down
    // and up between two frames appears only as lifted.
    it->down = down;
}
const std::vector<Input::Touch>& Input::touches() { return st().touches; }
void Input::addScroll(float steps) { st().scrollAccum += steps; }
void Input::addMouseMotion(glm::vec2 d) { st().motionAccum += d; }
void Input::setGamepadButton(GamepadButton b, bool down) {
    if (size_t(b) < kPadButtons) feedEdge(InputEdge::PadDevice, size_t(b), st().pad[size_t(b)], down);
}
void Input::setGamepadAxis(GamepadAxis a, float v) { st().padAxis[size_t(a)] = std::clamp(v, -1.0f, 1.0f); }
void Input::setAxisOverride(std::string_view name, float value) {
    st().axisOverride[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}
void Input::clearAxisOverride(std::string_view name) {
    auto& m = st().axisOverride;
    if (auto it = m.find(name); it != m.end()) m.erase(it);
}
void Input::setTouchAxis(std::string_view name, float value) {
    if (const AxisDef* a = findAxis(name)) st().touchAxis[size_t(a - kAxes)] = std::clamp(value, -1.0f, 1.0f);
    else unknownName("axis", name);
}
void Input::setTouchButton(std::string_view name, bool down) {
    if (const ButtonDef* b = findButton(name)) st().touchButton[size_t(b - kButtons)] = down;
    else unknownName("button", name);
}
void Input::setButtonOverride(std::string_view name, bool down) { st().buttonOverride[std::string(name)] = down; }
void Input::clearOverrides() {
    st().axisOverride.clear();
    st().buttonOverride.clear();
}

namespace {
// Kept outside State, which reset replaces whole, so the count survives.
uint64_t g_resets = 0;
}

void Input::reset() {
    // The input method, the steering mode and an attached sensor are settings, not held input.
    State keep = st();
    // The previous state goes too, so keys held at this moment give no release edge. Rebound keys
    // are kept, because the tables are not part of State.
    st() = State{};
    st().method = keep.method;
    st().tiltSteering = keep.tiltSteering;
    st().hasSensor = keep.hasSensor;
    st().sensorTilt = keep.sensorTilt;
    ++g_resets;
}

uint64_t Input::resetCount() { return g_resets; }

KeyPair Input::bindingKeys(std::string_view input) {
    const auto* k = bindingSlot(input, kAxes, kButtons);
    return k ? *k : KeyPair{Key::Unknown, Key::Unknown};
}

KeyPair Input::defaultBindingKeys(std::string_view input) {
    const auto* k = bindingSlot(input, kDefaultAxes, kDefaultButtons);
    return k ? *k : KeyPair{Key::Unknown, Key::Unknown};
}

bool Input::setBindingKeys(std::string_view input, KeyPair keys) {
    auto* k = bindingSlot(input, kAxes, kButtons);
    if (!k) return false;
    *k = keys;
    // getButton uses the new keys at once; the button's edges follow at the next refresh.
    return true;
}

void Input::resetBindings() {
    std::copy(std::begin(kDefaultAxes), std::end(kDefaultAxes), std::begin(kAxes));
    std::copy(std::begin(kDefaultButtons), std::end(kDefaultButtons), std::begin(kButtons));
}

InputFeed Input::feed() {
    const auto& s = st();
    // The values are matched by position, so their order must follow the members of InputFeed.
    // Take the feed before beginFrame, which empties the edges, motion and scroll.
    return {s.raw,          s.mouseRaw,     s.pad,            s.padAxis,   s.pointer,    s.motionAccum,
            s.scrollAccum,  s.axisOverride, s.buttonOverride, s.hasSensor, s.sensorTilt, s.edges};
}

void Input::setFeed(const InputFeed& f) {
    // Replaces what was fed instead of adding to it, and bypasses feedEdge, so the edges come from
    // the feed itself or from beginFrame comparing states.
    auto& s = st();
    s.raw = f.keys;
    s.mouseRaw = f.mouse;
    s.pad = f.pad;
    s.padAxis = f.padAxes;
    s.pointer = f.pointer;
    s.motionAccum = f.motion;
    s.scrollAccum = f.scroll;
    s.axisOverride = f.axisOverrides;
    s.buttonOverride = f.buttonOverrides;
    s.hasSensor = f.hasSensor;
    s.sensorTilt = f.sensorTilt;
    s.edges = f.edges;
}

void Input::beginFrame(float dt) {
    auto& s = st();
    // The old state must be saved before the raw state overwrites it, or no change could be found.
    s.prev = s.cur;
    s.cur = s.raw;
    s.downs = {};
    s.ups = {};
    s.mousePrev = s.mouse;
    s.mouse = s.mouseRaw;
    s.mouseDowns = {};
    s.mouseUps = {};
    s.padPrev = s.padCur;
    s.padCur = s.pad;
    s.padDowns = {};
    s.padUps = {};
    s.mouseEdges.clear();
    for (const InputEdge& e : s.edges) {
        uint8_t* counts = e.device == InputEdge::KeyDevice ? (e.down ? s.downs : s.ups).data()
                          : e.device == InputEdge::PadDevice ? (e.down ? s.padDowns : s.padUps).data()
                                                             : (e.down ? s.mouseDowns : s.mouseUps).data();
        const size_t limit = e.device == InputEdge::KeyDevice ? kKeys : e.device == InputEdge::PadDevice ? kPadButtons : 3;
        // Edges can arrive through setFeed with any index, so one beyond its device's array is
        // skipped.
        if (e.index >= limit) continue;
        counts[e.index] = bump(counts[e.index]);
        if (e.device == InputEdge::MouseDevice) s.mouseEdges.push_back(e);
    }
    s.edges.clear();
    for (size_t i = 0; i < kPadButtons; ++i) {
        // The order matters: a consumed button that is still held has a false prev, so this step
        // finds a new press every frame, and hideConsumed then removes it.
        edgeFromState(s.padCur[i], s.padPrev[i], s.padDowns[i], s.padUps[i]);
        hideConsumed(s.padCur[i], s.padConsumed[i], s.padDowns[i], s.padUps[i]);
    }
    for (int i = 0; i < 3; ++i) {
        // Checked before edgeFromState fills the counts, so an edge is added to the ordered list
        // only when none was fed for this button.
        const bool hadEdges = s.mouseDowns[i] || s.mouseUps[i];
        edgeFromState(s.mouse[i], s.mousePrev[i], s.mouseDowns[i], s.mouseUps[i]);
        if (!hadEdges && (s.mouseDowns[i] || s.mouseUps[i]))
            s.mouseEdges.push_back({InputEdge::MouseDevice, uint16_t(i), s.mouseDowns[i] > 0, s.pointer});
    }
    // A gamepad's back button is the back key.
    const size_t back = size_t(GamepadButton::Back), esc = size_t(Key::Escape);
    // Placed after the pad loop, so a consumed Back does not reach Escape, and before the key
    // loop, so Escape gets its edges and hiding like any other key.
    s.cur[esc] = s.cur[esc] || s.padCur[back];
    s.downs[esc] = uint8_t(std::min(255, s.downs[esc] + s.padDowns[back]));
    s.ups[esc] = uint8_t(std::min(255, s.ups[esc] + s.padUps[back]));
    for (size_t i = 0; i < kKeys; ++i) {
        edgeFromState(s.cur[i], s.prev[i], s.downs[i], s.ups[i]);
        hideConsumed(s.cur[i], s.consumed[i], s.downs[i], s.ups[i]);
    }
    // Copied before the lifted fingers are erased, which gives readers exactly one frame with down
    // set to false.
    s.touches = s.touchRaw;
    std::erase_if(s.touchRaw, [](const Touch& t) { return !t.down; });
    s.motion = s.motionAccum;
    s.motionAccum = {0, 0};
    s.scroll = s.scrollAccum;
    s.scrollAccum = 0;
    for (size_t i = 0; i < std::size(kAxes); ++i) {
        const AxisDef& a = kAxes[i];
        float target = keyTarget(a);
        float& v = s.smoothed[i];
        // Lands on exactly 0 instead of swinging past it: with dt = 0.1 the step is 0.3, so 1.0
        // falls to 0.7, 0.4, 0.1 and then 0.
        if (target == 0) v = std::fabs(v) <= kGravity * dt ? 0.0f : v - std::copysign(kGravity * dt, v);
        else {
            // At 0.6 with the opposite key now held and dt = 0.1, the axis drops to 0 and reads
            // -0.3 this frame, instead of easing down through 0.3.
            if (v * target < 0) v = 0; // snap when reversing
            v = std::clamp(v + target * kSensitivity * dt, -1.0f, 1.0f);
            if (std::fabs(v) > std::fabs(target)) v = target;
        }
    }
    // Must come before the refresh, which overwrites buttonCur and compares it with buttonPrev.
    s.buttonPrev = s.buttonCur;
    refreshButtons();
    if (!s.extraCur.empty() || !s.buttonOverride.empty()) {
        // Saved first, so an override that changed since the last frame shows up as a difference
        // between the two maps.
        s.extraPrev = s.extraCur;
        for (auto& [name, down] : s.buttonOverride)
            if (!findButton(name)) s.extraCur[name] = down;
    }
}

} // namespace eng
