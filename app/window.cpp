#include "app/window.h"

#include "app/frame_pacing.h"
#include "app/script.h"
#include "app/window_place.h"
#include "content/app_icon.h"
#include "game/state/progress.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/web.h"
#endif

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_names.h"
#include "engine/render/gl_context.h"
#include "engine/render/program_cache.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/storage/data_dir.h"

namespace app {
namespace {

using eng::Key;

// The three range checks need eng::Key to list letters, digits and function keys in unbroken runs
// in SDL's order: SDLK_d is SDLK_a + 3 and so becomes Key::A + 3. Keycodes follow the keyboard
// layout, not the key's place on the board. Unmapped keys give Key::Unknown, which handle() drops.
Key keyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Escape; // a phone's back key
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return Key::Unknown;
    }
}

SDL_Keycode sdlFromKey(Key k) {
    // Every key the game knows comes back through keyFromSdl; the phone's back key is Escape.
    for (SDL_Keycode c : {SDLK_SPACE, SDLK_ESCAPE, SDLK_RETURN, SDLK_TAB, SDLK_BACKSPACE, SDLK_DELETE, SDLK_LEFT,
                          SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT,
                          SDLK_RALT})
        if (keyFromSdl(c) == k) return c;
    if (k >= Key::A && k <= Key::Z) return SDLK_a + (int(k) - int(Key::A));
    if (k >= Key::Num0 && k <= Key::Num9) return SDLK_0 + (int(k) - int(Key::Num0));
    if (k >= Key::F1 && k <= Key::F12) return SDLK_F1 + (int(k) - int(Key::F1));
    return SDLK_UNKNOWN;
}

const SDL_GameControllerButton kSdlButtons[] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
static_assert(std::size(kSdlButtons) == size_t(eng::GamepadButton::Count));
const SDL_GameControllerAxis kSdlAxes[] = {SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,
                                           SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY,
                                           SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
static_assert(std::size(kSdlAxes) == size_t(eng::GamepadAxis::Count));

// Writes `out` only when it returns true; the caller passes an uninitialised variable, so it must
// test the result first. Face buttons are mapped by position: SDL's A is the bottom one, South.
bool gamepadButton(Uint8 b, eng::GamepadButton& out) {
    using G = eng::GamepadButton;
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = G::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = G::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = G::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = G::North; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = G::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: out = G::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = G::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = G::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = G::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = G::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = G::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = G::DpadRight; return true;
    default: return false;
    }
}

// Keeps the same contract as gamepadButton: `out` stays untouched on false. SDL reports triggers
// from 0 to 32767 and sticks from -32768, so after scaling triggers run 0 to 1 and sticks -1 to 1.
bool gamepadAxis(Uint8 a, eng::GamepadAxis& out) {
    using A = eng::GamepadAxis;
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: out = A::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: out = A::LeftY; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: out = A::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = A::RightY; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = A::LeftTrigger; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = A::RightTrigger; return true;
    default: return false;
    }
}

// The window loop's state: the window, open game controllers and the pause caused by the window.
struct Window {
    std::unique_ptr<eng::GlContext> gl;
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    SDL_JoystickID sensorPad = -1;
    bool focused = true, minimised = false, hidden = false, paused = false;
    bool quit = false;
    bool fullScreen = false;
    Rect windowed; // the last place neither full screen, maximised nor minimised: what is kept

