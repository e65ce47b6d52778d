#pragma once
// The one overspeed rule: at the limit is already too fast. The speed check fails, and the HUD
// warns, by this same test, so the HUD never shows a speed as fine that a check would fail.

inline bool overspeed(float speed, float speedLimit) { return speed >= speedLimit; }
