/*
 * Keeps the table of player actions and moves their keys between the engine's input bindings and
 * the saved progress. At load, saved text is laid over the built-in keys and pushed into the
 * engine. A rebind changes the engine's bindings first and then saves by reading them back, so
 * that order matters. The label functions read the live bindings, so their text follows a change
 * at once.
 */
#include "game/state/controls.h"

#include "game/state/progress.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace game {
namespace {

using eng::Input;
using eng::Key;
using eng::KeyPair;

// The name column is the save key, so renaming an entry orphans the player's saved choice. A pad
// of "-" means no gamepad control.
constexpr ControlAction kActions[] = {
    {"Throttle", "Throttle", "Vertical+", "RT, left stick up"},
    {"Brake", "Brake / reverse", "Vertical-", "LT, left stick down"},
    {"SteerLeft", "Steer left", "Horizontal-", "Left stick"},
    {"SteerRight", "Steer right", "Horizontal+", "Left stick"},
    {"Handbrake", "Handbrake", "Jump", "A"},
    {"Horn", "Horn", "Fire1", "B"},
    {"Pause", "Pause", "Pause", "Start"},
    {"Camera", "Camera", "Camera", "X"},
    {"Screenshot", "Screenshot", "Screenshot", "-"},
    {"Fullscreen", "Fullscreen", "Fullscreen", "-"},
};

// Unknown counts as reserved, so a rebind can't pick the empty key.
bool reserved(Key k) { return k == Key::Unknown || k == Key::Escape || k == Key::Tab || k == Key::Return; }

// "w up", "h"; an empty first slot before a second reads "unknown up".
std::string savedText(const KeyPair& keys) {
    std::string out = eng::keyName(keys[0]);
    if (keys[1] != Key::Unknown) out += ' ' + eng::keyName(keys[1]);
    return out;
}

void save(const ControlAction& a) {
    // Reads the engine's bindings, so the new keys must be set there before this call.
    const KeyPair keys = Input::bindingKeys(a.input);
    // An action back at its built-in keys reads the same from "" as from its saved text.
    Progress::set(saved::binding, a.name, keys == Input::defaultBindingKeys(a.input) ? "" : savedText(keys));
}

} // namespace

std::span<const ControlAction> controlActions() { return kActions; }

const ControlAction* findControl(std::string_view name) {
    for (const ControlAction& a : kActions)
        if (name == a.name) return &a;
    return nullptr;
}

void applySavedBindings() {
    for (const ControlAction& a : kActions) {
        // Starting from the built-in keys means empty text, or a refused key name, leaves the
        // default in place.
        KeyPair keys = Input::defaultBindingKeys(a.input);
        const std::string text = Progress::get(saved::binding, a.name);
        if (!text.empty()) {
            // Two key names; a name this build does not know leaves the built-in key.
            std::istringstream in(text);
            std::string name;
            for (size_t i = 0; i < keys.size(); ++i) {
                // Saved text "h" therefore gives H and an empty second slot, even if the built-in
                // pair has two keys.
                if (!(in >> name)) name = "unknown"; // a slot the text leaves out is empty
                const Key k = eng::keyFromName(name);
                if (name == "unknown" || (k != Key::Unknown && !reserved(k))) keys[i] = k;
            }
        }
        Input::setBindingKeys(a.input, keys);
    }
}

bool rebindControl(const ControlAction& action, Key key, const ControlAction** swappedWith) {
    if (swappedWith) *swappedWith = nullptr;
    if (reserved(key)) return false;
    KeyPair mine = Input::bindingKeys(action.input);
    // This may be the empty key, in which case an action that loses its key below gets an empty
    // slot.
    const Key given = mine[0];
    if (given == key) return true;
    // With W / Up, choosing Up gives Up / W.
    if (mine[1] == key) mine[1] = given; // the two keys of one action trade places
    mine[0] = key;
    for (const ControlAction& other : kActions) {
        // Compares addresses, so the action must be an entry of this table, not a copy.
        if (&other == &action) continue;
        KeyPair keys = Input::bindingKeys(other.input);
        auto it = std::find(keys.begin(), keys.end(), key);
        if (it == keys.end()) continue;
        *it = given;
        Input::setBindingKeys(other.input, keys);
        save(other);
        if (swappedWith) *swappedWith = &other;
    }
    Input::setBindingKeys(action.input, mine);
    save(action);
    return true;
}

void resetControls() {
    for (const ControlAction& a : kActions) {
        Input::setBindingKeys(a.input, Input::defaultBindingKeys(a.input));
        // Only actions with a saved entry are written; the empty text loads as the built-in keys.
        if (Progress::has(saved::binding, a.name)) Progress::set(saved::binding, a.name, "");
    }
}

std::string keyLabel(Key k) {
    std::string n = eng::keyName(k);
    static const std::pair<const char*, const char*> kWords[] = {
        {"leftshift", "Left Shift"}, {"rightshift", "Right Shift"}, {"leftctrl", "Left Ctrl"},
        {"rightctrl", "Right Ctrl"}, {"leftalt", "Left Alt"},       {"rightalt", "Right Alt"},
        {"return", "Enter"},         {"escape", "Esc"},             {"backspace", "Backspace"}};
    for (const auto& [from, to] : kWords)
        if (n == from) return to;
    // Single characters and function keys go fully upper case, "w" to "W" and "f9" to "F9"; other
    // names only get a capital first letter, "space" to "Space".
    if (n.size() == 1 || (n[0] == 'f' && n.size() > 1 && std::isdigit(static_cast<unsigned char>(n[1])))) {
        for (char& c : n) c = char(std::toupper(static_cast<unsigned char>(c)));
        return n;
    }
    n[0] = char(std::toupper(static_cast<unsigned char>(n[0])));
    return n;
}

std::string controlKeysText(const ControlAction& action) {
    std::string out;
    for (Key k : Input::bindingKeys(action.input)) {
        // Skipping empty slots keeps a lone second key from getting a leading separator.
        if (k == Key::Unknown) continue;
        if (!out.empty()) out += " / ";
        out += keyLabel(k);
    }
    return out.empty() ? "-" : out;
}

std::string controlsSummary() {
    std::string out;
    for (const ControlAction& a : kActions) {
        if (!out.empty()) out += '\n';
        out += std::string(a.label) + ": " + controlKeysText(a);
        if (std::string_view(a.pad) != "-") out += std::string(" (") + a.pad + ")";
    }
    return out;
}

} // namespace game