    void notePlace() {
        const Uint32 f = SDL_GetWindowFlags(gl->window());
        if (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
        SDL_GetWindowPosition(gl->window(), &windowed.x, &windowed.y);
        SDL_GetWindowSize(gl->window(), &windowed.w, &windowed.h);
    }
#ifdef __EMSCRIPTEN__
    // The finger SDL drives the mouse with; the others are further touches (multi-touch).
    bool mouseFingerDown = false;
    SDL_FingerID mouseFinger = 0;
#endif

    // Scales without an offset, so it serves relative motion as well as positions. With a window
    // 800 points wide and 1600 pixels to draw on, x = 100 becomes 200. The max() calls keep a
    // zero-sized window from dividing by zero.
    glm::vec2 toPixels(float x, float y) const {
        // Mouse events come in window points; the UI works in drawable pixels (they differ on HiDPI).
        int ww = 1, wh = 1;
        SDL_GetWindowSize(gl->window(), &ww, &wh);
        glm::ivec2 d = gl->drawableSize();
        return {x * float(d.x) / float(std::max(ww, 1)), y * float(d.y) / float(std::max(wh, 1))};
    }

    void setFullScreen(bool on) {
#ifdef __EMSCRIPTEN__
        eng::Screen::setFullScreen(on); // the page's to change, before the next frame (web::followFullScreen)
#else
        if (on == fullScreen) return;
        if (SDL_SetWindowFullscreen(gl->window(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullScreen = on;
        else eng::log(std::string("Cannot change full screen: ") + SDL_GetError());
        eng::Screen::setFullScreen(fullScreen);
#endif
    }

    // The screen's size in drawn pixels, and how many make one of its own (window points; a
    // page's CSS pixels, which SDL sizes the canvas by devicePixelRatio against).
    void measureScreen() {
        const glm::ivec2 d = gl->drawableSize();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(gl->window(), &ww, &wh);
        eng::Screen::setSize(d.x, d.y);
        eng::Screen::setPixelRatio(ww > 0 ? float(d.x) / float(ww) : 1.0f);
    }

    // Runs after every window event but acts only on a change: if minimising also takes the focus,
    // the game is paused once, and it resumes only when the window is both focused and restored.
    void updatePause() {
        bool want = !focused || minimised;
        if (want == paused) return;
        paused = want;
        // Held keys would stay down forever while their release goes to another window.
        if (paused) eng::Input::reset();
        eng::Engine::current().setApplicationPaused(paused);
    }

    // Takes a device index, not an instance id.
    void openPad(int index) {
        if (!SDL_IsGameController(index)) return;
        SDL_GameController* c = SDL_GameControllerOpen(index);
        if (!c) return;
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        // A pad present at startup can be reported twice, by the startup scan and by its own added
        // event. SDL counts opens, so this close gives back only the extra one.
        if (pads.count(id)) {
            SDL_GameControllerClose(c);
            return;
        }
        pads[id] = c;
        // A pad with an accelerometer tilts: its left-right roll steers in the tilt mode.
        if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
            SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) == 0 && sensorPad < 0) {
            sensorPad = id;
            // Starts level until the first reading arrives.
            eng::Input::setTiltSensor(0);
        }
        const char* name = SDL_GameControllerName(c);
        eng::log(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
    }

    void closePad(SDL_JoystickID id) {
        auto it = pads.find(id);
        if (it == pads.end()) return;
        SDL_GameControllerClose(it->second);
        pads.erase(it);
        if (id == sensorPad) {
            sensorPad = -1;
            eng::Input::clearTiltSensor();
        }
        eng::log("Gamepad disconnected");
        // The axes are shared by all pads and change only on motion events, so a stick held while
        // the last pad is unplugged would keep its value for good.
        if (pads.empty())
            for (int a = 0; a < int(eng::GamepadAxis::Count); ++a) eng::Input::setGamepadAxis(eng::GamepadAxis(a), 0);
    }

    // A script's gamepad: SDL's virtual joystick, attached on the first gamepad step, so its
    // presses come through SDL's controller events like a real pad's.
    SDL_Joystick* virtualPad = nullptr;

    bool attachVirtualPad() {
        if (virtualPad) return true;
        // A window without input focus (an offscreen one) would otherwise drop the pad's presses.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        // Button and axis i are the controller's button and axis i in SDL's mapping for it.
        desc.button_mask = (1u << desc.nbuttons) - 1;
        desc.axis_mask = (1u << desc.naxes) - 1;
        desc.name = "Scripted gamepad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0 || !(virtualPad = SDL_JoystickOpen(index))) {
            eng::log(std::string("No virtual gamepad: ") + SDL_GetError());
            return false;
        }
        openPad(index);
        return true;
    }

    void pushVirtual(SDL_GameControllerButton b, bool down) {
        if (!attachVirtualPad()) return;
        SDL_JoystickSetVirtualButton(virtualPad, b, down ? 1 : 0);
        SDL_JoystickUpdate(); // turns the state into its events now: a tap keeps both
    }

    void pushVirtualAxis(SDL_GameControllerAxis a, float v) {
        if (!attachVirtualPad()) return;
        // Triggers run from 0 to the top; sticks both ways.
        SDL_JoystickSetVirtualAxis(virtualPad, a, Sint16(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        SDL_JoystickUpdate();
    }

    void pushKey(Key k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(gl->window());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sdlFromKey(k);
        e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
        SDL_PushEvent(&e);
    }

    void pushMouse(glm::vec2 pixels, bool down) {
        // Window points from drawable pixels, the inverse of toPixels.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(gl->window(), &ww, &wh);
        const glm::ivec2 d = gl->drawableSize();
        const int x = int(pixels.x * float(ww) / float(std::max(d.x, 1)));
        const int y = int(pixels.y * float(wh) / float(std::max(d.y, 1)));
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.windowID = SDL_GetWindowID(gl->window());
        m.motion.x = x;
        m.motion.y = y;
        SDL_PushEvent(&m);
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = m.motion.windowID;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    void handle(const SDL_Event& e) {
        using eng::Input;
        switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
            case SDL_WINDOWEVENT_MINIMIZED: minimised = true; break;
            case SDL_WINDOWEVENT_HIDDEN: hidden = true; break;
            case SDL_WINDOWEVENT_SHOWN: hidden = false; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED: minimised = false; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                measureScreen();
                notePlace();
                break;
            case SDL_WINDOWEVENT_MOVED: notePlace(); break;
            default: break;
            }
            updatePause();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Keycode k = e.key.keysym.sym;
            const eng::KeyPair full = Input::bindingKeys(eng::buttons::Fullscreen);
            const bool fullKey = keyFromSdl(k) != Key::Unknown && (keyFromSdl(k) == full[0] || keyFromSdl(k) == full[1]);
            if (down && !e.key.repeat &&
                (fullKey || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))) {
                setFullScreen(!eng::Screen::fullScreen());
                break; // the toggle is the window's, not the game's
            }
            Key key = keyFromSdl(k);
            if (key != Key::Unknown && !e.key.repeat) Input::setKeyState(key, down);
            break;
        }
        case SDL_MOUSEMOTION:
            Input::setPointerPosition(toPixels(float(e.motion.x), float(e.motion.y)));
            Input::addMouseMotion(toPixels(float(e.motion.xrel), float(e.motion.yrel)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL counts left, middle, right from 1; the game counts left, right, middle from 0.
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            Input::setPointerPosition(toPixels(float(e.button.x), float(e.button.y)));
            if (b >= 0) Input::setMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
#ifdef __EMSCRIPTEN__
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL makes the first finger down the mouse until it lifts, as it does on the desktop.
            const SDL_FingerID id = e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN && !mouseFingerDown) {
                mouseFingerDown = true;
                mouseFinger = id;
                break;
            }
            if (mouseFingerDown && id == mouseFinger) {
                if (e.type == SDL_FINGERUP) mouseFingerDown = false;
                break;
            }
            const glm::ivec2 d = gl->drawableSize();
            Input::setTouch(int64_t(id), {e.tfinger.x * float(d.x), e.tfinger.y * float(d.y)}, e.type != SDL_FINGERUP);
            break;
        }
#endif
        case SDL_MOUSEWHEEL:
            Input::addScroll(e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y));
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            // Half of gravity along the pad's x axis, about 30 degrees of roll, is a full turn; rolling
            // the right side down reads as negative x.
            if (e.csensor.which == sensorPad && e.csensor.sensor == SDL_SENSOR_ACCEL)
                Input::setTiltSensor(-e.csensor.data[0] / (SDL_STANDARD_GRAVITY * 0.5f));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            openPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closePad(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            eng::GamepadButton b;
            if (gamepadButton(e.cbutton.button, b)) Input::setGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            eng::GamepadAxis a;
            if (gamepadAxis(e.caxis.axis, a)) Input::setGamepadAxis(a, std::max(-1.0f, e.caxis.value / 32767.0f));
            break;
        }
        default:
            break;
        }
    }
};

