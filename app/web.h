#pragma once
// The browser's side of the platform: what the page needs of the game between frames. Only the
// browser build has it.
namespace app::web {
/// After each frame: copies the data folder to the browser's lasting storage once the store has
/// written something since the last copy.
void afterFrame();
/// Before each frame: a change of eng::Screen::fullScreen() since the last (the settings' switch,
/// the full-screen key) asks the page to enter or leave full screen; otherwise the page's own state
/// (full screen from a tap, left by the browser's Escape or back) becomes eng::Screen's.
void followFullScreen();
/// Once the frame loop is set: with ?pace=none in the address it runs frame after frame as fast as
/// the browser runs them (the frame-rate bench's, as the desktop's offscreen runs), otherwise at
/// the display's rate.
void paceLoop();
/// The run is over (the game quit): the page says so.
void ended(int exitCode);
} // namespace app::web
