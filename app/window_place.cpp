#include "app/window_place.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

int overlap(const Rect& a, const Rect& b) {
    const int w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// The area a window's client part may take on a display: below the room for a title bar.
Rect roomOn(const Rect& display) {
    const int bar = std::min(kTitleBarAllowance, std::max(0, display.h - kMinWindowHeight));
    return {display.x, display.y + bar, display.w, display.h - bar};
}

// Shrinks (w, h) to fit `room`, keeping its shape, never below the minimum.
void fit(int& w, int& h, const Rect& room) {
    const double scale = std::min({1.0, double(room.w) / w, double(room.h) / h});
    w = std::max(kMinWindowWidth, int(std::floor(w * scale)));
    h = std::max(kMinWindowHeight, int(std::floor(h * scale)));
}

Rect centred(int w, int h, const Rect& room) {
    return {room.x + (room.w - w) / 2, room.y + std::max(0, (room.h - h) / 2), w, h};
}

} // namespace

WindowPlace chooseWindowPlace(const std::optional<WindowPlace>& saved, std::optional<Rect> asked,
                              const std::vector<Rect>& usable) {
    const std::vector<Rect> displays = usable.empty() ? std::vector<Rect>{{0, 0, 1280, 720 + kTitleBarAllowance}} : usable;
    WindowPlace out;
    if (saved && saved->rect.w > 0 && saved->rect.h > 0 && !asked) {
        // The display the window was mostly on; a place on no display that exists now (a screen
        // unplugged since) starts centred on the first.
        const Rect& was = saved->rect;
        const Rect* on = nullptr;
        int best = 0;
        for (const Rect& d : displays)
            if (int o = overlap(was, d); o > best) best = o, on = &d;
        out.fullScreen = saved->fullScreen;
        int w = std::max(was.w, kMinWindowWidth), h = std::max(was.h, kMinWindowHeight);
        const Rect room = roomOn(on ? *on : displays.front());
        fit(w, h, room);
        if (!on) {
            out.rect = centred(w, h, room);
            return out;
        }
        out.rect = {std::clamp(was.x, room.x, std::max(room.x, room.x + room.w - w)),
                    std::clamp(was.y, room.y, std::max(room.y, room.y + room.h - h)), w, h};
        return out;
    }
    int w = asked ? asked->w : 1280, h = asked ? asked->h : 720;
    const Rect room = roomOn(displays.front());
    fit(w, h, room);
    out.rect = centred(w, h, room);
    return out;
}

} // namespace app