// Displays that show nothing (the offscreen driver of tests and CI) have no place worth keeping.
bool placesAreKept() {
    const std::string driver = eng::GlContext::videoDriver();
    return driver != "offscreen" && driver != "dummy";
}

// The saved place, when a window was ever closed on a display that shows things.
std::optional<WindowPlace> savedPlace() {
    using game::Progress;
    namespace saved = game::saved;
    if (!placesAreKept() || Progress::get(saved::windowWidth) <= 0) return std::nullopt;
    return WindowPlace{{Progress::get(saved::windowX), Progress::get(saved::windowY), Progress::get(saved::windowWidth),
                        Progress::get(saved::windowHeight)},
                       Progress::get(saved::windowFullScreen) == 1};
}

#ifndef __EMSCRIPTEN__ // a page's canvas has no place of its own to keep
void keepPlace(const Window& w) {
    using game::Progress;
    namespace saved = game::saved;
    if (!placesAreKept() || w.windowed.w <= 0) return;
    Progress::set(saved::windowX, w.windowed.x);
    Progress::set(saved::windowY, w.windowed.y);
    Progress::set(saved::windowWidth, w.windowed.w);
    Progress::set(saved::windowHeight, w.windowed.h);
    Progress::set(saved::windowFullScreen, w.fullScreen ? 1 : 0);
}
#endif

