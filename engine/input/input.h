#pragma once
// Keys, the pointer and the virtual axes and buttons the game reads. The window feeds real
// devices; tests and scripts inject the same signals.
#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class Key : uint16_t {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Escape, Return, Tab, Backspace, Delete,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Count
};

/// "a", "f9", "space", "escape", "left", "leftshift" ... ; Key::Unknown for anything else.
Key keyFromName(std::string_view name);
std::string keyName(Key k);

enum class GamepadButton : uint8_t { South, East, West, North, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class InputMethod { Keyboard, Touch, Gamepad };

/// One press or release as it happened, in order: what a frame's edges are counted from, so a
/// tap shorter than a frame is still one down and one up.
struct InputEdge {
    enum Device : uint8_t { KeyDevice, MouseDevice, PadDevice };
    Device device = KeyDevice;
    uint16_t index = 0; ///< the Key, mouse button (0 left, 1 right, 2 middle) or GamepadButton
    bool down = false;
    glm::vec2 pointer{0, 0}; ///< where the pointer was (mouse edges)
    bool operator==(const InputEdge&) const = default;
};

/// Everything the window, scripts and tests fed in since the last frame began, as the next
/// frame will read it: what a replay feeds again, frame by frame.
struct InputFeed {
    std::array<bool, size_t(Key::Count)> keys{};
    std::array<bool, 3> mouse{};
    std::array<bool, size_t(GamepadButton::Count)> pad{};
    std::array<float, size_t(GamepadAxis::Count)> padAxes{};
    glm::vec2 pointer{0, 0};
    glm::vec2 motion{0, 0}; ///< accumulated since the last frame
    float scroll = 0;       ///< accumulated since the last frame
    std::map<std::string, float, std::less<>> axisOverrides;
    std::map<std::string, bool, std::less<>> buttonOverrides;
    bool hasSensor = false;
    float sensorTilt = 0;
    std::vector<InputEdge> edges; ///< every press and release since the last frame, in order
    bool operator==(const InputFeed&) const = default;
};

/// The two keys of a rebindable input; Key::Unknown for none.
using KeyPair = std::array<Key, 2>;

class Input {
public:
    // Reading (valid for the current frame).
    static bool getKey(Key k);
    static bool getKeyDown(Key k);
    static bool getKeyUp(Key k);
    /// Presses of `k` since the last frame: two taps inside one frame count two.
    static int getKeyDownCount(Key k);
    static bool anyKeyDown();
    static bool getGamepadButton(GamepadButton b);
    static bool getGamepadButtonDown(GamepadButton b);
    static bool getGamepadButtonUp(GamepadButton b);
    static float getGamepadAxis(GamepadAxis a);
    /// Whether any gamepad button went down this frame.
    static bool anyGamepadButtonDown();
    /// This frame's mouse presses and releases, in the order they happened, with where they were.
    static const std::vector<InputEdge>& mouseEdges();
    /// A virtual axis in [-1, 1], smoothed for keys. Unknown names read 0.
    static float getAxis(std::string_view name);
    /// The same without smoothing.
    static float getAxisRaw(std::string_view name);
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);

    /// Pointer position in window pixels, origin top-left.
    static glm::vec2 pointerPosition();
    static glm::vec2 pointerDelta();
    static bool getMouseButton(int i);
    static bool getMouseButtonDown(int i);
    static bool getMouseButtonUp(int i);
    /// Wheel steps this frame (the "Mouse ScrollWheel" axis reads it too).
    static float mouseScroll();

    static InputMethod activeInputMethod();
    static void setActiveInputMethod(InputMethod m);
    /// Steering by tilt: while on, "Horizontal" follows the tilt whenever no key or stick steers.
    static void setTiltSteering(bool on);
    static bool tiltSteering();
    /// Left-right tilt in [-1, 1]: a motion sensor's (a gamepad's accelerometer) when one reports,
    /// otherwise the pointer's place across the screen, from the left edge (-1) to the right (+1).
    static float tilt();
    static bool hasTiltSensor();
    /// Whether the pointer is pressing a UI element (the UI system says): the pointer's place
    /// then tilts nothing, so holding an on-screen control at the window's edge does not steer.
    static void setPointerOnUi(bool on);
    static bool cursorVisible();
    static void setCursorVisible(bool v);

    /// Takes this frame's press or release of `k`: later readers see the key up, with no down or
    /// up edge, until it is released (a full-screen panel that handles the back key uses this).
    static void consumeKey(Key k);
    /// The same for a gamepad button (the virtual buttons it drives read it up).
    static void consumeGamepadButton(GamepadButton b);
    /// A press and release of `k` in this frame, as if tapped, for readers after the caller
    /// (a gamepad's B answering as the back key while a menu has focus).
    static void tapKeyThisFrame(Key k);

    // Feeding: the window loop, the script runner and tests.
    static void setKeyState(Key k, bool down);
    static void setMouseButton(int i, bool down);
    static void setPointerPosition(glm::vec2 p);
    static void addScroll(float steps);
    static void addMouseMotion(glm::vec2 d);
    static void setGamepadButton(GamepadButton b, bool down);
    static void setGamepadAxis(GamepadAxis a, float v);
    /// A motion sensor's left-right tilt, in [-1, 1]; cleared when the sensor goes away.
    static void setTiltSensor(float tilt);
    static void clearTiltSensor();
    /// Holds an axis at `value` until cleared (script "axis" steps, autopilot).
    static void setAxisOverride(std::string_view name, float value);
    static void clearAxisOverride(std::string_view name);
    static void setButtonOverride(std::string_view name, bool down);
    static void clearOverrides();
    /// On-screen controls: a defined axis or button held by a touch control (0 / false when let
    /// go). Combined with keys and gamepad like another pad; overrides still win.
    static void setTouchAxis(std::string_view name, float value);
    static void setTouchButton(std::string_view name, bool down);
    /// A finger beyond the one that drives the pointer (multi-touch), in window pixels.
    struct Touch {
        int64_t id = 0;
        glm::vec2 position{0, 0};
        bool down = false; ///< false once, in the frame after it lifted
    };
    /// Window side: a further finger went down, moved (down) or lifted.
    static void setTouch(int64_t id, glm::vec2 position, bool down);
    /// This frame's further fingers: each one down, and each one lifted since the last frame.
    static const std::vector<Touch>& touches();
    /// Drops every held key, button and override (focus loss, scene tests).
    static void reset();
    /// How often reset() ran since the process started.
    static uint64_t resetCount();

    // Bindings: the keys of the rebindable inputs, by name: the halves of the axes
    // ("Horizontal-", "Horizontal+", "Vertical-", "Vertical+") and the buttons ("Jump", "Fire1",
    // "Mount", "Pause", "Camera", "Screenshot", "Fullscreen"). Unknown names read no keys.
    static KeyPair bindingKeys(std::string_view input);
    static KeyPair defaultBindingKeys(std::string_view input);
    /// False for an unknown name. Takes effect from the next read.
    static bool setBindingKeys(std::string_view input, KeyPair keys);
    static void resetBindings();

    static InputFeed feed();
    static void setFeed(const InputFeed& feed);

    /// Engine side: turns this frame's raw state into edges and smoothed axes.
    static void beginFrame(float unscaledDt);
};

} // namespace eng
