#pragma once
// Scripted runs: one step a line, played against the frame loop.
//
//   wait SECONDS                 let the game run
//   key down|up|tap KEY          a key ("a", "space", "escape", "f9" ...); a tap is a press and
//                                release both before the next frame, as a quick finger makes them
//   pad tap|down|up BUTTON       a gamepad button (a, b, x, y, back, start, lb, rb, up, down,
//                                left, right); a tap as above
//   pad axis AXIS VALUE          a gamepad axis (leftx, lefty, rightx, righty, lt, rt) at -1..1
//   tap PATH                     the mouse pressed and released at once on the middle of a UI
//                                element, through the same path as a player's mouse
//   axis NAME VALUE              hold a virtual axis ("Vertical" 1); "axis NAME off" releases it
//   button press|release NAME    a virtual button ("Jump", "Fire1" ...)
//   click PATH                   press a UI element by its object path
//   click-text TEXT              press the UI element that shows TEXT
//   background / foreground      send the application to the background and back
//   expect scene NAME            fail unless NAME is the active scene
//   expect state POINTER VALUE   fail unless the state dump at the JSON pointer equals VALUE
//   expect active PATH           fail unless the object at PATH is active
//   dump FILE                    write the state dump
//   screenshot FILE              save a picture of the game as it is at this step
//   quit                         end the run
// Names with spaces are quoted: axis "Mouse X" 0.5. Lines starting with # are comments.
#include "engine/input/input.h"

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app {

struct ScriptStep {
    int line = 0;
    std::vector<std::string> words;
};

/// Handlers that other layers add (the UI adds "click", rendering "screenshot").
/// A handler returns an empty string on success or the reason it failed. `usage` names the
/// arguments ("PATH"), one word each; loading a script checks every step has exactly those.
using StepHandler = std::function<std::string(const std::vector<std::string>& args)>;
/// `input`: the step acts on the game as a player would (a click), so a recorded run keeps it.
void registerScriptCommand(const std::string& name, const std::string& usage, StepHandler handler,
                           bool input = false);

/// Called with every input step performed (see registerScriptCommand), before it runs.
void setInputStepObserver(std::function<void(const std::vector<std::string>& words)> observer);
/// Runs one registered step now ("click", "Canvas/Play"); "" or why it failed. Scripts and
/// replays press the UI through it, so a recording sees every press a script makes.
std::string performStep(const std::vector<std::string>& words);

/// Where a script's keys, gamepad and mouse go. Headless they are fed to eng::Input; a window
/// puts them in its own event queue as the system's events, so they take a player's path.
struct ScriptInputSink {
    std::function<void(eng::Key, bool down)> key;
    std::function<void(eng::GamepadButton, bool down)> padButton;
    std::function<void(eng::GamepadAxis, float)> padAxis;
    /// The mouse's left button at a point in window pixels (origin top-left).
    std::function<void(glm::vec2, bool down)> mouse;
};
/// Installs `sink`; one with empty members (the default) feeds eng::Input.
void setScriptInputSink(ScriptInputSink sink);
const ScriptInputSink& scriptInput();

/// "a", "start", "lb" ... ; false for a name that is no button.
bool gamepadButtonFromName(const std::string& name, eng::GamepadButton& out);
bool gamepadAxisFromName(const std::string& name, eng::GamepadAxis& out);

class ScriptRunner {
public:
    /// Reads and checks the whole file; false with `error()` set on a bad line.
    bool load(const std::string& path);
    bool loadText(const std::string& text, const std::string& name = "script");
    /// Runs the steps due before the next frame. False when a step failed (see error()).
    bool beforeFrame(double frameSeconds);
    /// Every step done and the last wait over (judged by the last frame's length).
    bool finished() const;
    bool quitRequested() const { return quit_; }
    const std::string& error() const { return error_; }

private:
    std::string run(const ScriptStep& s);
    bool fail(const ScriptStep& s, const std::string& why);

    std::string name_;
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    bool waiting_ = false;
    double waitFor_ = 0, waited_ = 0; // seconds of the running wait
    double lastDt_ = 0;
    bool quit_ = false;
    std::string error_;
};

/// Splits a line into words; double quotes group words; false on an unclosed quote.
bool splitWords(const std::string& line, std::vector<std::string>& out);

/// Writes the engine's state dump to `path`; false with a log line (and `why`) naming the file
/// and the reason when it cannot.
bool writeStateDump(const std::string& path, std::string* why = nullptr);

/// JSON text that never fails: bytes that are not UTF-8 become U+FFFD.
std::string jsonText(const nlohmann::json& j, int indent = -1);

/// Script files are small; anything larger is not a script.
inline constexpr std::size_t kMaxScriptBytes = 1u << 20;

} // namespace app