std::vector<Rect> usableDisplays() {
    std::vector<Rect> out;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

void setIcon(SDL_Window* window) {
    eng::Bitmap icon = content::appIcon(64);
    if (icon.empty()) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                        icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window, s); // SDL keeps its own copy
    SDL_FreeSurface(s);
}

} // namespace

bool displayAvailable(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        *why = std::string("No window (") + SDL_GetError() + ")";
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; run headless then, unless
    // such a driver was asked for by name (to try the window loop on a machine without one).
    const std::string driver = eng::GlContext::videoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
        *why = "No display (SDL video driver \"" + driver + "\")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        return false;
    }
    return true; // the subsystems stay up for the window loop
}

int runWindowLoop(RunContext& ctx) {
    std::string why;
    if (!displayAvailable(&why)) {
        eng::log(why + "; running headless");
        return -1;
    }
    // Touch screens drive the same pointer as the mouse (SDL turns touches into mouse events).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // On the heap: the browser's frame loop leaves this function while the window lives on.
    auto window = std::make_unique<Window>();
    Window& w = *window;
    // The window's shaders come from the last run's binaries: its first frame skips the compiler.
    eng::setProgramCacheDir(eng::cacheDir() + "/programs");
    // The place it was closed at, or one that fits the display; --size asks for a size anew.
    const std::optional<Rect> asked =
        ctx.opts.sizeGiven ? std::optional<Rect>(Rect{0, 0, ctx.opts.width, ctx.opts.height}) : std::nullopt;
    const WindowPlace place = chooseWindowPlace(savedPlace(), asked, usableDisplays());
    const eng::GlContextOptions options{.width = place.rect.w, .height = place.rect.h, .title = "Tankline",
                                        .offscreen = false, .resizable = true, .visible = true, .vsync = true,
                                        .position = glm::ivec2(place.rect.x, place.rect.y),
                                        .fullScreen = place.fullScreen};
    // The first scene is built while the window opens, on a second core. The browser's store and
    // files answer on its main thread only, so there the scene is built first.
    auto buildScene = [&ctx] { ctx.engine.sceneManager().applyPendingLoad(); };
#ifdef __EMSCRIPTEN__
    buildScene();
    w.gl = eng::RenderSystem::get().openContext(options, &why);
#else
    w.gl = eng::RenderSystem::get().openContext(options, &why, buildScene);
#endif
    if (!w.gl || !eng::RenderSystem::get().attach(w.gl.get(), true)) {
        eng::log("No window (" + (why.empty() ? std::string("renderer did not start") : why) + "); running headless");
        if (auto* rs = eng::RenderSystem::find()) rs->detach();
        w.gl.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        return -1;
    }
    eng::log("Window open (" + eng::GlContext::videoDriver() + ") on " + w.gl->description());
    SDL_SetWindowMinimumSize(w.gl->window(), kMinWindowWidth, kMinWindowHeight);
    setIcon(w.gl->window());
    w.windowed = place.rect;
    w.fullScreen = place.fullScreen;
    eng::Screen::setFullScreen(place.fullScreen);
    w.measureScreen();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) w.openPad(i);
    setScriptInputSink({[&w](Key k, bool down) { w.pushKey(k, down); },
                        [&w](eng::GamepadButton b, bool down) { w.pushVirtual(kSdlButtons[size_t(b)], down); },
                        [&w](eng::GamepadAxis a, float v) { w.pushVirtualAxis(kSdlAxes[size_t(a)], v); },
                        [&w](glm::vec2 p, bool down) { w.pushMouse(p, down); }});
    {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        eng::Input::setPointerPosition(w.toPixels(float(x), float(y)));
    }

    using clock = std::chrono::steady_clock;
#ifdef __EMSCRIPTEN__
    // The browser calls each frame at its own pace (no blocking loop, and a hidden tab gets none),
    // from its own event loop once main has returned.
    struct BrowserLoop {
        RunContext& ctx;
        Window& w;
        clock::time_point last;
        uint64_t frames = 0;
    };
    emscripten_set_main_loop_arg([](void* arg) {
        auto& l = *static_cast<BrowserLoop*>(arg);
        SDL_Event e;
        while (SDL_PollEvent(&e)) l.w.handle(e);
        web::followFullScreen();
        // A run bounded by a number of frames (a test's) takes the fixed step, as headless.
        const auto now = clock::now();
        const double dt = l.ctx.opts.frames ? l.ctx.opts.step
                                            : std::clamp(std::chrono::duration<double>(now - l.last).count(), 0.0, 0.25);
        l.last = now;
        if (!l.w.quit && stepFrame(l.ctx, dt, l.frames)) {
            web::afterFrame();
            return;
        }
        emscripten_cancel_main_loop();
        web::ended(l.ctx.exitCode);
    }, new BrowserLoop{ctx, *window.release(), clock::now()}, 0, false);
    web::paceLoop();
    return kBrowserLoopRuns;
#else
    auto last = clock::now();
    auto due = last; // the slot of the frame running, where the loop paces itself
    uint64_t frames = 0;
    bool cursorShown = true;
    while (!w.quit) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) w.handle(e);
        if (w.quit) break;
        if (w.minimised || w.hidden) {
            // Out of sight the game waits, as a phone app does in the background: no frame is
            // run or drawn until the window is back (or the run is asked to end).
            if (SDL_WaitEventTimeout(&e, 250)) w.handle(e);
            if (stopRequested()) break;
            last = due = clock::now();
            continue;
        }
        if (eng::Screen::fullScreen() != w.fullScreen) w.setFullScreen(eng::Screen::fullScreen());
        if (eng::Input::cursorVisible() != cursorShown) {
            cursorShown = eng::Input::cursorVisible();
            SDL_ShowCursor(cursorShown ? SDL_ENABLE : SDL_DISABLE);
        }
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A stall (a dragged window, a breakpoint) must not become one giant step.
        dt = std::clamp(dt, 0.0, 0.25);
        if (!stepFrame(ctx, dt, frames)) break;
        // Without vsync (an offscreen driver, a refusing driver, software GL on a virtual display)
        // keep to 60 frames a second instead of spinning.
        if (!w.gl->vsync()) {
            due = nextFrameStart(due, clock::now(), clock::duration(std::chrono::nanoseconds(1'000'000'000 / 60)));
            std::this_thread::sleep_until(due);
        }
    }

    auto* rs = eng::RenderSystem::find();
    // A script's "screenshot" just before "quit" asks for a frame the loop no longer draws.
    if (rs && rs->rendering() && rs->screenshotPending()) rs->drawFrame();
    if (!ctx.opts.screenshot.empty() && rs) {
        if (rs->saveLastFrame(ctx.opts.screenshot)) eng::log("Screenshot written to " + ctx.opts.screenshot);
        else if (!ctx.exitCode) ctx.exitCode = 1;
    }
    if (rs) rs->detach();
    keepPlace(w);
    setScriptInputSink({});
    for (auto& [id, pad] : w.pads) SDL_GameControllerClose(pad);
    w.pads.clear();
    if (w.virtualPad) {
        SDL_JoystickClose(w.virtualPad);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    }
    w.gl.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    return ctx.exitCode;
#endif
}

} // namespace app
